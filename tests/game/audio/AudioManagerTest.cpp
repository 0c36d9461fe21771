/*
 * Runs the audio manager inside a real engine and reads the outcome from the mixer, the settings,
 * the button icons and the scene. The fixture's build() wires the manager on an inactive object
 * and then activates it, after which a test advances frames, calls a method and checks what
 * changed. Settings, listener volume and mixer are shared with the engine, so a test sets its
 * starting values before build(). One separate test loads the manager from a scene file instead,
 * and the last one follows a captioned sound through to the subtitle panel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/audio/AudioManager.h"
#include "game/audio/Captions.h"
#include "game/core/SettingsKeys.h"
#include "EngineFolder.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using game::AudioManager;

namespace {

// The clip is rendered in memory, so its length is exactly what the test asks for. render() hands
// out a pointer to a const clip, while the manager's fields take a non-const one, hence the cast.
std::shared_ptr<furrow::AudioClip> tone(float seconds, const char* name = "tone") {
    furrow::synth::Tone t;
    t.seconds = seconds;
    return std::const_pointer_cast<furrow::AudioClip>(furrow::synth::render(t, name));
}

// A scene with one manager: its own emitter, two sound buttons, the interface effects
// and a music clip. Settings written before build() are what the manager wakes up to.
class AudioManagerTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    AudioManagerTest()
        : EngineFolder("furrow-game-audio", furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets"}) {}

    furrow::SettingsStore& settings() { return engine.settings(); }
    furrow::Mixer& mixer() { return furrow::AudioSystem::get().mixer(); }

    furrow::SceneObject* button(const char* name) {
        auto* o = engine.scene().createObject(name);
        // A placeholder that matches neither icon path, so an icon check cannot pass unless the
        // manager has written the sprite.
        o->addComponent<furrow::ui::Image>()->sprite = "unset";
        return o;
    }

    // The manager's object is built inactive so its fields are in place before awake.
    AudioManager* build(bool withMusic = true, bool withOwnSource = true) {
        auto* o = engine.scene().createObject("Audio");
        o->setActive(false);
        // Without its own source, own stays null and the test must not touch it.
        if (withOwnSource) own = o->addComponent<furrow::SoundEmitter>();
        manager = o->addComponent<AudioManager>();
        manager->soundButton = button("SoundButton");
        manager->soundButton1 = button("SoundButton1");
        manager->soundOn = "ui/sound_on.png";
        manager->soundOff = "ui/sound_off.png";
        manager->musicVolume = 0.6f;
        if (withMusic) manager->backgroundMusic = tone(4.0f, "music");
        // Each effect lasts 0.5 s: still sounding when a test checks right after the call, and
        // over once 0.6 s have run.
        for (const char* name : {"Button", "Typing", "TaskComplete", "Horn"})
            manager->gameSounds.push_back({name, tone(0.5f, name)});
        // The manager wakes here, inside build(), so settings written later no longer affect what
        // it does on waking.
        o->setActive(true);
        return manager;
    }

    // Takes the name of a button that exists, as neither the lookup nor the component is checked
    // for null.
    std::string icon(const char* buttonName) {
        return engine.scene().find(buttonName)->getComponent<furrow::ui::Image>()->sprite;
    }

    AudioManager* manager = nullptr;
    furrow::SoundEmitter* own = nullptr;
};

TEST_F(AudioManagerTest, StartMakesALooping2DMusicObjectAndShowsTheSwitchOnTheButton) {
    build();
    engine.runFrames(1);
    auto* music = engine.scene().find("Background Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(manager->BGMusic.get(), music);
    auto* source = manager->BGsource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->priority, 150);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_EQ(manager->AttachedSource.get(), own);
    EXPECT_EQ(icon("SoundButton"), "ui/sound_on.png");
    engine.runSeconds(5.0);
    EXPECT_TRUE(source->isPlaying());   // past the clip's length: looping
}

TEST_F(AudioManagerTest, WithoutMusicNoMusicObjectIsMade) {
    build(/*withMusic=*/false);
    engine.runFrames(2);
    EXPECT_EQ(engine.scene().find("Background Music"), nullptr);
    EXPECT_FALSE(manager->BGsource);
}

TEST_F(AudioManagerTest, SoundSwitchOffSilencesMusicAndButtonSoundsButNotPlaySound) {
    settings().setInt(game::Level_ManagerKeys::isSound_Disable, 1);
    build();
    engine.runFrames(1);
    // The icon is right after the first frame although nothing has been toggled, so it comes from
    // the stored switch.
    EXPECT_EQ(icon("SoundButton"), "ui/sound_off.png");
    ASSERT_TRUE(manager->BGsource);
    // Switched off, the music keeps playing at volume 0. That is why it can come back at 0.6 later
    // in this test without being started again.
    EXPECT_TRUE(manager->BGsource->isPlaying());
    EXPECT_EQ(manager->BGsource->volume, 0.0f);

    // The silent music still counts as a playing voice, so the calls below are measured against
    // this number and not against zero.
    const std::size_t musicOnly = mixer().playingCount();
    manager->PlayButtonSound();
    manager->PlayButtonSound("Typing");
    manager->PlayButtonSound("TaskComplete");
    EXPECT_FALSE(own->isPlaying());
    EXPECT_EQ(mixer().playingCount(), musicOnly);

    // PlaySound does not ask the switch; PlayButtonSound does. A caller that must respect the
    // switch has to use the latter.
    manager->PlaySound("Button", true);
    EXPECT_TRUE(own->isPlaying());

    // A write made elsewhere counts from the next frame.
    settings().setInt(game::Level_ManagerKeys::isSound_Disable, 0);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(manager->BGsource->volume, 0.6f);
}

// One row for the listener volume test. soundKey is written only when hasSoundKey is true;
// otherwise the key stays absent, which is a different case from a stored 0.
struct ListenerCase {
    const char* label;
    bool hasSoundKey;
    float soundKey;
    int soundStatus;
    float expected;
};

class ListenerVolumeAtCreation : public AudioManagerTest, public ::testing::WithParamInterface<ListenerCase> {};

// The expected volume is the stored sound key, or 1 when there is none, whatever the switch says.
// In KeySoundOff the key is 0.4 and the switch is off, and the listener still gets 0.4. KeyZero
// shows that a stored 0 is kept and not mistaken for a missing key.
TEST_P(ListenerVolumeAtCreation, ComesFromTheSoundKeyAloneAndDefaultsToOne) {
    const auto& c = GetParam();
    if (c.hasSoundKey) settings().setFloat(game::keys::Sound, c.soundKey);
    settings().setInt(game::Level_ManagerKeys::isSound_Disable, c.soundStatus);
    // 0.25 is none of the expected values, so a volume left over from before build() cannot pass
    // for one the manager set.
    furrow::AudioSystem::get().setListenerVolume(0.25f);
    build();
    // No frame has run, so the volume must already be set when the manager wakes.
    EXPECT_FLOAT_EQ(furrow::AudioSystem::get().listenerVolume(), c.expected);
}

// The labels become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ListenerVolumeAtCreation,
                         ::testing::Values(ListenerCase{"NoKeySoundOn", false, 0, 0, 1.0f},
                                           ListenerCase{"NoKeySoundOff", false, 0, 1, 1.0f},
                                           ListenerCase{"KeySoundOff", true, 0.4f, 1, 0.4f},
                                           ListenerCase{"KeyZero", true, 0.0f, 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioManagerTest, ToggleSoundFlipsKeyIconAndListenerVolumeAndBack) {
    build();
    engine.runFrames(1);
    manager->ToggleSound();
    // The key is spelled out to pin the name under which the switch is stored. The default of -1
    // tells a key that was never written from a stored 0.
    EXPECT_EQ(settings().getInt("soundStatus", -1), 1);
    EXPECT_EQ(icon("SoundButton"), "ui/sound_off.png");
    EXPECT_EQ(furrow::AudioSystem::get().listenerVolume(), 0.0f);
    // Icon and listener volume change within the call, but the music source takes its volume from
    // the switch on the next frame.
    engine.runFrames(1);
    EXPECT_EQ(manager->BGsource->volume, 0.0f);

    manager->ToggleSound();
    EXPECT_EQ(settings().getInt("soundStatus", -1), 0);
    EXPECT_EQ(icon("SoundButton"), "ui/sound_on.png");
    // The second toggle brings the listener back to full volume, 1.
    EXPECT_EQ(furrow::AudioSystem::get().listenerVolume(), 1.0f);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(manager->BGsource->volume, 0.6f);
}

TEST_F(AudioManagerTest, ToggleMusic1FlipsTheSameSwitchAndRefreshesOnlyTheSecondButton) {
    build();
    engine.runFrames(1);
    manager->ToggleMusic1();
    EXPECT_EQ(settings().getInt("soundStatus", -1), 1);
    EXPECT_EQ(icon("SoundButton1"), "ui/sound_off.png");
    // The first button keeps the old icon although both toggles share one switch, so a screen
    // showing both buttons would not update them together.
    EXPECT_EQ(icon("SoundButton"), "ui/sound_on.png");
    EXPECT_EQ(furrow::AudioSystem::get().listenerVolume(), 0.0f);
}

TEST_F(AudioManagerTest, ToggleWithoutItsButtonStillFlipsSwitchAndVolume) {
    build();
    // Cleared after waking, so the missing button is met by the toggle itself. The key and the
    // volume must change all the same.
    manager->soundButton = nullptr;
    manager->ToggleSound();
    EXPECT_EQ(settings().getInt("soundStatus", -1), 1);
    EXPECT_EQ(furrow::AudioSystem::get().listenerVolume(), 0.0f);
    // The warning names the empty field, which tells a scene editor what to fill in.
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "soundButton"));
}

TEST_F(AudioManagerTest, EveryEntryOfTheNameIsPlayedAndUnknownNamesPlayNothing) {
    build(/*withMusic=*/false);
    manager->gameSounds.push_back({"Button", tone(0.5f, "second button")});
    // Differs from "Button" in case alone. If names were compared without case, the count below
    // would be 3 and not 2.
    manager->gameSounds.push_back({"button", tone(0.5f, "other case")});
    engine.runFrames(1);
    manager->PlaySound("Nothing", true);
    EXPECT_EQ(mixer().playingCount(), 0u);
    // With no argument it plays "Button". The table holds two entries of that name, the one from
    // build() and the one added above, and both start.
    manager->PlayButtonSound();
    EXPECT_EQ(mixer().playingCount(), 2u);
    // The second argument of PlaySound picks flat or positional sound: true leaves the source at
    // blend 0, false at 1. The setting stays on the shared source after the call.
    EXPECT_EQ(own->spatialBlend, 0.0f);
    manager->PlaySound("Horn", false);
    EXPECT_EQ(own->spatialBlend, 1.0f);
    EXPECT_EQ(mixer().playingCount(), 3u);   // overlapping, nothing replaced
}

TEST_F(AudioManagerTest, PlaySoundLoopRestartsOnlyOnceTheSourceFellSilent) {
    build(/*withMusic=*/false);
    engine.runFrames(1);
    manager->PlaySoundLoop("Horn", true);
    // The first call's clip is still sounding, so this one adds no voice. That makes PlaySoundLoop
    // fit to be called every frame, where PlaySound would pile up copies.
    manager->PlaySoundLoop("Horn", true);
    EXPECT_EQ(mixer().playingCount(), 1u);
    // Past the 0.5 s clip. The source does not loop by itself; the repeated calls make the loop.
    engine.runSeconds(0.6);
    EXPECT_FALSE(own->isPlaying());
    manager->PlaySoundLoop("Horn", true);
    EXPECT_TRUE(own->isPlaying());
}

TEST_F(AudioManagerTest, OwnSourcePitchFollowsTheTimeScaleButMusicDoesNot) {
    build();
    engine.runFrames(1);
    engine.clock().timeScale = 0.5f;
    engine.runFrames(1);
    // The source's pitch is the time scale itself: 0.5 in slow motion and 0 when the game is
    // paused.
    EXPECT_FLOAT_EQ(own->pitch, 0.5f);
    // The music has its own source, which is why it can keep its normal pitch while the effects
    // slow down.
    EXPECT_FLOAT_EQ(manager->BGsource->pitch, 1.0f);
    engine.clock().timeScale = 0.0f;
    engine.runFrames(1);
    EXPECT_EQ(own->pitch, 0.0f);
}

TEST_F(AudioManagerTest, PlayClipObjectLivesForTheClipLength) {
    build(/*withMusic=*/false);
    engine.runFrames(1);
    // The clip lasts 2.5 s, so its holder must still be there after 2.4 s and gone after 2.6 s.
    manager->PlayClip(tone(2.5f, "clip"), {3.0f, 0.0f, 4.0f}, 0.7f);
    auto* holder = engine.scene().find("One shot audio");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->position(), glm::vec3(3.0f, 0.0f, 4.0f));
    auto* source = holder->getComponent<furrow::SoundEmitter>();
    ASSERT_NE(source, nullptr);
    // The holder sits at the given point and is fully positional, so the sound comes from that
    // place.
    EXPECT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_TRUE(source->isPlaying());
    engine.runSeconds(2.4);
    EXPECT_NE(engine.scene().find("One shot audio"), nullptr);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scene().find("One shot audio"), nullptr);
}

TEST_F(AudioManagerTest, PlayClipWithoutAClipLeavesNoObjectBehind) {
    build(/*withMusic=*/false);
    // A null clip has no length to live for, so it must be turned away before a holder is made;
    // otherwise the object would stay in the scene.
    manager->PlayClip(nullptr, {}, 1.0f);
    EXPECT_EQ(engine.scene().find("One shot audio"), nullptr);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "PlayClip"));
}

TEST_F(AudioManagerTest, PlaySoundAtLocationUsesTemporaryVoicesAndSwitchesOwnSourceTo3D) {
    build(/*withMusic=*/false);
    engine.runFrames(1);
    manager->PlaySoundAtLocation("Horn", {10.0f, 0.0f, 0.0f});
    // The manager's source is silent while the mixer counts one voice, so the sound comes from a
    // temporary voice at the given point. The source's blend is changed to 1 all the same.
    EXPECT_FALSE(own->isPlaying());
    EXPECT_EQ(own->spatialBlend, 1.0f);
    EXPECT_EQ(mixer().playingCount(), 1u);
}

TEST_F(AudioManagerTest, WithoutAnOwnSourceEffectsPlayNothingAndSayWhyOnce) {
    build(/*withMusic=*/false, /*withOwnSource=*/false);
    engine.runFrames(1);
    // Drops warnings from building and from the first frame, so the count below covers just the
    // two calls.
    furrow::log::clearCapture();
    manager->PlaySound("Button", true);
    manager->PlayButtonSound();
    EXPECT_EQ(mixer().playingCount(), 0u);
    // Two failed calls, one warning: a missing source must not fill the log each time a button is
    // pressed.
    EXPECT_EQ(furrow::log::count(furrow::log::Level::Warning), 1u);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "/Audio"));
}

// Scene data binds by the contract's names: clips and the effect table from asset paths.
TEST(AudioManagerScene, BindsFromASceneFileAndPlaysItsTable) {
    furrow::log::setEchoToStderr(false);
    auto dir = furrow::testing::freshFolder("furrow-game-audio");
    std::filesystem::create_directories(dir / "assets/sounds");
    std::filesystem::copy_file(FURROW_SOURCE_DIR "/tests/game/audio/data/click.ogg", dir / "assets/sounds/click.ogg");
    {
        // The inner block ends the engine's life before the folder is removed, so no files are
        // deleted under a running engine.
        furrow::Engine engine(furrow::EngineOptions{.assetsDir = dir / "assets", .dataDir = dir / "data"});
        auto file = dir / "GamePlay.json";
        // The stream is a temporary and closes at the end of the statement, so the scene file is
        // complete before it is loaded.
        std::ofstream(file) << R"({"objects": [
            {"name": "Button", "components": [{"type": "Image"}]},
            {"name": "Audio", "components": [{"type": "SoundEmitter"}, {"type": "AudioManager", "fields": {
                "soundButton": "/Button", "soundOn": "ui/on.png", "soundOff": "ui/off.png", "musicVolume": 0.5,
                "backgroundMusic": "sounds/click.ogg",
                "gameSounds": [{"soundName": "Button", "sound": "sounds/click.ogg"}]}}]}]})";
        ASSERT_TRUE(engine.loadSceneFileNow(file, "GamePlay", 5));
        engine.runFrames(1);
        auto* manager = engine.scene().find("Audio")->getComponent<AudioManager>();
        ASSERT_TRUE(manager->BGsource);
        EXPECT_TRUE(manager->BGsource->isPlaying());
        // Just the path is compared; no image of that name is put into the folder.
        EXPECT_EQ(engine.scene().find("Button")->getComponent<furrow::ui::Image>()->sprite, "ui/on.png");
        // Calling by name also shows that the method is registered, which a direct C++ call would
        // not.
        EXPECT_TRUE(engine.invoke(*manager, "PlayButtonSound"));
        EXPECT_TRUE(manager->AttachedSource->isPlaying());
        EXPECT_TRUE(engine.invoke(*manager, "ToggleSound"));
        EXPECT_EQ(engine.settings().getInt("soundStatus"), 1);
    }
    // With an error code, a failed removal is ignored instead of throwing out of the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

namespace {

// Subtitles: a sound whose recipe carries a caption is read out on the HUD while the
// player has them on, for a few seconds after it starts.
TEST_F(AudioManagerTest, SubtitlesShowACaptionedSoundForAFewSecondsOnlyWhileSwitchedOn) {
    std::string error;
    auto working = furrow::synth::clipFromRecipe(
        R"({"synth": "tones", "caption": "[plough working]", "tones": [{"wave": "noise", "seconds": 0.5}]})", "plough", error);
    ASSERT_NE(working, nullptr) << error;
    // A caption that is not text rejects the whole recipe: no clip comes back and the error says
    // which field is wrong.
    EXPECT_EQ(furrow::synth::clipFromRecipe(R"({"synth": "tones", "caption": 5, "tones": [{"seconds": 0.5}]})", "bad", error),
              nullptr);
    EXPECT_NE(error.find("\"caption\" must be a text"), std::string::npos) << error;

    build();
    manager->gameSounds.push_back({"Plough", std::const_pointer_cast<furrow::AudioClip>(working)});
    auto* hud = engine.scene().createObject("Subtitles");
    auto* panel = engine.scene().createObject("Panel", hud);
    auto* text = panel->addComponent<furrow::ui::Text>();
    // The panel starts hidden, so seeing it active later means that the captions component
    // switched it on.
    panel->setActive(false);
    auto* captions = hud->addComponent<game::Captions>();
    captions->text = text;
    captions->panel = panel;
    engine.runFrames(1);

    // Both sounds start while subtitles are off. The later, uncaptioned one must not push out the
    // caption of the first.
    manager->PlaySound("Plough", true);
    manager->PlaySound("Button", true);   // no caption: nothing to read
    engine.runFrames(1);
    EXPECT_FALSE(panel->activeSelf()) << "subtitles are off by default";

    // The setting is read while running: the sound started two lines of play earlier shows its
    // caption on the next frame, with no new PlaySound.
    settings().setInt(game::keys::Subtitles, 1);
    engine.runFrames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text, "[plough working]");
    engine.runSeconds(3.5);
    EXPECT_FALSE(panel->activeSelf()) << "gone some seconds after the sound started";
    // The text is cleared along with the panel, so an old line cannot flash up when the panel next
    // opens.
    EXPECT_EQ(text->text, "");
}

}  // namespace
