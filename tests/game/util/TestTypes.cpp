/*
 * Registers the platform's ui, physics and render types and then the game's util types in the
 * shared registry, for the util tests.
 */
#include "TestTypes.h"

#include "game/util/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    ui::registerTypes(types);
    physicslib::registerTypes(types);
    render::registerTypes(types);
    game::util::registerTypes(types);
}
