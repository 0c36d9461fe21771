/*
 * Fills one TypeRegistry with the classes of the engine and game libraries by calling their
 * registration functions in turn.
 */
#include "app/ProgramTypes.h"

#include "game/ads/RegisterTypes.h"
#include "game/audio/RegisterTypes.h"
#include "game/camera/RegisterTypes.h"
#include "game/core/RegisterTypes.h"
#include "game/farming/RegisterTypes.h"
#include "game/frontend/RegisterTypes.h"
#include "game/guidance/RegisterTypes.h"
#include "game/levels/RegisterTypes.h"
#include "game/util/RegisterTypes.h"
#include "platform/anim/RegisterTypes.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"
#include "platform/vehicle/RegisterTypes.h"

namespace furrow::app {

void registerProgramTypes(TypeRegistry& types) {
    // The braced list deduces a single function pointer type, so each entry must have the same
    // signature, taking a TypeRegistry reference. The calls follow the written order. A new
    // library needs its header above and its entry here, with an engine library placed ahead of
    // the game's.
    for (auto registerLibrary : {ui::registerTypes, physicslib::registerTypes, render::registerTypes,
                                 anim::registerTypes, audio::registerTypes, vehicle::registerTypes,
                                 game::audio::registerTypes, game::core::registerTypes, game::util::registerTypes,
                                 game::camera::registerTypes, game::farming::registerTypes,
                                 game::guidance::registerTypes, game::levels::registerTypes,
                                 game::frontend::registerTypes, game::ads::registerTypes})
        registerLibrary(types);
}

}  // namespace furrow::app
