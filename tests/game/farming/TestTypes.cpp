/*
 * Adds the game's core, util and farming types to the shared registry for the tests.
 */
#include "TestTypes.h"

#include "game/GameCoreTypes.h"
#include "game/farming/RegisterTypes.h"
#include "game/util/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    registerGameCoreTypes(types);
    game::util::registerTypes(types);
    game::farming::registerTypes(types);
}
