/*
 * Gives a graphic its final opacity, its own alpha times that of the groups around it, and lets
 * animation drive its own part.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CanvasGroup.h"

namespace furrow::ui {

void Graphic::bind(Binder<Graphic>& b) {
    b.field("color", &Graphic::color)
     .field("raycastTarget", &Graphic::raycastTarget);
}

float Graphic::effectiveAlpha() const {
    // NaN is tested first because clamp would not bring it into range. An alpha of 0.5 under a
    // group at 0.5 gives 0.25.
    float a = std::isnan(color.a) ? 1.0f : std::clamp(color.a, 0.0f, 1.0f);
    return a * groupAlpha(object());
}

void Graphic::awake() { detail::warnIfNotLaidOut(*this); }

}  // namespace furrow::ui

namespace furrow::ui {

bool Graphic::setAnimatedValue(std::string_view property, float value) {
    if (property != "alpha") return false;
    // The other colour channels stay untouched.
    color.a = value < 0 ? 0 : (value > 1 ? 1 : value);
    return true;
}

std::optional<float> Graphic::animatedValue(std::string_view property) const {
    if (property != "alpha") return std::nullopt;
    return color.a;
}

}  // namespace furrow::ui
