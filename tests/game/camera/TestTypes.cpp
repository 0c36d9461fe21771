/*
 * Fills the shared type registry with the core and camera game types.
 */
#include "TestTypes.h"

#include "game/GameCoreTypes.h"
#include "game/camera/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    registerGameCoreTypes(types);
    game::camera::registerTypes(types);
}
