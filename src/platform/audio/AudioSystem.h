#pragma once
// Sound in the running engine: one mixer, its output (silent headless, the device in a
// window), clips as assets, the global listener volume, and the SoundEmitter component.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/runtime/Engine.h"

namespace furrow {

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The running engine's audio, created on first use (silent until openDevice).
    static AudioSystem& get();

    Mixer& mixer() { return mixer_; }
    // Switches to the sound device; falls back to silent with one warning line.
    void openDevice();
    bool onDevice() const { return output_ && output_->isDevice(); }
    // The silent back-end when that is where sound goes (headless), else null.
    SilentOutput* silentOutput() { return dynamic_cast<SilentOutput*>(output_.get()); }

    // The global listener volume, 0..1.
    void setListenerVolume(float volume) { mixer_.setListenerVolume(volume); }
    float listenerVolume() const { return mixer_.listenerVolume(); }
    void setListenerPosition(const glm::vec3& p) { mixer_.setListenerPosition(p); }
    // Where sound is heard from: a point and a facing (+Z forward, +Y up of that pose).
    void setListenerPose(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
        mixer_.setListenerPosition(position);
        mixer_.setListenerOrientation(forward, up);
    }
    // Focus loss and minimising hold every sound.
    void setPaused(bool paused) { mixer_.setPaused(paused); }

    // Plays a clip at a point on a temporary, fully 3D voice that ends with the clip.
    void playAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f);

    // Subtitles: the captions of clips started lately (AudioSource, playAtPoint), with
    // the engine's real time of their start, oldest first; the last kMaxCaptions are kept.
    struct Caption {
        std::string text;
        double at = 0.0;
    };
    static constexpr std::size_t kMaxCaptions = 8;
    void noteStarted(const AudioClip& clip);
    const std::vector<Caption>& captions() const { return captions_; }

    int order() const override { return 100; }
    void endFrame(Engine& engine) override;

private:
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Caption> captions_;
};

// A sound source on a scene object: a clip of its own plus overlapping one-shots.
// It follows its object's position for 3D sound and stops when disabled or destroyed.
class SoundEmitter : public Behaviour {
public:
    static constexpr const char* kTypeName = "SoundEmitter";
    static void bind(Binder<SoundEmitter>& b);

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int priority = 128;         // 0 most important, 256 least
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    bool playOnAwake = false;
    // Metres: full loudness up to minDistance, silent from maxDistance on (3D only).
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // On the music volume instead of the effects volume.
    bool music = false;
    // A streamed clip's load control (an engine's throttle), 0..1.
    float drive = 0.0f;

    SoundEmitter();
    ~SoundEmitter() override;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    void Play();
    // As Play, rising from silence over `seconds`.
    void playFadingIn(float seconds);
    void Stop();
    // Lets the playing sounds fade out over `seconds` even if the emitter goes away.
    void fadeOutAndRelease(float seconds);
    // See AudioSource::release and adopt.
    VoiceHandle releaseVoice() { return source_ ? source_->release() : VoiceHandle{}; }
    void adoptVoice(VoiceHandle voice) {
        apply();
        source().adopt(voice);
    }
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Applies the fields to the playing sounds (volume, pitch, loop, priority, blend).
    void apply();

private:
    AudioSource& source();
    std::unique_ptr<AudioSource> source_;
};

}  // namespace furrow
