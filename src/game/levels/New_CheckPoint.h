#pragma once
// New_CheckPoint: on the object that drives into the sound checkpoints; entering one
// tagged "newcheck" plays the sound and hides that checkpoint.
#include "platform/runtime/Engine.h"

namespace game {

class New_CheckPoint : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "New_CheckPoint";
    static void bind(furrow::Binder<New_CheckPoint>& b);

    // Carries a SoundEmitter.
    furrow::Ref<furrow::SceneObject> sound;

    void onTriggerEnter(furrow::Collider& other) override;
};

}  // namespace game
