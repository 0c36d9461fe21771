#pragma once
// The widget system: in the input phase it lays out the canvases and works the
// pointer from the virtual input; after update it advances the tweens.
//
// Pointer rules: a press picks the top-most widget under the pointer; releasing over
// the same interactable selectable clicks it. Moving more than dragThreshold pixels
// while held drags: a slider or scroll bar under the press follows the pointer, and
// otherwise a scroll view around the press scrolls (and the press no longer clicks).
// The pointer state is read once per frame, so a press and its release must fall in
// different frames to count.
//
// Keys and the pad work the same widgets through the focus navigator (FocusNavigator.h)
// after the frame's updates; a pointer press ends keyboard mode. The interface scale
// is taken from its settings key at the start of every frame, so a change shows at once.
#include <memory>

#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Tween.h"
#include "platform/ui/WidgetLayout.h"

namespace furrow::ui {

class UiSystem : public EngineSystem {
public:
    // The engine's widget system, added (and kept for the life of the process) when
    // the engine has none.
    static UiSystem& install(Engine& engine);

    float dragThreshold = 10.0f;   // pixels

    TweenRunner& tweens() { return tweens_; }
    FocusNavigator& focus() { return focus_; }
    // Lays out now at the current screen size; the drawer calls this before painting.
    const WidgetLayout& layoutNow(const Scene& scene);
    const WidgetLayout& layout() const { return layout_; }
    WidgetHit hitTest(const Scene& scene, glm::vec2 point) { return layoutNow(scene).hitTest(point); }

    void beginFrame(Engine& engine) override;
    void afterUpdate(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;

private:
    void resetPointer();

    TweenRunner tweens_;
    FocusNavigator focus_;
    WidgetLayout layout_;
    bool wasHeld_ = false;
    bool dragging_ = false;
    glm::vec2 pressPoint_{0.0f};
    Ref<Selectable> pressed_;
    Ref<Selectable> hovered_;
    Ref<ScrollView> scroll_;
};

}  // namespace furrow::ui
