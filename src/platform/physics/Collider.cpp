/*
 * Links colliders to the physics world as they are enabled, disabled and destroyed, and finds the
 * body each belongs to.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"

namespace furrow {

void Collider::bind(Binder<Collider>& b) {
    b.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

Body* Collider::attachedBody() const {
    // Starts at the collider's own object, so the nearest registered body wins.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* body = o->getComponent<Body>(); body && body->registered_) return body;
    return nullptr;
}

void Collider::refresh() {
    if (world_) world_->refresh(*this);
}

void Collider::onEnable() { PhysicsWorld::of(Engine::get()).add(*this); }

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

// Unlike onDisable(), this also drops queued events that name the collider.
void Collider::onDestroy() {
    if (!Engine::exists()) return;
    if (auto* w = PhysicsWorld::find(Engine::get())) w->forget(*this);
}

}  // namespace furrow
