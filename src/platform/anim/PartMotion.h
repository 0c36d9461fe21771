#pragma once
// Keeps a working part of a machine moving while its object is active: a reel or a
// rotor turning, a boom or a share swinging back and forth, a hopper shaking. The motion
// is laid over the pose the object had when it woke, in scaled time, so a paused game
// holds it still and hiding the part (a machine switched off) leaves it where it was.
//
//   spinDegreesPerSecond  a steady turn about `axis` (local)
//   swingDegrees          plus a turn of up to this much each way, `frequency` times a second
//   bobMetres             plus a shift of up to this much along `axis`, at the same rate
// `phase` (0..1 of a cycle) offsets parts of one machine from each other.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class PartMotion : public Behaviour {
public:
    static constexpr const char* kTypeName = "PartMotion";
    static void bind(Binder<PartMotion>& b);

    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float spinDegreesPerSecond = 0.0f;
    float swingDegrees = 0.0f;
    float bobMetres = 0.0f;
    float frequency = 1.0f;   // cycles a second of the swing and the bob
    float phase = 0.0f;

    // Seconds the part has moved for.
    double elapsed() const { return elapsed_; }

    void awake() override;
    void update() override;

private:
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    double elapsed_ = 0.0;
};

}  // namespace furrow
