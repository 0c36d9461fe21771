/*
 * Binds one speed per action, each under its member's name, so scene data addresses the fields by
 * these strings; the speeds start at 0.
 */
#include "game/guidance/Zombie_AnimationSpeed.h"

namespace game {

void Zombie_AnimationSpeed::bind(furrow::Binder<Zombie_AnimationSpeed>& b) {
    b.field("idle", &Zombie_AnimationSpeed::idle)
     .field("walk", &Zombie_AnimationSpeed::walk)
     .field("follow", &Zombie_AnimationSpeed::follow)
     .field("attack", &Zombie_AnimationSpeed::attack)
     .field("getHit", &Zombie_AnimationSpeed::getHit)
     .field("shout", &Zombie_AnimationSpeed::shout)
     .field("death", &Zombie_AnimationSpeed::death)
     .field("eat", &Zombie_AnimationSpeed::eat);
}

}  // namespace game
