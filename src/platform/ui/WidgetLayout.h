#pragma once
// One pass over every live canvas: each widget's screen rectangle, effective alpha and
// pointer settings, in draw order (canvases by sortOrder, then parent before child and
// later siblings over earlier ones). The drawer paints the entries in order; the
// pointer is tested against them from the last one back.
//
// Entries point at live objects: a list is valid until the next object, component or
// hierarchy change, so it is rebuilt each frame rather than kept.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/WidgetRect.h"

namespace furrow {
class Scene;
}

namespace furrow::ui {

struct WidgetEntry {
    SceneObject* object = nullptr;
    WidgetRect* rect = nullptr;          // null on a canvas object without one
    Graphic* graphic = nullptr;          // enabled graphic, if any
    Selectable* selectable = nullptr;    // enabled selectable, if any
    ScrollView* scroll = nullptr;        // enabled scroll view, if any
    Canvas* canvas = nullptr;            // the canvas this entry is drawn in
    ScreenRect screen;                   // pixels, origin bottom-left
    float alpha = 1.0f;                  // graphic alpha times the groups above
    std::int32_t parent = -1;            // index of the nearest ancestor entry
    bool interactable = true;            // groups above allow interaction
    bool blocksRaycasts = true;          // groups above let the pointer hit
    bool target = false;                 // catches the pointer (graphic or selectable)
};

struct WidgetHit {
    std::int32_t entry = -1;             // the top-most entry that caught the point
    Selectable* handler = nullptr;       // the interactable selectable that responds
    ScrollView* scroll = nullptr;        // the scroll view the point lies in, if any
    explicit operator bool() const { return entry >= 0; }
};

class WidgetLayout {
public:
    // Lays out the live canvases of scene at the screen size.
    void build(const Scene& scene, glm::vec2 screen);
    const std::vector<WidgetEntry>& entries() const { return entries_; }
    // The top-most entry at point whose groups block the pointer. Its handler is the
    // nearest enabled selectable on it or above it, when interactable; a selectable
    // that is not interactable still catches the point and leaves no handler.
    WidgetHit hitTest(glm::vec2 point) const;
    // The entry of the widget on object, or -1.
    std::int32_t find(const SceneObject* object) const;

private:
    void walk(SceneObject& o, detail::LayoutFrame frame, Canvas& canvas, std::int32_t parent, float alpha,
              bool interactable, bool blocks, const detail::WidgetParts* parts);

    std::vector<WidgetEntry> entries_;
    std::vector<Canvas*> canvases_;
};

}  // namespace furrow::ui
