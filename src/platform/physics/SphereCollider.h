/*
 * A collider that adds only a radius and reports its kind through shape().
 */
#pragma once
#include "platform/physics/Collider.h"

namespace furrow {

class SphereCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void bind(Binder<SphereCollider>& b);

    // The default gives a sphere 1 unit across.
    float radius = 0.5f;

    ShapeKind shape() const override { return ShapeKind::Sphere; }
};

}  // namespace furrow
