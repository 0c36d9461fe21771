/*
 * Adds the render types to a type registry in one call; MeshRenderer is on the list, its base
 * Renderer is not.
 */
#include "platform/render/RegisterTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/WidgetMaterial.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::render {

void registerTypes(TypeRegistry& types) {
    types.add<Camera, ParticleEffect, MeshRenderer, FloatRect, WidgetMaterial>();
}

}  // namespace furrow::render
