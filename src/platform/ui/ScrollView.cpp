/*
 * Turns one scroll value per axis into a position for the content rectangle, and a drag back into
 * scroll values. measure supplies the overflow to applyToContent and drag, and the pixel scale to
 * drag. beginDrag must come first, since drag works from the point and values saved there and does
 * nothing without them.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void ScrollView::bind(Binder<ScrollView>& b) {
    b.field("content", &ScrollView::content)
     .field("horizontal", &ScrollView::horizontal)
     .field("vertical", &ScrollView::vertical)
     .field("horizontalBar", &ScrollView::horizontalBar)
     .field("verticalBar", &ScrollView::verticalBar)
     .field("horizontalValue", &ScrollView::horizontalValue)
     .field("verticalValue", &ScrollView::verticalValue)
     .field("onDrag", &ScrollView::onDrag);
}

void ScrollView::awake() { detail::warnIfNotLaidOut(*this); }

namespace {
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float ScrollView::horizontalPosition() const {
    if (auto* bar = horizontalBar.get()) return bar->value();
    return clamp01(horizontalValue);
}

float ScrollView::verticalPosition() const {
    if (auto* bar = verticalBar.get()) return bar->value();
    // NaN reads as 1, the top, where the horizontal axis falls back to 0, the left edge.
    return std::isnan(verticalValue) ? 1.0f : std::clamp(verticalValue, 0.0f, 1.0f);
}

void ScrollView::setHorizontalPosition(float v) {
    if (std::isnan(v)) return;
    horizontalValue = std::clamp(v, 0.0f, 1.0f);
    if (auto* bar = horizontalBar.get()) bar->setValue(horizontalValue);
}

void ScrollView::setVerticalPosition(float v) {
    if (std::isnan(v)) return;
    verticalValue = std::clamp(v, 0.0f, 1.0f);
    if (auto* bar = verticalBar.get()) bar->setValue(verticalValue);
}

bool ScrollView::measure(glm::vec2& overflow, glm::vec2& pixelsPerUnit) const {
    WidgetRect* c = content.get();
    if (!c) return false;
    SceneObject* viewportObject = c->object().parent();
    WidgetRect* viewport = viewportObject ? findWidgetRect(*viewportObject) : nullptr;
    if (!viewport) {
        // Logged once per scroll view, because applyToContent comes here every late update.
        if (!reported_) log::error("ScrollView on ", object().path(), ": content ", c->object().path(), " has no parent WidgetRect to scroll in");
        const_cast<ScrollView*>(this)->reported_ = true;
        return false;
    }
    const ScreenRect v = viewport->localRect();
    // The absolute scale keeps mirrored content at a positive size. Content 300 wide at scale 2 in
    // a viewport of 400 overflows by 200.
    const glm::vec2 contentSize = c->localRect().size() * glm::abs(glm::vec2(c->object().localScale()));
    overflow = contentSize - v.size();
    const ScreenRect vs = viewport->screenRect();
    const glm::vec2 vsize = v.size();
    pixelsPerUnit = {vsize.x > 0 ? vs.size().x / vsize.x : 1.0f, vsize.y > 0 ? vs.size().y / vsize.y : 1.0f};
    return true;
}

void ScrollView::applyToContent() {
    WidgetRect* c = content.get();
    glm::vec2 overflow, ppu;
    if (!c || !measure(overflow, ppu)) return;
    // measure has just succeeded, so the parent and its WidgetRect are known to exist.
    const ScreenRect v = findWidgetRect(*c->object().parent())->localRect();
    const Placement p = c->placeIn(v);
    const glm::vec2 scale = glm::vec2(c->object().localScale());
    // A negative scale swaps the corners, so the true edges are found with min and max.
    const glm::vec2 cmin = p.pivotInParent + glm::min(p.local.min * scale, p.local.max * scale);
    const glm::vec2 cmax = p.pivotInParent + glm::max(p.local.min * scale, p.local.max * scale);
    if (horizontal) {
        // With the viewport's left edge at 0, an overflow of 200 and a value of 0.25, the
        // content's left edge belongs at -50. Only the difference from its present place is added,
        // so repeating the call does not make it drift.
        const float desiredLeft = v.min.x - horizontalPosition() * std::max(0.0f, overflow.x);
        c->anchoredPosition.x += desiredLeft - cmin.x;
    }
    if (vertical) {
        // Measured from the top, with y growing upwards: value 1 aligns the top edges, and lower
        // values push the content up.
        const float desiredTop = v.max.y + (1.0f - verticalPosition()) * std::max(0.0f, overflow.y);
        c->anchoredPosition.y += desiredTop - cmax.y;
    }
}

void ScrollView::beginDrag(glm::vec2 point) {
    dragging_ = true;
    dragStart_ = point;
    valuesAtStart_ = {horizontalPosition(), verticalPosition()};
}

void ScrollView::drag(glm::vec2 point) {
    if (!dragging_) return;
    glm::vec2 overflow, ppu;
    if (measure(overflow, ppu)) {
        // Always taken from the start of the drag, so going past an end and back returns to the
        // same value. Moving 100 pixels at 2 pixels per unit is 50 units; over an overflow of 200
        // that lowers the value by 0.25.
        const glm::vec2 delta = (point - dragStart_) / ppu;
        if (horizontal && overflow.x > 0) setHorizontalPosition(valuesAtStart_.x - delta.x / overflow.x);
        if (vertical && overflow.y > 0) setVerticalPosition(valuesAtStart_.y - delta.y / overflow.y);
        applyToContent();
    }
    runWidgetEvents(onDrag, *this, "onDrag");
}

}  // namespace furrow::ui
