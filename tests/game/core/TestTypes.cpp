/*
 * Fills the shared type registry with the game's core types.
 */
#include "TestTypes.h"

#include "game/GameCoreTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    registerGameCoreTypes(types);
}
