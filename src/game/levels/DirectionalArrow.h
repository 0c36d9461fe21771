#pragma once
// DirectionalArrow: turns about the vertical axis toward target every frame. target
// is process-wide: it keeps its value until the checkpoint chain or UpdateTarget
// changes it, and a target that no longer exists is ignored.
#include "platform/runtime/Engine.h"

namespace game {

class DirectionalArrow : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "DirectionalArrow";
    static void bind(furrow::Binder<DirectionalArrow>& b);

    static inline furrow::Ref<furrow::SceneObject> target;
    static inline furrow::Ref<DirectionalArrow> instance;

    void start() override;
    void update() override;

    // Makes _target the target and shows the arrow.
    void UpdateTarget(furrow::SceneObject* _target);
};

}  // namespace game
