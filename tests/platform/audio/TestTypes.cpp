/*
 * Registers the audio types with the shared TypeRegistry for tests.
 */
#include "TestTypes.h"

#include "platform/audio/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    audio::registerTypes(types);
}
