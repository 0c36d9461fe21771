#pragma once
// A widget the pointer can work: a button, a slider, a scroll bar. It catches the
// pointer over its own rectangle even without a graphic. A selectable that is not
// interactable (its own flag, or a canvas group above) still catches the pointer, so
// nothing beneath it is worked through it; it just does not respond.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

class Selectable : public Behaviour {
public:
    static constexpr const char* kTypeName = "Selectable";
    static void bind(Binder<Selectable>& b);

    bool interactable = true;
    // Keyboard and pad focus: navigable false keeps it out (driving controls on the
    // HUD); defaultFocus marks where the focus lands when a panel opens.
    bool navigable = true;
    bool defaultFocus = false;

    // Interactable, enabled, active, and no canvas group above forbids it.
    bool isInteractable() const;
    // Pointer state for drawing; kept by the widget system.
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    bool focused() const { return focused_; }

    // Pointer events from the widget system; rect is this widget's screen rectangle.
    virtual void pointerDown(glm::vec2 point, const ScreenRect& rect) {}
    virtual void pointerDrag(glm::vec2 point, const ScreenRect& rect) {}
    // True when a drag works this widget itself rather than the scroll view around it.
    virtual bool takesDrag() const { return false; }
    // A press and release over this widget.
    virtual void pointerClick() {}
    // Left (-1) or Right (+1) while focused: true when the widget took it as a change
    // of its own value (a slider, a choice), false to let the focus move.
    virtual bool step(int direction) { return false; }

    void awake() override;
    void onDisable() override;

private:
    friend class UiSystem;
    friend class FocusNavigator;
    bool hovered_ = false;
    bool focused_ = false;
    bool pressed_ = false;
    detail::PartStamp stamp_;
};

// Along which way a slider or scroll bar grows.
#define FURROW_SLIDE_DIRECTIONS(X) X(LeftToRight, 0) X(RightToLeft, 1) X(BottomToTop, 2) X(TopToBottom, 3)
enum class SlideDirection { FURROW_SLIDE_DIRECTIONS(FURROW_ENUMERATOR) };
// Where point lies along the direction inside rect, 0..1 (a handle of handleShare of
// the length centred on the point).
float slidePosition(SlideDirection d, glm::vec2 point, const ScreenRect& rect, float handleShare = 0.0f);

}  // namespace furrow::ui

FURROW_ENUM(furrow::ui::SlideDirection, "SlideDirection", FURROW_SLIDE_DIRECTIONS)
