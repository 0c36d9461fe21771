// The vehicle showroom on a small scene built in code: ownership, buying, the coin
// text, browsing with its camera steps, the delayed start and the paint textures.
#include <gtest/gtest.h>

#include "game/core/GameState.h"
#include "game/frontend/My_Selection.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "game/frontend/FrontendFixture.h"

namespace game::test {
namespace {

using furrow::SceneObject;

// The showroom is built inactive, so a test can put coins, owned vehicles and a left-over index in
// place before begin(). Handlers change the store and the browsed vehicle at once, while lock,
// buttons and coins follow at a refresh, which is why many tests run a frame between an action and
// its check.
class ShowroomTest : public FrontendTest {
protected:
    // Five vehicles priced 0, 200, 500, 900, 1500; five cameras and viewpoints.
    ShowroomTest() {
        root = make("Showroom", nullptr, false);
        sel = root->addComponent<My_Selection>();
        sel->totalEarningTxt = with<furrow::ui::Text>("Coins", root);
        sel->GunPrice = with<furrow::ui::Text>("Price", root);
        sel->GunNameText = with<furrow::ui::Text>("Name", root);
        sel->loadingtext = with<furrow::ui::Text>("Percent", root);
        // As the first entry names std::pair, the braced ones take its type, and all these fields
        // must share it. Shop and Play start visible, the rest hidden; the names are compared as
        // std::string because comparing the literals would compare addresses.
        for (auto [field, name] : {std::pair{&My_Selection::playButton, "Play"}, {&My_Selection::Lock, "Lock"},
                                   {&My_Selection::BuyButton, "Buy"}, {&My_Selection::LoadingPanel, "Loading"},
                                   {&My_Selection::Shop, "Shop"}, {&My_Selection::GunPenal, "Cannot Buy"},
                                   {&My_Selection::insuficientCash, "Short"}})
            sel->*field = make(name, root, std::string(name) == "Shop" || std::string(name) == "Play");
        sel->leftButton = with<furrow::ui::Button>("Left", root);
        sel->rightButton = with<furrow::ui::Button>("Right", root);
        auto* bar = with<furrow::ui::Slider>("Bar", root);
        sel->loadingslider = bar;
        models = make("Models", root);
        const int prices[] = {0, 200, 500, 900, 1500};
        for (int i = 0; i < 5; ++i) {
            sel->GunList.push_back(make("Vehicle " + std::to_string(i), models, i == 0));
            sel->Specifications.push_back(make("Spec " + std::to_string(i), root, i == 0));
            sel->GunsPrice.push_back(prices[i]);
            sel->NameofGun.push_back("Name " + std::to_string(i));
            // Camera 4 is the one on at the start, the same one that belongs to vehicle 0 when
            // browsing back to it.
            auto* cam = make("Camera " + std::to_string(i), root, i == 4);
            // Ten units above every viewpoint, so a camera that was never placed cannot pass for
            // one that was.
            cam->setPosition({0.0f, 10.0f, 0.0f});
            sel->mycamera.push_back(cam);
            auto* view = make("View " + std::to_string(i), root);
            view->setPosition({10.0f * static_cast<float>(i), 0.0f, 0.0f});
            sel->camra_movecube.push_back(view);
            // One texture object for each paint, so the paint test can compare the objects
            // themselves.
            sel->Texure_My_Tractor1.push_back(furrow::Texture::create(1, 1, {1, 1, 1, 1}, "Paint " + std::to_string(i)));
        }
        sel->Tractor1 = furrow::Material::create("Tractor");
    }

    void begin() {
        root->setActive(true);
        engine.runFrames(1);
    }
    bool shown(const furrow::Ref<SceneObject>& o) { return o.get()->activeSelf(); }
    std::string coins() { return sel->totalEarningTxt.get()->text; }
    // Browses to vehicle v from vehicle 0 and lets the refresh happen.
    void browseTo(int v) {
        for (int i = 0; i < v; ++i) sel->NextVehicle();
        engine.runFrames(1);
    }

    SceneObject* root = nullptr;
    SceneObject* models = nullptr;
    My_Selection* sel = nullptr;
};

TEST_F(ShowroomTest, OnAFreshInstallOnlyTheFirstVehicleIsOwned) {
    begin();
    // Ownership keys count from 1: vehicle 0 is "Gun1", and vehicle v is "Gun" followed by v + 1.
    EXPECT_EQ(store().getInt("Gun1"), 1);
    EXPECT_FALSE(sel->locked());
    EXPECT_EQ(coins(), "$ 0000");
    for (int v = 1; v < 5; ++v) {
        sel->NextVehicle();
        // NextVehicle asks for a refresh, and this frame carries it out; before it the lock would
        // still describe the previous vehicle.
        engine.runFrames(1);
        EXPECT_TRUE(sel->locked()) << v;
        EXPECT_TRUE(shown(sel->Lock));
        EXPECT_TRUE(shown(sel->BuyButton));
        EXPECT_FALSE(shown(sel->playButton));
    }
}

TEST_F(ShowroomTest, CoinsShowWithAtLeastFourDigits) {
    for (auto [stored, text] : {std::pair{50, "$ 0050"}, {300, "$ 0300"}, {12345, "$ 12345"}}) {
        store().setInt("money", stored);
        // Asks for a refresh so that the next frame writes the coins again. The first pass starts
        // the showroom, the later ones only need that frame.
        sel->Update_Check = true;
        if (!root->activeSelf()) begin();
        else engine.runFrames(1);
        EXPECT_EQ(coins(), text);
    }
}

TEST_F(ShowroomTest, BuyingALockedVehicleTakesItsPriceAndTheNextFrameShowsItOwned) {
    // Vehicle 2 costs 500, so 800 - 500 = 300 coins remain, and the sale is recorded under "Gun3".
    store().setInt("money", 800);
    begin();
    browseTo(2);
    sel->Play();   // locked: Play buys
    EXPECT_EQ(store().getInt("money"), 300);
    EXPECT_EQ(store().getInt("Gun3"), 1);
    EXPECT_TRUE(shown(sel->Lock)) << "the display follows at the next frame";
    engine.runFrames(1);
    EXPECT_EQ(coins(), "$ 0300");
    EXPECT_FALSE(shown(sel->Lock));
    EXPECT_FALSE(shown(sel->BuyButton));
    EXPECT_TRUE(shown(sel->playButton));
    EXPECT_EQ(engine.scene().name(), "") << "buying does not start the game";
}

TEST_F(ShowroomTest, AnUnaffordableVehicleShowsThePanelInsteadAndKeepsTheCoins) {
    // 200 coins short of the 500 for vehicle 2. The price is neither taken in part nor is the key
    // set.
    store().setInt("money", 300);
    begin();
    browseTo(2);
    sel->ShowDialogs();
    EXPECT_EQ(store().getInt("money"), 300);
    EXPECT_EQ(store().getInt("Gun3"), 0);
    EXPECT_TRUE(shown(sel->GunPenal));
    // The shop and the models make room for the panel together, and nobuy() has to bring both
    // back.
    EXPECT_FALSE(shown(sel->Shop));
    EXPECT_FALSE(models->activeSelf());

    sel->nobuy();
    EXPECT_FALSE(shown(sel->GunPenal));
    EXPECT_TRUE(shown(sel->Shop));
    EXPECT_TRUE(models->activeSelf());
}

TEST_F(ShowroomTest, OwnedOrUnbuyableVehiclesAreNeverSoldAgain) {
    store().setInt("money", 5000);
    store().setInt("Gun2", 1);
    begin();
    for (int v : {0, 1}) {   // vehicle 0 is outside the buyable range, vehicle 1 is owned
        // Set directly, without browsing, because the sale goes by this index. A second sale of
        // vehicle 1 would leave 5000 - 200 = 4800 coins; vehicle 0 costs nothing, so there the
        // panel is the real evidence.
        GameState::get().activeObjectIdx = v;
        sel->ShowDialogs();
        EXPECT_EQ(store().getInt("money"), 5000) << v;
        EXPECT_TRUE(shown(sel->GunPenal));
        sel->nobuy();
    }
}

TEST_F(ShowroomTest, PlayingVehicleThreeWritesItsSlotsAndLeadsToTheModeScreen) {
    // Three numberings meet in this test. Vehicle 3 is owned through "Gun4" (index + 1), stored in
    // "Bike" as 3 (the index) and passed on in "Gun" as 5 (index + 2).
    store().setInt("Gun4", 1);
    begin();
    browseTo(3);
    EXPECT_EQ(store().getInt("Bike", -1), 3);
    EXPECT_EQ(sel->GunNameText.get()->text, "Name 3");
    EXPECT_EQ(sel->GunPrice.get()->text, "$ 0900");
    sel->Play();
    EXPECT_EQ(store().getInt("Gun"), 5);
    EXPECT_TRUE(shown(sel->LoadingPanel));
    // Play() shows the loading panel at once; the scene itself changes in the following frame.
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().name(), "Mood_Selection");
}

TEST_F(ShowroomTest, BrowsingStopsAtBothEndsAndTurnsTheArrowsOff) {
    begin();
    browseTo(6);   // two presses past the end
    EXPECT_EQ(sel->browsed(), 4);
    EXPECT_EQ(GameState::get().activeObjectIdx, 4);
    EXPECT_TRUE(shown(sel->GunList[4]));
    EXPECT_FALSE(shown(sel->GunList[3]));
    EXPECT_TRUE(shown(sel->Specifications[4]));
    EXPECT_FALSE(sel->rightButton.get()->interactable);
    EXPECT_TRUE(sel->leftButton.get()->interactable);

    // Again two presses more than needed: four lead from 4 to 0, and the rest must not go below
    // it.
    for (int i = 0; i < 6; ++i) sel->PreviousVehicle();
    EXPECT_EQ(sel->browsed(), 0);
    EXPECT_EQ(GameState::get().activeObjectIdx, 0);
    EXPECT_TRUE(shown(sel->GunList[0]));
    EXPECT_FALSE(sel->leftButton.get()->interactable);
    EXPECT_TRUE(sel->rightButton.get()->interactable);
}

TEST_F(ShowroomTest, EachStepShowsOneCameraThatGlidesToItsViewpoint) {
    begin();
    struct Step { bool next; int camera; glm::vec3 placedAt; glm::vec3 glidesTo; };
    // Next from 0: camera 0 placed at viewpoint 4, gliding to viewpoint 0; then 1 -> 2:
    // camera 1 placed at viewpoint 2, gliding to viewpoint 1; back 2 -> 1: camera 0 at
    // viewpoint 4; back 1 -> 0: camera 4 at viewpoint 4.
    for (Step s : {Step{true, 0, {40, 0, 0}, {0, 0, 0}}, Step{true, 1, {20, 0, 0}, {10, 0, 0}},
                   Step{false, 0, {40, 0, 0}, {0, 0, 0}}, Step{false, 4, {40, 0, 0}, {40, 0, 0}}}) {
        // The steps build on each other, so their order is part of the test. The camera follows
        // from the vehicle arrived at: vehicle 1 uses camera 0 from either side, vehicle 2 camera
        // 1, and vehicle 0 camera 4.
        s.next ? sel->NextVehicle() : sel->PreviousVehicle();
        for (int c = 0; c < 5; ++c) EXPECT_EQ(shown(sel->mycamera[c]), c == s.camera) << c;
        SceneObject* cam = sel->mycamera[s.camera].get();
        // Checked before any frame runs: the camera is placed inside the call, and the glide
        // starts from there.
        EXPECT_NEAR(glm::distance(cam->position(), s.placedAt), 0.0f, 1e-4f);
        engine.runSeconds(3.0);
        EXPECT_NEAR(glm::distance(cam->position(), s.glidesTo), 0.0f, 1e-3f);
    }
}

TEST_F(ShowroomTest, SelectGunShowsAVehicleAndTheLockFollowsOnlyAtTheNextRefresh) {
    begin();
    // Unlike NextVehicle, this shows and stores the vehicle without asking for a refresh. The lock
    // keeps describing vehicle 0 until Update_Check is set.
    sel->SelectGun(3);
    EXPECT_TRUE(shown(sel->GunList[3]));
    EXPECT_EQ(store().getInt("Bike"), 3);
    engine.runFrames(1);
    EXPECT_FALSE(shown(sel->Lock)) << "no refresh was asked for";
    sel->Update_Check = true;
    engine.runFrames(1);
    EXPECT_TRUE(shown(sel->Lock));
}

TEST_F(ShowroomTest, TheDelayedStartFillsInTenSecondsAndThenPlays) {
    begin();
    sel->gotomap();
    EXPECT_TRUE(shown(sel->LoadingPanel));
    EXPECT_FALSE(shown(sel->Shop));
    // Half of the ten seconds gives 50%. The further 5.1 s end just past the full time, and
    // vehicle 0 is then played, which stores 0 + 2 = 2.
    engine.runSeconds(5.0);
    EXPECT_EQ(sel->loadingtext.get()->text, "50%");
    EXPECT_EQ(engine.scene().name(), "");
    engine.runSeconds(5.1);
    EXPECT_EQ(engine.scene().name(), "Mood_Selection");
    EXPECT_EQ(store().getInt("Gun"), 2);
}

// A return visit shows vehicle 0 and acts on it, whatever was browsed last time.
TEST_F(ShowroomTest, AReturnVisitPlaysTheVehicleItShows) {
    // Enough to pay the 900 for vehicle 3. Acting on the left-over index would therefore buy it,
    // leaving 100 coins and setting "Gun4", which the last two checks would catch.
    store().setInt("money", 1000);
    GameState::get().activeObjectIdx = 3;   // left over from an earlier visit
    begin();
    EXPECT_FALSE(sel->locked());
    sel->Play();
    EXPECT_EQ(store().getInt("Gun"), 2);
    EXPECT_EQ(store().getInt("money"), 1000);
    EXPECT_EQ(store().getInt("Gun4"), 0);
}

TEST_F(ShowroomTest, PaintTexturesAndThePlayButton) {
    begin();
    sel->Next_Tractor(2);
    EXPECT_EQ(sel->Tractor1->mainTexture(), sel->Texure_My_Tractor1[2]);
    EXPECT_TRUE(shown(sel->playButton)) << "a paint is free: Play stays";
    // Coming back from paint 2 makes this a real change, and it leaves a known texture for the
    // out-of-range call after it.
    sel->Next_Tractor(0);
    EXPECT_EQ(sel->Tractor1->mainTexture(), sel->Texure_My_Tractor1[0]);
    EXPECT_TRUE(shown(sel->playButton));
    sel->Next_Tractor(5);
    EXPECT_EQ(sel->Tractor1->mainTexture(), sel->Texure_My_Tractor1[0]) << "outside 0..4 nothing changes";
    EXPECT_TRUE(shown(sel->playButton));
}

}  // namespace
}  // namespace game::test
