/*
 * Adds the physics and vehicle component types to the shared TypeRegistry for the tests.
 */
#include "TestTypes.h"

#include "platform/physics/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    physicslib::registerTypes(types);
    vehicle::registerTypes(types);
}
