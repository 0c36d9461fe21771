// Mounting, dismounting and switching on, on the field scene: what the player sees
// of the loose machines, the attached copies, the working parts and the HUD.
#include <glm/gtc/quaternion.hpp>

#include "FarmingFixture.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/FieldProgressBars.h"
#include "platform/ui/Slider.h"
#include "game/farming/TrolleyLoad.h"
#include "platform/vehicle/VehicleController.h"

namespace game::test {
namespace {

// Runs on the loaded farm scene, where a machine exists twice: a loose object under /Tools and an
// attached model under the vehicle. Mounting hides the first and shows the second, and dismounting
// does the reverse, so the tests check the active flags of both.
class MachineryScene : public FarmingTest {
protected:
    // The bars stand where level scripts would offer theirs at start.
    void SetUp() override {
        loadFarmScene();
        // Turns the offered component back into its Slider. static_cast makes no check at run
        // time, so this function may only go with components that really are sliders.
        auto slider = [](furrow::Component& c) { return static_cast<furrow::ui::Slider*>(&c); };
        // Each kind of work gets a different bar, so a test can tell from the visible one which
        // work the field reported.
        FieldProgressBars::offer(FieldProgressBars::Work::FieldWork, component<furrow::ui::Slider>("/Scripts/L1/Bar"),
                                 slider);
        FieldProgressBars::offer(FieldProgressBars::Work::WheatHarvest,
                                 component<furrow::ui::Slider>("/Scripts/Tutorial/Bar"), slider);
    }

    FarmingMachinery& tractor() { return component<FarmingMachinery>("/Tractor"); }
    // Parks the tractor on a loose machine and lets a fixed step report the contact.
    void driveInto(const std::string& loosePath) {
        // The tractor is placed directly, without driving, so whatever was mounted before stays
        // mounted when it arrives in the next machine's zone.
        find("/Tractor").setPosition(find(loosePath).position());
        engine.runFrames(3);
    }
    // One complete key press: a frame with the button down, then one with it up. Without the
    // second frame, a following call could not be seen as a new press.
    void pressMount() {
        engine.input().press("Mount");
        engine.runFrames(1);
        engine.input().release("Mount");
        engine.runFrames(1);
    }
};

// Compares world poses, so it works for a loose machine and a child of the tractor alike. The
// quaternions q and -q describe the same rotation, hence the absolute value of the dot product,
// which is 1 when the rotations agree.
static void expectSamePose(const furrow::SceneObject& a, const furrow::SceneObject& b) {
    EXPECT_NEAR(glm::distance(a.position(), b.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(a.rotation(), b.rotation())), 1.0f, 1e-4f);
}

// Update order decides whether the loose machine or the tractor sees a press first;
// either way one press is one action. Re-enabling the tractor's machinery moves it
// behind the loose machines in the update order.
class MountOrder : public MachineryScene, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base set-up has to come first, because tractor() looks the vehicle up in the scene
        // loaded there.
        MachineryScene::SetUp();
        if (GetParam()) {
            tractor().setEnabled(false);
            tractor().setEnabled(true);
        }
    }
};

TEST_P(MountOrder, MountThenDismountDropsTheMachineWhereTheCopyWas) {
    furrow::SceneObject& loose = find("/Tools/PlowingMachine");
    driveInto("/Tools/PlowingMachine");
    // Checked before the press: without a reported contact the mount would fail for a reason that
    // has nothing to do with the update order.
    ASSERT_TRUE(loose.getComponent<FarmingMachineryPart>()->inTrigger);

    pressMount();
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(find("/Tractor/Plough").activeInScene());
    EXPECT_FALSE(find("/Tractor/Plough/WorkingPart").activeSelf()) << "mounted switched off";
    EXPECT_TRUE(tractor().isMounted) << "the mounting press did not also dismount";
    EXPECT_EQ(tractor()._machineType, MachineType::Plowing_Machine);
    EXPECT_NEAR(std::abs(glm::dot(find("/Tractor").rotation(), loose.rotation())), 1.0f, 1e-4f)
        << "the tractor faces the way the machine stood";

    // Moves and turns the tractor away from the pick-up place. The loose machine must then
    // reappear at the attached model's present pose, and a machine merely shown again at its old
    // place fails the comparison below.
    find("/Tractor").setPosition({-20, 0.5f, -20});
    find("/Tractor").setEulerAngles({0, 30, 0});
    engine.runFrames(3);
    pressMount();
    EXPECT_FALSE(tractor().isMounted);
    EXPECT_EQ(tractor()._machineType, MachineType::Tractor);
    EXPECT_FALSE(find("/Tractor/Plough").activeSelf());
    EXPECT_TRUE(loose.activeSelf());
    // The model is already hidden here, but as a child of the tractor it still has a world pose to
    // compare with.
    expectSamePose(loose, find("/Tractor/Plough"));
}

// With the plough mounted and the tractor standing in the seeder's zone, a single press could mean
// both dropping and mounting. It must only drop: both loose machines end up visible and the
// seeder's model stays hidden.
TEST_P(MountOrder, DismountingInsideAnotherZoneDoesNotMountThatMachine) {
    driveInto("/Tools/PlowingMachine");
    pressMount();
    ASSERT_TRUE(tractor().isMounted);
    driveInto("/Tools/SeedingMachine");
    pressMount();
    EXPECT_FALSE(tractor().isMounted);
    EXPECT_TRUE(find("/Tools/SeedingMachine").activeSelf());
    EXPECT_TRUE(find("/Tools/PlowingMachine").activeSelf());
    EXPECT_FALSE(find("/Tractor/Seeder").activeSelf());
}

// Bool() supplies false and true, so each MountOrder test runs twice: once in the scene's own
// update order and once with the tractor moved to the end.
INSTANTIATE_TEST_SUITE_P(Farming, MountOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TractorLast" : "TractorFirst"; });

TEST_F(MachineryScene, MountIsIgnoredWhileTheVehicleCannotBeControlled) {
    driveInto("/Tools/SeedingMachine");
    pressMount();
    ASSERT_TRUE(tractor().isMounted);
    EXPECT_TRUE(find("/HUD/Mounted").activeSelf());

    // From here the button must do nothing, while the direct ChangeMachineStatus call below still
    // changes the machine. That leaves the HUD behind the real state, which the check on
    // /HUD/Ready relies on.
    component<furrow::VehicleController>("/Tractor").acceptsInput = false;
    tractor().ChangeMachineStatus();
    find("/Tractor").setPosition({-20, 0.5f, -20});
    engine.runFrames(3);
    pressMount();
    EXPECT_TRUE(tractor().isMounted);
    EXPECT_TRUE(find("/Tractor/Seeder").activeSelf());
    EXPECT_FALSE(find("/HUD/Ready").activeSelf()) << "the HUD is not refreshed meanwhile";

    component<furrow::VehicleController>("/Tractor").acceptsInput = true;
    // One frame with control given back is enough for the HUD to catch up with the status changed
    // in the meantime.
    engine.runFrames(1);
    EXPECT_TRUE(find("/HUD/Ready").activeSelf());
}

TEST_F(MachineryScene, SwitchingOnNeedsTheMachineModelShown) {
    FarmingMachinery& t = tractor();
    furrow::SceneObject& part = find("/Tractor/Seeder/WorkingPart");

    // Seeder type without its model shown: nothing switches on.
    t._machineType = MachineType::Seeding_Machine;
    t.ChangeMachineStatus();
    EXPECT_FALSE(t.isReady);
    EXPECT_FALSE(part.activeSelf());

    t.SwitchMachines(MachineType::Seeding_Machine);
    t.ChangeMachineStatus();
    EXPECT_TRUE(t.isReady);
    // activeInScene also requires the parents to be active, so this proves that the seeder's model
    // is shown, not just that the part's own flag is set.
    EXPECT_TRUE(part.activeInScene());
    t.ChangeMachineStatus();
    EXPECT_FALSE(t.isReady);
    EXPECT_FALSE(part.activeSelf());

    // Dismounting hides the part but leaves isReady; a bare tractor then reads off.
    t.ChangeMachineStatus();
    t.Dismount_Machine();
    EXPECT_TRUE(t.isReady);
    EXPECT_FALSE(part.activeSelf());
    t.ChangeMachineStatus();
    EXPECT_FALSE(t.isReady);
    t.isReady = true;
    t.ChangeMachineStatus();
    EXPECT_FALSE(t.isReady) << "a bare tractor is never on";

    t.SwitchMachines(MachineType::Trolly);
    // isReady is false before this call, so a plain toggle would turn it on. The trolley has to be
    // refused by its type.
    t.ChangeMachineStatus();
    EXPECT_FALSE(t.isReady) << "nor a trolley";

    // The harvester carries its header from the start, so it can be switched on without mounting
    // anything first.
    FarmingMachinery& harvester = component<FarmingMachinery>("/Harvester");
    harvester.ChangeMachineStatus();
    EXPECT_TRUE(harvester.isReady);
    EXPECT_TRUE(find("/Harvester/Header").activeSelf());
}

TEST_F(MachineryScene, AHeaderIsSeenInFrontWhileMountedAndStandsWhereItWasDropped) {
    furrow::SceneObject& loose = find("/Tools/CornHeader");
    furrow::SceneObject& model = find("/Tractor/CornHeader");
    driveInto("/Tools/CornHeader");
    pressMount();
    ASSERT_TRUE(tractor().isMounted);
    EXPECT_EQ(tractor()._machineType, MachineType::Harvestor_Corn);
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(model.activeInScene());
    EXPECT_FALSE(find("/Tractor/WheatHeader").activeSelf());
    tractor().ChangeMachineStatus();
    EXPECT_TRUE(tractor().isReady);
    EXPECT_TRUE(find("/Tractor/CornHeader/Reel").activeInScene()) << "switched on, the reel shows";

    // A new place and heading, so that the dropped header's pose can only match the model's if it
    // was taken from the model at the moment of dropping.
    find("/Tractor").setPosition({-20, 0.5f, 30});
    find("/Tractor").setEulerAngles({0, -45, 0});
    engine.runFrames(3);
    pressMount();
    EXPECT_FALSE(tractor().isMounted);
    EXPECT_EQ(tractor()._machineType, MachineType::Tractor) << "the tractor is bare again";
    EXPECT_FALSE(model.activeSelf());
    EXPECT_TRUE(loose.activeSelf()) << "a header outside playerTools comes back too";
    expectSamePose(loose, model);

    // It can be picked up again where it stands.
    engine.runFrames(3);
    // The header was dropped at the tractor's front, and the frames above let the contact be
    // reported again. This check keeps a missing contact from looking like a failed mount.
    ASSERT_TRUE(loose.getComponent<FarmingMachineryPart>()->inTrigger);
    pressMount();
    EXPECT_TRUE(tractor().isMounted);
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(model.activeSelf());
}

// Leaves the switch on by dropping a running plough, then mounts the seeder. SwitchMachines has to
// reset isReady, since the seeder's working part starts hidden and the flag must agree with it.
TEST_F(MachineryScene, AMachineIsMountedSwitchedOff) {
    tractor().SwitchMachines(MachineType::Plowing_Machine);
    tractor().ChangeMachineStatus();
    tractor().Dismount_Machine();
    ASSERT_TRUE(tractor().isReady) << "dropping leaves the switch";
    tractor().SwitchMachines(MachineType::Seeding_Machine);
    EXPECT_FALSE(tractor().isReady) << "a switch left on would work the field with the part hidden";
    EXPECT_FALSE(find("/Tractor/Seeder/WorkingPart").activeSelf());
}

TEST_F(MachineryScene, AHarvesterGetsItsOwnHeaderBackWhenItDropsAnother) {
    // The harvester is a wheat harvester with its own header; it takes the corn header.
    FarmingMachinery& h = component<FarmingMachinery>("/Harvester");
    furrow::SceneObject& own = find("/Harvester/Header");
    // The scene gives the harvester no corn header model, so one is made as its child, 3 m in
    // front. It starts hidden, as a model does while its machine is not mounted.
    furrow::SceneObject& corn = *engine.scene().createObject("CornHeader", &find("/Harvester"));
    corn.setLocalPosition({0, 0, 3});
    corn.setActive(false);
    // Links each header type to its model, so that SwitchMachines can hide one and show the other.
    h.WheatHeader.MainObject = &own;
    h.CornHeader.MainObject = &corn;
    own.setActive(true);
    furrow::SceneObject& loose = find("/Tools/CornHeader");

    h.ChangeMachineStatus();
    ASSERT_TRUE(h.isReady);
    // These three steps stand in for a press of the mount button: change the type and model, tell
    // the harvester which loose object it took, and hide that object. Dismount_Machine later
    // brings the same object back.
    h.SwitchMachines(MachineType::Harvestor_Corn);
    h.tookFrom(loose);
    loose.setActive(false);
    EXPECT_EQ(h._machineType, MachineType::Harvestor_Corn);
    EXPECT_FALSE(own.activeSelf());
    EXPECT_TRUE(corn.activeSelf());
    EXPECT_FALSE(h.isReady) << "mounted switched off";

    h.Dismount_Machine();
    // The harvester returns to its own type and header, whereas the tractor becomes a bare Tractor
    // after a drop.
    EXPECT_EQ(h._machineType, MachineType::Harvestor_Wheat);
    EXPECT_TRUE(own.activeSelf());
    EXPECT_FALSE(corn.activeSelf());
    EXPECT_TRUE(loose.activeSelf());
    expectSamePose(loose, corn);
}

TEST_F(MachineryScene, TheTrolleysLoadTravelsWithIt) {
    // Two separate components hold the load, one on the attached trolley and one on the loose one.
    // The cargo has to pass from one to the other at each mount and drop.
    TrolleyLoad& hitched = component<TrolleyLoad>("/Tractor/Trolley");
    TrolleyLoad& standing = component<TrolleyLoad>("/Tools/Trolly");
    driveInto("/Tools/Trolly");
    pressMount();
    ASSERT_EQ(tractor()._machineType, MachineType::Trolly);
    ASSERT_EQ(TrolleyLoad::of(find("/Tractor")), &hitched);
    hitched.Load("Animals");
    EXPECT_TRUE(find("/Tractor/Trolley/Animals").activeInScene());
    EXPECT_FALSE(find("/Tractor/Trolley/Grain").activeSelf());

    find("/Tractor").setPosition({-20, 0.5f, 30});
    engine.runFrames(3);
    pressMount();
    EXPECT_EQ(standing.cargo, "Animals") << "dropped, the trolley keeps its load";
    EXPECT_TRUE(find("/Tools/Trolly/Animals").activeInScene());
    // The load is moved, not copied: the hidden trolley is left empty, so the same cargo never
    // exists twice.
    EXPECT_TRUE(hitched.cargo.empty());

    engine.runFrames(3);
    pressMount();
    ASSERT_EQ(tractor()._machineType, MachineType::Trolly);
    EXPECT_EQ(hitched.cargo, "Animals");
    EXPECT_FALSE(find("/Tools/Trolly").activeSelf());

    // An unknown name hides the load shown before and logs a warning, so no wrong cargo stays in
    // sight.
    hitched.Load("Hay");
    EXPECT_FALSE(find("/Tractor/Trolley/Animals").activeSelf());
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "no element of loads is named \"Hay\""));
    hitched.Unload();
    EXPECT_FALSE(find("/Tractor/Trolley/Grain").activeSelf());
}

TEST_F(MachineryScene, DismountWithAToolIndexOutsidePlayerToolsWarnsAndGoesOn) {
    auto& manager = component<Level_Manager>("/LevelManager");
    // Leaves only the indices 0 and 1, while the plough's is 2. The plough is mounted without a
    // tookFrom call, so no loose object has been named and the drop has to look in playerTools.
    manager.playerTools.resize(2);
    tractor().SwitchMachines(MachineType::Plowing_Machine);
    tractor().Dismount_Machine();
    EXPECT_FALSE(tractor().isMounted);
    EXPECT_EQ(tractor()._machineType, MachineType::Tractor);
    EXPECT_FALSE(find("/Tractor/Plough").activeSelf());
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "playerTools has no index 2"));
}

TEST_F(MachineryScene, PloughDrivenOverTheFieldWorksItAndShowsTheBar) {
    driveInto("/Tools/PlowingMachine");
    pressMount();
    tractor().ChangeMachineStatus();
    ASSERT_TRUE(tractor().isReady);
    Field_Manager& wheat = component<Field_Manager>("/WheatField");
    // The quaternion (1, 0, 0, 0) is no rotation, so the tractor faces +z along the row of tiles.
    find("/Tractor").setPositionAndRotation({0, 0.5f, -2}, glm::quat(1, 0, 0, 0));
    // The plough hangs 2.5 m behind: drive north until it has passed the last tile.
    for (float z = -2.0f; z < 13.0f; z += 0.2f) {
        // Small steps with a frame each give every tile a chance to touch the plough; one long
        // jump would pass over them. At the last step the tractor is near z = 12.8 and the plough
        // near 10.3.
        find("/Tractor").setPosition({0, 0.5f, z});
        engine.runFrames(1);
    }
    EXPECT_FLOAT_EQ(wheat.CurrentProgress, 100.0f);
    EXPECT_EQ(ground(component<Crop_Entity>("/WheatField/Tile9")), "plowed");
    EXPECT_TRUE(find("/Scripts/L1/Bar").activeSelf());
    EXPECT_FALSE(find("/Scripts/Tutorial/Bar").activeSelf());
    // The second field was not driven over, so work on one field must not count for another.
    EXPECT_FLOAT_EQ(component<Field_Manager>("/CornField").CurrentProgress, 0.0f);
}

// ---- the working effect ----

TEST_F(FarmingTest, WorkingEffectHidesOneSecondAfterTheLastTile) {
    Field_Manager& field = makeField(3, CropStatus::Plained);
    Rig plough = makeRig(MachineType::Plowing_Machine);
    engine.runFrames(1);
    furrow::SceneObject& dust = *plough.trigger->particle.get();
    sweep(plough, field);
    ASSERT_FLOAT_EQ(field.CurrentProgress, 100.0f);
    EXPECT_TRUE(dust.activeSelf());
    // The two waits add up to one second after the sweep. At 0.85 s the effect must still show,
    // and by 1 s it must be gone, which brackets the delay from both sides.
    engine.runSeconds(0.85);
    EXPECT_TRUE(dust.activeSelf()) << "not yet: the last tile was worked under a second ago";
    engine.runSeconds(0.15);
    EXPECT_FALSE(dust.activeSelf());
}

// The seeder finishes the field like the plough does, but its particle object must stay hidden, so
// the effect depends on the machine and not on the progress.
TEST_F(FarmingTest, SeederWorksQuietly) {
    Field_Manager& field = makeField(2, CropStatus::Plowed);
    Rig seeder = makeRig(MachineType::Seeding_Machine);
    engine.runFrames(1);
    sweep(seeder, field);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 100.0f);
    EXPECT_FALSE(seeder.trigger->particle->activeSelf());
}

}  // namespace
}  // namespace game::test
