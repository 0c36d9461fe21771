#include "game/levels/L7_Script.h"

namespace game {

void L7_Script::bind(furrow::Binder<L7_Script>& b) { b.field("Progress_Slider", &L7_Script::Progress_Slider); }

void L7_Script::start() { instance = this; }

}  // namespace game

FURROW_COMPONENT(game::L7_Script)
