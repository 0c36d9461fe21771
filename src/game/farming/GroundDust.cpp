/*
 * Sets the emission rate of a particle effect each frame from the speed of the vehicle above it
 * and from the ground under it. At start it finds both components and gathers the soil as
 * rectangles, once; update then asks rateAt for a rate and soilUnder whether it may stand.
 * Rectangles stay in the local frame of their field or lane, so a world point is brought into that
 * frame before it is tested.
 */
#include "game/farming/GroundDust.h"

#include <algorithm>
#include <cmath>

#include "game/farming/Crop_Entity.h"
#include "game/farming/DirtGround.h"
#include "game/farming/Field_Manager.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"

namespace game {

void GroundDust::bind(furrow::Binder<GroundDust>& b) {
    b.field("fullRate", &GroundDust::fullRate)
     .field("fullSpeed", &GroundDust::fullSpeed)
     .field("minSpeed", &GroundDust::minSpeed);
}

void GroundDust::start() {
    vehicle_ = object().getComponentInParent<furrow::VehicleController>();
    effect_ = object().getComponent<furrow::ParticleEffect>();
    if (!effect_.get() && !warned_) {
        furrow::log::warn("GroundDust on ", object().path(), " has no ParticleEffect on its object; it raises no dust");
        warned_ = true;
    }
    gatherSoil();
}

void GroundDust::gatherSoil() {
    soil_.clear();
    auto add = [this](furrow::SceneObject& root, std::vector<glm::vec4> rects) {
        if (rects.empty()) return;
        // The box starts inside out so that the first rectangle sets both corners. A rectangle
        // centred on (3, 5) with halves (1, 1) gives lo (2, 4) and hi (4, 6).
        Patch p{&root, glm::vec2(1e30f), glm::vec2(-1e30f), std::move(rects)};
        for (const glm::vec4& r : p.rects) {
            p.lo = glm::min(p.lo, glm::vec2(r.x - r.z, r.y - r.w));
            p.hi = glm::max(p.hi, glm::vec2(r.x + r.z, r.y + r.w));
        }
        soil_.push_back(std::move(p));
    };
    furrow::Scene& scene = furrow::engine().scene();
    for (DirtGround* d : scene.findObjectsOfType<DirtGround>(true)) add(d->object(), {glm::vec4(0, 0, 0.5f, 0.5f)});
    // A field's tiles are its children with a crop; a worked tile switches its collider
    // off but is still soil, so the collider's size is read, not its contacts.
    for (Field_Manager* f : scene.findObjectsOfType<Field_Manager>(true)) {
        std::vector<glm::vec4> rects;
        for (const auto& child : f->object().children()) {
            if (!child->getComponent<Crop_Entity>()) continue;
            glm::vec2 half(1.0f);
            // Half the collider's size times the tile's scale: size 2 at scale 3 gives 3. A tile
            // without a box keeps a half size of 1.
            if (auto* box = child->getComponent<furrow::BoxCollider>())
                half = glm::vec2(box->size.x, box->size.z) * 0.5f * glm::vec2(child->localScale().x, child->localScale().z);
            const glm::vec3& at = child->localPosition();
            rects.emplace_back(at.x, at.z, half.x, half.y);
        }
        add(f->object(), std::move(rects));
    }
}

// With the defaults, speed -3 gives 20 * 3 / 6 = 10, speed 12 is capped at 20 and speed 0.5 gives
// 0. A speed that is not finite, or a fullSpeed of 0 or less, also gives 0, which keeps the
// division sound.
float GroundDust::rateAt(float speed) const {
    const float s = std::abs(speed);
    if (!std::isfinite(s) || s < minSpeed || fullSpeed <= 0.0f) return 0.0f;
    return std::max(0.0f, fullRate) * std::min(1.0f, s / fullSpeed);
}

// Height is ignored: only x and z are compared, edges included.
bool GroundDust::soilUnder(const glm::vec3& world) const {
    for (const Patch& p : soil_) {
        const furrow::SceneObject* root = p.root.get();
        if (!root || !root->activeInScene()) continue;
        const glm::vec3 l = root->inverseTransformPoint(world);
        // The box round the whole patch is tried first, so a point far from a field costs one test
        // instead of one per tile.
        if (l.x < p.lo.x || l.x > p.hi.x || l.z < p.lo.y || l.z > p.hi.y) continue;
        for (const glm::vec4& r : p.rects)
            if (std::abs(l.x - r.x) <= r.z && std::abs(l.z - r.y) <= r.w) return true;
    }
    return false;
}

void GroundDust::update() {
    furrow::ParticleEffect* effect = effect_.get();
    if (!effect) return;
    const furrow::VehicleController* vehicle = vehicle_.get();
    float rate = vehicle ? rateAt(vehicle->speed()) : 0.0f;
    // The soil search runs only when the speed alone would raise dust.
    if (rate > 0.0f && !soilUnder(object().position())) rate = 0.0f;
    effect->emissionRate = rate;
}

}  // namespace game
