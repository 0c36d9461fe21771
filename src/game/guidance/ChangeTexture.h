#pragma once
// Projects the point under its object onto the surface below, through the vector
// property "Hitpoint" (a world position, w = 0) of that surface's material.
//
// Every frame a ray goes from the object's position down its own up axis, at most
// kRayLength metres. The first frame with a hit only picks _material (the hit
// object's mesh renderer's own first material, so other users of the asset are not
// marked); from then on each hit writes its point there, whichever surface it is on.
#include <memory>

#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class Collider;
}

namespace game {

class ChangeTexture : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ChangeTexture";
    static void bind(furrow::Binder<ChangeTexture>& b);

    static constexpr float kRayLength = 10.0f;   // metres
    static constexpr const char* kHitpoint = "Hitpoint";

    struct RayHitInfo {
        static constexpr const char* kTypeName = "ChangeTexture.RayHitInfo";
        static void bind(furrow::Binder<RayHitInfo>& b);

        furrow::Ref<furrow::Collider> collider;
        glm::vec3 point{0.0f};
    };

    // Set in scene data, it is written from the first hit on.
    std::shared_ptr<furrow::Material> _material;
    RayHitInfo hitInfo;   // the last hit

    void update() override;

private:
    bool warnedNoMaterial_ = false;
};

}  // namespace game
