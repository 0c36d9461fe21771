/*
 * Registers no fields or methods: the component's presence alone is the mark.
 */
#include "game/farming/DirtGround.h"

namespace game {

void DirtGround::bind(furrow::Binder<DirtGround>&) {}

}  // namespace game
