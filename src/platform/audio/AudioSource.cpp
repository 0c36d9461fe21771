/*
 * Keeps a list of the mixer voices this source started and pushes its shared settings to them.
 * Each setter stores a value, limited to its range where it has one, and then calls refresh(),
 * which drops finished voices and updates the rest. One entry at a time is the source's own clip;
 * the others are one-shots, which keep their own volume scale. Voices taken off the list by a
 * release live on in the mixer, beyond the reach of stop() and the destructor.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace furrow {

AudioSource::~AudioSource() { stop(); }

// Const because isPlaying() needs it too, which is why the list is mutable.
void AudioSource::prune() const {
    std::erase_if(playing_, [this](const Playing& p) { return !mixer_->isPlaying(p.voice); });
}

void AudioSource::play(float fadeInSeconds) {
    for (auto& p : playing_) {
        if (!p.oneShot) mixer_->stop(p.voice);
    }
    prune();
    VoiceHandle h = mixer_->play(clip_, params_, fadeInSeconds);
    // An invalid handle means the mixer gave no voice, so there is nothing to track; the caption
    // below is noted regardless.
    if (h.valid()) playing_.push_back({h, 1.0f, false});
    if (clip_ && !clip_->caption.empty()) AudioSystem::get().noteStarted(*clip_);
}

void AudioSource::playOneShot(ClipPtr clip, float volumeScale) {
    prune();
    VoiceParams p = params_;
    p.loop = false;
    p.volume *= volumeScale;
    // Has to come before the clip is moved into the mixer call, after which the pointer may be
    // null.
    if (clip && !clip->caption.empty()) AudioSystem::get().noteStarted(*clip);
    VoiceHandle h = mixer_->play(std::move(clip), p);
    if (h.valid()) playing_.push_back({h, volumeScale, true});
}

void AudioSource::stop() {
    for (auto& p : playing_) mixer_->stop(p.voice);
    playing_.clear();
}

void AudioSource::fadeOutAndRelease(float seconds) {
    for (auto& p : playing_) mixer_->fadeOut(p.voice, seconds);
    playing_.clear();
}

VoiceHandle AudioSource::release() {
    prune();
    for (auto it = playing_.begin(); it != playing_.end(); ++it) {
        if (it->oneShot) continue;
        VoiceHandle h = it->voice;
        playing_.erase(it);
        return h;
    }
    return {};
}

void AudioSource::adopt(VoiceHandle voice) {
    // A voice that has already ended is ignored, so the current own clip is not cut off for
    // nothing.
    if (!mixer_->isPlaying(voice)) return;
    for (auto& p : playing_)
        if (!p.oneShot) mixer_->stop(p.voice);
    prune();
    playing_.push_back({voice, 1.0f, false});
    refresh();
}

bool AudioSource::isPlaying() const {
    prune();
    return !playing_.empty();
}

void AudioSource::refresh() {
    prune();
    for (auto& p : playing_) {
        VoiceParams v = params_;
        // Scaled afresh from the source's volume each time, so repeated updates do not compound:
        // volume 0.8 with a one-shot scale of 0.5 gives 0.4 on every refresh.
        v.volume *= p.volumeScale;
        if (p.oneShot) v.loop = false;
        mixer_->update(p.voice, v);
    }
}

void AudioSource::setVolume(float volume) { params_.volume = std::max(0.0f, volume); refresh(); }
void AudioSource::setPitch(float pitch) { params_.pitch = std::max(0.0f, pitch); refresh(); }
void AudioSource::setLoop(bool loop) { params_.loop = loop; refresh(); }
void AudioSource::setPriority(int priority) { params_.priority = std::clamp(priority, 0, 256); refresh(); }
void AudioSource::setSpatialBlend(float blend) { params_.spatialBlend = std::clamp(blend, 0.0f, 1.0f); refresh(); }
void AudioSource::setPosition(glm::vec3 position) { params_.position = position; refresh(); }
void AudioSource::setDistanceRange(float minDistance, float maxDistance) {
    params_.minDistance = minDistance;
    params_.maxDistance = maxDistance;
    refresh();
}
// Applies the same limits as the single setters, so a priority of 300 is stored as 256. The
// distances, position, loop flag and bus are taken as given.
void AudioSource::setParams(const VoiceParams& params) {
    params_ = params;
    params_.volume = std::max(0.0f, params.volume);
    params_.pitch = std::max(0.0f, params.pitch);
    params_.priority = std::clamp(params.priority, 0, 256);
    params_.spatialBlend = std::clamp(params.spatialBlend, 0.0f, 1.0f);
    params_.drive = std::clamp(params.drive, 0.0f, 1.0f);
    refresh();
}
void AudioSource::setBus(SoundBus bus) { params_.bus = bus; refresh(); }
void AudioSource::setDrive(float drive) { params_.drive = std::clamp(drive, 0.0f, 1.0f); refresh(); }

}  // namespace furrow
