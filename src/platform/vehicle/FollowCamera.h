#pragma once
// A camera rig that chases its target from behind: `distance` metres back along the
// target's horizontal heading and `height` metres up, looking at a point
// `lookHeight` above the target. Each late update closes a share 1 - e^(-damping x dt)
// of the gap (scaled time), so it settles at the same rate whatever the frame rate;
// a frame of zero duration (a paused game) leaves it where it is. A target pointing
// straight up or down keeps the last heading. With lookAhead the camera looks that far
// ahead of the target along its heading, so the road ahead stays in view in turns.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class FollowCamera : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowCamera";
    static void bind(Binder<FollowCamera>& b);

    Ref<SceneObject> target;
    float distance = 6.0f;     // metres
    float height = 2.5f;       // metres
    float lookHeight = 1.0f;   // metres above the target's origin
    float damping = 4.0f;      // per second; 0 or less follows rigidly
    float lookAhead = 0.0f;    // metres ahead of the target the camera looks

    void SetTarget(SceneObject* newTarget) { target = newTarget; }
    // Jumps to the resting place behind the target at once.
    void Snap();

    void lateUpdate() override;
    // Where the camera looks: lookHeight above the target, lookAhead along its heading.
    glm::vec3 lookPoint() const;

private:
    glm::vec3 desired(const SceneObject& t);
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    bool warned_ = false;
};

}  // namespace furrow
