/*
 * Combines group settings by walking from an object up through its parents, starting with the
 * object itself. Both walks skip disabled groups. Nothing is cached, so a changed or animated
 * alpha counts from the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void CanvasGroup::bind(Binder<CanvasGroup>& b) {
    b.field("alpha", &CanvasGroup::alpha)
     .field("interactable", &CanvasGroup::interactable)
     .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

float CanvasGroup::clampedAlpha() const { return std::isnan(alpha) ? 1.0f : std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::awake() { detail::warnIfNotLaidOut(*this); }

// Two nested groups at 0.5 give 0.25; with no enabled group the result is 1.
float groupAlpha(const SceneObject& object) {
    float a = 1.0f;
    for (const SceneObject* o = &object; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>())
            if (g->enabled()) a *= g->clampedAlpha();
    return a;
}

bool groupsAllowInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace furrow::ui

namespace furrow::ui {

bool CanvasGroup::setAnimatedValue(std::string_view property, float value) {
    if (property != "alpha") return false;
    // NaN fails both comparisons and is stored as it is; clampedAlpha later reads it as 1.
    alpha = value < 0 ? 0 : (value > 1 ? 1 : value);
    return true;
}

std::optional<float> CanvasGroup::animatedValue(std::string_view property) const {
    if (property != "alpha") return std::nullopt;
    // Returns the raw field, so a value written to alpha directly can come back outside 0..1.
    return alpha;
}

}  // namespace furrow::ui
