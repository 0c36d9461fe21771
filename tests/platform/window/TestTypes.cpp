/*
 * Registers the types of the ui, render and audio modules with the registry that
 * TypeRegistry::get() returns.
 */
#include "TestTypes.h"

#include "platform/audio/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RegisterTypes.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    ui::registerTypes(types);
    render::registerTypes(types);
    audio::registerTypes(types);
}
