/*
 * Keeps a scroll position in 0..1 and sets it from the pointer, using slidePosition with the
 * handle's share of the bar.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void ScrollBar::bind(Binder<ScrollBar>& b) {
    b.inherit<Selectable>()
     .field("value", &ScrollBar::value_)
     .field("size", &ScrollBar::size)
     .field("direction", &ScrollBar::direction);
}

// bind exposes value_ directly, past setValue, so reading clamps as well: a stored 1.7 reads 1.
float ScrollBar::value() const { return std::isnan(value_) ? 0.0f : std::clamp(value_, 0.0f, 1.0f); }

void ScrollBar::setValue(float v) {
    if (std::isnan(v)) {
        log::error("ScrollBar on ", object().path(), ": value NaN refused");
        return;
    }
    value_ = std::clamp(v, 0.0f, 1.0f);
}

void ScrollBar::pointerDown(glm::vec2 point, const ScreenRect& rect) {
    if (isInteractable()) setValue(slidePosition(direction, point, rect, size));
}

}  // namespace furrow::ui
