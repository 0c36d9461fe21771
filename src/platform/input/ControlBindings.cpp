/*
 * Turns a pad button's name into its printed label through a table built on the first call. The
 * match is exact, case included, and a name the table lacks comes back unchanged, so the caller
 * still has text to show.
 */
#include "platform/input/ControlBindings.h"

#include <map>

namespace furrow {

std::string ControlBindings::padLabel(const std::string& pad) {
    static const std::map<std::string, std::string> names = {
        {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"back", "Back"}, {"guide", "Guide"}, {"start", "Start"},
        {"leftstick", "Left stick"}, {"rightstick", "Right stick"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
        {"dpup", "D-pad up"}, {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"}, {"dpright", "D-pad right"},
        {"misc1", "Share"}, {"paddle1", "P1"}, {"paddle2", "P2"}, {"paddle3", "P3"}, {"paddle4", "P4"}, {"touchpad", "Touchpad"}};
    auto it = names.find(pad);
    return it != names.end() ? it->second : pad;
}

}  // namespace furrow
