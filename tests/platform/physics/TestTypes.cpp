/*
 * Adds the physics library's types and the Probe behaviour to the type registry.
 */
#include "TestTypes.h"

#include "PhysicsFixture.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    physicslib::registerTypes(types);
    types.add<Probe>();
}
