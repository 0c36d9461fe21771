/*
 * Makes SoundEmitter known to the type registry that the caller passes in.
 */
#include "platform/audio/RegisterTypes.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::audio {

void registerTypes(TypeRegistry& types) {
    types.add<SoundEmitter>();
}

}  // namespace furrow::audio
