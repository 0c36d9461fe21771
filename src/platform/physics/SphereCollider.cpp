/*
 * Binds the sphere's radius by name, on top of what Collider binds.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/PhysicsWorld.h"

namespace furrow {

void SphereCollider::bind(Binder<SphereCollider>& b) { b.inherit<Collider>().field("radius", &SphereCollider::radius); }

}  // namespace furrow
