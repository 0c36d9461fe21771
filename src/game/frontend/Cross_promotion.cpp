/*
 * Binds the second type name by inheriting everything CrossPromo binds.
 */
#include "game/frontend/Cross_promotion.h"

namespace game {

void Cross_promotion::bind(furrow::Binder<Cross_promotion>& b) { b.inherit<CrossPromo>(); }

}  // namespace game
