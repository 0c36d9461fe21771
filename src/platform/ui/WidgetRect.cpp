/*
 * Resolves anchored widget rectangles into screen pixels by walking an object's parents, and keeps
 * per-object component lookups fresh through a global version counter. For one level, placeIn
 * turns anchors, pivot and size into a pivot point and a local rectangle; LayoutFrame::enter folds
 * that into a running origin and scale; frameOf repeats it from the outermost canvas down to the
 * object. No frame is stored, so each position or size query walks the chain again and sees
 * current field values.
 */
#include "platform/ui/WidgetRect.h"

#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace furrow::ui {

namespace detail {

namespace {
// Starts at 1 while WidgetParts::version starts at 0, so the first ensure refreshes even if no
// part was ever stamped.
std::uint64_t g_partsVersion = 1;
}

std::uint64_t partsVersion() { return g_partsVersion; }
PartStamp::PartStamp() { ++g_partsVersion; }
// Destruction has to bump the version too: WidgetParts holds raw pointers, and a stale version is
// what makes ensure replace them.
PartStamp::~PartStamp() { ++g_partsVersion; }

// The first match in component order wins each slot, and one component may fill several slots if
// it derives from several of these types.
void WidgetParts::refresh(const SceneObject& object) {
    graphic = nullptr;
    selectable = nullptr;
    group = nullptr;
    scroll = nullptr;
    for (auto& c : object.components()) {
        Component* p = c.get();
        if (isWidgetRect(*p)) continue;
        if (!graphic) graphic = dynamic_cast<Graphic*>(p);
        if (!selectable) selectable = dynamic_cast<Selectable*>(p);
        if (!group) group = dynamic_cast<CanvasGroup*>(p);
        if (!scroll) scroll = dynamic_cast<ScrollView*>(p);
    }
    version = partsVersion();
}

void warnIfNotLaidOut(const Component& part) {
    const SceneObject& o = part.object();
    if (findWidgetRect(o) || o.getComponent<Canvas>()) return;
    log::warn(part.typeName(), " on ", o.path(), " has no WidgetRect; it is not laid out, drawn or hit");
}

void LayoutFrame::enter(const WidgetRect& rect) {
    const Placement p = rect.placeIn(local);
    // The origin must move before the scale changes, because pivotInParent is in the parent's
    // units. With origin 100, scale 2 and pivotInParent 30 the new origin is 160; a local scale of
    // 0.5 then leaves scale 1 for the child's own rectangle.
    origin += scale * p.pivotInParent;
    scale *= glm::vec2(rect.object().localScale());
    local = p.local;
}

ScreenRect LayoutFrame::toScreen() const {
    const glm::vec2 a = origin + scale * local.min;
    const glm::vec2 b = origin + scale * local.max;
    // A negative scale swaps the corners, so they are sorted again: origin 200, scale -1 and local
    // 0..100 give 200 and 100, returned as 100..200.
    return {glm::min(a, b), glm::max(a, b)};
}

LayoutFrame canvasFrame(const Canvas& canvas, glm::vec2 screen) {
    LayoutFrame f;
    f.scale = glm::vec2(canvas.scaleAt(screen));
    f.local = {{0.0f, 0.0f}, screen / f.scale};
    return f;
}

}  // namespace detail

namespace {
const TypeInfo* widgetRectType() {
    static const TypeInfo* t = &typeInfo<WidgetRect>();
    return t;
}

// The frame of object's own widget, walked down from the outermost canvas above it.
detail::LayoutFrame frameOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::size_t top = chain.size();
    const Canvas* canvas = nullptr;
    // Searches from the root end, so with nested canvases the outermost one sets the scale.
    for (std::size_t i = chain.size(); i-- > 0;)
        if (auto* c = chain[i]->getComponent<Canvas>()) {
            canvas = c;
            top = i;
            break;
        }
    detail::LayoutFrame f;
    if (canvas) {
        f = detail::canvasFrame(*canvas, screenSize());
    } else {
        f.local = {{0.0f, 0.0f}, screenSize()};
    }
    // Starts just below the canvas, whose own WidgetRect is therefore not applied. Without a
    // canvas, top is the chain's length and the root is entered as well.
    for (std::size_t i = top; i-- > 0;)
        if (const WidgetRect* r = findWidgetRect(*chain[i])) f.enter(*r);
    return f;
}
}  // namespace

bool isWidgetRect(const Component& c) { return &c.type() == widgetRectType(); }

WidgetRect* findWidgetRect(const SceneObject& object) {
    for (auto& c : object.components())
        if (isWidgetRect(*c)) return static_cast<WidgetRect*>(c.get());
    return nullptr;
}

void WidgetRect::bind(Binder<WidgetRect>& b) {
    b.field("anchorMin", &WidgetRect::anchorMin)
     .field("anchorMax", &WidgetRect::anchorMax)
     .field("pivot", &WidgetRect::pivot)
     .field("anchoredPosition", &WidgetRect::anchoredPosition)
     .field("sizeDelta", &WidgetRect::sizeDelta);
}

// Worked on one axis: parent 0..400, anchors 0.25 and 0.75, pivot 0.5, anchoredPosition 10,
// sizeDelta -20. The anchors land at 100 and 300, the size is 180, the pivot sits at 210 and the
// local rectangle is -90..90.
Placement WidgetRect::placeIn(const ScreenRect& parentLocal) const {
    const glm::vec2 parentSize = parentLocal.size();
    const glm::vec2 a0 = parentLocal.min + anchorMin * parentSize;
    const glm::vec2 a1 = parentLocal.min + anchorMax * parentSize;
    // A sizeDelta more negative than the anchors' span collapses the widget to zero size instead
    // of turning its rectangle inside out.
    const glm::vec2 size = glm::max(a1 - a0 + sizeDelta, glm::vec2(0.0f));
    Placement p;
    p.pivotInParent = a0 + (a1 - a0) * pivot + anchoredPosition;
    p.local = {-size * pivot, size * (glm::vec2(1.0f) - pivot)};
    return p;
}

ScreenRect WidgetRect::screenRect() const { return frameOf(object()).toScreen(); }

ScreenRect WidgetRect::localRect() const { return frameOf(object()).local; }

glm::vec2 WidgetRect::localPosition() const {
    const SceneObject* parent = object().parent();
    const ScreenRect parentLocal = parent ? frameOf(*parent).local : ScreenRect{{0, 0}, screenSize()};
    return placeIn(parentLocal).pivotInParent;
}

// placeIn adds anchoredPosition unscaled, so adding the missing distance to it moves the pivot by
// exactly that much: from 210 to 250 turns an anchoredPosition of 10 into 50.
void WidgetRect::setLocalPosition(glm::vec2 position) { anchoredPosition += position - localPosition(); }

void WidgetRect::anchorAt(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

void WidgetRect::stretch(glm::vec4 insets) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // With a centred pivot, uneven insets shift the middle by half their difference. Left 10 and
    // right 30 in a parent 200 wide give position -10 and sizeDelta -40, so the widget spans
    // 10..170.
    anchoredPosition = {(insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f};
    sizeDelta = {-(insets.x + insets.z), -(insets.y + insets.w)};
}

}  // namespace furrow::ui
