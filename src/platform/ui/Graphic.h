#pragma once
// Something a widget draws: a colour (with alpha) and whether it catches the pointer.
// Disabling the behaviour hides it and takes it out of hit-testing.
#include "platform/anim/AnimationTarget.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

class Graphic : public Behaviour, public AnimationTarget {
public:
    static constexpr const char* kTypeName = "Graphic";
    static void bind(Binder<Graphic>& b);

    Color color;
    bool raycastTarget = true;

    // color.a times the alphas of the canvas groups above; computed now.
    float effectiveAlpha() const;
    void awake() override;
    // Animation tracks drive "alpha" (the colour's alpha).
    bool setAnimatedValue(std::string_view property, float value) override;
    std::optional<float> animatedValue(std::string_view property) const override;

private:
    detail::PartStamp stamp_;
};

}  // namespace furrow::ui
