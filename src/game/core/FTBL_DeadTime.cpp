/*
 * Hands the countdown to the scene in awake, so later changes to deadTime have no effect.
 */
#include "game/core/FTBL_DeadTime.h"

namespace game {

void FTBL_DeadTime::bind(furrow::Binder<FTBL_DeadTime>& b) {
    b.field("deadTime", &FTBL_DeadTime::deadTime);
}

void FTBL_DeadTime::awake() {
    furrow::engine().scene().destroy(&object(), deadTime);
}

}  // namespace game
