#pragma once
// Driving skills in the ground plane (x, z): steer to a point, follow a line, back out
// when stuck or when the point lies close behind, slow down for turns and arrivals,
// and sweep a field in passes. They turn what the driver sees (its own pose and speed,
// what lies ahead) into the two stick values, throttle and steering, each -1..1.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace furrow::app {

struct Pose {
    glm::vec2 position{0.0f};   // (x, z)
    glm::vec2 forward{0.0f, 1.0f};
    float speed = 0.0f;         // m/s along forward, negative backwards
};

struct Sticks {
    float throttle = 0.0f;   // "Vertical"
    float steering = 0.0f;   // "Horizontal", + right
};

struct VehicleShape {
    float maxSpeed = 12.0f;
    float steeringAngle = 30.0f;   // degrees at full lock
    float wheelBase = 2.5f;
    float turnRadius() const;
};

// Free distance ahead along a direction from a point, up to maxDistance.
using ObstacleProbe = std::function<float(glm::vec2 from, glm::vec2 direction, float maxDistance)>;

// Signed angle from forward to the direction of `to`, radians; + is to the right.
float headingError(const Pose& pose, glm::vec2 to);

class Steering {
public:
    VehicleShape shape;
    ObstacleProbe probe;   // optional
    float topShare = 1.0f;   // of shape.maxSpeed: the fastest it ever asks for

    // One frame toward target. arrive: come to rest there; otherwise pass through at
    // cruise speed (m/s).
    Sticks toward(const Pose& pose, glm::vec2 target, float cruise, bool arrive, float dt);
    // One frame along the line a -> b (pure pursuit, lookahead metres ahead on the line).
    Sticks along(const Pose& pose, glm::vec2 a, glm::vec2 b, float cruise, float dt);
    void reset();
    bool reversing() const { return reverseLeft_ > 0.0f; }

private:
    Sticks drive(const Pose& pose, glm::vec2 aim, float wantSpeed, float dt);
    float stuckFor_ = 0.0f;        // seconds pushing without moving
    float reverseLeft_ = 0.0f;     // seconds of backing out left
    float reverseSteer_ = 0.0f;
    glm::vec2 detour_{0.0f};       // a point beside an obstacle
    float detourLeft_ = 0.0f;      // seconds the detour is still followed
    float side_ = 0.0f;            // + right, - left: the freer side last seen
    int stuckCount_ = 0;
};

// A plan for working the untouched tiles of a field: passes along the field's longer
// side, spaced by the working width, each run from before the field to past its far
// edge by the distance the working part trails the vehicle.
struct Pass {
    glm::vec2 from, to;
};

struct SweepPlan {
    std::vector<Pass> passes;
    std::size_t next = 0;
    bool done() const { return next >= passes.size(); }
};

// tiles: world (x, z) of the untouched tiles; tile: their size in metres; width: the
// working width; trail: how far behind the vehicle's origin the working part sits
// (negative when it is in front); turnRadius of the vehicle; start: where it stands.
SweepPlan planSweep(const std::vector<glm::vec2>& tiles, float tile, float width, float trail, float turnRadius,
                    glm::vec2 start);

}  // namespace furrow::app
