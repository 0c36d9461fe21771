/*
 * Exposes a box collider's size beside the fields Collider binds.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsWorld.h"

namespace furrow {

void BoxCollider::bind(Binder<BoxCollider>& b) { b.inherit<Collider>().field("size", &BoxCollider::size); }

}  // namespace furrow
