/*
 * One call puts the body and the box and sphere shapes into the caller's registry, keeping no
 * state here.
 */
#include "platform/physics/RegisterTypes.h"

#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::physicslib {

void registerTypes(TypeRegistry& types) {
    types.add<Body, BoxCollider, SphereCollider>();
}

}  // namespace furrow::physicslib
