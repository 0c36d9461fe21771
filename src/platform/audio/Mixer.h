#pragma once
// A software mixer of clip voices into interleaved stereo float frames.
//
// Contract:
// - All calls are thread-safe: the game calls from the main thread while an output
//   back-end pulls mix() from its own thread.
// - A voice advances through its clip by pitch x clip rate / output rate frames per
//   output frame, so a clip of length L at pitch p plays for L / p seconds of mixed
//   output. Pitch 0 holds a voice in place (silent, still playing).
// - A voice only advances inside mix(): is-playing follows mixed time, not wall time.
// - Pausing keeps every voice where it is; paused voices still count as playing.
// - When every voice slot is busy, a new voice takes the slot of the least important
//   voice (highest priority number; the oldest of equals) if that one is no more
//   important than the new one; otherwise the new voice is refused.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/AudioClip.h"

namespace furrow {

// Stale once its voice ends or is replaced; calls with a stale handle do nothing.
struct VoiceHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no voice
    bool valid() const { return generation != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;        // playback-rate factor, >= 0
    bool loop = false;
    int priority = 128;        // 0 most important .. 256 least
    float spatialBlend = 0.0f; // 0: plain 2D gain; 1: fully distance-attenuated
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;   // full gain up to here (world units)
    float maxDistance = 500.0f; // silent from here on
};

struct MixerConfig {
    int sampleRate = 48000;
    int maxVoices = 32;
};

class Mixer {
public:
    explicit Mixer(MixerConfig config = {});

    // Returns an invalid handle when the clip is empty or the voice lost on priority.
    VoiceHandle play(ClipPtr clip, const VoiceParams& params);
    // A fully 3D one-shot at a point that frees its slot when the clip ends.
    VoiceHandle playAtPoint(ClipPtr clip, glm::vec3 position, float volume = 1.0f);
    // Changes a playing voice without restarting it; false for a stale handle.
    bool update(VoiceHandle voice, const VoiceParams& params);
    void stop(VoiceHandle voice);
    void stopAll();
    bool isPlaying(VoiceHandle voice) const;
    // Seconds into the clip at pitch 1 (wraps for loops); 0 for a stale handle.
    double clipTime(VoiceHandle voice) const;
    std::size_t playingCount() const;

    void setListenerPosition(glm::vec3 position);
    glm::vec3 listenerPosition() const;
    // Global gain over every voice, 0..1.
    void setListenerVolume(float volume);
    float listenerVolume() const;
    void setPaused(bool paused);
    bool paused() const;

    // Overwrites `frames` stereo frames (2 x frames floats) and advances the voices.
    void mix(float* stereoOut, std::size_t frames);

    int sampleRate() const { return config_.sampleRate; }
    int maxVoices() const { return config_.maxVoices; }

private:
    struct Voice {
        ClipPtr clip;
        VoiceParams params;
        double position = 0.0;  // clip frame
        std::uint32_t generation = 0;
        std::uint64_t startOrder = 0;
        bool active = false;
    };

    Voice* find(VoiceHandle voice);
    const Voice* find(VoiceHandle voice) const;
    float gainOf(const Voice& voice) const;

    MixerConfig config_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::uint64_t nextOrder_ = 1;
    glm::vec3 listenerPosition_{0.0f};
    float listenerVolume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace furrow
