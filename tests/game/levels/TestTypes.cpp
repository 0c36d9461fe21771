/*
 * Fills the shared type registry with the game core types first, then those of the util, farming,
 * guidance and levels libraries.
 */
#include "TestTypes.h"

#include "game/GameCoreTypes.h"
#include "game/farming/RegisterTypes.h"
#include "game/guidance/RegisterTypes.h"
#include "game/levels/RegisterTypes.h"
#include "game/util/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    registerGameCoreTypes(types);
    for (auto registerLibrary : {game::util::registerTypes, game::farming::registerTypes,
                                 game::guidance::registerTypes, game::levels::registerTypes})
        registerLibrary(types);
}
