#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace furrow {

Mixer::Mixer(MixerConfig config) : config_(config) {
    config_.sampleRate = std::max(1, config_.sampleRate);
    config_.maxVoices = std::max(1, config_.maxVoices);
    voices_.resize(std::size_t(config_.maxVoices));
}

Mixer::Voice* Mixer::find(VoiceHandle h) {
    if (!h.valid() || h.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[h.slot];
    return v.active && v.generation == h.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceHandle h) const { return const_cast<Mixer*>(this)->find(h); }

VoiceHandle Mixer::play(ClipPtr clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0) return {};
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    for (auto& v : voices_) {
        if (!v.active) { slot = &v; break; }
    }
    if (!slot) {
        Voice* victim = &voices_.front();
        for (auto& v : voices_) {
            bool lessImportant = v.params.priority > victim->params.priority;
            bool olderEqual = v.params.priority == victim->params.priority && v.startOrder < victim->startOrder;
            if (lessImportant || olderEqual) victim = &v;
        }
        if (victim->params.priority < params.priority) return {};
        slot = victim;
    }
    slot->clip = std::move(clip);
    slot->params = params;
    slot->params.pitch = std::max(0.0f, params.pitch);
    slot->position = 0.0;
    slot->generation = slot->generation + 1 == 0 ? 1 : slot->generation + 1;
    slot->startOrder = nextOrder_++;
    slot->active = true;
    return {std::uint32_t(slot - voices_.data()), slot->generation};
}

VoiceHandle Mixer::playAtPoint(ClipPtr clip, glm::vec3 position, float volume) {
    VoiceParams p;
    p.volume = volume;
    p.spatialBlend = 1.0f;
    p.position = position;
    return play(std::move(clip), p);
}

bool Mixer::update(VoiceHandle h, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    Voice* v = find(h);
    if (!v) return false;
    v->params = params;
    v->params.pitch = std::max(0.0f, params.pitch);
    return true;
}

void Mixer::stop(VoiceHandle h) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(h)) {
        v->active = false;
        v->clip.reset();
    }
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        v.active = false;
        v.clip.reset();
    }
}

bool Mixer::isPlaying(VoiceHandle h) const {
    std::lock_guard lock(mutex_);
    return find(h) != nullptr;
}

double Mixer::clipTime(VoiceHandle h) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(h);
    return v ? v->position / v->clip->sampleRate : 0.0;
}

std::size_t Mixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::setListenerPosition(glm::vec3 position) {
    std::lock_guard lock(mutex_);
    listenerPosition_ = position;
}

glm::vec3 Mixer::listenerPosition() const {
    std::lock_guard lock(mutex_);
    return listenerPosition_;
}

void Mixer::setListenerVolume(float volume) {
    std::lock_guard lock(mutex_);
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::listenerVolume() const {
    std::lock_guard lock(mutex_);
    return listenerVolume_;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

// Inverse-distance rolloff from minDistance, faded linearly to silence at maxDistance
// so the gain has no step there.
float Mixer::gainOf(const Voice& v) const {
    const VoiceParams& p = v.params;
    float gain = p.volume * listenerVolume_;
    float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f) {
        float minD = std::max(p.minDistance, 1e-4f);
        float maxD = std::max(p.maxDistance, minD);
        float d = glm::distance(p.position, listenerPosition_);
        float atten = 1.0f;
        if (d >= maxD) atten = 0.0f;
        else if (d > minD) atten = (minD / d) * ((maxD - d) / (maxD - minD));
        gain *= (1.0f - blend) + blend * atten;
    }
    return gain;
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    for (auto& v : voices_) {
        if (!v.active) continue;
        const AudioClip& clip = *v.clip;
        const float* s = clip.samples.data();
        const std::size_t n = clip.frames();
        const double len = double(n);
        const double step = double(v.params.pitch) * clip.sampleRate / config_.sampleRate;
        const float gain = gainOf(v);
        const bool stereo = clip.channels == 2;
        double pos = v.position;
        for (std::size_t i = 0; i < frames; ++i) {
            std::size_t i0 = std::size_t(pos);
            float frac = float(pos - double(i0));
            std::size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
            if (stereo) {
                float l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * frac;
                float r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * frac;
                out[2 * i] += l * gain;
                out[2 * i + 1] += r * gain;
            } else {
                float m = (s[i0] + (s[i1] - s[i0]) * frac) * gain;
                out[2 * i] += m;
                out[2 * i + 1] += m;
            }
            pos += step;
            if (pos >= len) {
                if (!v.params.loop) {
                    v.active = false;
                    break;
                }
                pos = std::fmod(pos, len);
            }
        }
        v.position = pos;
        if (!v.active) v.clip.reset();
    }
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace furrow
