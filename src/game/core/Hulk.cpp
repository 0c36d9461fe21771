/*
 * Both handlers only ask the loading screen for a scene by name, so renaming either scene means
 * changing its string here.
 */
#include "game/core/Hulk.h"

#include "platform/ui/LoadingScreen.h"

namespace game {

void Hulk::bind(furrow::Binder<Hulk>& b) {
    b.method("ChangeLevel", &Hulk::ChangeLevel).method("Restart", &Hulk::Restart);
}

void Hulk::ChangeLevel() { furrow::ui::LoadingScreen::show("MainMenu"); }

void Hulk::Restart() { furrow::ui::LoadingScreen::show("GamePlay"); }

}  // namespace game
