#include "game/levels/L1_Script.h"

namespace game {

void L1_Script::bind(furrow::Binder<L1_Script>& b) { b.field("Progress_Slider", &L1_Script::Progress_Slider); }

void L1_Script::start() { instance = this; }

}  // namespace game

FURROW_COMPONENT(game::L1_Script)
