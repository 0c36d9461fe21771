/*
 * Registers the platform's types and then the game's audio types with the shared registry, so that
 * the scenes of the audio tests can name them as components.
 */
#include "TestTypes.h"

#include "game/audio/RegisterTypes.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"
#include "platform/vehicle/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    ui::registerTypes(types);
    physicslib::registerTypes(types);
    render::registerTypes(types);
    audio::registerTypes(types);
    vehicle::registerTypes(types);
    game::audio::registerTypes(types);
}
