#pragma once
// The layout of one widget: where its rectangle sits inside its parent's rectangle.
//
// Units are canvas units (screen pixels divided by the canvas scale); +X right, +Y up,
// origin bottom-left. The anchors are fractions of the parent's rectangle: equal
// anchors pin a point of the parent, different anchors stretch with it. The pivot is
// the fraction of this rectangle that sits at the anchor point plus
// anchoredPosition; sizeDelta is the size beyond the anchors' span (the whole size
// when the anchors are equal). Each widget's local space has its origin at its pivot,
// scaled by the x and y of its object's local scale; rotation is not part of layout.
//
// An object inside a canvas without a WidgetRect passes its parent's rectangle through
// unchanged to its children.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::ui {

class Canvas;
class Graphic;
class Selectable;
class CanvasGroup;
class ScrollView;

struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Min edges inside, max edges outside, so neighbours sharing an edge never both hit.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

namespace detail {
// Bumped whenever a widget part (graphic, selectable, group, scroll view, canvas) is
// created or destroyed, so cached part lookups know to look again.
std::uint64_t partsVersion();
struct PartStamp {
    PartStamp();
    PartStamp(const PartStamp&) : PartStamp() {}
    PartStamp& operator=(const PartStamp&) { return *this; }
    ~PartStamp();
};

// The widget parts on one object, looked up once per change of partsVersion.
struct WidgetParts {
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    CanvasGroup* group = nullptr;
    ScrollView* scroll = nullptr;
    std::uint64_t version = 0;
    void refresh(const SceneObject& object);
    void ensure(const SceneObject& object) {
        if (version != partsVersion()) refresh(object);
    }
};
// A warning line when part sits on an object with neither a WidgetRect nor a Canvas:
// such a part is never laid out, drawn or hit.
void warnIfNotLaidOut(const Component& part);
}  // namespace detail

// Where a widget sits in its parent's local space.
struct Placement {
    glm::vec2 pivotInParent{0.0f};   // the widget's local origin, in the parent's local space
    ScreenRect local;                // the widget's rectangle in its own local space
};

class WidgetRect;

namespace detail {
// Maps a widget's local space to screen pixels: screen = origin + scale * local.
struct LayoutFrame {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    ScreenRect local;   // the current widget's rectangle in its local space
    // Steps into a child widget laid out by rect on object child.
    void enter(const WidgetRect& rect);
    ScreenRect toScreen() const;
};
LayoutFrame canvasFrame(const Canvas& canvas, glm::vec2 screen);
}  // namespace detail

class WidgetRect final : public Component {
public:
    static constexpr const char* kTypeName = "WidgetRect";
    static void bind(Binder<WidgetRect>& b);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Placement inside a parent whose local rectangle is parentLocal.
    Placement placeIn(const ScreenRect& parentLocal) const;

    // Computed now through the parent chain and the canvas scale at the current screen
    // size; O(depth). Without a canvas above, the screen itself is the parent at scale 1.
    ScreenRect screenRect() const;
    // This widget's rectangle in its own local space (origin at the pivot).
    ScreenRect localRect() const;
    glm::vec2 size() const { return localRect().size(); }
    // The local origin relative to the parent's local origin; the anchored position
    // that puts it there is written back.
    glm::vec2 localPosition() const;
    void setLocalPosition(glm::vec2 position);
    // Pins both anchors and the pivot to one point of the parent (e.g. {0, 1}: top left).
    void anchorAt(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size);
    // Anchors to the parent's corners, insets in canvas units (left, bottom, right, top).
    void stretch(glm::vec4 insets = glm::vec4(0.0f));

    detail::WidgetParts& parts() const {
        parts_.ensure(object());
        return parts_;
    }

private:
    mutable detail::WidgetParts parts_;
};

// The exact-type test used on hot paths: WidgetRect is final, so a type match is exact.
bool isWidgetRect(const Component& c);
WidgetRect* findWidgetRect(const SceneObject& object);

}  // namespace furrow::ui
