#pragma once
// One control on the settings screen: "Mount: M" (or, for the pad, "Mount: A"). Pressing
// it waits for the next key (or pad button): the label asks "press a key", the menus'
// own keys stop working the focus, and the key pressed becomes the control's only
// binding. Escape (or the pad's B) gives up and keeps the old binding. A key that
// already works something else is refused, and the reason shows in `message`.
#include <cstdint>
#include <string>

#include "platform/ui/Button.h"

namespace furrow::ui {
class Text;
}

namespace game {

class BindingButton : public furrow::ui::Button {
public:
    static constexpr const char* kTypeName = "BindingButton";
    static void bind(furrow::Binder<BindingButton>& b);

    std::string control;                   // the virtual button, "Mount"
    std::string caption;                   // what the player reads, "Hitch / drop"
    bool pad = false;                      // binds a pad button instead of a key
    furrow::Ref<furrow::ui::Text> label;   // default: the Text of the child "Label"
    furrow::Ref<furrow::ui::Text> message; // where a refusal or a new binding is told

    bool capturing() const { return capturing_; }
    void Capture();

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void finish();
    void show();
    void say(const std::string& text);

    bool capturing_ = false;
    std::int64_t releaseFrame_ = -1;   // the frame from which the menus' keys work again
};

}  // namespace game
