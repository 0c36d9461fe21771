#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"

namespace furrow {
namespace {

namespace fs = std::filesystem;

// A clip holding a constant level, so a mixed frame reads back as its gain.
ClipPtr flatClip(double seconds, int rate = 48000, float level = 0.5f) {
    auto c = std::make_shared<AudioClip>();
    c->name = "flat";
    c->sampleRate = rate;
    c->channels = 1;
    c->samples.assign(std::size_t(seconds * rate), level);
    return c;
}

class SilentMixing : public ::testing::Test {
protected:
    void SetUp() override { log::setEchoToStderr(false); }
    Mixer mixer{MixerConfig{48000, 32}};
    SilentOutput out{mixer};
};

struct TimingCase {
    double clipSeconds;
    int clipRate;
    float pitch;
    double expectedSeconds;
};

class VoiceTiming : public SilentMixing, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(VoiceTiming, PlaysForClipLengthOverPitch) {
    const auto& c = GetParam();
    VoiceParams p;
    p.pitch = c.pitch;
    VoiceHandle v = mixer.play(flatClip(c.clipSeconds, c.clipRate), p);
    ASSERT_TRUE(v.valid());
    out.advance(c.expectedSeconds * 0.98);
    EXPECT_TRUE(mixer.isPlaying(v)) << "ended early";
    out.advance(c.expectedSeconds * 0.04);
    EXPECT_FALSE(mixer.isPlaying(v)) << "still playing past its end";
}

INSTANTIATE_TEST_SUITE_P(Pitches, VoiceTiming,
                         ::testing::Values(TimingCase{1.0, 48000, 1.0f, 1.0}, TimingCase{1.0, 48000, 2.0f, 0.5},
                                           TimingCase{1.0, 48000, 0.5f, 2.0},
                                           TimingCase{2.5, 22050, 1.0f, 2.5},  // clip rate differs from output
                                           TimingCase{0.3, 44100, 1.5f, 0.2}));

TEST_F(SilentMixing, ZeroPitchHoldsAVoiceSilentButPlaying) {
    VoiceParams p;
    p.pitch = 0.0f;
    VoiceHandle v = mixer.play(flatClip(0.1), p);
    out.advance(5.0);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.clipTime(v), 0.0);
}

TEST_F(SilentMixing, OneShotsOverlapOnOneSource) {
    AudioSource source(mixer);
    source.setClip(flatClip(1.0));
    source.play();
    out.advance(0.2);
    source.playOneShot(flatClip(0.5));
    out.advance(0.2);
    source.playOneShot(flatClip(1.0));  // does not cut the first one-shot or the own clip
    EXPECT_EQ(mixer.playingCount(), 3u);

    out.advance(0.65);  // t = 1.05: own clip (0 .. 1) and first one-shot (0.2 .. 0.7) are over
    EXPECT_EQ(mixer.playingCount(), 1u);
    EXPECT_TRUE(source.isPlaying());
    out.advance(0.4);  // t = 1.45: the second one-shot (0.4 .. 1.4) is over too
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentMixing, SourcePitchChangeRetimesPlayingSounds) {
    AudioSource source(mixer);
    source.playOneShot(flatClip(1.0));
    out.advance(0.5);
    source.setPitch(0.5f);  // the remaining half second now lasts a second
    out.advance(0.9);
    EXPECT_TRUE(source.isPlaying());
    out.advance(0.2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentMixing, LoopKeepsPlayingUntilStopped) {
    AudioSource source(mixer);
    source.setClip(flatClip(0.2));
    source.setLoop(true);
    source.play();
    out.advance(5.03);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST(MixerPriority, FullMixerStealsTheLeastImportantVoice) {
    Mixer mixer(MixerConfig{48000, 2});
    auto clip = flatClip(1.0);
    auto withPriority = [](int pr) { VoiceParams p; p.priority = pr; return p; };
    VoiceHandle music = mixer.play(clip, withPriority(100));
    VoiceHandle chatter = mixer.play(clip, withPriority(200));

    EXPECT_FALSE(mixer.play(clip, withPriority(250)).valid()) << "a less important voice must lose";
    EXPECT_TRUE(mixer.isPlaying(chatter));

    VoiceHandle effect = mixer.play(clip, withPriority(128));
    EXPECT_TRUE(effect.valid());
    EXPECT_FALSE(mixer.isPlaying(chatter));
    EXPECT_TRUE(mixer.isPlaying(music));

    // Equals: the oldest of the least important gives way.
    VoiceHandle second = mixer.play(clip, withPriority(128));
    EXPECT_TRUE(second.valid());
    EXPECT_FALSE(mixer.isPlaying(effect));
    EXPECT_TRUE(mixer.isPlaying(music));
}

struct GainCase {
    const char* what;
    float volume;
    float listenerVolume;
    float blend;
    float distance;  // from the listener, minDistance 1, maxDistance 100
    float expectedGain;
};

class MixedGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixedGain, FrameReadsVolumeTimesAttenuation) {
    const auto& c = GetParam();
    Mixer mixer;
    mixer.setListenerVolume(c.listenerVolume);
    mixer.setListenerPosition({10.0f, 0.0f, 0.0f});
    VoiceParams p;
    p.volume = c.volume;
    p.spatialBlend = c.blend;
    p.minDistance = 1.0f;
    p.maxDistance = 100.0f;
    p.position = {10.0f, 0.0f, c.distance};
    mixer.play(flatClip(1.0, 48000, 1.0f), p);
    float frame[2 * 64];
    mixer.mix(frame, 64);
    EXPECT_NEAR(frame[0], c.expectedGain, 1e-3f) << c.what;
    EXPECT_NEAR(frame[1], c.expectedGain, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixedGain,
    ::testing::Values(GainCase{"plain", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f}, GainCase{"half volume", 0.5f, 1.0f, 0.0f, 0.0f, 0.5f},
                      GainCase{"listener muted", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                      GainCase{"2D ignores distance", 1.0f, 1.0f, 0.0f, 80.0f, 1.0f},
                      GainCase{"3D inside min distance", 1.0f, 1.0f, 1.0f, 0.5f, 1.0f},
                      GainCase{"3D at 2x min", 1.0f, 1.0f, 1.0f, 2.0f, 0.5f * 98.0f / 99.0f},
                      GainCase{"3D past max", 1.0f, 1.0f, 1.0f, 150.0f, 0.0f},
                      GainCase{"half blend past max", 1.0f, 1.0f, 0.5f, 150.0f, 0.5f}));

TEST_F(SilentMixing, PauseSilencesAndFreezesVoices) {
    VoiceHandle v = mixer.play(flatClip(0.5), {});
    mixer.setPaused(true);
    out.advance(2.0);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.clipTime(v), 0.0);
    EXPECT_EQ(out.lastBlock()[0], 0.0f);
    mixer.setPaused(false);
    out.advance(0.51);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST_F(SilentMixing, PointVoiceIsFully3DAndFreesItsSlot) {
    mixer.setListenerPosition({0, 0, 0});
    VoiceHandle v = mixer.playAtPoint(flatClip(0.25, 48000, 1.0f), {0, 0, 1000}, 1.0f);
    out.advance(0.01);
    EXPECT_EQ(out.lastBlock()[0], 0.0f) << "out of range, so silent";
    out.advance(0.25);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.playingCount(), 0u);
}

// ---- loading ----

void writeWav16(const fs::path& file, int rate, int channels, std::size_t frames) {
    std::ofstream o(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t data = std::uint32_t(frames * channels * 2);
    o.write("RIFF", 4); u32(36 + data); o.write("WAVE", 4);
    o.write("fmt ", 4); u32(16); u16(1); u16(std::uint16_t(channels)); u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * 2)); u16(std::uint16_t(channels * 2)); u16(16);
    o.write("data", 4); u32(data);
    for (std::size_t i = 0; i < frames * channels; ++i) u16(std::uint16_t(std::int16_t(i % 2 ? 8000 : -8000)));
}

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        dir = fs::temp_directory_path() / ("furrow-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ClipFiles, DecodesWavAndOggWithTheirLengths) {
    writeWav16(dir / "click.wav", 22050, 2, 11025);
    ClipPtr wav = loadClip(dir / "click.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 22050);
    EXPECT_NEAR(wav->length(), 0.5, 1e-6);
    EXPECT_NEAR(wav->samples[0], -8000.0f / 32768.0f, 1e-4f);

    ClipPtr ogg = loadClip(fs::path(FURROW_SOURCE_DIR) / "tests/platform/audio/data/tone-half-second.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->channels, 1);
    EXPECT_NEAR(ogg->length(), 0.5, 0.01);
    EXPECT_EQ(log::count(log::Level::Error), 0u);
}

TEST_F(ClipFiles, BadFilesLogTheirNameAndLoadNothing) {
    struct Bad { const char* file; std::string bytes; };
    const Bad cases[] = {
        {"missing.wav", ""},  // not written
        {"empty.wav", "\x01"},
        {"truncated.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"garbage.ogg", "OggS this is not a vorbis stream at all"},
        {"text.ogg", "hello"},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.file) != "missing.wav") {
            std::ofstream(dir / c.file, std::ios::binary) << (c.bytes == "\x01" ? std::string() : c.bytes);
        }
        log::clearCapture();
        EXPECT_EQ(loadClip(dir / c.file), nullptr) << c.file;
        EXPECT_TRUE(log::contains(log::Level::Error, c.file)) << c.file;
    }
}

TEST(AudioDevice, UnavailableDeviceFallsBackToSilentWithOneWarning) {
    log::setEchoToStderr(false);
    log::clearCapture();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    auto out = openAudioOutput(mixer, /*headless=*/false);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->isDevice());
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "audio device"));
}

TEST(Synth, ToneHasItsLengthAndStaysWithinItsEnvelope) {
    synth::Tone t;
    t.wave = synth::Wave::Square;
    t.seconds = 0.25f;
    t.amplitude = 0.4f;
    t.endFrequency = 880.0f;
    ClipPtr c = synth::render(t, "beep", 8000);
    ASSERT_EQ(c->frames(), 2000u);
    float peak = 0.0f;
    for (float s : c->samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.4f, 1e-3f);
    EXPECT_EQ(c->samples.front(), 0.0f) << "attack starts from silence";
    EXPECT_LT(std::abs(c->samples.back()), 0.01f) << "release ends in silence";

    synth::Tone n;
    n.wave = synth::Wave::Noise;
    EXPECT_EQ(synth::render(n, "a")->samples, synth::render(n, "b")->samples) << "noise is seeded";
    EXPECT_NEAR(synth::renderSequence({t, n}, "two", 8000)->length(), 0.45, 1e-3);
}

}  // namespace
}  // namespace furrow
