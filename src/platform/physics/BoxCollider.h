/*
 * A box shape for colliders, sized in the object's own space.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace furrow {

class BoxCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void bind(Binder<BoxCollider>& b);

    // Full edge lengths; each must be above zero.
    glm::vec3 size{1.0f};

    ShapeKind shape() const override { return ShapeKind::Box; }
};

}  // namespace furrow
