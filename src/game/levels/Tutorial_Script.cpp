#include "game/levels/Tutorial_Script.h"

namespace game {

void Tutorial_Script::bind(furrow::Binder<Tutorial_Script>& b) { b.field("Progress_Slider", &Tutorial_Script::Progress_Slider); }

void Tutorial_Script::start() { instance = this; }

}  // namespace game

FURROW_COMPONENT(game::Tutorial_Script)
