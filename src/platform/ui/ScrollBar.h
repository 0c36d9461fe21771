#pragma once
// A scroll bar: value 0..1 is the scroll position, size 0..1 the share of the bar the
// handle takes. Pressing or dragging on the bar moves the handle to the pointer.
#include "platform/ui/Selectable.h"

namespace furrow::ui {

class ScrollBar : public Selectable {
public:
    static constexpr const char* kTypeName = "ScrollBar";
    static void bind(Binder<ScrollBar>& b);

    float size = 0.2f;
    SlideDirection direction = SlideDirection::LeftToRight;

    float value() const;
    // NaN is refused with an error line naming the object; other values are clamped.
    void setValue(float v);

    void pointerDown(glm::vec2 point, const ScreenRect& rect) override;
    void pointerDrag(glm::vec2 point, const ScreenRect& rect) override { pointerDown(point, rect); }
    bool takesDrag() const override { return true; }

private:
    float value_ = 0.0f;
};

}  // namespace furrow::ui
