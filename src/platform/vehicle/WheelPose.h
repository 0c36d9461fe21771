#pragma once
// Turns a wheel of the vehicle it belongs to (the nearest VehicleController above it):
// each frame the wheel rolls about its own X axis (the axle) by the distance the
// vehicle covered over the wheel's radius, and a steered wheel turns about Y by the
// controller's steering times its full lock. The wheel object carries no mesh of its
// own; its children (tyre, hub, tread) turn with it. Purely a look: nothing reads it.
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class VehicleController;

class WheelPose : public Behaviour {
public:
    static constexpr const char* kTypeName = "WheelPose";
    static void bind(Binder<WheelPose>& b);

    float radius = 0.5;       // metres
    bool steers = false;
    float rollDegrees = 0.0f; // how far it has turned about its axle, 0..360

    void start() override;
    void lateUpdate() override;

private:
    Ref<VehicleController> vehicle_;
};

// Leans a vehicle's body on its suspension: pitches back as it speeds up and forward as
// it brakes, rolls out of a turn, each a few degrees at most, eased by `damping` per
// second. Set on the body's look (not the vehicle itself, whose heading steers it).
class BodyLean : public Behaviour {
public:
    static constexpr const char* kTypeName = "BodyLean";
    static void bind(Binder<BodyLean>& b);

    float pitchPerAcceleration = 0.5f;   // degrees per m/s^2
    float rollPerLateral = 0.6f;         // degrees per m/s^2 of sideways acceleration
    float maxDegrees = 4.0f;
    float damping = 5.0f;                // per second

    void start() override;
    void lateUpdate() override;

private:
    Ref<VehicleController> vehicle_;
    float lastSpeed_ = 0.0f, lastYaw_ = 0.0f, pitch_ = 0.0f, roll_ = 0.0f;
    bool primed_ = false;
};

}  // namespace furrow
