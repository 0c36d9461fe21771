/*
 * Plays short synthesized tones through a SoundEmitter and checks when it counts as playing. Each
 * test builds its own Engine with a separate data folder, adds an emitter to a new object and
 * moves time on with runSeconds, so the expected state follows from adding up the steps. Pause and
 * listener volume are set on AudioSystem::get(), not on the emitter.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

using namespace furrow;

namespace {
std::shared_ptr<AudioClip> tone(float seconds) {
    synth::Tone t;
    t.seconds = seconds;
    return std::const_pointer_cast<AudioClip>(synth::render(t, "tone"));
}
}  // namespace

TEST(SoundEmitter, PlaysForTheClipLengthInEngineFramesAndStopsWhenDisabled) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.dataDir = ::testing::TempDir() + "furrow-sound"});
    auto* e = engine.scene().createObject("speaker")->addComponent<SoundEmitter>();
    e->clip = tone(0.5f);
    e->Play();
    engine.runSeconds(0.4);
    EXPECT_TRUE(e->isPlaying());
    // That makes 0.6 s in all, past the 0.5 s clip, so the sound has ended by itself.
    engine.runSeconds(0.2);
    EXPECT_FALSE(e->isPlaying());

    e->loop = true;
    e->Play();
    // Twice the clip length, so only looping can keep it playing.
    engine.runSeconds(1.0);
    EXPECT_TRUE(e->isPlaying());
    e->setEnabled(false);
    EXPECT_FALSE(e->isPlaying());
}

TEST(SoundEmitter, OneShotsOverlapAndThePauseHoldsThem) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.dataDir = ::testing::TempDir() + "furrow-sound2"});
    auto* e = engine.scene().createObject("speaker")->addComponent<SoundEmitter>();
    e->playOneShot(tone(0.3f));
    engine.runSeconds(0.2);
    e->playOneShot(tone(0.3f));
    engine.runSeconds(0.2);
    EXPECT_TRUE(e->isPlaying());  // the second is still sounding
    AudioSystem::get().setPaused(true);
    engine.runSeconds(1.0);
    EXPECT_TRUE(e->isPlaying());
    AudioSystem::get().setPaused(false);
    // The second tone started at 0.2 s and had 0.1 s left when the pause began, so 0.2 s more
    // finishes it.
    engine.runSeconds(0.2);
    EXPECT_FALSE(e->isPlaying());
    AudioSystem::get().setListenerVolume(0.0f);
    EXPECT_FLOAT_EQ(AudioSystem::get().listenerVolume(), 0.0f);
}

TEST(SoundEmitter, ClipFieldsLoadFromSceneDataBeforeAnySoundPlayed) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/audio", .dataDir = ::testing::TempDir() + "furrow-sound3"});
    auto* e = engine.scene().createObject("speaker")->addComponent<SoundEmitter>();
    EXPECT_EQ(setFieldNow(*e, "clip", "data/tone-half-second.ogg"), "");
    ASSERT_TRUE(e->clip);
    EXPECT_NEAR(e->clip->length(), 0.5, 0.01);
    // A sound that cannot be loaded leaves only itself silent, with a warning.
    log::clearCapture();
    // The call reports no error for a missing file; the failure shows as a null clip replacing the
    // earlier one.
    EXPECT_EQ(setFieldNow(*e, "clip", "data/missing.ogg"), "");
    EXPECT_FALSE(e->clip);
    EXPECT_TRUE(log::contains(log::Level::Warning, "data/missing.ogg"));
    EXPECT_NE(setFieldNow(*e, "clip", 42), "") << "a value that is no path is still an error";
}
