/*
 * Binds the roar's two distances and its shared sound set under their member names.
 */
#include "game/guidance/Zombie_Roar.h"

namespace game {

void Zombie_Roar::bind(furrow::Binder<Zombie_Roar>& b) {
    b.field("radiusMaxLimit", &Zombie_Roar::radiusMaxLimit)
     .field("radiusMaxLimitMargin", &Zombie_Roar::radiusMaxLimitMargin)
     .field("_roarSounds", &Zombie_Roar::_roarSounds);
}

}  // namespace game
