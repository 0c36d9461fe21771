/*
 * Drives one looping voice from speed and throttle. onEnable resets the state and starts the loop
 * at half idle pitch, lateUpdate recomputes pitch, volume and drive each frame, and onDisable
 * fades the loop out. Without a vehicle controller, speed comes from the object's movement and
 * throttle counts as 0.
 */
#include "game/audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/audio/AudioControl.h"
#include "platform/log/Log.h"

namespace game {

namespace {
// The engine lags the pedal: it revs up faster than it falls back.
constexpr float kRevUpPerSecond = 6.0f;
constexpr float kRevDownPerSecond = 2.5f;
constexpr float kEngineStopFadeSeconds = 0.25f;
constexpr float kEngineStartFadeSeconds = 0.15f;
}  // namespace

void EngineSound::bind(furrow::Binder<EngineSound>& b) {
    b.field("running", &EngineSound::running)
     .field("startSound", &EngineSound::startSound)
     .field("stopSound", &EngineSound::stopSound)
     .field("idlePitch", &EngineSound::idlePitch)
     .field("topPitch", &EngineSound::topPitch)
     .field("revPitch", &EngineSound::revPitch)
     .field("idleVolume", &EngineSound::idleVolume)
     .field("fullVolume", &EngineSound::fullVolume)
     .field("topSpeed", &EngineSound::topSpeed)
     .field("startSeconds", &EngineSound::startSeconds)
     .field("minDistance", &EngineSound::minDistance)
     .field("maxDistance", &EngineSound::maxDistance);
}

void EngineSound::awake() {
    // Called for its side effect: it creates the system that applies the volume keys and places
    // the listener.
    AudioControl::get();
    car_ = object().getComponent<furrow::VehicleController>();
}

void EngineSound::onEnable() {
    sinceStart_ = 0.0f;
    revved_ = 0.0f;
    // Forgets the old position, so a move made while disabled is not read as speed.
    havePosition_ = false;
    auto& audio = furrow::AudioSystem::get();
    if (startSound) audio.playAtPoint(startSound, object().position(), fullVolume);
    if (!running) return;
    if (!loop_) loop_ = std::make_unique<furrow::AudioSource>(audio.mixer());
    loop_->setClip(running);
    furrow::VoiceParams p;
    p.loop = true;
    p.spatialBlend = 1.0f;
    p.position = object().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    // Matches the factor lateUpdate starts from while catching, so the pitch does not jump on the
    // first frame.
    p.pitch = 0.5f * idlePitch;
    p.volume = idleVolume;
    p.priority = 64;  // engines matter more than passing one-shots
    loop_->setParams(p);
    loop_->play(kEngineStartFadeSeconds);
    furrow::log::debug("engine sound on ", object().path(), " started");
    pitch_ = p.pitch;
    volume_ = p.volume;
}

void EngineSound::onDisable() {
    // loop_ itself is kept, and the next onEnable reuses it.
    if (loop_) loop_->fadeOutAndRelease(kEngineStopFadeSeconds);
    if (stopSound && furrow::Engine::exists()) furrow::AudioSystem::get().playAtPoint(stopSound, object().position(), fullVolume);
}

float EngineSound::speedNow(float dt) {
    if (auto* car = car_.get()) return std::abs(car->speed());
    const glm::vec3 p = object().position();
    float speed = 0.0f;
    // The first frame and a paused clock (dt 0) give speed 0, which also avoids dividing by zero.
    if (havePosition_ && dt > 0.0f) speed = glm::distance(p, lastPosition_) / dt;
    lastPosition_ = p;
    havePosition_ = true;
    return speed;
}

float EngineSound::throttleNow() const {
    if (auto* car = car_.get()) return std::abs(car->throttle());
    return 0.0f;
}

void EngineSound::lateUpdate() {
    if (!loop_) return;
    // Real time: the engine is heard idling under the paused mission panel too.
    const float dt = furrow::engine().clock().unscaledDeltaTime;
    // Measured speed uses game time, so slow motion does not make a moving object seem slower.
    const float scaled = furrow::engine().clock().deltaTime;
    sinceStart_ += dt;
    // A positive topSpeed wins, then the car's maxSpeed, held to at least 1 so the division below
    // stays valid, then 12.
    const float top = topSpeed > 0.0f ? topSpeed : (car_ ? std::max(1.0f, car_->maxSpeed) : 12.0f);
    const float speed = std::clamp(speedNow(scaled) / top, 0.0f, 1.0f);
    const float wanted = std::clamp(throttleNow(), 0.0f, 1.0f);
    const float rate = wanted > revved_ ? kRevUpPerSecond : kRevDownPerSecond;
    // Limits the step: with dt 0.1, revs rise by at most 0.6 and fall by at most 0.25.
    revved_ += std::clamp(wanted - revved_, -rate * dt, rate * dt);
    // With idle 0.8, top 1.6 and rev 0.3, half speed at full throttle gives 0.8 + 0.4 + 0.3 = 1.5.
    float pitch = idlePitch + (topPitch - idlePitch) * speed + revPitch * revved_;
    // Catching: from half the idle pitch up to running over startSeconds.
    if (startSeconds > 0.0f && sinceStart_ < startSeconds) pitch *= 0.5f + 0.5f * (sinceStart_ / startSeconds);
    // Coasting at top speed still counts as load 0.6, so a fast car off the throttle stays louder
    // than an idling one when fullVolume exceeds idleVolume.
    const float load = std::max(revved_, speed * 0.6f);
    pitch_ = std::max(0.05f, pitch);
    volume_ = idleVolume + (fullVolume - idleVolume) * load;
    // Starts from the current parameters, which keeps the loop flag, blend and priority set in
    // onEnable.
    furrow::VoiceParams p = loop_->params();
    p.pitch = pitch_;
    p.volume = volume_;
    p.drive = load;
    p.position = object().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    loop_->setParams(p);
}

}  // namespace game
