// The tutorials: hint steps one per frame in order, the field objective beside them,
// and the machine fetch of the tractor tutorial.
#include "LevelsFixture.h"
#include "game/core/MissionDescription.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/Tractor_Tutorial_Script.h"
#include "game/levels/Tutorial_Script.h"
#include "platform/anim/StateAnimator.h"

namespace game::test {
namespace {

// Adds to the level scene what the tutorials watch: a locked vehicle with a wheat harvester, a
// door whose open flag starts false, and an inactive zone that asks for that vehicle's tag and
// machine.
class TutorialTest : public LevelsTest {
protected:
    void SetUp() override {
        LevelsTest::SetUp();
        // Vehicle 1 is the tutorial's: locked until the player takes it.
        vehicle1 = obj("/Vehicles/Vehicle1");
        vehicle1->getComponent<furrow::VehicleController>()->acceptsInput = false;
        vehicle1->setTag("Tractor");
        vehicle1->getComponent<furrow::Body>()->isKinematic = true;
        vehicle1->addComponent<furrow::BoxCollider>()->size = {1, 1, 1};
        machinery1 = vehicle1->addComponent<FarmingMachinery>();
        machinery1->_machineType = MachineType::Harvestor_Wheat;
        door = &add<furrow::StateAnimator>("Door", [](furrow::StateAnimator& a) { a.parameters = {{"open", false}}; });
        // The zone is built inactive, so its tag and machine type are in place before the script
        // switches it on.
        zone = triggerBox("Zone", {30, 0, 0}, "Untagged", false);
        auto* z = zone->addComponent<DetectTriggerTag>();
        z->tagtoDetect = {"Tractor"};
        z->machineType = MachineType::Harvestor_Wheat;
    }
    // Slots 0 and 4 of Activities hold the door and the zone; the steps tested here run with the
    // others null. The first four texts are hints, the fifth is the field objective.
    Tutorial_Script& tutorial() {
        return add<Tutorial_Script>("Tutorial", [&](Tutorial_Script& t) {
            t.checkWheat = true;
            t._wheatField = wheat;
            t._cornField = corn;
            t.Activities = {&door->object(), nullptr, nullptr, nullptr, zone};
            t.Objectives_Text = {"open the door", "hitch the header", "switch it on", "drive to the field", "harvest"};
        });
    }
    // Takes just the first four flags, one per hint; Objectives must hold at least four, or the
    // iterator range runs past its end.
    std::vector<bool> steps(const Tutorial_Script& t) { return {t.Objectives.begin(), t.Objectives.begin() + 4}; }

    furrow::SceneObject* vehicle1 = nullptr;
    FarmingMachinery* machinery1 = nullptr;
    furrow::StateAnimator* door = nullptr;
    furrow::SceneObject* zone = nullptr;
};

TEST_F(TutorialTest, HintsAdvanceOneStepPerFrameInOrder) {
    auto& t = tutorial();
    engine.runFrames(1);
    // The player takes the harvester, already switched on: step 1 still waits for its header.
    door->setBool("open", true);
    tractor->getComponent<furrow::VehicleController>()->acceptsInput = false;
    vehicle1->getComponent<furrow::VehicleController>()->acceptsInput = true;
    machinery1->isReady = true;
    engine.runFrames(1);
    EXPECT_EQ(steps(t), (std::vector<bool>{true, false, false, false}));
    // Two more frames change nothing, because a ready machine that is not mounted cannot pass the
    // second hint.
    engine.runFrames(2);
    EXPECT_EQ(steps(t), (std::vector<bool>{true, false, false, false}));
    machinery1->isMounted = true;
    engine.runFrames(1);
    EXPECT_EQ(steps(t), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(zone->activeSelf());
    // isReady has been true since the first step, yet the third flag needs a frame of its own; the
    // zone appears along with it.
    engine.runFrames(1);
    EXPECT_EQ(steps(t), (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(zone->activeSelf());
    driveTo(vehicle1, zone->position());
    EXPECT_EQ(steps(t), (std::vector<bool>{true, true, true, true}));
    settleHud();
    EXPECT_EQ(slotText(0), "harvest");
    EXPECT_FALSE(t.levelComplete);   // the hints alone never end the level
}

TEST_F(TutorialTest, FieldWinsAt71BeforeTheHintsFinish) {
    auto& t = tutorial();
    engine.runFrames(1);
    // 70.9 is held for three frames and does not win, while 71.0 wins on the next one, so the
    // limit includes 71 itself.
    wheat->CurrentProgress = 70.9f;
    engine.runFrames(3);
    EXPECT_FALSE(t.levelComplete);
    wheat->CurrentProgress = 71.0f;
    engine.runFrames(1);
    EXPECT_TRUE(t.levelComplete);
    EXPECT_FALSE(t.Objectives[0]);   // still at the first hint
    EXPECT_EQ(paid(), 100);
    toOutcome();
    EXPECT_TRUE(levelWon());
    // The 100 paid on completion stays in the sum; the outcome adds 500 and the value of
    // rewardFor(8).
    EXPECT_EQ(paid(), 100 + 500 + *MissionDescription::rewardFor(8));
}

TEST_F(TutorialTest, TractorTutorialShowsTheFieldTextsOnlyForTheRightMachine) {
    auto& t = add<Tractor_Tutorial_Script>("Tractor", [&](Tractor_Tutorial_Script& s) {
        s.checkWheat = true;
        s.checkCorn = true;
        s._wheatField = wheat;
        s._cornField = corn;
        s._machineType = MachineType::Plowing_Machine;
        s.Objectives_Text = {"plough the wheat", "plough the corn"};
    });
    settleHud();
    EXPECT_EQ(slotText(0), "Go And Attached the Required Machinery Part");
    // Three frames with a seeding machine leave the flag false; changing the type to the plough is
    // all it takes to set it.
    machinery->_machineType = MachineType::Seeding_Machine;
    engine.runFrames(3);
    EXPECT_FALSE(t.Objectives[0]);
    machinery->_machineType = MachineType::Plowing_Machine;
    settleHud();
    EXPECT_TRUE(t.Objectives[0]);
    settleHud();
    EXPECT_EQ(slotText(0), "plough the wheat");
    EXPECT_EQ(slotText(1), "plough the corn");
    // Reaching the field texts pays nothing and does not end the level.
    EXPECT_EQ(paid(), 0);
    EXPECT_FALSE(t.levelComplete);
}

}  // namespace
}  // namespace game::test
