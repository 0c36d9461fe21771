#pragma once
// DirectionalArrow: turns about the vertical axis toward target every frame. target
// is process-wide: it keeps its value until the checkpoint chain or UpdateTarget
// changes it. While target is gone or hidden the arrow points where the scene's
// ObjectiveGuide aims (the current objective), so it never points at nothing.
#include "platform/runtime/Engine.h"

namespace game {

class DirectionalArrow : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "DirectionalArrow";
    static void bind(furrow::Binder<DirectionalArrow>& b);

    void start() override;
    // After the guide's look of the frame (the guide sits before the vehicles).
    void lateUpdate() override;

    // Makes _target the target and shows the arrow.
    void UpdateTarget(furrow::SceneObject* _target);
};

}  // namespace game
