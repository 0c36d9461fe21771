/*
 * Keeps a value within a range and converts it to and from a 0..1 share. Writes end in setValue
 * and reads go through value, and both use conform, so a value or limits changed directly through
 * the bound fields still give a conforming result.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void Slider::bind(Binder<Slider>& b) {
    b.inherit<Selectable>()
     .field("minValue", &Slider::minValue)
     .field("maxValue", &Slider::maxValue)
     .field("wholeNumbers", &Slider::wholeNumbers)
     .field("direction", &Slider::direction)
     .field("value", &Slider::value_);
}

void Slider::awake() {
    Selectable::awake();
    if (minValue > maxValue)
        log::error("Slider on ", object().path(), ": minValue ", minValue, " is above maxValue ", maxValue,
                   "; the range is read the other way round");
}

// Accepts limits in either order, and NaN becomes the lower one. Rounding comes after the clamp.
float Slider::conform(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return conform(value_); }

void Slider::setValue(float v) {
    if (std::isnan(v)) {
        log::error("Slider on ", object().path(), ": value NaN refused");
        return;
    }
    value_ = conform(v);
}

float Slider::normalizedValue() const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // An empty range reads 0 instead of dividing by zero.
    return hi > lo ? (value() - lo) / (hi - lo) : 0.0f;
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) {
        log::error("Slider on ", object().path(), ": normalized value NaN refused");
        return;
    }
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // With whole numbers on 0..10, a share of 0.26 gives 2.6, is stored as 3 and reads back as
    // 0.3.
    setValue(lo + (hi - lo) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::pointerDown(glm::vec2 point, const ScreenRect& rect) {
    if (isInteractable()) setNormalizedValue(slidePosition(direction, point, rect));
}

bool Slider::step(int direction) {
    float by = (maxValue - minValue) / 10.0f;
    // At least 1, or a small range would never move: on 0..3 a tenth rounds to 0.
    if (wholeNumbers) by = std::max(1.0f, std::round(by));
    setValue(value() + by * float(direction));
    // True even at the end of the range, so the focus stays here.
    return true;
}

}  // namespace furrow::ui
