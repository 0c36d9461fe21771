#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

// Counts every allocation, so a mixed block that allocates shows in "allocs_per_block".
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

namespace {

// 64 positional sources around a moving listener, as a busy level has them: engines
// (looped, pitch changing every frame), working loops, one-shots, and a streamed music
// track on top. One iteration is one 60 Hz frame: the game's updates of every source,
// then mixing that frame's output.
void BM_Mix64PositionalSources(benchmark::State& state) {
    Mixer mixer(MixerConfig{48000, 80});
    SilentOutput out(mixer);
    synth::EngineVoice e;
    ClipPtr engine = synth::renderEngine(e, "engine");
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.seconds = 2.0f;
    noise.lowpass = 600.0f;
    ClipPtr loop = synth::render(noise, "loop", 22050);
    std::vector<VoiceHandle> voices;
    std::vector<VoiceParams> params;
    for (int i = 0; i < 64; ++i) {
        VoiceParams p;
        p.loop = true;
        p.spatialBlend = 1.0f;
        p.minDistance = 5.0f;
        p.maxDistance = 120.0f;
        p.position = {float(i % 8) * 12.0f - 42.0f, 0.0f, float(i / 8) * 12.0f - 42.0f};
        p.pitch = 0.8f + 0.02f * float(i);
        params.push_back(p);
        voices.push_back(mixer.play(i % 2 ? engine : loop, p));
    }
    mixer.play(synth::music({}, "music"), VoiceParams{.bus = SoundBus::Music});
    const double frameSeconds = 1.0 / 60.0;
    out.advance(frameSeconds);
    const std::uint64_t allocsBefore = gAllocations.load();
    std::uint64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const float t = float(frames++) * float(frameSeconds);
        mixer.setListenerPosition({std::sin(t) * 20.0f, 1.5f, std::cos(t) * 20.0f});
        mixer.setListenerOrientation({std::cos(t), 0.0f, -std::sin(t)}, {0, 1, 0});
        for (std::size_t i = 0; i < voices.size(); ++i) {
            params[i].pitch = 1.0f + 0.5f * std::sin(t + float(i));
            mixer.update(voices[i], params[i]);
        }
        out.advance(frameSeconds);
        benchmark::DoNotOptimize(out.lastBlock().data());
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const std::uint64_t allocs = gAllocations.load() - allocsBefore;
    if (mixer.playingCount() != 65) state.SkipWithError("voices ended");
    // Goal: at most 5, and no allocation per mixed block.
    state.counters["core_percent"] = 100.0 * spent.count() / (double(state.iterations()) * frameSeconds);
    state.counters["allocs_per_block"] = double(allocs) / double(std::max<std::uint64_t>(1, state.iterations()));
}

}  // namespace

BENCHMARK(BM_Mix64PositionalSources)->Unit(benchmark::kMicrosecond)->UseRealTime();
