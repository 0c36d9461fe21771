#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace furrow::synth {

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

void append(const Tone& tone, int rate, std::vector<float>& out) {
    const auto n = std::size_t(std::max(0.0f, tone.seconds) * rate);
    const float f0 = std::max(tone.frequency, 0.0f);
    const float f1 = tone.endFrequency > 0.0f ? tone.endFrequency : f0;
    std::uint32_t noise = tone.seed ? tone.seed : 1;
    double phase = 0.0;  // cycles, kept in [0, 1)
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        float t = float(i) / rate;
        float u = n > 1 ? float(i) / float(n - 1) : 0.0f;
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
        out.push_back(x * tone.amplitude * tone.envelope.at(t, tone.seconds));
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

ClipPtr render(const Tone& tone, const std::string& name, int sampleRate) {
    return renderSequence({tone}, name, sampleRate);
}

}  // namespace furrow::synth
