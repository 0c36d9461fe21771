/*
 * Adds the audio types to the registry it is handed, listing the nested GameSounds ahead of its
 * enclosing AudioManager.
 */
#include "game/audio/RegisterTypes.h"

#include "game/audio/AudioManager.h"
#include "game/audio/Captions.h"
#include "game/audio/EngineSound.h"
#include "game/audio/MachineSounds.h"
#include "platform/scene/TypeRegistry.h"

namespace game::audio {

void registerTypes(furrow::TypeRegistry& types) {
    types.add<AudioManager::GameSounds, AudioManager, Captions, EngineSound, MachineSounds>();
}

}  // namespace game::audio
