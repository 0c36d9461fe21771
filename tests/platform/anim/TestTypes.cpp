/*
 * Adds the platform's animation types to the shared type registry.
 */
#include "TestTypes.h"

#include "platform/anim/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    anim::registerTypes(types);
}
