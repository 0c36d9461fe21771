#pragma once
// A text that names the player's controls as they are bound now: the format's
// "{Mount}" becomes the key of the virtual button Mount ("M"), or its pad button ("A")
// once a pad was the last device used; "{key:Mount}" and "{pad:Mount}" always name the
// key or the pad button. A rebinding or a switch of device shows in the next frame.
// Without bindings (a test engine) the text keeps the format's own words.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Text;
}

namespace game {

class ControlHint : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ControlHint";
    static void bind(furrow::Binder<ControlHint>& b);

    std::string format;                   // "{Mount}: MOUNT / DROP"
    furrow::Ref<furrow::ui::Text> text;   // default: the Text on this object

    // format with its names filled in for the current bindings and device.
    std::string expanded() const;

    void awake() override;
    void update() override;
};

}  // namespace game
