#pragma once
// My_CheckPoints: a chain of checkpoints, the children of Main_Parent in driving
// order; child 0 is always the current one. Reaching it (CheckTriggerEnter, from the
// scripted trigger events) reveals child 1 with its sound and points the arrow at it,
// or, after the last, shows finalPoint and points the arrow there. The reached child
// is destroyed at the end of the frame, after which the next one is child 0.
#include "platform/runtime/Engine.h"

namespace game {

class My_CheckPoints : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "My_CheckPoints";
    static void bind(furrow::Binder<My_CheckPoints>& b);

    furrow::Ref<furrow::SceneObject> Main_Parent;
    furrow::Ref<furrow::SceneObject> finalPoint;

    void start() override;
    void CheckTriggerEnter();
};

}  // namespace game
