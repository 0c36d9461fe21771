/*
 * Casts a ray down the object's own up axis each frame and writes the hit point into one material,
 * which is taken from the first surface that offers one and then kept.
 */
#include "game/guidance/ChangeTexture.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"

namespace game {

void ChangeTexture::RayHitInfo::bind(furrow::Binder<RayHitInfo>& b) {
    b.field("collider", &RayHitInfo::collider).field("point", &RayHitInfo::point);
}

void ChangeTexture::bind(furrow::Binder<ChangeTexture>& b) {
    b.field("_material", &ChangeTexture::_material).field("hitInfo", &ChangeTexture::hitInfo);
}

void ChangeTexture::update() {
    const std::string path = object().path();
    furrow::RayQuery query;
    query.origin = object().position();
    query.direction = -object().up();
    query.maxDistance = kRayLength;
    query.requester = path;
    auto hit = furrow::physics().raycast(query);
    // A miss leaves hitInfo and the material's last point unchanged.
    if (!hit) return;
    hitInfo.collider = hit->collider;
    hitInfo.point = hit->point;

    // hitInfo is already updated here, even when no material is found. The search repeats on each
    // hit until one succeeds, but the flag limits the warning to once per component.
    if (!_material) {
        auto* mesh = hit->collider->object().getComponent<furrow::MeshRenderer>();
        _material = mesh && mesh->materialCount() > 0 ? mesh->material(0) : nullptr;
        if (!_material && !warnedNoMaterial_) {
            furrow::log::warn("ChangeTexture on ", path, ": the surface hit, ", hit->collider->object().path(),
                              ", has no mesh renderer with a material; nothing to mark");
            warnedNoMaterial_ = true;
        }
        // The point is first written on the next hit, not on this one.
        return;
    }
    const glm::vec3& p = hit->point;
    furrow::log::debug("(", p.x, ", ", p.y, ", ", p.z, ")");
    _material->setVector(kHitpoint, glm::vec4(p, 0.0f));
}

}  // namespace game
