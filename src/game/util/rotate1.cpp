/*
 * Multiplies the y rate by deltaTime, so a 0.02 s frame turns 0.3 degrees.
 */
#include "game/util/rotate1.h"

namespace game {

void rotate1::bind(furrow::Binder<rotate1>& b) {}

void rotate1::update() {
    object().rotate({0.0f, kDegreesPerSecond * furrow::engine().clock().deltaTime, 0.0f});
}

}  // namespace game
