/*
 * Two menu actions, each loading a fixed scene by name: "GamePlay" to go on, "Mood_Selection" to
 * go back.
 */
#include "game/frontend/Story_Selectins_.h"

namespace game {

void Story_Selectins_::bind(furrow::Binder<Story_Selectins_>& b) {
    b.method("StorySelection_", &Story_Selectins_::StorySelection_).method("Back", &Story_Selectins_::Back);
}

void Story_Selectins_::StorySelection_() { furrow::engine().loadScene("GamePlay"); }
void Story_Selectins_::Back() { furrow::engine().loadScene("Mood_Selection"); }

}  // namespace game
