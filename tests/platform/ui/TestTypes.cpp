/*
 * Adds the ui and anim component types to the shared TypeRegistry for the tests.
 */
#include "TestTypes.h"

#include "platform/anim/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    ui::registerTypes(types);
    anim::registerTypes(types);
}
