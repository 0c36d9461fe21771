#pragma once
// The player's bindings of the named buttons, as a settings screen or a hint reads and
// changes them. The window layer provides the one implementation (the input table plus
// the overrides kept in the settings store); game code finds it as an engine system and
// never sees the input back-end.
//
// A rebinding binds the button to that one key (or pad button) alone. It is refused,
// with a message for the player, when the name is unknown or already works another
// button or an axis, so no key or pad button ever does two things. Changes work from
// the next frame.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace furrow {

class ControlBindings : public EngineSystem {
public:
    struct Control {
        std::string button;                 // "Mount"
        std::vector<std::string> keys;      // key names, "M"
        std::vector<std::string> pads;      // pad button names, "a"
    };

    // The table's buttons in name order, with the player's overrides applied.
    virtual std::vector<Control> controls() const = 0;
    virtual bool rebindKey(const std::string& button, const std::string& key, std::string& message) = 0;
    virtual bool rebindPad(const std::string& button, const std::string& pad, std::string& message) = 0;
    // Every button back to the table's keys and pad buttons.
    virtual void reset() = 0;

    // The engine's bindings; null when none was installed (a test engine).
    static ControlBindings* of(const Engine& engine) { return engine.system<ControlBindings>(); }
    // A pad button's name as printed on the pad: "a" -> "A", "start" -> "Start",
    // "dpup" -> "D-pad up", "leftshoulder" -> "LB".
    static std::string padLabel(const std::string& pad);
};

}  // namespace furrow
