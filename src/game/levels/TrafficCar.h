#pragma once
// A car or bus driving a closed route along the roads: the route's points in order and
// round again, at speed, turned to face the way it goes. It keeps out of the player's
// way instead of pushing: while one of the vehicles it yields to stands ahead of it,
// within yieldDistance and less than yieldWidth to either side of its path, it waits.
// So a player who drives into it is stopped by its solid collider, and it never rams
// anyone. Moved by code in the fixed steps; its Body should be kinematic.
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"

namespace game {

class TrafficCar : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "TrafficCar";
    static void bind(furrow::Binder<TrafficCar>& b);

    std::vector<glm::vec3> route;           // world points; at least two
    float speed = 8.0f;                     // m/s
    float yieldDistance = 12.0f;            // metres ahead
    float yieldWidth = 3.0f;                // metres to either side
    std::vector<furrow::Ref<furrow::SceneObject>> yieldTo;   // the player's vehicles

    int next = 1;                           // the route point it drives to
    bool waiting = false;                   // held by a vehicle ahead

    void start() override;
    void fixedUpdate() override;

private:
    bool someoneAhead(glm::vec3 at, glm::vec3 forward) const;
};

}  // namespace game
