/*
 * Hands the shared type registry to render::registerTypes, adding no types of its own.
 */
#include "TestTypes.h"

#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    render::registerTypes(types);
}
