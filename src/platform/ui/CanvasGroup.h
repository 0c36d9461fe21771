#pragma once
// Settings that apply to a widget and everything below it: alpha multiplies down the
// tree, interactable false makes every selectable below refuse the pointer, and
// blocksRaycasts false makes the whole subtree transparent to the pointer. Disabling
// the group removes its effect.
#include "platform/anim/AnimationTarget.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

class CanvasGroup : public Behaviour, public AnimationTarget {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    static void bind(Binder<CanvasGroup>& b);

    float alpha = 1.0f;   // 0..1; a value outside is clamped, NaN reads as 1
    bool interactable = true;
    bool blocksRaycasts = true;

    float clampedAlpha() const;
    void awake() override;
    // Animation tracks drive "alpha".
    bool setAnimatedValue(std::string_view property, float value) override;
    std::optional<float> animatedValue(std::string_view property) const override;

private:
    detail::PartStamp stamp_;
};

// The product of the alphas of the enabled groups on object and its ancestors.
float groupAlpha(const SceneObject& object);
// False when an enabled group on object or an ancestor is not interactable.
bool groupsAllowInteraction(const SceneObject& object);

}  // namespace furrow::ui
