/*
 * Reads the shine band from the material, giving a zero-width band when the behaviour is inactive
 * or the shader is another one.
 */
#include "platform/render/WidgetMaterial.h"

#include <cmath>

namespace furrow {

void WidgetMaterial::bind(Binder<WidgetMaterial>& b) { b.field("material", &WidgetMaterial::material); }

WidgetMaterial::Shine WidgetMaterial::shine() const {
    if (!isActiveAndEnabled() || !material || material->shader() != "shine") return {};
    const float centre = material->getFloat("_TimeController"), width = material->getFloat("_Width");
    // NaN fails every comparison, so the width test alone would let it through.
    if (!std::isfinite(centre) || !std::isfinite(width) || width <= 0.0f) return {};
    return {centre, width};
}

}  // namespace furrow
