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
};

// Renders one tone into a mono clip.
ClipPtr render(const Tone& tone, const std::string& name, int sampleRate = 44100);
// Renders tones one after another into one mono clip, each with its own settings.
ClipPtr renderSequence(const std::vector<Tone>& tones, const std::string& name, int sampleRate = 44100);

}  // namespace furrow::synth
