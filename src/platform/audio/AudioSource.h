#pragma once
// A sound emitter: one clip of its own plus any number of overlapping one-shots, all
// sharing its volume, pitch, spatial settings and priority. Settings changed while
// sounds play apply to every one of them at the next mixed block.
// Must not outlive its mixer; destroying the source stops its sounds.
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"

namespace furrow {

class AudioSource {
public:
    explicit AudioSource(Mixer& mixer) : mixer_(&mixer) {}
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void setClip(ClipPtr clip) { clip_ = std::move(clip); }
    const ClipPtr& clip() const { return clip_; }

    // Restarts the source's own clip from the start; one-shots keep playing. With
    // fadeInSeconds > 0 it rises from silence.
    void play(float fadeInSeconds = 0.0f);
    // Does not stop or replace anything already playing; never loops.
    void playOneShot(ClipPtr clip, float volumeScale = 1.0f);
    // Stops the own clip and every one-shot.
    void stop();
    // Hands every playing sound to the mixer to fade out over `seconds` and forgets
    // them, so they outlive the source (music across a scene load).
    void fadeOutAndRelease(float seconds);
    // Forgets the own clip's voice without stopping it and returns it (invalid when
    // none plays); adopt takes such a voice as this source's own clip, for music that
    // runs on from one scene into the next.
    VoiceHandle release();
    void adopt(VoiceHandle voice);
    // True while the own clip or any one-shot still sounds.
    bool isPlaying() const;

    void setVolume(float volume);
    void setPitch(float pitch);
    void setLoop(bool loop);
    void setPriority(int priority);
    void setSpatialBlend(float blend);
    void setPosition(glm::vec3 position);
    void setDistanceRange(float minDistance, float maxDistance);
    void setBus(SoundBus bus);
    // All settings at once: one update of the playing sounds instead of one per setter.
    void setParams(const VoiceParams& params);
    void setDrive(float drive);
    const VoiceParams& params() const { return params_; }

private:
    struct Playing {
        VoiceHandle voice;
        float volumeScale;
        bool oneShot;
    };
    void refresh();
    void prune() const;

    Mixer* mixer_;
    ClipPtr clip_;
    VoiceParams params_;
    mutable std::vector<Playing> playing_;
};

}  // namespace furrow
