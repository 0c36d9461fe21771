/*
 * Drives the widgets from the engine's frame phases. beginFrame lays out the scene, hit-tests the
 * pointer and turns changes of the held state into press, drag and release; afterUpdate runs the
 * focus navigator and then the tweens. pressed_, scroll_ and dragging_ describe the current press
 * and are cleared together by resetPointer.
 */
#include "platform/ui/UiSystem.h"

#include <map>

#include "platform/store/SettingsStore.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace furrow::ui {

UiSystem& UiSystem::install(Engine& engine) {
    if (auto* s = engine.system<UiSystem>()) return *s;
    // Kept per engine address; an entry left by an engine that has ended is replaced.
    static std::map<const Engine*, std::unique_ptr<UiSystem>> owned;
    auto& slot = owned[&engine];
    slot = std::make_unique<UiSystem>();
    slot->tweens_.setClock(&engine.clock());
    // The engine is handed a plain pointer; the static map keeps the ownership.
    engine.addSystem(slot.get());
    return *slot;
}

const WidgetLayout& UiSystem::layoutNow(const Scene& scene) {
    // Rebuilds the shared layout_ in place, so entries taken from an earlier call no longer hold.
    layout_.build(scene, screenSize());
    return layout_;
}

void UiSystem::beginFrame(Engine& engine) {
    tweens_.setClock(&engine.clock());
    // The setting is a percentage: 125 gives a scale of 1.25, and a missing key gives 1.
    screen::setInterfaceScale(float(engine.settings().getInt(screen::kInterfaceScaleKey, 100)) / 100.0f);
    const VirtualInput& in = engine.input();
    const bool held = in.pointerHeld();
    const glm::vec2 point = in.pointerPosition();
    const WidgetHit hit = layoutNow(engine.scene()).hitTest(point);

    Selectable* over = hit.handler;
    if (hovered_.get() != over) {
        if (auto* h = hovered_.get()) h->hovered_ = false;
        hovered_ = over;
        if (over) over->hovered_ = true;
    }

    auto rectOf = [&](Selectable& s) {
        const std::int32_t i = layout_.find(&s.object());
        // A widget that is not in the current layout gets an empty default rectangle.
        return i >= 0 ? layout_.entries()[i].screen : ScreenRect{};
    };

    if (held && !wasHeld_) {
        focus_.pointerPressed();
        resetPointer();
        pressPoint_ = point;
        pressed_ = over;
        // Remembered even when a selectable took the press, so a drag that starts on a button can
        // still scroll the view around it.
        scroll_ = hit.scroll;
        if (over) {
            over->pressed_ = true;
            over->pointerDown(point, rectOf(*over));
        }
    } else if (held && wasHeld_) {
        Selectable* p = pressed_.get();
        // The distance must exceed the threshold: with the default 10, a move of (6, 8) is exactly
        // 10 and does not drag yet.
        if (!dragging_ && glm::length(point - pressPoint_) > dragThreshold) {
            if (p && p->takesDrag()) {
                dragging_ = true;
            } else if (auto* s = scroll_.get()) {
                dragging_ = true;
                if (p) p->pressed_ = false;
                // Forgetting the pressed widget is what keeps the later release from clicking it.
                pressed_ = nullptr;
                p = nullptr;
                s->beginDrag(pressPoint_);
            }
        }
        if (dragging_) {
            if (p && p->takesDrag()) p->pointerDrag(point, rectOf(*p));
            else if (auto* s = scroll_.get()) s->drag(point);
        }
    } else if (!held && wasHeld_) {
        if (auto* p = pressed_.get()) {
            p->pressed_ = false;
            // over is this frame's hit, so releasing elsewhere does not click. Neither does a
            // widget that was itself dragged.
            if (over == p && !(dragging_ && p->takesDrag())) p->pointerClick();
        }
        if (auto* s = scroll_.get()) s->endDrag();
        resetPointer();
    }
    wasHeld_ = held;
}

void UiSystem::afterUpdate(Engine& engine) {
    // The navigator gets a function instead of a finished layout, so one is built when it asks.
    focus_.frame(engine.input(), [&]() -> const WidgetLayout& { return layoutNow(engine.scene()); });
    tweens_.advance(engine.clock());
}

void UiSystem::sceneUnloading(Engine&) {
    // Tweens are left alone here; those whose widgets are destroyed drop out in the next advance.
    resetPointer();
    hovered_ = nullptr;
    focus_.clear();
    focus_.hold(false);
}

void UiSystem::resetPointer() {
    if (auto* p = pressed_.get()) p->pressed_ = false;
    if (auto* s = scroll_.get()) s->endDrag();
    pressed_ = nullptr;
    scroll_ = nullptr;
    dragging_ = false;
}

}  // namespace furrow::ui
