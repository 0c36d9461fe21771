#pragma once
// A bar showing a value between minValue and maxValue; pressing or dragging on it sets
// the value from the pointer. value() always reads inside the range (scene data or
// the driver may store anything in the field); with wholeNumbers it reads rounded.
#include "platform/ui/Selectable.h"

namespace furrow::ui {

class Slider : public Selectable {
public:
    static constexpr const char* kTypeName = "Slider";
    static void bind(Binder<Slider>& b);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SlideDirection direction = SlideDirection::LeftToRight;

    float value() const;
    // NaN is refused with an error line naming the object; other values are clamped.
    void setValue(float v);
    // value() as a share of the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void pointerDown(glm::vec2 point, const ScreenRect& rect) override;
    void pointerDrag(glm::vec2 point, const ScreenRect& rect) override { pointerDown(point, rect); }
    bool takesDrag() const override { return true; }
    // A tenth of the range (at least 1 with wholeNumbers).
    bool step(int direction) override;
    void awake() override;

private:
    float conform(float v) const;
    float value_ = 0.0f;
};

}  // namespace furrow::ui
