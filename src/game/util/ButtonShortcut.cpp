#include "game/util/ButtonShortcut.h"

#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace game {

void ButtonShortcut::bind(furrow::Binder<ButtonShortcut>& b) {
    b.field("button", &ButtonShortcut::button).field("whilePaused", &ButtonShortcut::whilePaused);
}

void ButtonShortcut::update() {
    if (button.empty() || !furrow::engine().input().buttonDown(button)) return;
    if (!whilePaused && !(furrow::engine().clock().timeScale > 0.0f)) return;
    auto* target = object().getComponent<furrow::ui::Button>();
    // A shut or hidden button refuses the click itself; only a missing one is a fault.
    if (!target) furrow::log::warn("ButtonShortcut on ", object().path(), ": no Button to click for \"", button, "\"");
    else if (target->isInteractable()) target->click();
}

}  // namespace game
