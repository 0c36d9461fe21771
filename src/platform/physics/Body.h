/*
 * The velocity and kinematic flag of an object that PhysicsWorld moves each step.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class Body final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Body";
    static void bind(Binder<Body>& b);

    // When set, the step neither moves nor pushes it.
    bool isKinematic = false;
    glm::vec3 velocity{0.0f};

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    // Kept by PhysicsWorld; attachedBody() skips bodies without it.
    bool registered_ = false;
};

}  // namespace furrow
