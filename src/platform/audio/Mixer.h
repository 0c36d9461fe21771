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
// - A voice's gain is volume x listener volume x its bus's volume x its fade, then
//   attenuated and panned by its position for spatial voices, all zero while muted.
//   Gain changes between blocks are ramped over the next mixed block, so moving a
//   slider or a source never clicks; a new voice starts at its gain.
// - Panning: a spatial voice to the listener's right is louder on the right; the
//   far channel keeps a fifth of the gain at full side (blended by spatialBlend).
// - mix() does not allocate; a streamed clip's stream is made in play().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/AudioClip.h"

namespace furrow {

// The two volume groups a player sets apart.
enum class SoundBus : std::uint8_t { Effects, Music };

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
    SoundBus bus = SoundBus::Effects;
    float drive = 0.0f;         // load control of a streamed clip (an engine's throttle), 0..1
};

struct MixerConfig {
    int sampleRate = 48000;
    int maxVoices = 64;
};

class Mixer {
public:
    explicit Mixer(MixerConfig config = {});

    // Returns an invalid handle when the clip is empty or the voice lost on priority.
    // With fadeInSeconds > 0 the voice rises from silence over that much mixed time.
    VoiceHandle play(ClipPtr clip, const VoiceParams& params, float fadeInSeconds = 0.0f);
    // A fully 3D one-shot at a point that frees its slot when the clip ends.
    VoiceHandle playAtPoint(ClipPtr clip, glm::vec3 position, float volume = 1.0f);
    // Changes a playing voice without restarting it; false for a stale handle.
    bool update(VoiceHandle voice, const VoiceParams& params);
    void stop(VoiceHandle voice);
    // Lowers the voice to silence over `seconds` of mixed time, then stops it.
    void fadeOut(VoiceHandle voice, float seconds);
    void stopAll();
    bool isPlaying(VoiceHandle voice) const;
    // Seconds into the clip at pitch 1 (wraps for loops); 0 for a stale handle.
    double clipTime(VoiceHandle voice) const;
    std::size_t playingCount() const;

    void setListenerPosition(glm::vec3 position);
    glm::vec3 listenerPosition() const;
    // The listener's facing: forward and up need not be unit length; a degenerate
    // pair keeps the previous facing. Default: forward +Z, up +Y (right is +X).
    void setListenerOrientation(glm::vec3 forward, glm::vec3 up);
    glm::vec3 listenerRight() const;
    // Global gain over every voice, 0..1.
    void setListenerVolume(float volume);
    float listenerVolume() const;
    // Per-bus gain, 0..1.
    void setBusVolume(SoundBus bus, float volume);
    float busVolume(SoundBus bus) const;
    // Silences the output while voices go on playing (unlike pause).
    void setMuted(bool muted);
    bool muted() const;
    void setPaused(bool paused);
    bool paused() const;

    // Overwrites `frames` stereo frames (2 x frames floats) and advances the voices.
    void mix(float* stereoOut, std::size_t frames);
    // Output frames mixed so far (paused blocks included).
    std::uint64_t framesMixed() const;

    int sampleRate() const { return config_.sampleRate; }
    int maxVoices() const { return config_.maxVoices; }

private:
    struct Voice {
        ClipPtr clip;
        std::unique_ptr<SoundStream> stream;
        VoiceParams params;
        double position = 0.0;  // clip frame
        std::uint32_t generation = 0;
        std::uint64_t startOrder = 0;
        bool active = false;
        bool started = false;  // a block has been mixed; left/right hold its end gains
        float left = 0.0f, right = 0.0f;
        float fade = 1.0f;      // 0..1
        float fadeStep = 0.0f;  // per output frame; < 0 fades out and then stops
    };
    // Mixed in chunks of this many frames: gain ramps and streams work per chunk.
    static constexpr std::size_t kChunk = 256;

    Voice* find(VoiceHandle voice);
    const Voice* find(VoiceHandle voice) const;
    void end(Voice& voice);
    // The voice's left and right gains for the coming chunk.
    void gainsOf(const Voice& voice, float& left, float& right) const;
    // Adds `frames` of the voice to out with gains ramped from its last to l1/r1;
    // false when the voice ended inside the chunk.
    bool mixVoice(Voice& voice, float* out, std::size_t frames, float l1, float r1);

    MixerConfig config_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;  // one chunk of a stream's mono output
    std::uint64_t nextOrder_ = 1;
    std::uint64_t framesMixed_ = 0;
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerRight_{1.0f, 0.0f, 0.0f};
    float listenerVolume_ = 1.0f;
    float busVolume_[2] = {1.0f, 1.0f};
    bool muted_ = false;
    bool paused_ = false;
};

}  // namespace furrow
