// Engines, machines and the volume keys, heard through the silent back-end's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/audio/AudioControl.h"
#include "game/audio/EngineSound.h"
#include "game/audio/MachineSounds.h"
#include "game/core/SettingsKeys.h"
#include "EngineFolder.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

double rms(const std::vector<float>& stereo, int channel = 0) {
    double sum = 0.0;
    const std::size_t n = stereo.size() / 2;
    for (std::size_t i = 0; i < n; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Sign changes a second: for one waveform played faster it rises in proportion.
double crossingsPerSecond(const std::vector<float>& stereo, int rate) {
    // Steps by two to stay on the left channel, and starts at the second frame because each sample
    // is compared with the one before. Zero counts as positive, so pure silence has no crossings.
    int crossings = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i] >= 0.0f) != (stereo[i - 2] >= 0.0f)) ++crossings;
    // Half the samples are frames: 4800 samples at 48000 Hz are 2400 frames or 0.05 s, so 10
    // crossings make 200 a second.
    return crossings / (double(stereo.size() / 2) / rate);
}

// Judges sounds by the samples the engine produced, not by the state of the sources. The silent
// output collects them, and listen() cuts out the stretch a test is interested in.
class WorldSound : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    WorldSound()
        : EngineFolder("furrow-world-sound", furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets"}) {
        output()->keep(true);
    }

    furrow::SilentOutput* output() { return furrow::AudioSystem::get().silentOutput(); }
    // What was heard over the next `frames` frames.
    std::vector<float> listen(int frames) {
        // Throws away what was collected before, so the result covers just the frames run here.
        output()->take();
        engine.runFrames(frames);
        return output()->take();
    }
    std::shared_ptr<furrow::AudioClip> clip(const char* path) {
        auto c = furrow::loadClipAsset(path);
        // ASSERT_TRUE returns without a value and cannot be used here; the failure is recorded and
        // the empty clip handed on.
        EXPECT_TRUE(c) << path;
        return c;
    }

};

TEST_F(WorldSound, EnginePitchRisesWithSpeed) {
    auto* car = engine.scene().createObject("Tractor");
    car->setActive(false);
    auto* sound = car->addComponent<game::EngineSound>();
    sound->running = clip("sounds/engines/tractor.json");
    sound->topSpeed = 10.0f;
    sound->startSeconds = 0.0f;
    car->setActive(true);
    engine.runFrames(10);
    const int rate = furrow::AudioSystem::get().mixer().sampleRate();
    const double idle = crossingsPerSecond(listen(30), rate);

    // Driven by a script at 8 m/s (no controller): the speed comes from its movement.
    std::vector<float> heard;
    for (int i = 0; i < 40; ++i) {
        // 8/60 m in each frame is 8 m/s at 60 frames a second.
        car->setPosition(car->position() + glm::vec3(0, 0, 8.0f / 60.0f));
        auto f = listen(1);
        // Leaves out the first ten frames, while the pitch is still climbing. The remaining 30
        // match the length of the idle recording.
        if (i >= 10) heard.insert(heard.end(), f.begin(), f.end());
    }
    const double driving = crossingsPerSecond(heard, rate);
    EXPECT_GT(driving, idle * 1.5) << "idle " << idle << " driving " << driving;
    EXPECT_GT(sound->currentPitch(), 1.8f);
    EXPECT_GT(rms(heard), 0.01);

    car->setActive(false);  // engine off: fades to silence
    engine.runFrames(30);
    EXPECT_LT(rms(listen(10)), 1e-6);
}

TEST_F(WorldSound, WorkingLoopFollowsTheWorkedTiles) {
    auto* tractor = engine.scene().createObject("Tractor");
    tractor->setActive(false);
    auto* sounds = tractor->addComponent<game::MachineSounds>();
    sounds->ploughing = clip("sounds/machines/ploughing.json");
    // No tick for single tiles, so whatever is heard below is the working loop.
    sounds->tileTick = nullptr;
    tractor->setActive(true);
    engine.runFrames(2);
    engine.clock().timeScale = 1.0f;
    EXPECT_LT(rms(listen(1)), 1e-6) << "silent before any work";

    sounds->TileWorked(game::MachineSounds::Work::Ploughing);
    EXPECT_GT(rms(listen(1)), 0.01) << "heard in the frame of the first worked tile";
    for (int i = 0; i < 20; ++i) {  // a third of a second of tiles
        sounds->TileWorked(game::MachineSounds::Work::Ploughing);
        engine.runFrames(1);
    }
    EXPECT_TRUE(sounds->working());
    // Off the field: no more tiles; the loop ends after holdSeconds and a short fade.
    engine.runFrames(int(sounds->holdSeconds * 60) + 12);
    // The 12 frames past holdSeconds are 0.2 s at 60 frames a second, which leaves room for the
    // fade.
    EXPECT_FALSE(sounds->working());
    EXPECT_LT(rms(listen(2)), 1e-6);

    // Switching the machine off stops it at once.
    sounds->TileWorked(game::MachineSounds::Work::Ploughing);
    engine.runFrames(1);
    // No wait for holdSeconds here: the silence must follow within the next ten frames.
    sounds->StopWorking();
    engine.runFrames(10);
    EXPECT_LT(rms(listen(2)), 1e-6);
}

TEST_F(WorldSound, VolumeKeysScaleTheOutputFromTheNextFrame) {
    auto* o = engine.scene().createObject("Hum");
    auto* e = o->addComponent<furrow::SoundEmitter>();
    e->clip = std::const_pointer_cast<furrow::AudioClip>(furrow::synth::render({}, "hum"));
    // Looping keeps the level steady, so readings taken at different times can be compared.
    e->loop = true;
    e->Play();
    // Fetched before the first reading so that the control is in place when the volume keys
    // change.
    game::AudioControl::get();
    engine.runFrames(5);
    // The level at full volume. Later readings are divided by it, so the checks do not depend on
    // how loud the tone itself is.
    const double full = rms(listen(10));
    ASSERT_GT(full, 0.01);

    auto& settings = engine.settings();
    settings.setInt(game::keys::AudioEffects, 50);
    // Two frames pass before listening, so the change of volume is not part of the reading.
    engine.runFrames(2);
    EXPECT_NEAR(rms(listen(10)) / full, 0.5, 0.02);

    settings.setInt(game::keys::AudioMusic, 0);  // not this sound's volume
    engine.runFrames(2);
    EXPECT_NEAR(rms(listen(10)) / full, 0.5, 0.02);

    settings.setInt(game::keys::AudioMute, 1);
    engine.runFrames(2);
    EXPECT_LT(rms(listen(10)), 1e-6);
    // The mute is lifted in the same step that moves the sound to the music volume, so the silence
    // below is owed to that volume alone.
    settings.setInt(game::keys::AudioMute, 0);
    e->music = true;  // now on the music volume, which is 0
    engine.runFrames(2);
    EXPECT_LT(rms(listen(10)), 1e-6);
}

TEST_F(WorldSound, ABrokenSoundFileIsOneWarningAndSilence) {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "sounds");
    // Starts like a wave file but has no valid content, so it is found and then fails to decode.
    // missing.json covers the other case, a file that is not there.
    std::ofstream(assets / "sounds" / "broken.wav") << "RIFF not really";
    std::ofstream(assets / "scenes" / "Noisy.json") << R"({"objects": [
        {"name": "A", "components": [{"type": "SoundEmitter", "fields": {"clip": "sounds/broken.wav", "playOnAwake": true}}]},
        {"name": "B", "components": [{"type": "SoundEmitter", "fields": {"clip": "sounds/broken.wav"}}]},
        {"name": "C", "components": [{"type": "SoundEmitter", "fields": {"clip": "sounds/missing.json"}}]}]})";
    // A second engine beside the fixture's, with its own data folder and with the assets written
    // above.
    furrow::Engine other(furrow::EngineOptions{.assetsDir = assets, .dataDir = dir_ / "other"});
    furrow::log::clearCapture();
    other.setBuildList({"Noisy"});
    ASSERT_TRUE(other.loadSceneNow("Noisy")) << "a bad sound must not fail the scene";
    other.runFrames(2);
    EXPECT_TRUE(other.scene().find("/B"));
    // Three emitters but two warnings: A and B share broken.wav, which is reported once, and C
    // adds one for missing.json.
    EXPECT_EQ(furrow::log::count(furrow::log::Level::Warning), 2u) << "one per broken file";
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "broken.wav"));
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "missing.json"));
}

}  // namespace
