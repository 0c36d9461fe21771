/*
 * Drives a car around its route in fixed steps: start() puts it on point 0, and fixedUpdate()
 * turns it to the next point, asks someoneAhead() whether to wait, then moves it. The index next
 * carries the progress between steps and wraps to 0 after the last point.
 */
#include "game/levels/TrafficCar.h"

#include <cmath>

namespace game {
namespace {

// Headings and distances ignore height; the car takes on a route point's height when it is set
// onto that point.
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void TrafficCar::bind(furrow::Binder<TrafficCar>& b) {
    b.field("route", &TrafficCar::route)
     .field("speed", &TrafficCar::speed)
     .field("yieldDistance", &TrafficCar::yieldDistance)
     .field("yieldWidth", &TrafficCar::yieldWidth)
     .field("yieldTo", &TrafficCar::yieldTo)
     .field("next", &TrafficCar::next)
     .field("waiting", &TrafficCar::waiting);
}

void TrafficCar::start() {
    if (route.size() < 2) {
        furrow::log::warn("TrafficCar on ", object().path(), ": a route needs two points or more; it stands still");
        return;
    }
    object().setPosition(route[0]);
    next = 1;
}

bool TrafficCar::someoneAhead(glm::vec3 at, glm::vec3 forward) const {
    // Perpendicular to forward in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    for (const auto& ref : yieldTo) {
        const furrow::SceneObject* v = ref.get();
        if (!v || !v->activeInScene()) continue;
        const glm::vec3 rel = flat(v->position() - at);
        const float ahead = glm::dot(rel, forward);
        // With the default limits, a vehicle 10 m ahead and 2 m aside holds the car, while one 4 m
        // aside or behind it does not.
        if (ahead > 0.0f && ahead < yieldDistance && std::fabs(glm::dot(rel, right)) < yieldWidth) return true;
    }
    return false;
}

void TrafficCar::fixedUpdate() {
    if (route.size() < 2 || speed <= 0.0f) return;
    // next is a bound field and may hold an index outside the route.
    if (next < 0 || next >= static_cast<int>(route.size())) next = 0;
    furrow::SceneObject& self = object();
    const glm::vec3 at = self.position();
    glm::vec3 to = flat(route[static_cast<std::size_t>(next)] - at);
    float left = glm::length(to);
    // Dividing by a length near zero would give no usable direction, so this step just advances
    // the index.
    if (left < 1e-3f) {
        next = (next + 1) % static_cast<int>(route.size());
        return;
    }
    const glm::vec3 forward = to / left;
    self.lookAt(at + forward);
    waiting = someoneAhead(at, forward);
    if (waiting) return;
    const float step = speed * furrow::engine().clock().fixedDeltaTime;
    // At 8 m/s and a 0.02 s step the car covers 0.16 m; with 0.1 m left it lands on the point and
    // the remaining 0.06 m is dropped.
    if (step >= left) {
        self.setPosition(route[static_cast<std::size_t>(next)]);
        next = (next + 1) % static_cast<int>(route.size());
    } else {
        self.setPosition(at + forward * step);
    }
}

}  // namespace game
