#pragma once
// The classes every game library's tests register first: the engine's libraries that
// bind classes and the game's core with its sounds, which the game libraries link.
#include "game/audio/RegisterTypes.h"
#include "game/core/RegisterTypes.h"
#include "platform/anim/RegisterTypes.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"
#include "platform/vehicle/RegisterTypes.h"

namespace furrow::testing {

inline void registerGameCoreTypes(TypeRegistry& types) {
    for (auto registerLibrary : {ui::registerTypes, physicslib::registerTypes, render::registerTypes,
                                 anim::registerTypes, audio::registerTypes, vehicle::registerTypes,
                                 game::audio::registerTypes, game::core::registerTypes})
        registerLibrary(types);
}

}  // namespace furrow::testing
