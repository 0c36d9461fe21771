#pragma once
// An optional material for the widget graphic on the same object. The painter knows a
// small set of widget shaders by the material's shader name:
//   "shine"  a bright diagonal band over the graphic: "_TimeController" places its
//            centre (0 at the bottom-left corner, 1 at the top-right), "_Width" is its
//            width in the same units; 0 draws no band;
//   anything else draws the graphic plainly.
#include <memory>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class WidgetMaterial : public Behaviour {
public:
    static constexpr const char* kTypeName = "WidgetMaterial";
    static void bind(Binder<WidgetMaterial>& b);

    std::shared_ptr<Material> material;

    // The band (centre, width) this material asks for; width 0 without a shine shader.
    struct Shine {
        float centre = 0.0f, width = 0.0f;
    };
    Shine shine() const;
};

}  // namespace furrow
