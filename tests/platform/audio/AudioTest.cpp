/*
 * Checks the sound code without a sound card: clips are built in memory, written to temporary
 * files or rendered from recipes, then played through a mixer whose output the test reads itself.
 * Timing tests advance a silent output by seconds and ask which voices still play; level tests
 * pull blocks of samples straight from the mixer and compare them with expected gains. Mixing is
 * what moves a voice forward, so the order of play, change and advance decides each result. The
 * later parts cover positional sound, bus volumes, clip decoding and synthesised music.
 */
#include <gtest/gtest.h>

#include <cmath>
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
    // The sample count is seconds times rate, so 2.5 s at 22050 Hz gives 55125 samples on a single
    // channel.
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
    // The output is built on the mixer, so the mixer has to be declared first; members are
    // constructed in that order and destroyed in reverse.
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
    // The two steps bracket the end at 98 % and 102 % of the expected length. A voice due at 2 s
    // must play at 1.96 s and be gone at 2.04 s.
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
    // At pitch 0 the clip position does not advance, so the voice never reaches its end and keeps
    // its slot until something stops it.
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
    // Half of the clip is left and runs at half speed, so the sound ends at 1.5 s; the checks fall
    // at 1.4 s and 1.6 s.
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
    // Twenty-five passes of the 0.2 s clip and a little more, so the voice is checked shortly
    // after a wrap.
    out.advance(5.03);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.playingCount(), 0u);
}

// With only two slots every further voice has to displace one or be refused. A higher priority
// number means a less important voice.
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
    // The newcomer ties with the effect at 128, and a tie goes to the newcomer; the music at 100
    // is more important and stays.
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
    // The listener is off the origin and the source is moved along Z only. The distance is then
    // exactly c.distance, and both channels must read the same gain.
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

// At twice the minimum distance the gain is 1/2 times 98/99, about 0.495: the inverse distance
// multiplied by a share that falls to 0 at the maximum of 100. With half blend the flat part still
// adds 0.5 beyond that maximum.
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
    // No clip time may pass during the pause, which is why the whole 0.5 s clip still has to play
    // after it.
    EXPECT_DOUBLE_EQ(mixer.clipTime(v), 0.0);
    EXPECT_EQ(out.lastBlock()[0], 0.0f);
    mixer.setPaused(false);
    out.advance(0.51);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST_F(SilentMixing, PointVoiceIsFully3DAndFreesItsSlot) {
    mixer.setListenerPosition({0, 0, 0});
    // At 1000 units the voice is inaudible, yet it must run on and release its slot when the clip
    // is over; silence is no reason to keep or drop it.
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
    // Numbers are written in the machine's own byte order, which fits the WAV format only on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each 16-bit sample: 11025 stereo frames make 44100 bytes.
    std::uint32_t data = std::uint32_t(frames * channels * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make the 36.
    o.write("RIFF", 4); u32(36 + data); o.write("WAVE", 4);
    o.write("fmt ", 4); u32(16); u16(1); u16(std::uint16_t(channels)); u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * 2)); u16(std::uint16_t(channels * 2)); u16(16);
    o.write("data", 4); u32(data);
    // Even samples are -8000 and odd ones 8000, so in a stereo file the left channel is constantly
    // negative and the right constantly positive.
    for (std::size_t i = 0; i < frames * channels; ++i) u16(std::uint16_t(std::int16_t(i % 2 ? 8000 : -8000)));
}

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        // The process id separates test processes running at the same time, and TearDown deletes
        // the whole folder.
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
    // 16-bit samples are scaled by 32768, so the first one reads about -0.244.
    EXPECT_NEAR(wav->samples[0], -8000.0f / 32768.0f, 1e-4f);

    ClipPtr ogg = loadClip(fs::path(FURROW_SOURCE_DIR) / "tests/platform/audio/data/tone-half-second.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->channels, 1);
    EXPECT_NEAR(ogg->length(), 0.5, 0.01);
    EXPECT_EQ(log::count(log::Level::Error), 0u);
}

TEST_F(ClipFiles, BadFilesLogTheirNameAndLoadNothing) {
    struct Bad { const char* file; std::string bytes; };
    // The truncated header is given an explicit length because it contains zero bytes, at which a
    // plain literal would end.
    const Bad cases[] = {
        {"missing.wav", ""},  // not written
        {"empty.wav", "\x01"},
        {"truncated.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"garbage.ogg", "OggS this is not a vorbis stream at all"},
        {"text.ogg", "hello"},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.file) != "missing.wav") {
            // The single byte 1 is a marker for a file that exists with no content, as opposed to
            // the first case, where no file is created.
            std::ofstream(dir / c.file, std::ios::binary) << (c.bytes == "\x01" ? std::string() : c.bytes);
        }
        // Cleared for each case, so an error logged for an earlier file cannot satisfy the check.
        log::clearCapture();
        EXPECT_EQ(loadClip(dir / c.file), nullptr) << c.file;
        EXPECT_TRUE(log::contains(log::Level::Error, c.file)) << c.file;
    }
}

TEST(AudioDevice, UnavailableDeviceFallsBackToSilentWithOneWarning) {
    log::setEchoToStderr(false);
    log::clearCapture();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The bogus driver name must be in the environment before the output is opened, and it is
    // removed right after so that later tests are not affected.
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
    // 0.25 s at 8000 Hz.
    ASSERT_EQ(c->frames(), 2000u);
    float peak = 0.0f;
    for (float s : c->samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.4f, 1e-3f);
    EXPECT_EQ(c->samples.front(), 0.0f) << "attack starts from silence";
    EXPECT_LT(std::abs(c->samples.back()), 0.01f) << "release ends in silence";

    synth::Tone n;
    n.wave = synth::Wave::Noise;
    EXPECT_EQ(synth::render(n, "a")->samples, synth::render(n, "b")->samples) << "noise is seeded";
    // The sequence plays one tone after the other: 0.25 s for the square wave leaves 0.2 s for the
    // noise at its default length.
    EXPECT_NEAR(synth::renderSequence({t, n}, "two", 8000)->length(), 0.45, 1e-3);
}

}  // namespace
}  // namespace furrow

// ---- positional sound, volumes, recipes ----

namespace furrow {
namespace positional {

// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
double rms(const std::vector<float>& stereo, int channel) {
    // Summed in double so that thousands of small squares do not lose precision; an empty buffer
    // gives 0 instead of dividing by zero.
    double sum = 0.0;
    std::size_t n = stereo.size() / 2;
    for (std::size_t i = 0; i < n; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Each call moves the mixer on by that many frames, so two calls in a row hear consecutive
// stretches of the same voices.
std::vector<float> mixed(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2);
    mixer.mix(out.data(), frames);
    return out;
}

ClipPtr hum() {
    synth::Tone t;
    t.frequency = 220.0f;
    t.seconds = 1.0f;
    return synth::render(t, "hum", 48000);
}

TEST(PositionalSound, DistanceAttenuatesAndSideDecidesTheLouderChannel) {
    // The listener at the origin facing +Z, so +X is its right.
    auto heardFrom = [](glm::vec3 where) {
        // A new mixer for each position keeps the measurements apart: no other voice sounds, and
        // no gain ramps over from the last place.
        Mixer mixer;
        mixer.setListenerOrientation({0, 0, 1}, {0, 1, 0});
        VoiceParams p;
        p.spatialBlend = 1.0f;
        p.minDistance = 2.0f;
        p.maxDistance = 100.0f;
        p.position = where;
        p.loop = true;
        mixer.play(hum(), p);
        return mixed(mixer, 4800);
    };
    auto near = heardFrom({0, 0, 5}), far = heardFrom({0, 0, 50});
    EXPECT_LT(rms(far, 0), 0.25 * rms(near, 0)) << "50 m must be much quieter than 5 m";
    EXPECT_NEAR(rms(near, 0), rms(near, 1), 1e-6) << "straight ahead is centred";

    auto left = heardFrom({-5, 0, 0}), right = heardFrom({5, 0, 0});
    EXPECT_GT(rms(left, 0), 2.0 * rms(left, 1));
    EXPECT_GT(rms(right, 1), 2.0 * rms(right, 0));

    // Turning the listener round swaps the sides.
    Mixer turned;
    turned.setListenerOrientation({0, 0, -1}, {0, 1, 0});
    VoiceParams p;
    p.spatialBlend = 1.0f;
    p.position = {-5, 0, 0};
    turned.play(hum(), p);
    // Facing -Z, the listener has -X on its right, so the source that was louder on the left is
    // now louder on the right.
    auto behind = mixed(turned, 4800);
    EXPECT_GT(rms(behind, 1), rms(behind, 0));
}

// Both gains are checked for each setting, which shows that one bus leaves the other alone, while
// muting silences the two together.
struct BusCase {
    const char* what;
    float effects, music;
    bool muted;
    float effectGain, musicGain;  // expected share of the unscaled level
};

class BusVolumes : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusVolumes, ScaleOnlyTheirOwnVoices) {
    const auto& c = GetParam();
    auto levelOf = [&](SoundBus bus) {
        Mixer mixer;
        mixer.setBusVolume(SoundBus::Effects, c.effects);
        mixer.setBusVolume(SoundBus::Music, c.music);
        mixer.setMuted(c.muted);
        VoiceParams p;
        p.bus = bus;
        mixer.play(flatClip(1.0, 48000, 0.5f), p);
        // Volumes are set before the voice starts, so the first frame already has the final gain.
        // Dividing by the clip's level of 0.5 leaves the gain itself.
        return mixed(mixer, 256)[0] / 0.5f;
    };
    EXPECT_NEAR(levelOf(SoundBus::Effects), c.effectGain, 1e-5f) << c.what;
    EXPECT_NEAR(levelOf(SoundBus::Music), c.musicGain, 1e-5f) << c.what;
}

// In the last case 3 is held to 1 and -1 to 0, so a bad setting can neither amplify a sound nor
// invert it.
INSTANTIATE_TEST_SUITE_P(Cases, BusVolumes,
                         ::testing::Values(BusCase{"full", 1, 1, false, 1, 1}, BusCase{"effects half", 0.5f, 1, false, 0.5f, 1},
                                           BusCase{"music off", 1, 0, false, 1, 0}, BusCase{"muted", 1, 1, true, 0, 0},
                                           BusCase{"out of range clamps", 3, -1, false, 1, 0}));

TEST(PositionalSound, VolumeChangeRampsInsteadOfStepping) {
    Mixer mixer;
    mixer.play(flatClip(1.0, 48000, 1.0f), VoiceParams{});
    // One block at full volume lets the gain settle, so that the change has an old value to ramp
    // from.
    mixed(mixer, 256);
    mixer.setBusVolume(SoundBus::Effects, 0.0f);
    auto ramp = mixed(mixer, 256);
    EXPECT_GT(ramp[0], 0.9f) << "the first frame after the change is still near the old gain";
    // Index 2 * 255 is the left sample of the last of the 256 frames; the ramp has to be complete
    // within one block.
    EXPECT_NEAR(ramp[2 * 255], 0.0f, 1e-5f) << "and the chunk ends at the new one";
}

TEST(PositionalSound, FadeOutEndsTheVoice) {
    Mixer mixer;
    VoiceParams p;
    // A looping voice has no end of its own, so only the fade can finish it.
    p.loop = true;
    VoiceHandle v = mixer.play(flatClip(0.5, 48000, 1.0f), p);
    mixer.fadeOut(v, 0.1f);
    // The fade lasts 4800 frames at 48 kHz. After 4544 the voice must still play, and after 5056
    // it must be gone.
    mixed(mixer, 4800 - 256);
    EXPECT_TRUE(mixer.isPlaying(v));
    mixed(mixer, 512);
    EXPECT_FALSE(mixer.isPlaying(v));
}

}  // namespace positional

namespace recipes {

// Feeds the text straight to the decoder as bytes; the name "test.json" lets it be taken for a
// recipe without a file on disk.
ClipPtr fromText(const std::string& json, std::string& error) {
    return decodeClip(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), "test.json", error);
}

TEST(SoundRecipes, EveryKindRendersAClip) {
    std::string error;
    ClipPtr tones = fromText(R"({"synth":"tones","tones":[{"wave":"sine","frequency":440,"seconds":0.1},
                                 {"wave":"noise","seconds":0.2,"lowpass":500,"at":0}]})", error);
    ASSERT_TRUE(tones) << error;
    // The noise is placed at time 0 and so overlaps the sine. The clip lasts as long as the longer
    // tone, 0.2 s, and not the 0.3 s of both in a row.
    EXPECT_NEAR(tones->length(), 0.2, 1e-3);

    ClipPtr engine = fromText(R"({"synth":"engine","frequency":30,"harmonics":[1,0.5],"seconds":1})", error);
    ASSERT_TRUE(engine) << error;
    EXPECT_NEAR(engine->length(), 1.0, 0.05);
    // A whole number of pulses: the end runs on into the start without a step.
    const auto& s = engine->samples;
    EXPECT_LT(std::abs(s.back() - s.front()), 0.1f);

    ClipPtr music = fromText(R"({"synth":"music","seed":3,"tempo":120,"bars":8})", error);
    ASSERT_TRUE(music) << error;
    // Music comes with a stream factory, and its length follows from the recipe: 32 beats of half
    // a second.
    EXPECT_TRUE(music->makeStream);
    EXPECT_NEAR(music->length(), 16.0, 1e-6) << "8 bars of 4 beats at 120 bpm";
}

TEST(SoundRecipes, MalformedRecipesNameWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"tones":[]})", "\"synth\""},
        {R"({"synth":"bell"})", "bell"},
        {R"({"synth":"tones","tones":[]})", "\"tones\""},
        {R"({"synth":"tones","tones":[{"wave":"hum"}]})", "tones[0]: \"wave\""},
        {R"({"synth":"tones","tones":[{"seconds":1e9}]})", "\"seconds\""},
        {R"({"synth":"engine","harmonics":"loud"})", "\"harmonics\""},
        {R"({"synth":"music","scale":"blues"})", "\"scale\""},
        {R"({"synth":)", "malformed JSON"},
    };
    for (const auto& [json, mention] : cases) {
        // A new string for each case, so a message left from the case before cannot match.
        std::string error;
        EXPECT_EQ(fromText(json, error), nullptr) << json;
        EXPECT_NE(error.find(mention), std::string::npos) << json << " -> " << error;
    }
}

TEST(SoundRecipes, MusicLoopsWithoutAClick) {
    std::string error;
    // Four bars of four beats at 120 bpm make a loop of 8 seconds.
    ClipPtr music = fromText(R"({"synth":"music","seed":5,"tempo":120,"bars":4,"style":"drive"})", error);
    ASSERT_TRUE(music) << error;
    auto stream = music->makeStream();
    const int rate = 48000;
    // One float per frame, as the stream is rendered to a single channel here, in blocks of up to
    // 256.
    std::vector<float> out(std::size_t(rate * 10));  // 8 s loop and 2 s past it
    for (std::size_t i = 0; i < out.size(); i += 256)
        stream->render(out.data() + i, std::min<std::size_t>(256, out.size() - i), rate, 1.0f, 0.0f);
    // Finds the largest jump between neighbouring samples in a range, which is how a click would
    // show up.
    auto biggestStep = [&](std::size_t from, std::size_t to) {
        float m = 0.0f;
        for (std::size_t i = from + 1; i < to; ++i) m = std::max(m, std::abs(out[i] - out[i - 1]));
        return m;
    };
    const std::size_t loop = std::size_t(8 * rate);
    EXPECT_GT(biggestStep(0, loop), 0.0f) << "the track is not silent";
    // Looks at 10 ms on either side of the loop point. The limit is the track's own largest jump
    // plus 1 %, so it adapts to how loud or sharp the music is.
    EXPECT_LE(biggestStep(loop - 480, loop + 480), biggestStep(0, loop) * 1.01f)
        << "the loop point jumps more than anything inside the track";
    // Without this check a stream that falls silent after its first pass could still pass the
    // comparison above.
    EXPECT_GT(biggestStep(loop + 480, out.size()), 0.0f) << "it plays on after the loop";
}

}  // namespace recipes
}  // namespace furrow
