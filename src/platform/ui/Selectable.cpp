/*
 * Holds what pointer-driven widgets share: the test for whether they respond, their pointer state,
 * and the step from a pointer position to a 0..1 share.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace furrow::ui {

void Selectable::bind(Binder<Selectable>& b) {
    b.field("interactable", &Selectable::interactable)
     .field("navigable", &Selectable::navigable)
     .field("defaultFocus", &Selectable::defaultFocus);
}

bool Selectable::isInteractable() const { return interactable && isActiveAndEnabled() && groupsAllowInteraction(object()); }

void Selectable::awake() { detail::warnIfNotLaidOut(*this); }

// Cleared so that a widget enabled again does not still read as pressed or focused.
void Selectable::onDisable() {
    hovered_ = false;
    pressed_ = false;
    focused_ = false;
}

float slidePosition(SlideDirection d, glm::vec2 point, const ScreenRect& rect, float handleShare) {
    const bool horizontal = d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft;
    const int axis = horizontal ? 0 : 1;
    const float length = rect.size()[axis];
    const float handle = std::clamp(handleShare, 0.0f, 1.0f) * length;
    const float travel = length - handle;
    // No room to move, so there is nothing to divide by; this returns 0 for every direction.
    if (!(travel > 0.0f)) return 0.0f;
    // On a bar from 0 to 200 with a 0.2 handle, travel is 160 and point 60 gives (60 - 20) / 160 =
    // 0.25, or 0.75 when reversed.
    float t = std::clamp((point[axis] - rect.min[axis] - handle * 0.5f) / travel, 0.0f, 1.0f);
    if (d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom) t = 1.0f - t;
    return t;
}

}  // namespace furrow::ui
