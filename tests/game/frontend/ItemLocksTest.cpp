// Level, ship and weapon locks on the main menu, the showroom flight and the
// statistic bars, each on a small scene built in code.
#include <gtest/gtest.h>

#include "game/camera/CameraController.h"
#include "game/core/GameState.h"
#include "game/frontend/LockHandler.h"
#include "game/frontend/ShipsSelection.h"
#include "game/frontend/UI_Handler.h"
#include "game/frontend/WeaponSelection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "game/frontend/FrontendFixture.h"

namespace game::test {
namespace {

using furrow::SceneObject;
using UI_Type = LockHandler::UI_Type;

// Builds a lock with all its parts while it is inactive, so that a test can still set prices,
// money and the browsed ship. begin() then switches it on and runs the frame in which it reads
// them.
class ItemLocksTest : public FrontendTest {
protected:
    // A lock of that kind with `locks` overlays and `texts` labels, inactive.
    LockHandler* lock(UI_Type type, int locks, int texts) {
        auto* o = make("Lock", nullptr, false);
        auto* l = o->addComponent<LockHandler>();
        l->type = type;
        // The overlays and labels start out active, so one found hidden later was hidden by the
        // lock itself.
        for (int i = 0; i < locks; ++i) l->Locks.push_back(make("Lock " + std::to_string(i), o));
        for (int i = 0; i < texts; ++i) l->LevelsText.push_back(make("Text " + std::to_string(i), o));
        l->Buy = make("Buy", o);
        l->Select = make("Select", o);
        l->price = with<furrow::ui::Text>("Price", o);
        l->NotEnoughMoney = make("Not Enough", o, false);
        return l;
    }
    void begin(LockHandler* l) {
        l->object().setActive(true);
        engine.runFrames(1);
    }
    // Reads the object's own flag, without regard to its parents.
    static bool shown(const furrow::Ref<SceneObject>& o) { return o.get()->activeSelf(); }
};

TEST_F(ItemLocksTest, LevelLocksCoverTheSlotsNotYetUnlocked) {
    struct Case { int unlocked, locks, texts; };
    // With 2 unlocked, slots 0 and 1 are open and 2 to 4 are covered. The other rows have 5 locks
    // but only 3 labels, so the handler must not index the labels by the number of locks.
    for (Case c : {Case{2, 5, 5}, Case{1, 5, 3}, Case{4, 5, 3}}) {
        store().setInt("unlockedlevel", c.unlocked);
        LockHandler* l = lock(UI_Type::Level_Selection, c.locks, c.texts);
        begin(l);
        for (int i = 0; i < c.locks; ++i) {
            EXPECT_EQ(shown(l->Locks[i]), i >= c.unlocked) << "unlocked " << c.unlocked << " slot " << i;
            if (i < c.texts) EXPECT_EQ(shown(l->LevelsText[i]), i < c.unlocked);
        }
        EXPECT_FALSE(shown(l->Buy)) << "no level lock sells anything";
        // Hides this round's lock, so that it no longer runs beside the one built in the next
        // round.
        l->object().setActive(false);
    }
}

TEST_F(ItemLocksTest, OpeningTheLevelPanelHighlightsTheCurrentSlotAgain) {
    auto* menuObject = make("Menu", nullptr, false);
    auto* menu = menuObject->addComponent<UI_Handler>();
    // All five images start active, so the lock's opening has to lead to four being switched off
    // and only slot 3, the current level, staying lit.
    for (int i = 0; i < 5; ++i) menu->pressedImages.push_back(make("Pressed " + std::to_string(i), menuObject));
    menuObject->setActive(true);
    GameState::get().levels = 3;
    begin(lock(UI_Type::Level_Selection, 5, 5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->pressedImages[i].get()->activeSelf(), i == 3);
}

TEST_F(ItemLocksTest, AShipLockShowsItsPriceAndBuysTheShipWithCoins) {
    LockHandler* l = lock(UI_Type::Character_Selection, 1, 0);
    // Prices are indexed by the browsed ship: vehicle 1 costs value[1], or 500, shown padded to
    // four digits as 0500. The settings key counts from one, so the same ship is stored as "c2".
    l->value = {0, 500, 800, 1200};
    GameState::get().vehicle = 1;
    store().setInt("money", 700);
    begin(l);
    EXPECT_TRUE(l->check);
    EXPECT_TRUE(shown(l->Locks[0]));
    EXPECT_TRUE(shown(l->Buy));
    EXPECT_EQ(l->price.get()->text, "Price: $ 0500");
    EXPECT_EQ(l->Prefvalue, "c2");

    l->BuyItem();
    // 700 coins less the price of 500 leaves 200.
    EXPECT_EQ(store().getInt("money"), 200);
    EXPECT_EQ(store().getInt("c2"), 1);
    // BuyItem changes the stored values, and the frame after it brings the lock, the button and
    // the price text up to date.
    engine.runFrames(1);
    EXPECT_FALSE(l->check);
    EXPECT_FALSE(shown(l->Locks[0]));
    EXPECT_FALSE(shown(l->Buy));
    EXPECT_EQ(l->price.get()->text, "");

    // The purchase reached the disk: a second store on the same file reads it.
    furrow::SettingsStore reread(store().path());
    EXPECT_EQ(reread.getInt("c2"), 1);
    EXPECT_EQ(reread.getInt("money"), 200);
}

TEST_F(ItemLocksTest, ShortCoinsShowTheNoticeAndChangeNothing) {
    LockHandler* l = lock(UI_Type::Character_Selection, 1, 0);
    l->value = {0, 500};
    GameState::get().vehicle = 1;
    // 300 coins against a price of 500. Neither the money nor the ship's key may change, and a key
    // never written reads as 0.
    store().setInt("money", 300);
    begin(l);
    l->BuyItem();
    EXPECT_TRUE(shown(l->NotEnoughMoney));
    EXPECT_EQ(store().getInt("money"), 300);
    EXPECT_EQ(store().getInt("c2"), 0);
}

TEST_F(ItemLocksTest, LocksWithoutAnItemKeyNeverTakeCoins) {
    for (UI_Type type : {UI_Type::Level_Selection, UI_Type::Weapon_Selection}) {
        // More than the price of 400, so a refusal cannot be put down to a lack of coins.
        store().setInt("money", 1000);
        LockHandler* l = lock(type, 1, 0);
        l->value = {400};
        begin(l);
        // Compares the whole store, so a stray key written by the purchase is caught as well as
        // missing money.
        const auto before = store().dump();
        l->BuyItem();
        EXPECT_EQ(store().dump(), before) << "kind " << static_cast<int>(type);
        l->object().setActive(false);
    }
}

TEST_F(ItemLocksTest, AShortWeaponPurchaseGoesToTheMenusWeaponCheck) {
    auto* menuObject = make("Menu", nullptr, false);
    auto* menu = menuObject->addComponent<UI_Handler>();
    menu->soldierWeapon = make("Weapon", menuObject);
    menu->weaponlockPanel = make("Weapon Locked", menuObject, false);
    // The menu is active before the lock begins. The test never hands it to the lock, which has to
    // reach it on its own when 100 coins fall short of 400.
    menuObject->setActive(true);
    LockHandler* l = lock(UI_Type::Weapon_Selection, 1, 0);
    l->value = {400};
    store().setInt("money", 100);
    begin(l);
    l->BuyItem();
    EXPECT_TRUE(menu->weaponlockPanel.get()->activeSelf());
    EXPECT_FALSE(menu->soldierWeapon.get()->activeSelf());
    EXPECT_EQ(store().getInt("money"), 100);
}

class ShowroomFlightTest : public FrontendTest {
protected:
    // Places three ships 100 units apart along z. The flight stays inactive, so each test can set
    // the level, the browsed ship and the camera before it starts.
    ShowroomFlightTest() {
        camera = make("Camera");
        controller = camera->addComponent<CameraController>();
        auto* o = make("Flight", nullptr, false);
        flight = o->addComponent<ShipsSelection>();
        flight->cameraTransform = camera;
        for (int i = 0; i < 3; ++i) {
            auto* p = make("Position " + std::to_string(i));
            p->setPosition({0.0f, 0.0f, 100.0f * static_cast<float>(i)});
            flight->shipsPositions.push_back(p);
        }
    }
    SceneObject* camera = nullptr;
    CameraController* controller = nullptr;
    ShipsSelection* flight = nullptr;
};

TEST_F(ShowroomFlightTest, TheCameraFliesUntilWithinTheOrbitDistanceThenTargetsTheBrowsedShip) {
    // The level and the browsed ship differ on purpose: the camera flies to position 2, taken from
    // the level, but the controller is given ship 1 as its target.
    GameState::get().levels = 2;
    GameState::get().vehicle = 1;
    camera->setPosition({0.0f, 0.0f, 0.0f});
    flight->object().setActive(true);
    engine.runFrames(1);
    EXPECT_EQ(flight->index, 2) << "starts from the level index";
    EXPECT_FALSE(controller->enabled());
    EXPECT_FLOAT_EQ(flight->distance, 200.0f);
    // The camera starts 200 units away, and the first frame of 1/60 s moves it 200/60, about 3.33
    // units.
    EXPECT_NEAR(camera->position().z, 200.0f / 60.0f, 1e-3f);

    engine.runSeconds(2.0);
    EXPECT_FLOAT_EQ(flight->distance, 10.0f);
    EXPECT_EQ(controller->target.get(), flight->shipsPositions[1].get()) << "the browsed ship, not the flight's index";
    EXPECT_FALSE(controller->enabled()) << "the flight does not re-enable the controller";
}

TEST_F(ShowroomFlightTest, ACameraJustOverTheOrbitDistanceMeasuresWholeUnitsAndStays) {
    GameState::get().levels = 0;
    // The gap to position 0 is 10.9, which is measured as 10 because the fraction is dropped. That
    // already counts as arrived, so the camera stays put and the target is set at once.
    camera->setPosition({0.0f, 0.0f, -10.9f});
    controller->setEnabled(false);   // as a previous flight leaves it
    flight->object().setActive(true);
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(flight->distance, 10.0f);
    EXPECT_FLOAT_EQ(camera->position().z, -10.9f) << "not flown, and the resting controller moves nothing";
    EXPECT_EQ(controller->target.get(), flight->shipsPositions[0].get());
}

TEST_F(ShowroomFlightTest, NextAndPreviousWrapAroundThePositions) {
    GameState::get().levels = 2;
    flight->object().setActive(true);
    engine.runFrames(1);
    flight->NextShip();
    // With three positions, the step after index 2 is 0, and the step back from 0 is 2.
    EXPECT_EQ(flight->index, 0);
    flight->PrevShip();
    EXPECT_EQ(flight->index, 2);
}

class StatisticBarsTest : public FrontendTest {
protected:
    StatisticBarsTest() {
        auto* o = make("Bars", nullptr, false);
        bars = o->addComponent<WeaponSelection>();
        for (int i = 0; i < 4; ++i) {
            bars->weapons.push_back(make("Item " + std::to_string(i), o));
            auto* s = with<furrow::ui::Slider>("Bar " + std::to_string(i), o);
            // The largest statistic is 20 * 4 = 80, so with this maximum no bar is cut off at its
            // end.
            s->maxValue = 100.0f;
            bars->details.push_back(s);
            bars->weaponDetails.push_back({"Ship", "Fast", 10.0f * (i + 1), 20.0f * (i + 1), 5.0f * (i + 1), 1.0f * (i + 1)});
        }
        o->setActive(true);
    }
    WeaponSelection* bars = nullptr;
};

TEST_F(StatisticBarsTest, StepsAlwaysStartFromTheBrowsedShip) {
    struct Case { int vehicle; bool next; int presses; int weapons; };
    // The second row shows the rule: three steps back from ship 0 still give 3, not 1, because a
    // step does not build on the previous result. Likewise four steps forward from ship 1 give 2.
    for (Case c : {Case{0, false, 1, 3}, Case{0, false, 3, 3}, Case{3, true, 1, 0}, Case{1, true, 4, 2}}) {
        GameState::get().vehicle = c.vehicle;
        for (int i = 0; i < c.presses; ++i) {
            engine.runFrames(1);
            c.next ? bars->NextCharacter() : bars->PrevCharacter();
        }
        EXPECT_EQ(GameState::get().weapons, c.weapons) << "vehicle " << c.vehicle;
    }
}

TEST_F(StatisticBarsTest, BarsEaseTowardTheBrowsedShipsStatistics) {
    GameState::get().vehicle = 2;
    engine.runFrames(1);
    // One frame moves a share 2/60 of the way.
    EXPECT_NEAR(bars->details[0].get()->value(), 30.0f * 2.0f / 60.0f, 1e-3f);
    // Each frame leaves 58/60 of the gap. After 300 frames about 0.00004 of it remains, or roughly
    // 0.002 on the longest bar, well inside the tolerance of 0.01.
    engine.runSeconds(5.0);
    const float expected[] = {30.0f, 60.0f, 15.0f, 3.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bars->details[i].get()->value(), expected[i], 0.01f) << i;
}

}  // namespace
}  // namespace game::test
