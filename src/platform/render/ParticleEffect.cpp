/*
 * Moves and ages live particles, then gives birth to new ones, once per frame. update() picks the
 * scaled or unscaled frame time and hands it to simulate(), which turns the emission rate into
 * whole births and passes them to emit(). Designer fields are read afresh at each step through
 * checked(), so edits apply while the effect runs.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"

namespace furrow {

void ParticleEffect::bind(Binder<ParticleEffect>& b) {
    b.field("emissionRate", &ParticleEffect::emissionRate)
     .field("lifetime", &ParticleEffect::lifetime)
     .field("startSpeed", &ParticleEffect::startSpeed)
     .field("spreadAngle", &ParticleEffect::spreadAngle)
     .field("size", &ParticleEffect::size)
     .field("gravity", &ParticleEffect::gravity)
     .field("color", &ParticleEffect::color)
     .field("maxParticles", &ParticleEffect::maxParticles)
     .field("looping", &ParticleEffect::looping)
     .field("duration", &ParticleEffect::duration)
     .field("playOnAwake", &ParticleEffect::playOnAwake)
     .field("unscaledTime", &ParticleEffect::unscaledTime)
     .field("seed", &ParticleEffect::seed)
     .field("material", &ParticleEffect::material)
     .method("Play", &ParticleEffect::Play)
     .method("Stop", &ParticleEffect::Stop)
     .method("Clear", &ParticleEffect::Clear)
     .method("Restart", &ParticleEffect::Restart)
     .method("Emit", &ParticleEffect::Emit);
}

float ParticleEffect::checked(float value, const char* field) const {
    if (std::isfinite(value) && value >= 0) return value;
    if (warned_.insert(field).second)
        log::warn("ParticleEffect on ", object().path(), ": field '", field, "' is ", value, "; read as 0");
    return 0.0f;
}

void ParticleEffect::play() {
    // Calling this while already emitting changes nothing, so a repeated play() does not extend a
    // non-looping effect.
    if (!emitting_) {
        elapsed_ = 0.0f;
        carry_ = 0.0f;
    }
    emitting_ = true;
    played_ = true;
}

void ParticleEffect::stop() { emitting_ = false; }

void ParticleEffect::clear() {
    particles_.clear();
    carry_ = 0.0f;
}

void ParticleEffect::restart() {
    clear();
    // play() resets the elapsed time only when not emitting, so this must come first. Reseeding
    // makes each restart draw the same random sequence for the same seed.
    emitting_ = false;
    random_.seed(static_cast<std::uint32_t>(seed));
    play();
}

void ParticleEffect::emit(int count) {
    int cap = maxParticles;
    if (cap < 1) {
        if (warned_.insert("maxParticles").second)
            log::warn("ParticleEffect on ", object().path(), ": field 'maxParticles' is ", maxParticles, "; read as 1");
        cap = 1;
    }
    // With 995 alive and a cap of 1000, a request for 10 gives 5. If the cap was lowered below the
    // live count the result is negative and nothing is born; the surplus ages out.
    count = std::min(count, cap - particleCount());
    if (count <= 0) return;
    const glm::vec3 origin = object().position();
    const glm::quat rot = object().rotation();
    const float speed = checked(startSpeed, "startSpeed");
    const float halfCone = glm::radians(std::min(checked(spreadAngle, "spreadAngle"), 360.0f)) * 0.5f;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap of the cone around +Z.
        float cosTheta = 1.0f - unit(random_) * (1.0f - std::cos(halfCone));
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = unit(random_) * 6.2831853f;
        glm::vec3 dir(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        particles_.push_back({origin, rot * dir * speed, 0.0f});
    }
}

void ParticleEffect::simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    const float life = checked(lifetime, "lifetime");
    const float fall = checked(gravity, "gravity") * 9.81f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= life) {
            // The last particle fills the gap, so i stays put to process it next. Particle order
            // is not preserved.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= fall * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    float span = dt;
    if (!looping) {
        const float length = checked(duration, "duration");
        // With duration 5, elapsed 4.9 and dt 0.25, only 0.1 seconds still emit. The outer max
        // gives 0 if the duration has been shortened below the elapsed time.
        span = std::max(0.0f, std::min(dt, length - elapsed_));
    }
    elapsed_ += dt;
    // Capped so that an absurd rate cannot overflow the count; maxParticles caps it anyway.
    carry_ = std::min(carry_ + checked(emissionRate, "emissionRate") * span, 1.0e6f);
    int born = static_cast<int>(std::floor(carry_));
    // At 10 a second and dt 0.25, 2.5 are due: 2 are born and 0.5 is carried, so the next step
    // gives 3. Births refused by the cap are dropped, not owed.
    carry_ -= static_cast<float>(born);
    emit(born);
    if (!looping && elapsed_ >= checked(duration, "duration")) emitting_ = false;
}

void ParticleEffect::onEnable() {
    if (playOnAwake) restart();
}

void ParticleEffect::update() {
    const Clock& clock = Engine::get().clock();
    simulate(unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
}

}  // namespace furrow
