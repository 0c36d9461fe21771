#pragma once
// Keeps the chase camera's view of the vehicle clear: after the chase camera has moved
// (same object, later in its component list), a wall, roof or tree standing between
// the point the camera looks at and the camera pulls the camera in to just short of
// it, and a little up, so the vehicle never disappears behind a building.
//
// Occluders are the shown static meshes of the scene (boxes, cylinders, models, as
// their unit shape scaled), at least minSize long and minHeight tall; vehicles and
// loose machines, which move, are left out. The list is gathered again every
// refreshInterval seconds of real time, as levels show and hide their buildings.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"

namespace furrow {
class FollowCamera;
}

namespace game {

class ChaseView : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ChaseView";
    static void bind(furrow::Binder<ChaseView>& b);

    float margin = 0.6f;            // metres kept in front of an occluder
    float nearest = 2.5f;           // metres: the camera comes no closer than this
    float minSize = 1.0f;           // metres along its longer side, for a mesh to occlude
    float minHeight = 1.5f;         // metres tall
    float refreshInterval = 2.0f;   // seconds of real time
    // Roots whose meshes never occlude (the vehicles, the machine yard).
    std::vector<furrow::Ref<furrow::SceneObject>> ignore;

    void lateUpdate() override;

    // Fraction (0..1) along from -> to of the first occluder, or 1 when the way is clear.
    float clearFraction(glm::vec3 from, glm::vec3 to) const;
    // Gathers the occluders now.
    void Refresh();

private:
    struct Box {
        glm::vec3 centre;
        glm::quat rotation;
        glm::vec3 half;
    };
    std::vector<Box> boxes_;
    double nextRefresh_ = -1.0;
};

}  // namespace game
