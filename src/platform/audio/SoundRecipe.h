#pragma once
// Sound recipes: a few lines of JSON that the engine turns into a clip when the file
// loads, so generated sounds ship as text instead of samples. The "synth" member says
// which kind:
//
//   {"synth": "tones", "rate": 22050, "loop": false, "seam": 0.05, "volume": 1,
//    "tones": [{"wave": "sine|square|saw|triangle|noise", "frequency": Hz,
//               "endFrequency": Hz, "seconds": s, "amplitude": 0..1, "attack": s,
//               "decay": s, "sustain": 0..1, "release": s, "lowpass": Hz,
//               "highpass": Hz, "tremolo": Hz, "tremoloDepth": 0..1, "seed": n,
//               "at": s}, ...]}
//     tones placed one after another, or at "at" seconds, overlapping ones summed;
//     "loop": true blends the last "seam" seconds into the start.
//   {"synth": "engine", "frequency": Hz, "harmonics": [w1, w2, ...], "roughness": 0..1,
//    "noise": 0..1, "seconds": s, "amplitude": 0..1, "seed": n, "rate": 22050}
//     an engine's running loop at pitch 1 (see synth::EngineVoice).
//   {"synth": "music", "seed": n, "tempo": bpm, "root": midi note, "scale":
//    "major|minor", "bars": n, "style": "calm|drive", "volume": 0..1}
//     a generated track, computed while it plays (a few minutes cost no memory); it
//     loops by itself after "bars" bars, its notes ringing on across the loop point.
//
// Any kind may carry "caption": "[plough working]", the text shown as a subtitle when
// the sound starts (AudioSystem::captions).
// A malformed recipe names the member at fault.
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace furrow::synth {

// Null with the reason in `error` when the recipe is malformed.
ClipPtr clipFromRecipe(std::string_view json, const std::string& name, std::string& error);

struct MusicPlan {
    std::uint32_t seed = 1;
    float tempo = 96.0f;   // beats a minute, 4 beats a bar
    int root = 55;         // MIDI note of the key's tonic
    bool minor = false;
    int bars = 64;
    bool drive = false;    // a beat for driving; calm otherwise
    float volume = 0.5f;
};
// The track as a streamed clip; its length is the loop's.
ClipPtr music(const MusicPlan& plan, const std::string& name);

}  // namespace furrow::synth
