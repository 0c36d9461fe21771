// The main menu on a small scene built in code: first-run keys, level slots, the
// showroom, the settings toggles, the panel transitions and the loading sliders.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "game/camera/CameraController.h"
#include "game/core/GameState.h"
#include "game/frontend/UI_Handler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "game/frontend/FrontendFixture.h"

namespace game::test {
namespace {

using furrow::SceneObject;

// Everything hangs under a root that stays inactive while the constructor builds it, so a test can
// first write store keys, GameState fields or extra sliders and the menu meets them at its start.
// After begin() the tests call the button handlers directly and read the outcome from the store,
// GameState and the active flags.
class MainMenuTest : public FrontendTest {
protected:
    // The menu, inactive until begin(): six panels (0 shown), two coin texts, five
    // level slots, three showroom positions, the overlays and the settings controls.
    MainMenuTest() {
        root = make("Menu", nullptr, false);
        menu = root->addComponent<UI_Handler>();
        // The tests name panels by index: 0 is what the menu opens on, 1 holds the levels, 2 the
        // ships, 3 the weapons and 5 the settings.
        for (int i = 0; i < 6; ++i) menu->UI.push_back(make("Panel " + std::to_string(i), root, i == 0));
        for (int i = 0; i < 2; ++i) menu->moneyText.push_back(with<furrow::ui::Text>("Coins " + std::to_string(i), root));
        for (int i = 0; i < UI_Handler::kLevelSlots; ++i) {
            menu->LevelImages.push_back(make("Preview " + std::to_string(i), root));
            menu->pressedImages.push_back(make("Pressed " + std::to_string(i), root));
        }
        camera = make("Camera", root);
        controller = camera->addComponent<CameraController>();
        // Mode and previous mode are set to the same value, so the controller does not begin with
        // a difference between them.
        controller->mode = CameraController::Mode::MouseOrbit;
        controller->m_prevMode = CameraController::Mode::MouseOrbit;
        menu->cameraTransform = camera;
        for (int i = 0; i < 3; ++i) {
            auto* ship = make("Ship " + std::to_string(i), root);
            // The ships stand at x = 0, 20 and 40, far enough apart for a position check to tell
            // which one the camera went to.
            ship->setPosition({20.0f * static_cast<float>(i), 0.0f, 0.0f});
            menu->shipsPositions.push_back(ship);
        }
        // Pairs of member pointer and object name. The first entry spells out std::pair and
        // thereby fixes the element type for the braced ones after it, so a field added here must
        // have the same type as soldierCharacter. All of these objects start hidden.
        for (auto [field, name] : {std::pair{&UI_Handler::soldierCharacter, "Soldier"}, {&UI_Handler::soldierWeapon, "Weapon"},
                                   {&UI_Handler::soundOn, "Sound On"}, {&UI_Handler::soundOff, "Sound Off"},
                                   {&UI_Handler::exitDialog, "Exit Dialog"}, {&UI_Handler::privacyBTN, "Privacy"},
                                   {&UI_Handler::loadingImage, "Loading"}, {&UI_Handler::characterLockPanel, "Ship Locked"},
                                   {&UI_Handler::weaponlockPanel, "Weapon Locked"}, {&UI_Handler::settingpanel, "Overlay"}})
            menu->*field = make(name, root, false);
        menu->soundSlider = with<furrow::ui::Slider>("Sound Slider", root);
        menu->Drag = with<furrow::ui::Image>("Drag", root);
        menu->Tilt = with<furrow::ui::Image>("Tilt", root);
        // Four different paths, so that both a swapped sprite and a swapped order in the log line
        // would be noticed.
        menu->DragOn = "on/drag.png";
        menu->DragOff = "off/drag.png";
        menu->TiltOn = "on/tilt.png";
        menu->TiltOff = "off/tilt.png";
    }

    // Called before begin(), so the menu starts with its bars in place. The range goes up to 100
    // because the loading test waits for a value above 98.
    void addLoadingSliders(int count) {
        for (int i = 0; i < count; ++i) {
            auto* s = with<furrow::ui::Slider>("Bar " + std::to_string(i), root);
            s->maxValue = 100.0f;
            menu->loadingSlider.push_back(s);
        }
    }

    // Activation and the first frame belong together: the menu has started and updated once when
    // this returns. Tests that count frames must include this one.
    void begin() {
        root->setActive(true);
        engine.runFrames(1);
    }
    bool shown(const furrow::Ref<SceneObject>& o) { return o.get()->activeSelf(); }
    bool panel(int i) { return menu->UI[static_cast<std::size_t>(i)].get()->activeSelf(); }

    SceneObject* root = nullptr;
    SceneObject* camera = nullptr;
    UI_Handler* menu = nullptr;
    CameraController* controller = nullptr;
};

// Reads with a default of -1 tell a missing key from a stored 0, which a default of 0 could not
// do.
TEST_F(MainMenuTest, AFreshInstallGetsItsFirstRunKeysAndOnlySlotZeroStarts) {
    begin();
    EXPECT_EQ(store().getInt("money", -1), 0);
    EXPECT_EQ(store().getInt("unlockedlevel"), 1);
    EXPECT_EQ(store().getInt("c1"), 1);
    EXPECT_TRUE(store().hasKey("soundStatus") && store().hasKey("controlUsed"));
    EXPECT_EQ(store().getInt("soundStatus", -1), 0);
    EXPECT_EQ(store().getInt("controlUsed", -1), 0);
    for (auto& t : menu->moneyText) EXPECT_EQ(t.get()->text, "$ 0000");
    EXPECT_FALSE(shown(menu->exitDialog));
    EXPECT_TRUE(shown(menu->privacyBTN));
    EXPECT_FLOAT_EQ(engine.clock().timeScale, 1.0f);

    // Onlevel_click chooses a slot and Onlevel_select tries to start it. With unlockedlevel at 1 a
    // slot must be below 1 to start, so slot 1 is refused and writes no key, while slot 0 goes
    // through.
    menu->Onlevel_click(1);
    menu->Onlevel_select();
    EXPECT_FALSE(store().hasKey("CurrentLevel")) << "slot 1 is locked";
    menu->Onlevel_click(0);
    menu->Onlevel_select();
    EXPECT_EQ(store().getInt("CurrentLevel", -1), 0);
}

TEST_F(MainMenuTest, StoredKeysAreLeftAloneAndCoinsShowInTheGamesCoinFormat) {
    store().setInt("money", 0);
    // These three values differ from the first-run ones (1, 0 and 0), so a start that overwrote
    // existing keys would be caught.
    store().setInt("unlockedlevel", 3);
    store().setInt("soundStatus", 1);
    store().setInt("controlUsed", 1);
    begin();
    EXPECT_EQ(store().getInt("money", -1), 0) << "a stored 0 is not a missing key";
    EXPECT_EQ(store().getInt("unlockedlevel"), 3);
    EXPECT_EQ(store().getInt("soundStatus"), 1);
    EXPECT_EQ(store().getInt("controlUsed"), 1);

    // Written while the menu is already running: one frame is enough for the texts to follow the
    // store. Four digits is a minimum width, so 12345 is printed whole.
    store().setInt("money", 12345);
    engine.runFrames(1);
    for (auto& t : menu->moneyText) EXPECT_EQ(t.get()->text, "$ 12345");
}

TEST_F(MainMenuTest, OnlyUnlockedSlotsStartAndAStartHidesTheLevelPanelBehindTheLoadingScreen) {
    // A count, not an index: 3 opens slots 0, 1 and 2, which makes slot 3 the first locked one.
    store().setInt("unlockedlevel", 3);
    begin();
    menu->OnPlayClicked();
    EXPECT_FALSE(panel(0));
    EXPECT_TRUE(panel(1));
    EXPECT_FALSE(shown(menu->privacyBTN));

    // A refused start must leave no trace: the level panel stays, no loading screen appears and no
    // level is stored.
    menu->Onlevel_click(3);
    menu->Onlevel_select();
    EXPECT_TRUE(panel(1));
    EXPECT_FALSE(shown(menu->loadingImage));
    EXPECT_FALSE(store().hasKey("CurrentLevel"));

    // Each pass stores a different slot than the one before, so CurrentLevel shows that this very
    // start went through and is not a leftover.
    for (int slot : {2, 1, 0}) {
        menu->Onlevel_click(slot);
        menu->Onlevel_select();
        EXPECT_EQ(store().getInt("CurrentLevel", -1), slot);
        EXPECT_FALSE(panel(1));
        EXPECT_TRUE(shown(menu->loadingImage));
    }
}

TEST_F(MainMenuTest, LevelNextWrapsOnceIntoTheFiveSlotsAndHighlightsOnlyTheChosenOne) {
    begin();
    struct Case { int levels, step, slot; };
    // The sum of levels and step is brought back by one addition or subtraction of 5: 4 + 1 = 5
    // gives 0, 0 - 1 = -1 gives 4, 8 + 1 = 9 gives 4, and 8 - 1 = 7 gives 2. The cases from 8
    // cover a level number beyond the slots; 2 + 1 = 3 needs no wrap.
    for (Case c : {Case{4, 1, 0}, Case{0, -1, 4}, Case{8, 1, 4}, Case{8, -1, 2}, Case{2, 1, 3}}) {
        // Set afresh for each case, so no case depends on where the previous one ended.
        GameState::get().levels = c.levels;
        menu->Level_Next(c.step);
        EXPECT_EQ(GameState::get().levels, c.slot) << c.levels << " + " << c.step;
        for (int i = 0; i < UI_Handler::kLevelSlots; ++i) {
            EXPECT_EQ(shown(menu->pressedImages[i]), i == c.slot);
            EXPECT_EQ(shown(menu->LevelImages[i]), i == c.slot);
        }
    }
}

TEST_F(MainMenuTest, LevelSelectionOnReturnOpensStraightOnTheLevelPanelOnce) {
    // Must be set before begin(), because the menu acts on the flag when it starts. It is cleared
    // in doing so, and the next visit opens on panel 0 again.
    GameState::get().levelslection = true;
    begin();
    EXPECT_FALSE(panel(0));
    EXPECT_TRUE(panel(1));
    EXPECT_FALSE(shown(menu->privacyBTN));
    EXPECT_FALSE(GameState::get().levelslection);
}

TEST_F(MainMenuTest, ShipBrowsingWrapsAndLeavingRestoresTheLastOwnedShip) {
    // Ownership keys count from 1 and ships from 0, so "c3" is ship 2. "c1" needs no line here,
    // since the first run writes it.
    store().setInt("c3", 1);   // ships 0 and 2 owned, ship 1 not
    begin();
    menu->OnShipNavigation();
    EXPECT_FALSE(panel(0));
    EXPECT_TRUE(panel(2));

    // Two indices are at work: GameState's vehicle is the ship on display, shipIndex the last
    // owned one. They part on ship 1, and going back copies the owned index over the displayed
    // one.
    menu->NextShip();
    EXPECT_EQ(GameState::get().vehicle, 1);
    EXPECT_EQ(menu->shipIndex, 0) << "browsing onto an unowned ship keeps the owned one";
    menu->OnShipSelect();
    EXPECT_TRUE(shown(menu->characterLockPanel));
    EXPECT_TRUE(panel(2));
    menu->OnBack_Character_Clicked();
    EXPECT_EQ(GameState::get().vehicle, 0);
    EXPECT_TRUE(panel(0));
    EXPECT_FALSE(panel(2));

    // Stepping back from 0 wraps to 2 and stepping on from 2 wraps to 0. Both ships are owned, so
    // both indices move together.
    menu->PrevShip();
    EXPECT_EQ(GameState::get().vehicle, 2);
    EXPECT_EQ(menu->shipIndex, 2);
    menu->NextShip();
    EXPECT_EQ(GameState::get().vehicle, 0);
    EXPECT_EQ(menu->shipIndex, 0);

    // With an owned ship on display the selection is accepted and leads on to the level panel,
    // where the unowned ship 1 raised the notice and stayed on panel 2.
    menu->OnShipNavigation();
    menu->PrevShip();
    menu->OnShipSelect();
    EXPECT_EQ(menu->shipIndex, 2);
    EXPECT_FALSE(panel(2));
    EXPECT_TRUE(panel(1));
}

TEST_F(MainMenuTest, CharacterAndWeaponPanelsShowTheirFiguresAndLockNotices) {
    begin();
    menu->OnShipNavigation();
    menu->OnCharacterSelect();   // "c1" is always owned
    EXPECT_FALSE(panel(2));
    EXPECT_TRUE(panel(3));
    EXPECT_TRUE(shown(menu->soldierWeapon));
    EXPECT_TRUE(shown(menu->soldierCharacter)) << "the driver stands with the tools";

    menu->OnWeaponSelect();   // no "w" key holds 1
    EXPECT_FALSE(shown(menu->soldierWeapon));
    EXPECT_TRUE(shown(menu->weaponlockPanel));
    EXPECT_TRUE(panel(3));
    // The handler is given the notice to close. What else comes back depends on the active panel,
    // here the weapon figure that was hidden while the notice was up.
    menu->OnOk_Click(menu->weaponlockPanel.get());
    EXPECT_FALSE(shown(menu->weaponlockPanel));
    EXPECT_TRUE(shown(menu->soldierWeapon)) << "the weapon panel is active, so its figure returns";

    menu->OnBack_Weapon_Clicked();
    EXPECT_TRUE(panel(2));
    EXPECT_TRUE(shown(menu->soldierCharacter));

    // With a weapon owned the same two clicks end on the loading screen. No frame runs in between,
    // so the handlers read the store at the click.
    store().setInt("w1", 1);
    menu->OnCharacterSelect();
    menu->OnWeaponSelect();
    EXPECT_FALSE(panel(3));
    EXPECT_FALSE(shown(menu->soldierWeapon));
    EXPECT_TRUE(shown(menu->loadingImage));
}

TEST_F(MainMenuTest, SettingsExitAndOverlayTransitions) {
    begin();
    menu->OnSettingOpen();
    EXPECT_FALSE(panel(0));
    EXPECT_TRUE(panel(5));
    menu->OnSettingBack();
    EXPECT_TRUE(panel(0));
    EXPECT_FALSE(panel(5));

    menu->OnExitClick();
    EXPECT_TRUE(shown(menu->exitDialog));
    menu->OnNo();
    EXPECT_FALSE(shown(menu->exitDialog));
    EXPECT_FALSE(engine.quitRequested());
    // The dialog is already closed at this point: OnYes requests the end by itself. It is a
    // request, so the test can carry on after it.
    menu->OnYes();
    EXPECT_TRUE(engine.quitRequested());

    // This overlay is a separate object from settings panel 5. It starts hidden and has to be
    // shown first, or the check would pass without the call doing anything.
    menu->settingpanel.get()->setActive(true);
    menu->SettingPanelCall();
    EXPECT_FALSE(shown(menu->settingpanel));
}

TEST_F(MainMenuTest, SoundToggleFromHalfVolumeMutesAndTheStoredSwitchWinsEveryFrame) {
    begin();
    auto& audio = furrow::AudioSystem::get();
    // Neither fully on nor off. The toggle counts 0.5 as on and mutes; the next toggle goes to
    // full volume, not back to 0.5. In the store 1 means muted and 0 means audible.
    audio.setListenerVolume(0.5f);
    menu->ToggleSound();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.0f);
    EXPECT_EQ(store().getInt("soundStatus"), 1);
    EXPECT_FLOAT_EQ(menu->soundSlider.get()->value(), 0.0f);
    EXPECT_TRUE(shown(menu->soundOff));
    EXPECT_FALSE(shown(menu->soundOn));

    menu->ToggleSound();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
    EXPECT_EQ(store().getInt("soundStatus"), 0);
    EXPECT_FLOAT_EQ(menu->soundSlider.get()->value(), 1.0f);
    EXPECT_TRUE(shown(menu->soundOn));

    // The volume is 1 here and no toggle is called, so only the per-frame reading of the key can
    // bring it to 0.
    store().setInt("soundStatus", 1);   // from elsewhere
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.0f);
}

TEST_F(MainMenuTest, SteeringTogglesSwapTheLooksLogAndStoreTheMode) {
    begin();
    // Tilt goes first because a fresh install stores 0, the drag mode, so this call has something
    // to change. The log line gives the Drag sprite first and the Tilt sprite second in both
    // directions.
    menu->ToggleTilt();
    EXPECT_EQ(menu->Drag.get()->sprite, "off/drag.png");
    EXPECT_EQ(menu->Tilt.get()->sprite, "on/tilt.png");
    EXPECT_EQ(store().getInt("controlUsed"), 1);
    EXPECT_TRUE(logged("Tilt Pressed off/drag.png on/tilt.png"));
    menu->ToggleDrag();
    EXPECT_EQ(menu->Drag.get()->sprite, "on/drag.png");
    EXPECT_EQ(menu->Tilt.get()->sprite, "off/tilt.png");
    EXPECT_EQ(store().getInt("controlUsed"), 0);
    EXPECT_TRUE(logged("Drag Pressed on/drag.png off/tilt.png"));
}

TEST_F(MainMenuTest, ShowroomCameraApproachesAtItsSpeedOrHandsTheShipToTheOrbitCamera) {
    camera->setPosition({0.0f, 0.0f, -100.0f});
    menu->distance = 20.0f;   // above the orbit distance of 10: approach
    begin();
    EXPECT_FALSE(controller->enabled());
    // The frame inside begin() counts too, hence seven. They cover 7 * 200 / 60 = 23.33 units and
    // put the camera at z = -76.67.
    engine.runFrames(6);   // seven frames of 1/60 s at 200 units per second
    EXPECT_NEAR(camera->position().z, -100.0f + 7.0f * 200.0f / 60.0f, 1e-3f);
    // The remaining 76.67 units take about 0.38 s, so for most of this second the camera is at its
    // goal. A step that overshot the ship would show up as a distance.
    engine.runSeconds(1.0);
    EXPECT_NEAR(glm::distance(camera->position(), menu->shipsPositions[0].get()->position()), 0.0f, 1e-4f)
        << "the approach stops on the ship";

    // Below the orbit distance the menu stops moving the camera itself and switches the controller
    // on. Changing the vehicle in the same frame shows that the target follows the ship on
    // display.
    menu->distance = 5.0f;
    GameState::get().vehicle = 2;
    engine.runFrames(1);
    EXPECT_TRUE(controller->enabled());
    EXPECT_EQ(controller->target.get(), menu->shipsPositions[2].get());
}

TEST_F(MainMenuTest, TwoLoadingSlidersEachAdvanceEverySecondFrameAndLetTheNextSceneIn) {
    addLoadingSliders(2);
    begin();
    menu->LoadLevel();
    EXPECT_TRUE(shown(menu->loadingImage));
    auto* first = menu->loadingSlider[0].get();
    // -1 stands for "not yet", so only the first frame above 98 is recorded.
    double passed = -1.0;
    // At most ten seconds of game time, left early if the scene has already changed.
    for (int frame = 1; frame <= 60 * 10 && engine.scene().name() != "Selection_Scene"; ++frame) {
        engine.runFrames(1);
        // Once the time is noted the short circuit keeps the slider from being read again, also in
        // frames after a scene change.
        if (passed < 0.0 && first->value() > 98.0f) passed = frame / 60.0;
    }
    // 6.5 s are 390 frames. With a step every second frame that makes 195 steps, or about half a
    // unit each on the way to 98. Both bars advancing on every frame would halve the time.
    EXPECT_NEAR(passed, 6.5, 0.1);
    // The scene is read on a worker; it switches once that is done.
    for (int i = 0; i < 500 && engine.scene().name() != "Selection_Scene"; ++i) {
        // The worker needs real time, which simulated frames do not give it. 500 rounds of 10 ms
        // allow it about five seconds before the check below fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.runFrames(1);
    }
    EXPECT_EQ(engine.scene().name(), "Selection_Scene");
}

}  // namespace
}  // namespace game::test
