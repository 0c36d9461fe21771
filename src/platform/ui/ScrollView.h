#pragma once
// A scrolled area: the content rectangle (a child of the viewport, usually this
// object) is moved so the scroll values show the matching part of it. Horizontal 0
// shows the content's left edge, 1 its right edge; vertical 1 shows the top, 0 the
// bottom. A scroll bar, when set, holds the value; otherwise the value fields do.
// Dragging the area moves the content with the pointer and runs onDrag every frame of
// the drag. Content no larger than the viewport rests at its left or top edge.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WidgetEvent.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

class ScrollView : public Behaviour {
public:
    static constexpr const char* kTypeName = "ScrollView";
    static void bind(Binder<ScrollView>& b);

    Ref<WidgetRect> content;
    bool horizontal = true;
    bool vertical = false;
    Ref<ScrollBar> horizontalBar;
    Ref<ScrollBar> verticalBar;
    float horizontalValue = 0.0f;
    float verticalValue = 1.0f;
    std::vector<WidgetEvent> onDrag;

    float horizontalPosition() const;
    float verticalPosition() const;
    void setHorizontalPosition(float v);
    void setVerticalPosition(float v);

    // Moves the content to match the scroll values now; also run every late update.
    void applyToContent();
    void lateUpdate() override { applyToContent(); }

    // Driven by the widget system while the pointer drags over this area.
    void beginDrag(glm::vec2 point);
    void drag(glm::vec2 point);
    void endDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    void awake() override;

private:
    // Content size beyond the viewport, in viewport units (negative: it fits), and
    // the viewport's screen pixels per unit.
    bool measure(glm::vec2& overflow, glm::vec2& pixelsPerUnit) const;

    bool dragging_ = false;
    glm::vec2 dragStart_{0.0f};
    glm::vec2 valuesAtStart_{0.0f};
    bool reported_ = false;
    detail::PartStamp stamp_;
};

}  // namespace furrow::ui
