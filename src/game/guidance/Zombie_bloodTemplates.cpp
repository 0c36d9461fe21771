/*
 * Binds the list of blood templates and the single death template under their member names.
 */
#include "game/guidance/Zombie_bloodTemplates.h"

namespace game {

void Zombie_bloodTemplates::bind(furrow::Binder<Zombie_bloodTemplates>& b) {
    b.field("_bloodParticles", &Zombie_bloodTemplates::_bloodParticles)
     .field("deathParticle", &Zombie_bloodTemplates::deathParticle);
}

}  // namespace game
