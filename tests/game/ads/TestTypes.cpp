/*
 * Registers the core game types, then the ad types, for these tests.
 */
#include "TestTypes.h"

#include "game/GameCoreTypes.h"
#include "game/ads/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    registerGameCoreTypes(types);
    game::ads::registerTypes(types);
}
