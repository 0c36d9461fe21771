/*
 * Resets the control bindings and reports the outcome in a message line, which is emptied each
 * time the component is enabled.
 */
#include "game/frontend/SettingsScreen.h"

#include "platform/input/ControlBindings.h"
#include "platform/ui/Text.h"

namespace game {

void SettingsScreen::bind(furrow::Binder<SettingsScreen>& b) {
    b.field("message", &SettingsScreen::message)
     .method("ResetControls", &SettingsScreen::ResetControls);
}

void SettingsScreen::onEnable() {
    if (auto* m = message.get()) m->text.clear();
}

void SettingsScreen::ResetControls() {
    auto* bindings = furrow::ControlBindings::of(furrow::engine());
    // The bindings can be null; the message then tells the player so and nothing is reset.
    if (bindings) bindings->reset();
    if (auto* m = message.get())
        m->text = bindings ? "Every control is back to its first key and pad button." : "Controls cannot be changed in this run.";
}

}  // namespace game
