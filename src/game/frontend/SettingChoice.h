#pragma once
// One setting of the settings screen that takes one of a few values: a button whose
// label reads "Caption: Label". Pressing it (Return, pad A, a click) or Right steps to
// the next value, Left to the one before, wrapping; each step writes the value to its
// settings keys at once. The label follows the stored value every frame, so a write
// from the command line or a script shows too; a stored value that is none of
// `values` shows the first label until the player chooses.
//
// A value may set several keys at once: with keys {"window.width", "window.height"}
// the value "1280x720" writes 1280 and 720. Parts are written as ints when intValues,
// else as strings.
#include <string>
#include <vector>

#include "platform/ui/Button.h"

namespace furrow::ui {
class Text;
}

namespace game {

class SettingChoice : public furrow::ui::Button {
public:
    static constexpr const char* kTypeName = "SettingChoice";
    static void bind(furrow::Binder<SettingChoice>& b);

    std::string caption;                 // "Window"
    std::vector<std::string> keys;       // "window.fullscreen"
    std::vector<std::string> values;     // "0", "1"
    std::vector<std::string> labels;     // "Windowed", "Borderless full screen"
    bool intValues = true;
    std::string defaultValue;            // what an absent key means
    furrow::Ref<furrow::ui::Text> label; // default: the Text of the child "Label"

    // The index of the stored value in values; -1 when it is none of them.
    int current() const;
    void Next();
    void Previous();

    bool step(int direction) override;
    void awake() override;
    void update() override;

private:
    void choose(int index);
    void show();
};

}  // namespace game
