/*
 * Answers a collider that enters the zone: if its object is tagged "Player" and open() holds,
 * reach() is called; other entries are ignored.
 */
#include "game/levels/DetectTrigger.h"

#include "platform/physics/Collider.h"

namespace game {

void DetectTrigger::bind(furrow::Binder<DetectTrigger>& b) {
    bindShared(b, "Elemental", &ObjectiveZone::Elemental);
    bindShared(b, "HasDirection", &ObjectiveZone::HasDirection);
    bindShared(b, "done", &ObjectiveZone::done);
    bindCheckCompleted(b);
}

void DetectTrigger::onTriggerEnter(furrow::Collider& other) {
    if (!other.object().compareTag("Player") || !open()) return;
    reach();
}

}  // namespace game
