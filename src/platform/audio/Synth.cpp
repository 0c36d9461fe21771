/*
 * Computes mono clips sample by sample from descriptions of tones and engines. A sequence lets
 * append write each tone straight onto the end of the clip, while layers render each tone into a
 * scratch buffer and add it at its start time. The engine loop has its own sample loop, then
 * shares blendTail with makeSeamless to run its end into its start. Noise comes from a seeded
 * xorshift generator held in local variables, so the same input gives the same samples and nothing
 * carries over between calls.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace furrow::synth {

// Attack, decay and sustain are chosen by the time since the start; the release then scales that
// level by the time left, so it also works when it overlaps the attack of a short tone. With
// length 0.2, sustain 1 and release 0.02, t = 0.19 gives 0.01 / 0.02 = 0.5.
float Envelope::at(float t, float length) const {
    if (t < 0.0f || t >= length) return 0.0f;
    float level = 1.0f;
    if (attack > 0.0f && t < attack) level = t / attack;
    else if (decay > 0.0f && t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else level = sustain;
    float untilEnd = length - t;
    if (release > 0.0f && untilEnd < release) level *= untilEnd / release;
    return std::clamp(level, 0.0f, 1.0f);
}

namespace {

// One-pole filter coefficient for a cut-off.
float onePole(float hz, int rate) { return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / float(rate)); }

// Leaves what is already in `out` and adds the tone behind it, which is how renderSequence chains
// tones. Phase, filters and noise start afresh for each tone.
void append(const Tone& tone, int rate, std::vector<float>& out) {
    const auto n = std::size_t(std::max(0.0f, tone.seconds) * rate);
    // A coefficient of 1 makes the low-pass copy its input, so the loop can run it even when the
    // filter is off.
    const float lp = tone.lowpass > 0.0f ? onePole(tone.lowpass, rate) : 1.0f;
    const float hp = tone.highpass > 0.0f ? onePole(tone.highpass, rate) : 0.0f;
    float lowState = 0.0f, highState = 0.0f;
    const float f0 = std::max(tone.frequency, 0.0f);
    const float f1 = tone.endFrequency > 0.0f ? tone.endFrequency : f0;
    // Xorshift never leaves zero once its state is zero, so seed 0 is replaced by 1.
    std::uint32_t noise = tone.seed ? tone.seed : 1;
    double phase = 0.0;  // cycles, kept in [0, 1)
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        float t = float(i) / rate;
        float u = n > 1 ? float(i) / float(n - 1) : 0.0f;
        // Equal steps in time multiply the frequency by equal ratios: from 440 to 880 Hz the
        // middle lies at 440 * 2^0.5, about 622 Hz. The ratio needs a start above zero, otherwise
        // f0 is held.
        float f = (f0 > 0.0f && f1 > 0.0f) ? f0 * std::pow(f1 / f0, u) : f0;
        float x = 0.0f;
        switch (tone.wave) {
            case Wave::Sine: x = float(std::sin(2.0 * std::numbers::pi * phase)); break;
            case Wave::Square: x = phase < 0.5 ? 1.0f : -1.0f; break;
            case Wave::Saw: x = float(2.0 * phase - 1.0); break;
            case Wave::Triangle: x = float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); break;
            case Wave::Noise:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                x = float(noise) / 2147483648.0f - 1.0f;
                break;
        }
        lowState += lp * (x - lowState);
        x = lowState;
        if (hp > 0.0f) {
            // The high-pass is the signal minus its own low-passed copy.
            highState += hp * (x - highState);
            x -= highState;
        }
        float wobble = 1.0f;
        if (tone.tremoloRate > 0.0f)
            wobble = 1.0f - std::clamp(tone.tremoloDepth, 0.0f, 1.0f) * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * tone.tremoloRate * t));
        out.push_back(x * tone.amplitude * wobble * tone.envelope.at(t, tone.seconds));
        // Phase is summed step by step instead of taken from f * t, so a glide bends the pitch
        // without a jump in the waveform.
        phase += double(f) / rate;
        phase -= std::floor(phase);
    }
}

}  // namespace

ClipPtr renderSequence(const std::vector<Tone>& tones, const std::string& name, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = 1;
    for (const Tone& t : tones) append(t, clip->sampleRate, clip->samples);
    return clip;
}

ClipPtr renderLayers(const std::vector<Tone>& tones, const std::string& name, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = 1;
    std::vector<float> one;
    double cursor = 0.0;
    for (const Tone& t : tones) {
        // The cursor is the end of the tone before this one in the list, not the latest end so
        // far: after a tone at 2 s lasting 1 s, the next one without a start begins at 3 s even if
        // an earlier tone rings longer.
        const double start = t.at >= 0.0f ? t.at : cursor;
        one.clear();
        append(t, clip->sampleRate, one);
        const auto first = std::size_t(start * clip->sampleRate);
        // Grows only when this tone ends past the current end; the zeros keep gaps silent and give
        // the sum below its base.
        if (clip->samples.size() < first + one.size()) clip->samples.resize(first + one.size(), 0.0f);
        for (std::size_t i = 0; i < one.size(); ++i) clip->samples[first + i] += one[i];
        cursor = start + std::max(0.0f, t.seconds);
    }
    // Clamped once all tones are in, because clipping a partial sum would spoil it when a later
    // tone cancels the peak.
    for (float& x : clip->samples) x = std::clamp(x, -1.0f, 1.0f);
    return clip;
}

namespace {
// Shortens the clip by `fade` frames. With 1000 frames and a fade of 100, the new frame 0 is
// almost the old frame 900, which used to follow frame 899, now the last one; that continuity
// hides the loop point.
void blendTail(AudioClip& clip, std::size_t fade) {
    const std::size_t ch = std::size_t(std::max(1, clip.channels));
    const std::size_t frames = clip.frames();
    // At most half the clip, so the head being overwritten never reaches the tail still to be
    // read.
    fade = std::min(fade, frames / 2);
    if (fade == 0) return;
    const std::size_t keep = frames - fade;
    // Equal-power blend: the tail fades out over the head fading in.
    for (std::size_t i = 0; i < fade; ++i) {
        const float u = (float(i) + 0.5f) / float(fade);
        const float in = std::sin(0.5f * std::numbers::pi_v<float> * u);
        const float out = std::cos(0.5f * std::numbers::pi_v<float> * u);
        for (std::size_t c = 0; c < ch; ++c)
            clip.samples[i * ch + c] = clip.samples[i * ch + c] * in + clip.samples[(keep + i) * ch + c] * out;
    }
    clip.samples.resize(keep * ch);
}
}  // namespace

void makeSeamless(AudioClip& clip, float seconds) {
    blendTail(clip, std::size_t(std::max(0.0f, seconds) * clip.sampleRate));
}

ClipPtr renderEngine(const EngineVoice& e, const std::string& name, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = 1;
    const float f = std::clamp(e.frequency, 1.0f, float(clip->sampleRate) / 8.0f);
    // Rounding to whole pulses takes precedence over the requested length: 30 Hz for 1.01 s gives
    // 30 pulses, which is 22050 frames at a rate of 22050.
    const int pulses = std::max(1, int(std::lround(f * std::max(0.05f, e.seconds))));
    // The loop holds exactly `pulses` pulses; a tenth more is rendered and blended into
    // the start, so the noise closes the loop as smoothly as the tone does.
    const std::size_t loop = std::size_t(std::max(2L, std::lround(double(pulses) * clip->sampleRate / f)));
    const std::size_t fade = loop / 10;
    const std::size_t n = loop + fade;
    clip->samples.resize(n);
    std::uint32_t rng = e.seed ? e.seed : 1;
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return float(rng) / 4294967296.0f;  // 0..1
    };
    float weightSum = 0.0f;
    for (float h : e.harmonics) weightSum += std::abs(h);
    // With no harmonics, or all of them zero, x stays 0 and dividing by 1 avoids 0 / 0.
    if (weightSum <= 0.0f) weightSum = 1.0f;
    const float lp = onePole(f * 6.0f, clip->sampleRate);
    float noiseState = 0.0f;
    float level = 1.0f;
    int pulse = -1;
    for (std::size_t i = 0; i < n; ++i) {
        // Taken from i rather than summed, so it reaches `pulses` at i = loop and the extra tail
        // has the same phase as the head it is blended into.
        const double phaseAll = double(i) * pulses / double(loop);  // pulses so far
        const int p = int(phaseAll);
        if (p != pulse) {
            pulse = p;
            // Drawn once per pulse so that the whole pulse shares a level: roughness 0.2 gives 0.8
            // to 1. The noise below draws from the same generator, so changing the order of the
            // draws changes the sound for a seed.
            level = 1.0f - std::clamp(e.roughness, 0.0f, 1.0f) * next();
        }
        const double phase = phaseAll - p;
        float x = 0.0f;
        for (std::size_t k = 0; k < e.harmonics.size(); ++k)
            x += e.harmonics[k] * float(std::sin(2.0 * std::numbers::pi * double(k + 1) * phase));
        x /= weightSum;
        noiseState += lp * ((next() * 2.0f - 1.0f) - noiseState);
        // Each pulse decays a little, as a cylinder's bang does.
        const float bang = 0.75f + 0.25f * float(std::exp(-4.0 * phase));
        const float noise = std::clamp(e.noise, 0.0f, 1.0f);
        clip->samples[i] = std::clamp(e.amplitude * level * bang * ((1.0f - noise) * x + noise * 3.0f * noiseState), -1.0f, 1.0f);
    }
    // Cuts the n rendered frames back to `loop`.
    blendTail(*clip, fade);
    return clip;
}

ClipPtr render(const Tone& tone, const std::string& name, int sampleRate) {
    return renderSequence({tone}, name, sampleRate);
}

}  // namespace furrow::synth
