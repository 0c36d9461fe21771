/*
 * Joins a Body to the physics world while it is enabled.
 */
#include "platform/physics/Body.h"

#include "platform/physics/PhysicsWorld.h"

namespace furrow {

void Body::bind(Binder<Body>& b) { b.field("isKinematic", &Body::isKinematic).field("velocity", &Body::velocity); }

void Body::onEnable() { PhysicsWorld::of(Engine::get()).addBody(*this); }

void Body::onDisable() {
    if (!Engine::exists()) return;
    // find(), not of(), so that disabling never creates a world.
    if (auto* w = PhysicsWorld::find(Engine::get())) w->removeBody(*this);
}

}  // namespace furrow
