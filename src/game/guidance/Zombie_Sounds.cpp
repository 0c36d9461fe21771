/*
 * Supplies the type's bind function, which binds nothing.
 */
#include "game/guidance/Zombie_Sounds.h"

namespace game {

void Zombie_Sounds::bind(furrow::Binder<Zombie_Sounds>& b) {}

}  // namespace game
