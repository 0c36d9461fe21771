#pragma once
// Generated sounds: simple waveforms shaped by an envelope, rendered into clips, so the
// game can ship sounds without sound files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace furrow::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Times in seconds; sustain is a level 0..1. Release is taken from the end of the
// sound, so the total length stays the tone's length.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
    float at(float t, float length) const;
};

struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;     // Hz at the start
    float endFrequency = 0.0f;    // Hz at the end, glided exponentially; 0: no glide
    float seconds = 0.2f;
    float amplitude = 0.5f;       // peak, 0..1
    Envelope envelope;
    std::uint32_t seed = 1;       // noise is reproducible for a seed
    float lowpass = 0.0f;         // Hz, one-pole; 0: off
    float highpass = 0.0f;        // Hz, one-pole; 0: off
    float tremoloRate = 0.0f;     // Hz of an amplitude wobble; 0: off
    float tremoloDepth = 0.0f;    // 0..1
    float at = -1.0f;             // start in seconds within a layered clip; < 0: after the previous tone
};

// Renders one tone into a mono clip.
ClipPtr render(const Tone& tone, const std::string& name, int sampleRate = 44100);
// Renders tones one after another into one mono clip, each with its own settings.
ClipPtr renderSequence(const std::vector<Tone>& tones, const std::string& name, int sampleRate = 44100);
// Renders tones into one mono clip, each starting at its `at` (or after the previous
// one), overlapping tones summed.
ClipPtr renderLayers(const std::vector<Tone>& tones, const std::string& name, int sampleRate = 44100);

// Makes a clip loop without a click: the last `seconds` are blended into the start
// and cut off, so the end runs on into the beginning.
void makeSeamless(AudioClip& clip, float seconds);

// An engine's running sound at pitch 1: `frequency` firing pulses a second, each a
// sum of harmonics (weights in `harmonics`, the first the fundamental) whose level
// jitters per pulse by `roughness`, plus low noise. A whole number of pulses fills
// the clip, so it loops cleanly.
struct EngineVoice {
    float frequency = 30.0f;
    std::vector<float> harmonics{1.0f, 0.5f, 0.3f};
    float roughness = 0.2f;   // 0..1
    float noise = 0.1f;       // 0..1 of the level
    float seconds = 1.0f;
    float amplitude = 0.5f;
    std::uint32_t seed = 7;
};
ClipPtr renderEngine(const EngineVoice& engine, const std::string& name, int sampleRate = 22050);

}  // namespace furrow::synth
