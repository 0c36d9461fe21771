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

    // Restarts the source's own clip from the start; one-shots keep playing.
    void play();
    // Does not stop or replace anything already playing; never loops.
    void playOneShot(ClipPtr clip, float volumeScale = 1.0f);
    // Stops the own clip and every one-shot.
    void stop();
    // True while the own clip or any one-shot still sounds.
    bool isPlaying() const;

    void setVolume(float volume);
    void setPitch(float pitch);
    void setLoop(bool loop);
    void setPriority(int priority);
    void setSpatialBlend(float blend);
    void setPosition(glm::vec3 position);
    void setDistanceRange(float minDistance, float maxDistance);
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
