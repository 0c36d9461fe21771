/*
 * Flattens the canvas trees into one list of widget entries and answers pointer queries from it.
 * build picks and sorts the outermost canvases, and walk goes down each one, passing frame, alpha
 * and group settings from parent to child and adding parents before children. hitTest relies on
 * that order: it scans from the back for the top-most widget, then climbs the parent indices to
 * find who responds.
 */
#include "platform/ui/WidgetLayout.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace furrow::ui {

namespace {
float unitAlpha(float a) { return a >= 0.0f ? std::min(a, 1.0f) : (a < 0.0f ? 0.0f : 1.0f); }   // NaN reads as 1

bool hasCanvasAbove(const SceneObject& o) {
    // A disabled canvas above does not count, so an enabled one below it is laid out as a root of
    // its own.
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

// Sibling indices from the root down: scene order for canvases of equal sortOrder.
std::vector<std::size_t> scenePosition(const SceneObject& o) {
    std::vector<std::size_t> path;
    for (const SceneObject* p = &o; p; p = p->parent()) path.push_back(p->siblingIndex());
    // Collected from the object upwards, then reversed: the second child of the first root gives
    // {0, 1}. Compared element by element, an ancestor sorts before its descendants.
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

void WidgetLayout::build(const Scene& scene, glm::vec2 screen) {
    entries_.clear();
    canvases_.clear();
    // Nested canvases are left out because walking the outer canvas reaches them already; listing
    // them would add their widgets twice.
    for (Canvas* c : Canvas::live())
        if (c->object().scene() == &scene && c->isActiveAndEnabled() && !hasCanvasAbove(c->object())) canvases_.push_back(c);
    if (canvases_.size() > 1) {
        std::vector<std::pair<std::vector<std::size_t>, Canvas*>> keyed;
        for (Canvas* c : canvases_) keyed.emplace_back(scenePosition(c->object()), c);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.second->sortOrder != b.second->sortOrder) return a.second->sortOrder < b.second->sortOrder;
            return a.first < b.first;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) canvases_[i] = keyed[i].second;
    }
    for (Canvas* c : canvases_)
        walk(c->object(), detail::canvasFrame(*c, screen), *c, -1, 1.0f, true, true, &c->parts());
}

// frame, alpha and the flags are passed by value, so what one child changes does not leak into its
// siblings.
void WidgetLayout::walk(SceneObject& o, detail::LayoutFrame frame, Canvas& canvas, std::int32_t parent, float alpha,
                        bool interactable, bool blocks, const detail::WidgetParts* parts) {
    WidgetRect* rect = parts ? nullptr : findWidgetRect(o);
    if (rect) {
        frame.enter(*rect);
        parts = &rect->parts();
    }
    // An object without a widget rectangle adds no entry; its children are still walked and hang
    // from the nearest entry above.
    std::int32_t self = parent;
    if (parts) {
        // Group settings add up on the way down: 0.5 inside 0.5 gives 0.25, and a flag switched
        // off above cannot be switched on again below.
        if (CanvasGroup* g = parts->group; g && g->enabled()) {
            alpha *= g->clampedAlpha();
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
        WidgetEntry e;
        e.object = &o;
        e.rect = rect ? rect : findWidgetRect(o);
        e.graphic = parts->graphic && parts->graphic->enabled() ? parts->graphic : nullptr;
        e.selectable = parts->selectable && parts->selectable->enabled() ? parts->selectable : nullptr;
        e.scroll = parts->scroll && parts->scroll->enabled() ? parts->scroll : nullptr;
        e.canvas = &canvas;
        e.screen = frame.toScreen();
        // The graphic's own alpha stays with this entry: under a group of 0.5, a graphic of 0.4 is
        // drawn at 0.2 while its children start from 0.5.
        e.alpha = alpha * (e.graphic ? unitAlpha(e.graphic->color.a) : 1.0f);
        e.parent = parent;
        e.interactable = interactable;
        e.blocksRaycasts = blocks;
        e.target = (e.graphic && e.graphic->raycastTarget) || e.selectable;
        self = static_cast<std::int32_t>(entries_.size());
        entries_.push_back(e);
    }
    for (SceneObject* child : o.children())
        if (child->activeSelf()) walk(*child, frame, canvas, self, alpha, interactable, blocks, nullptr);
}

WidgetHit WidgetLayout::hitTest(glm::vec2 point) const {
    WidgetHit hit;
    // The test comes before the decrement, so the unsigned index neither wraps in use nor reads
    // from an empty list.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const WidgetEntry& e = entries_[i];
        if (!e.target || !e.blocksRaycasts || !e.screen.contains(point)) continue;
        hit.entry = static_cast<std::int32_t>(i);
        break;
    }
    if (!hit) return hit;
    bool handlerDecided = false;
    // A parent's index is lower than its child's, so the climb ends at -1.
    for (std::int32_t j = hit.entry; j >= 0; j = entries_[j].parent) {
        const WidgetEntry& e = entries_[j];
        if (!handlerDecided && e.selectable) {
            // The nearest selectable settles the matter even when it is not interactable, so a
            // disabled button does not pass its press to a selectable around it. The climb goes on
            // for the scroll view.
            handlerDecided = true;
            if (e.interactable && e.selectable->interactable) hit.handler = e.selectable;
        }
        if (!hit.scroll && e.scroll) hit.scroll = e.scroll;
    }
    return hit;
}

std::int32_t WidgetLayout::find(const SceneObject* object) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].object == object) return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace furrow::ui
