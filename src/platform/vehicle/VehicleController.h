#pragma once
// Arcade driving for a vehicle object with a Body.
//
// Each fixed step the controller reads throttle and steering, changes its speed and
// heading and hands the world a velocity; the world moves the body and pushes it out
// of solid obstacles, and the speed the world leaves along the heading is where the
// next step starts, so a wall stops the vehicle. A kinematic (frozen) body does not
// move and its speed reads 0. Steering turns about the vertical axis only, in
// proportion to speed (a bicycle model: turn rate = speed / wheelBase x tan(angle)).
// The lock narrows with speed so that a full turn never asks more sideways grip than
// maxLateralAcceleration: below about sqrt(a x turning radius) (4-5 m/s with the
// defaults) the full lock applies, above it the turning circle grows with the square
// of the speed and the turn rate falls, so a held key cannot spin a fast vehicle.
//
// Input: "Vertical" is throttle forward (+) or brake then reverse (-); "Horizontal"
// is steering, + to the right; both -1..1. They are read only while acceptsInput is
// set; without input the vehicle brakes to a stop. Code (an autopilot) may drive
// instead with setDriveInput, which takes precedence until clearDriveInput.
#include <functional>

#include "platform/physics/Body.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class VehicleController : public Behaviour {
public:
    static constexpr const char* kTypeName = "VehicleController";
    static void bind(Binder<VehicleController>& b);

    bool acceptsInput = true;
    float maxSpeed = 12.0f;            // m/s forward
    float maxReverseSpeed = 4.0f;      // m/s backward
    float acceleration = 4.0f;         // m/s^2 at full throttle
    float brake = 10.0f;               // m/s^2 at full brake, and when input is refused
    float coastDeceleration = 1.5f;    // m/s^2 with no throttle
    float steeringAngle = 30.0f;       // degrees at full lock
    float wheelBase = 2.5f;            // metres
    float maxLateralAcceleration = 8.0f;   // m/s^2 a turn may ask for; 0 for no limit
    // Ground height under (x, z), in metres; when unset the vehicle keeps its height.
    std::function<float(float x, float z)> groundHeight;

    // Signed speed along the heading, m/s (negative when reversing).
    float speed() const { return speed_; }
    // The steering of the last step, -1..1 (0 while input is refused).
    float steering() const { return steering_; }
    // The throttle the last fixed step drove with, -1..1 (0 while input is refused).
    float throttle() const { return throttle_; }
    void setDriveInput(float throttle, float steering);
    void clearDriveInput();
    bool drivenByCode() const { return codeDrive_; }

    void SetThrottle(float throttle);
    void SetSteering(float steering);
    void ReleaseDriveInput() { clearDriveInput(); }

    void awake() override;
    void fixedUpdate() override;

private:
    Ref<Body> body_;
    float speed_ = 0.0f;
    float steering_ = 0.0f;
    float throttle_ = 0.0f;
    bool codeDrive_ = false;
    float codeThrottle_ = 0.0f, codeSteering_ = 0.0f;
    bool warned_ = false;
};

}  // namespace furrow
