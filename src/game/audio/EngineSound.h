#pragma once
// A vehicle's engine, heard from where it is: a running loop whose pitch follows the
// speed and rises further with the throttle (a rev when pulling away, falling back when
// the foot comes off), louder under load, a short start when the vehicle comes into
// play and a stop when it leaves it. Speed and throttle come from the VehicleController
// on the same object; without one (traffic moved by an animation or a script) the
// speed is taken from how far the object moved each frame, so it is heard as it passes.
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

class EngineSound : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "EngineSound";
    static void bind(furrow::Binder<EngineSound>& b);

    std::shared_ptr<furrow::AudioClip> running;   // a loop at idle pitch
    std::shared_ptr<furrow::AudioClip> startSound;
    std::shared_ptr<furrow::AudioClip> stopSound;
    float idlePitch = 1.0f;
    float topPitch = 2.2f;        // at topSpeed
    float revPitch = 0.35f;       // added at full throttle
    float idleVolume = 0.35f;
    float fullVolume = 0.8f;      // at full throttle or top speed
    float topSpeed = 0.0f;        // m/s; 0: the controller's maxSpeed, else 12
    float startSeconds = 0.6f;    // the engine catches and settles over this long
    float minDistance = 6.0f;     // metres
    float maxDistance = 120.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    // The engine's present state, for tests and the HUD: 0 before the first frame.
    float currentPitch() const { return pitch_; }
    float currentVolume() const { return volume_; }

private:
    float speedNow(float dt);
    float throttleNow() const;

    std::unique_ptr<furrow::AudioSource> loop_;
    furrow::Ref<furrow::VehicleController> car_;
    glm::vec3 lastPosition_{0.0f};
    bool havePosition_ = false;
    float revved_ = 0.0f;       // smoothed throttle, 0..1
    float sinceStart_ = 0.0f;   // seconds since onEnable
    float pitch_ = 0.0f;
    float volume_ = 0.0f;
};

}  // namespace game
