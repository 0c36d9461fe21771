#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace {

using namespace furrow;

// 32 sources, looped so none ends mid-run: a mix of 2D music-like voices and 3D
// effects at varied pitches and clip rates, so resampling and attenuation both cost.
// One iteration mixes one 60 Hz frame of output; "core_percent" is the share of one
// core that keeping up in real time takes (mix time / audio time).
void BM_Mix32Sources(benchmark::State& state) {
    Mixer mixer(MixerConfig{48000, 32});
    SilentOutput out(mixer);
    synth::Tone tone;
    tone.seconds = 2.0f;
    ClipPtr mono = synth::render(tone, "tone", 44100);
    auto stereo = std::make_shared<AudioClip>(*synth::render(tone, "tone", 48000));
    stereo->channels = 2;
    stereo->samples.resize(stereo->samples.size() / 2 * 2);
    for (int i = 0; i < 32; ++i) {
        VoiceParams p;
        p.loop = true;
        p.pitch = 0.5f + 0.05f * float(i);
        p.spatialBlend = i % 2 ? 1.0f : 0.0f;
        p.position = {float(i), 0.0f, 3.0f};
        mixer.play(i % 4 == 0 ? ClipPtr(stereo) : mono, p);
    }
    const double frameSeconds = 1.0 / 60.0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        out.advance(frameSeconds);
        benchmark::DoNotOptimize(out.lastBlock().data());
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (mixer.playingCount() != 32) state.SkipWithError("voices ended");
    // Goal: at most 5.
    state.counters["core_percent"] = 100.0 * spent.count() / (double(state.iterations()) * frameSeconds);
}

}  // namespace

BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMicrosecond)->UseRealTime();
