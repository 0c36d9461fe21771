/*
 * Turns playing clips into one stereo stream while the game changes them from another thread.
 * Calls from the game write voice slots and shared gains under one mutex; mix() holds the same
 * mutex while it renders, so a change lands between two mix() calls. play() fills a slot and
 * returns its index and generation, which find() later turns back into the slot or null. mix()
 * works in chunks: it advances a voice's fade, gets target gains from gainsOf(), has mixVoice()
 * add the samples, and ends the voice once its data or fade runs out.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace furrow {

namespace {
// Share of the gain the far channel keeps for a source straight to one side.
constexpr float kFarChannel = 0.2f;
}

// The floors of 1 keep later divisions by the rate valid and guarantee that play() has a front
// voice to compare. Both vectors get their final size here, so slot indices stay good and mix()
// needs no memory.
Mixer::Mixer(MixerConfig config) : config_(config) {
    config_.sampleRate = std::max(1, config_.sampleRate);
    config_.maxVoices = std::max(1, config_.maxVoices);
    voices_.resize(std::size_t(config_.maxVoices));
    scratch_.resize(kChunk);
}

// Takes no lock itself, so callers must already hold mutex_. A handle {3, 5} stops matching once
// slot 3 is reused with generation 6.
Mixer::Voice* Mixer::find(VoiceHandle h) {
    if (!h.valid() || h.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[h.slot];
    return v.active && v.generation == h.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceHandle h) const { return const_cast<Mixer*>(this)->find(h); }

// The generation stays as it is: the cleared active flag already makes old handles stale, and
// play() raises the number on reuse.
void Mixer::end(Voice& v) {
    v.active = false;
    v.clip.reset();
    v.stream.reset();
}

VoiceHandle Mixer::play(ClipPtr clip, const VoiceParams& params, float fadeInSeconds) {
    if (!clip || !clip->playable()) return {};
    // Made outside the lock: it allocates, and the mixing thread must not wait on that.
    std::unique_ptr<SoundStream> stream = clip->makeStream ? clip->makeStream() : nullptr;
    // A streamed clip without its stream is refused, since mixVoice() would otherwise take the
    // voice for a sampled one.
    if (clip->makeStream && !stream) return {};
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    for (auto& v : voices_) {
        if (!v.active) { slot = &v; break; }
    }
    // With voices of priority 128, 200 (order 9) and 200 (order 7), the victim is the last. A new
    // voice of priority 128 takes its slot, while one of priority 250 is refused because 200 is
    // less than 250.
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
    slot->stream = std::move(stream);
    slot->params = params;
    slot->params.pitch = std::max(0.0f, params.pitch);
    slot->position = 0.0;
    // Zero is reserved for "no voice", so a counter that wraps goes to 1 instead.
    slot->generation = slot->generation + 1 == 0 ? 1 : slot->generation + 1;
    slot->startOrder = nextOrder_++;
    slot->active = true;
    // Makes mixVoice() start at the new gains instead of ramping from those left by the slot's
    // former voice.
    slot->started = false;
    if (fadeInSeconds > 0.0f) {
        slot->fade = 0.0f;
        // Half a second at 48000 Hz gives 1/24000 per frame, about 0.0107 for a chunk of 256.
        slot->fadeStep = 1.0f / (fadeInSeconds * float(config_.sampleRate));
    } else {
        slot->fade = 1.0f;
        slot->fadeStep = 0.0f;
    }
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
    // A negative pitch would move the position below zero, where it can't be used as a sample
    // index.
    v->params.pitch = std::max(0.0f, params.pitch);
    return true;
}

void Mixer::stop(VoiceHandle h) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(h)) end(*v);
}

void Mixer::fadeOut(VoiceHandle h, float seconds) {
    std::lock_guard lock(mutex_);
    Voice* v = find(h);
    if (!v) return;
    if (seconds <= 0.0f) {
        end(*v);
        return;
    }
    // The slope is set for a full fall from 1 to 0, so a voice still at 0.5 of its fade-in is
    // silent after half the time. It also replaces any fade-in still running.
    v->fadeStep = -1.0f / (seconds * float(config_.sampleRate));
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) end(v);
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

void Mixer::setListenerOrientation(glm::vec3 forward, glm::vec3 up) {
    // With up (0,1,0) and forward (0,0,1) this gives (1,0,0). The test below is written as a
    // negation so that a NaN length is turned away too.
    glm::vec3 right = glm::cross(up, forward);
    float len = glm::length(right);
    if (!(len > 1e-6f)) return;
    std::lock_guard lock(mutex_);
    listenerRight_ = right / len;
}

glm::vec3 Mixer::listenerRight() const {
    std::lock_guard lock(mutex_);
    return listenerRight_;
}

void Mixer::setListenerVolume(float volume) {
    std::lock_guard lock(mutex_);
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::listenerVolume() const {
    std::lock_guard lock(mutex_);
    return listenerVolume_;
}

void Mixer::setBusVolume(SoundBus bus, float volume) {
    std::lock_guard lock(mutex_);
    // The mask keeps the index inside the two-element array, and the finite test is needed because
    // std::clamp lets NaN through.
    busVolume_[std::size_t(bus) & 1] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Mixer::busVolume(SoundBus bus) const {
    std::lock_guard lock(mutex_);
    return busVolume_[std::size_t(bus) & 1];
}

void Mixer::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool Mixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

std::uint64_t Mixer::framesMixed() const {
    std::lock_guard lock(mutex_);
    return framesMixed_;
}

// Inverse-distance rolloff from minDistance, faded linearly to silence at maxDistance
// so the gain has no step there; then a balance pan by the side the source is on.
void Mixer::gainsOf(const Voice& v, float& left, float& right) const {
    const VoiceParams& p = v.params;
    float gain = muted_ ? 0.0f : p.volume * listenerVolume_ * busVolume_[std::size_t(p.bus) & 1] * v.fade;
    float pan = 0.0f;
    float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f && gain > 0.0f) {
        // These floors keep the divisions below valid: minD is above zero, and if maxD equals
        // minD, the distance takes either the silent or the full-gain case.
        float minD = std::max(p.minDistance, 1e-4f);
        float maxD = std::max(p.maxDistance, minD);
        glm::vec3 offset = p.position - listenerPosition_;
        float d = glm::length(offset);
        float atten = 1.0f;
        // For distances 1 and 500, a source at 10 gets 0.1 x 490/499, about 0.098. At blend 0.5
        // the gain is then scaled by 0.5 + 0.049, about 0.549.
        if (d >= maxD) atten = 0.0f;
        else if (d > minD) atten = (minD / d) * ((maxD - d) / (maxD - minD));
        gain *= (1.0f - blend) + blend * atten;
        // A source at the listener's own point has no direction, so it stays centred.
        if (d > 1e-4f) pan = blend * std::clamp(glm::dot(offset, listenerRight_) / d, -1.0f, 1.0f);
    }
    // Pan 0.5 leaves the far side 0.6 of the gain, and pan 1 leaves it 0.2.
    const float far = 1.0f - (1.0f - kFarChannel) * std::abs(pan);
    left = gain * (pan > 0.0f ? far : 1.0f);
    right = gain * (pan < 0.0f ? far : 1.0f);
}

bool Mixer::mixVoice(Voice& v, float* out, std::size_t frames, float l1, float r1) {
    // The ramp starts from the gains where the previous chunk ended; a first chunk has none, so it
    // runs flat.
    const float l0 = v.started ? v.left : l1;
    const float r0 = v.started ? v.right : r1;
    v.started = true;
    v.left = l1;
    v.right = r1;
    const float inv = 1.0f / float(frames);
    const float dl = (l1 - l0) * inv, dr = (r1 - r0) * inv;
    if (v.stream) {
        // The stream fills scratch_ with mono samples, so left and right differ only by their
        // gains. The buffer holds one chunk, which is the most mix() asks for.
        bool more = v.stream->render(scratch_.data(), frames, config_.sampleRate, v.params.pitch,
                                     std::clamp(v.params.drive, 0.0f, 1.0f));
        float gl = l0, gr = r0;
        for (std::size_t i = 0; i < frames; ++i) {
            gl += dl;
            gr += dr;
            out[2 * i] += scratch_[i] * gl;
            out[2 * i + 1] += scratch_[i] * gr;
        }
        v.position += double(frames) * v.params.pitch;
        return more;
    }
    const AudioClip& clip = *v.clip;
    const float* s = clip.samples.data();
    const std::size_t n = clip.frames();
    const double len = double(n);
    // A 22050 Hz clip at pitch 1 moves 0.459375 clip frames per output frame at 48000 Hz.
    const double step = double(v.params.pitch) * clip.sampleRate / config_.sampleRate;
    const bool stereo = clip.channels == 2;
    double pos = v.position;
    float gl = l0, gr = r0;
    bool more = true;
    for (std::size_t i = 0; i < frames; ++i) {
        gl += dl;
        gr += dr;
        std::size_t i0 = std::size_t(pos);
        float frac = float(pos - double(i0));
        // The last frame blends into frame 0 when looping; otherwise it blends with itself, which
        // avoids reading past the end.
        std::size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
        if (stereo) {
            float l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * frac;
            float r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * frac;
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
        } else {
            float m = s[i0] + (s[i1] - s[i0]) * frac;
            out[2 * i] += m * gl;
            out[2 * i + 1] += m * gr;
        }
        pos += step;
        if (pos >= len) {
            if (!v.params.loop) {
                more = false;
                break;
            }
            // One step can pass several lengths of a short clip, so a plain subtraction is not
            // enough: 250 in a clip of 100 becomes 50.
            pos = std::fmod(pos, len);
        }
    }
    v.position = pos;
    return more;
}

void Mixer::mix(float* out, std::size_t frames) {
    // Voices add to the buffer, so it must start at zero; this also gives silence on the paused
    // return.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    framesMixed_ += frames;
    if (paused_) return;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        float* chunk = out + 2 * done;
        for (auto& v : voices_) {
            if (!v.active) continue;
            bool fadedOut = false;
            if (v.fadeStep != 0.0f) {
                // The fade moves a whole chunk ahead before the gains are taken, and mixVoice()
                // then ramps towards that level.
                v.fade += v.fadeStep * float(n);
                if (v.fade >= 1.0f) {
                    v.fade = 1.0f;
                    v.fadeStep = 0.0f;
                } else if (v.fade <= 0.0f) {
                    v.fade = 0.0f;
                    fadedOut = true;
                }
            }
            float l = 0.0f, r = 0.0f;
            gainsOf(v, l, r);
            // mixVoice() must come first in this test: a voice that has just faded out still needs
            // its last ramp down to zero.
            if (!mixVoice(v, chunk, n, l, r) || fadedOut) end(v);
        }
        done += n;
    }
    // Clamped after all voices are summed, so two at 0.8 and 0.7 give 1.0, not 1.5.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace furrow
