#pragma once
// Dust thrown up behind a wheel or a machine: drives the ParticleEffect on its own object
// so that it emits only while the vehicle above it (the nearest VehicleController) moves
// over soil, more the faster it goes. Soil is the tiles of a field (worked or not) and
// ground marked DirtGround; tarmac, grass, concrete and a pond inside a field raise none.
// The effect's own emissionRate is overwritten every frame.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ParticleEffect.h"
#include "platform/runtime/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

class GroundDust : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "GroundDust";
    static void bind(furrow::Binder<GroundDust>& b);

    float fullRate = 20.0f;    // particles a second at fullSpeed and above
    float fullSpeed = 6.0f;    // m/s
    float minSpeed = 0.8f;     // m/s; slower raises none

    void start() override;
    void update() override;

    // Whether the ground under a world point is soil.
    bool soilUnder(const glm::vec3& world) const;
    // The rate the effect is given for a speed (m/s, either sign) over soil.
    float rateAt(float speed) const;

private:
    // Soil under one object (a field, a lane), in that object's frame: rectangles of
    // (centre x, centre z, half x, half z) and the box round them all. Gathered at start:
    // fields and lanes do not move.
    struct Patch {
        furrow::Ref<furrow::SceneObject> root;
        glm::vec2 lo{0.0f}, hi{0.0f};
        std::vector<glm::vec4> rects;
    };
    void gatherSoil();

    furrow::Ref<furrow::VehicleController> vehicle_;
    furrow::Ref<furrow::ParticleEffect> effect_;
    std::vector<Patch> soil_;
    bool warned_ = false;
};

}  // namespace game
