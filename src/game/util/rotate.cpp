/*
 * Each update adds kStepDegrees to the z turn, whatever time has passed.
 */
#include "game/util/rotate.h"

namespace game {

void rotate::bind(furrow::Binder<rotate>& b) {}

void rotate::update() { object().rotate({0.0f, 0.0f, kStepDegrees}); }

}  // namespace game
