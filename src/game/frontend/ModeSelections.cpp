/*
 * Each handler asks the engine for a scene by a fixed name, so the screen keeps no state and
 * renaming a scene means changing it here.
 */
#include "game/frontend/ModeSelections.h"

namespace game {

void ModeSelections::bind(furrow::Binder<ModeSelections>& b) {
    b.method("Mode_Selection_", &ModeSelections::Mode_Selection_)
     .method("Free_Farming", &ModeSelections::Free_Farming)
     .method("Back", &ModeSelections::Back);
}

void ModeSelections::Mode_Selection_() { furrow::engine().loadScene("Story_Selection"); }
void ModeSelections::Free_Farming() { furrow::engine().loadScene("FreeFarm"); }
void ModeSelections::Back() { furrow::engine().loadScene("MainMenu"); }

}  // namespace game
