/*
 * Shows the binding of one control and replaces it with the next key or pad button pressed.
 * Capture starts the wait and holds the menu focus; update then looks through the newly pressed
 * keys each frame until one cancels or is offered to ControlBindings. finish ends the wait but
 * leaves the focus held until the next frame, when update lets it go. show builds the label from
 * the current state and can be called at any moment.
 */
#include "game/frontend/BindingButton.h"

#include <algorithm>

#include "platform/input/ControlBindings.h"
#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace game {
namespace {

constexpr std::string_view kPadPrefix = "Pad ";

// True only when the name begins with the prefix, as rfind is told to look at position 0 alone.
bool isPadKey(const std::string& name) { return name.rfind(kPadPrefix, 0) == 0; }

}  // namespace

void BindingButton::bind(furrow::Binder<BindingButton>& b) {
    b.inherit<furrow::ui::Button>()
     .field("control", &BindingButton::control)
     .field("caption", &BindingButton::caption)
     .field("pad", &BindingButton::pad)
     .field("label", &BindingButton::label)
     .field("message", &BindingButton::message)
     .method("Capture", &BindingButton::Capture);
}

void BindingButton::awake() {
    Button::awake();
    // A label set in the scene wins; the child is looked up only when none was given.
    if (!label)
        if (auto* child = object().find("Label")) label = child->getComponent<furrow::ui::Text>();
    addListener([this] { Capture(); });
    show();
}

void BindingButton::Capture() {
    if (!furrow::ControlBindings::of(furrow::engine())) {
        say("Controls cannot be changed in this run.");
        return;
    }
    capturing_ = true;
    furrow::ui::UiSystem::install(furrow::engine()).focus().hold(true);
    say(pad ? "Press the pad button for " + caption + " (B keeps the one it has)."
            : "Press the key for " + caption + " (Escape keeps the one it has).");
    show();
}

void BindingButton::update() {
    furrow::Engine& engine = furrow::engine();
    // Stands before the capture test because the hold outlasts the capture: one that ends in frame
    // 100 sets releaseFrame_ to 101, and the update of that frame lifts the hold.
    if (releaseFrame_ >= 0 && engine.clock().frameCount >= releaseFrame_) {
        releaseFrame_ = -1;
        furrow::ui::UiSystem::install(engine).focus().hold(false);
    }
    if (!capturing_) {
        // Refreshed every frame while idle, so a binding changed elsewhere also reaches this
        // label.
        show();
        return;
    }
    // The press that opened the capture went down in an earlier frame, so only a new
    // press is taken.
    for (const std::string& name : engine.input().keysDown()) {
        // Escape cancels both kinds of capture, the pad's b only a pad capture. This must come
        // before the device test below, which would skip Escape during a pad capture.
        if (name == "Escape" || (pad && name == "Pad b")) {
            say("Kept as it was.");
            finish();
            return;
        }
        // A press on the other device is passed over and the wait goes on.
        if (isPadKey(name) != pad) continue;
        auto* bindings = furrow::ControlBindings::of(engine);
        std::string text;
        if (bindings) {
            // The prefix is cut off for the pad: "Pad a" is bound as "a".
            if (pad) bindings->rebindPad(control, name.substr(kPadPrefix.size()), text);
            else bindings->rebindKey(control, name, text);
        }
        // The capture ends whether the binding was accepted or refused; text carries the outcome
        // to the message.
        say(text);
        finish();
        return;
    }
}

void BindingButton::finish() {
    capturing_ = false;
    // The key that ended the capture is still down this frame; the menus must not act on it.
    releaseFrame_ = furrow::engine().clock().frameCount + 1;
    show();
}

// Gives the focus back at once if the button goes away during a capture or before the delayed
// release, as otherwise the menus could stay held.
void BindingButton::onDisable() {
    if (capturing_ || releaseFrame_ >= 0) furrow::ui::UiSystem::install(furrow::engine()).focus().hold(false);
    capturing_ = false;
    releaseFrame_ = -1;
    Button::onDisable();
}

void BindingButton::say(const std::string& text) {
    if (auto* m = message.get()) m->text = text;
}

void BindingButton::show() {
    auto* text = label.get();
    if (!text) return;
    // The dash stays when the control is unknown or has no binding of the kind asked for;
    // otherwise the first binding is shown.
    std::string shown = "-";
    if (capturing_) {
        shown = "...";
    } else if (auto* bindings = furrow::ControlBindings::of(furrow::engine())) {
        for (const auto& c : bindings->controls())
            if (c.button == control) {
                if (pad && !c.pads.empty()) shown = furrow::ControlBindings::padLabel(c.pads.front());
                else if (!pad && !c.keys.empty()) shown = c.keys.front();
            }
    }
    std::string line = caption + ": " + shown;
    // Since this runs every frame, the text is written only when it has changed.
    if (text->text != line) text->text = std::move(line);
}

}  // namespace game
