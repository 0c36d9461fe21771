#pragma once
// A particle effect, simulated headless (so tests and the driver can see how many
// particles live) and drawn as sprites later.
//
// Particles leave the object's world position along its forward axis, spread in a
// cone of `spreadAngle` degrees, at `startSpeed` metres per second, and live
// `lifetime` seconds; gravity pulls them down at `gravity` x 9.81 m/s^2. While
// emitting, `emissionRate` particles a second are born, up to `maxParticles` alive.
// A looping effect emits until stopped; otherwise for `duration` seconds.
// play() starts emitting (keeping live particles), stop() ends emission and lets the
// live ones run out, clear() removes them, restart() clears and plays from the start.
// With playOnAwake the effect restarts every time its object becomes active.
// Fields a designer sets badly (negative or not finite) are reported once, naming the
// object and the field, and read as 0 (or 1 for maxParticles).
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class ParticleEffect : public Behaviour {
public:
    static constexpr const char* kTypeName = "ParticleEffect";
    static void bind(Binder<ParticleEffect>& b);

    float emissionRate = 10.0f;   // particles per second
    float lifetime = 1.0f;        // seconds
    float startSpeed = 1.0f;      // metres per second
    float spreadAngle = 25.0f;    // degrees, full cone
    float size = 0.1f;            // metres
    float gravity = 0.0f;
    Color color;
    int maxParticles = 1000;
    bool looping = true;
    float duration = 5.0f;        // seconds of emission when not looping
    bool playOnAwake = true;
    bool unscaledTime = false;
    int seed = 1;
    std::shared_ptr<Material> material;

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
    };

    void play();
    void stop();
    void clear();
    void restart();
    // Born particles at once, at the emitter, whether playing or not.
    void emit(int count);
    // Emitting, or stopped with particles still alive.
    bool isPlaying() const { return emitting_ || (played_ && !particles_.empty()); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by dt seconds; update() calls it with the frame time.
    void simulate(float dt);

    void Play() { play(); }
    void Stop() { stop(); }
    void Clear() { clear(); }
    void Restart() { restart(); }
    void Emit(int count) { emit(count); }

    void onEnable() override;
    void update() override;

private:
    float checked(float value, const char* field) const;

    bool emitting_ = false;
    bool played_ = false;
    float elapsed_ = 0.0f;
    float carry_ = 0.0f;   // fraction of a particle owed to the next frame
    std::vector<Particle> particles_;
    std::minstd_rand random_{1};
    mutable std::set<std::string> warned_;
};

}  // namespace furrow
