// Each machine works exactly its stage of the crop cycle, harvesters only their crop;
// a worked tile takes the next stage's look once and is counted once.
#include "FarmingFixture.h"

namespace game::test {
namespace {

// One machine driven over a field at one stage. The label becomes part of the test's name, so it
// has to be unique and free of spaces and punctuation. When works is false the two After fields
// are not read, because the test compares with the stage's own look instead.
struct CycleCase {
    const char* label;
    MachineType machine;
    FarmType farm;
    CropStatus stage;
    bool works;
    // What a worked tile shows afterwards (an unworked one keeps its stage's look).
    const char* groundAfter;
    std::vector<std::string> overlayAfter;
};

// Stage looks after Init: ground material and overlay of each stage.
const char* groundOf(CropStatus s) {
    switch (s) {
        case CropStatus::Plained: return "cleared";
        case CropStatus::Plowed: return "plowed";
        case CropStatus::SowedSeeds: return "seeded";
        case CropStatus::Waterd: return "watered";
        case CropStatus::Pesticide_Sprayed: return "sprayed";
        case CropStatus::Riped: return "riped";
        case CropStatus::Cultivated: return "cultivated";
    }
    return "";
}
// A stage has at most one overlay. The result is a list to match overlays(), where a leftover or
// doubled overlay would show as an extra name.
std::vector<std::string> overlayOf(CropStatus s) {
    switch (s) {
        case CropStatus::Plained: return {};
        case CropStatus::Plowed: return {"Furrows"};
        case CropStatus::SowedSeeds: return {"Seedlings"};
        case CropStatus::Waterd: return {"WetSeedlings"};
        case CropStatus::Pesticide_Sprayed: return {"SprayedPlants"};
        case CropStatus::Riped: return {"RipeCrop"};
        case CropStatus::Cultivated: return {"Stubble"};
    }
    return {};
}

class CropCycle : public FarmingTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CropCycle, MachinePassingTheFieldWorksOnlyItsStage) {
    const CycleCase& c = GetParam();
    Field_Manager& field = makeField(3, c.stage, c.farm);
    Rig rig = makeRig(c.machine);
    // The field dresses its tiles when it starts up in this frame. The two assertions then pin the
    // starting look, without which "unchanged" would mean nothing for an unworked tile.
    engine.runFrames(1);
    ASSERT_EQ(ground(tile(field, 0)), groundOf(c.stage));
    ASSERT_EQ(overlays(tile(field, 0)), overlayOf(c.stage));

    // The rig stops over each tile for two frames and is then set back at x = -4, clear of the
    // row, before the results are read.
    sweep(rig, field);

    for (int i = 0; i < 3; ++i) {
        const Crop_Entity& t = tile(field, i);
        EXPECT_EQ(t.Interacted, c.works) << "tile " << i;
        EXPECT_EQ(t.enabled(), !c.works) << "tile " << i;
        // With its collider off as well, a worked tile no longer meets a passing trigger.
        EXPECT_EQ(t.object().getComponent<furrow::BoxCollider>()->enabled(), !c.works);
        EXPECT_EQ(ground(t), c.works ? c.groundAfter : groundOf(c.stage)) << "tile " << i;
        EXPECT_EQ(overlays(t), c.works ? c.overlayAfter : overlayOf(c.stage)) << "tile " << i;
    }
    EXPECT_FLOAT_EQ(field.CurrentProgress, c.works ? 100.0f : 0.0f);
    EXPECT_EQ(field.cropStatus, c.stage) << "working tiles never changes the field's stage";
}

// The look of a worked tile isn't always that of the next stage. A sprayed tile keeps its watered
// ground, where a field set to Pesticide_Sprayed shows sprayed, and a harvested tile keeps riped
// ground under its stubble, where a Cultivated field shows cultivated. The expected ground is
// therefore written out in each working row and can't be taken from groundOf.
INSTANTIATE_TEST_SUITE_P(
    Farming, CropCycle,
    ::testing::Values(
        CycleCase{"PlainerClearsHarvested", MachineType::Plaining_Machine, FarmType::Wheat, CropStatus::Cultivated, true, "cleared", {}},
        CycleCase{"PloughPloughsCleared", MachineType::Plowing_Machine, FarmType::Wheat, CropStatus::Plained, true, "plowed", {}},
        CycleCase{"SeederSowsPloughed", MachineType::Seeding_Machine, FarmType::Wheat, CropStatus::Plowed, true, "seeded", {"Seedlings"}},
        CycleCase{"WatererWatersSown", MachineType::Watering_Machine, FarmType::Corn, CropStatus::SowedSeeds, true, "watered", {"WetSeedlings"}},
        CycleCase{"SprayerSpraysWateredKeepingGround", MachineType::Spraying_Machine, FarmType::Wheat, CropStatus::Waterd, true, "watered", {"SprayedPlants"}},
        CycleCase{"WheatHarvesterOnRipeWheat", MachineType::Harvestor_Wheat, FarmType::Wheat, CropStatus::Riped, true, "riped", {"Stubble"}},
        CycleCase{"CornHarvesterOnRipeCorn", MachineType::Harvestor_Corn, FarmType::Corn, CropStatus::Riped, true, "riped", {"Stubble"}},
        CycleCase{"WheatHarvesterLeavesRipeCorn", MachineType::Harvestor_Wheat, FarmType::Corn, CropStatus::Riped, false, "", {}},
        CycleCase{"CornHarvesterLeavesRipeWheat", MachineType::Harvestor_Corn, FarmType::Wheat, CropStatus::Riped, false, "", {}},
        CycleCase{"SeederLeavesSown", MachineType::Seeding_Machine, FarmType::Wheat, CropStatus::SowedSeeds, false, "", {}},
        CycleCase{"PloughLeavesPloughed", MachineType::Plowing_Machine, FarmType::Wheat, CropStatus::Plowed, false, "", {}},
        CycleCase{"NothingWorksSprayed", MachineType::Spraying_Machine, FarmType::Wheat, CropStatus::Pesticide_Sprayed, false, "", {}},
        CycleCase{"HarvesterLeavesSprayed", MachineType::Harvestor_Wheat, FarmType::Wheat, CropStatus::Pesticide_Sprayed, false, "", {}},
        CycleCase{"TrolleyWorksNothing", MachineType::Trolly, FarmType::Wheat, CropStatus::Plained, false, "", {}},
        CycleCase{"BareTractorWorksNothing", MachineType::Tractor, FarmType::Wheat, CropStatus::Plained, false, "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FarmingTest, TileIsWorkedOnceAndNeverCountedTwice) {
    Field_Manager& field = makeField(4, CropStatus::Plained);
    Rig first = makeRig(MachineType::Plowing_Machine);
    // Starts at x = -8, apart from the first rig at -4; both are clear of the first tile at 0.
    Rig second = makeRig(MachineType::Plowing_Machine, {-8, 0, 0});
    engine.runFrames(1);

    sweep(first, field, 2);
    EXPECT_FLOAT_EQ(field.triggerCounter, 2.0f);
    // Back over the same tiles, and a second plough over them.
    sweep(first, field, 2);
    sweep(second, field, 2);
    // A direct call, with no trigger involved, must not count the tile again either. The count
    // stays at 2 of 4, which is 50 percent.
    tile(field, 0).ChangeCondition();
    EXPECT_FLOAT_EQ(field.triggerCounter, 2.0f);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 50.0f);
    EXPECT_FALSE(tile(field, 2).Interacted);
}

// The machine switch gates the work: a plough switched off passes the field and works
// nothing; switched on again, the next pass works the tiles.
TEST_F(FarmingTest, AMachineSwitchedOffWorksNoTiles) {
    Field_Manager& field = makeField(4, CropStatus::Plained);
    Rig plough = makeRig(MachineType::Plowing_Machine);
    plough.machinery->isReady = false;
    engine.runFrames(1);
    sweep(plough, field, 4);
    EXPECT_FLOAT_EQ(field.triggerCounter, 0.0f);
    EXPECT_FALSE(tile(field, 0).Interacted);
    plough.machinery->isReady = true;
    // The first pass left the tiles enabled and the rig outside the row, so this one enters each
    // tile afresh.
    sweep(plough, field, 4);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 100.0f);
}

TEST_F(FarmingTest, SetStatusAfterWorkChangesLooksWithoutRecounting) {
    Field_Manager& field = makeField(10, CropStatus::Plained);
    Rig plough = makeRig(MachineType::Plowing_Machine);
    engine.runFrames(1);
    sweep(plough, field, 3);
    ASSERT_FLOAT_EQ(field.CurrentProgress, 30.0f);

    // Redresses all ten tiles, the three worked ones included, but leaves progress at 3 / 10 = 30
    // percent.
    field.SetStatus(CropStatus::Riped);
    engine.runFrames(1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ground(tile(field, i)), "riped") << "tile " << i;
        EXPECT_EQ(overlays(tile(field, i)), std::vector<std::string>{"RipeCrop"}) << "tile " << i;
    }
    EXPECT_FLOAT_EQ(field.CurrentProgress, 30.0f);
    EXPECT_FALSE(tile(field, 0).enabled()) << "a worked tile stays worked";

    // Harvesting the whole row counts only the seven untouched tiles.
    Rig harvester = makeRig(MachineType::Harvestor_Wheat, {-8, 0, 0});
    engine.runFrames(1);
    sweep(harvester, field);
    EXPECT_FLOAT_EQ(field.triggerCounter, 10.0f);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 100.0f);
    // Tile 0 was ploughed and stays switched off, so the harvester passes it without effect and it
    // keeps the ripe look from SetStatus.
    EXPECT_EQ(overlays(tile(field, 0)), std::vector<std::string>{"RipeCrop"}) << "worked before: not harvested";
    EXPECT_EQ(overlays(tile(field, 9)), std::vector<std::string>{"Stubble"});
}

TEST_F(FarmingTest, RepeatedSetStatusLeavesOneOverlaySoAWorkedTileLooksWorked) {
    Field_Manager& field = makeField(4, CropStatus::Plowed);
    engine.runFrames(1);
    // With the start-up this makes three dressings in the same stage. Each has to take away the
    // overlay before it, or Furrows would be listed more than once and could remain under the
    // seedlings.
    field.SetStatus(CropStatus::Plowed);
    field.SetStatus(CropStatus::Plowed);
    engine.runFrames(1);
    EXPECT_EQ(overlays(tile(field, 0)), std::vector<std::string>{"Furrows"});

    Rig seeder = makeRig(MachineType::Seeding_Machine);
    engine.runFrames(1);
    sweep(seeder, field, 2);
    EXPECT_EQ(overlays(tile(field, 0)), std::vector<std::string>{"Seedlings"}) << "no furrows left under the seedlings";
    EXPECT_EQ(overlays(tile(field, 3)), std::vector<std::string>{"Furrows"});
}

TEST_F(FarmingTest, FieldWithoutOnStartKeepsSceneLooksUntilSetStatus) {
    Field_Manager& field = makeField(2, CropStatus::Riped, FarmType::Wheat, /*onStart=*/false);
    engine.runFrames(2);
    // makeField gives its tiles no material or overlay, so an empty name shows that nothing has
    // dressed them.
    EXPECT_EQ(ground(tile(field, 0)), "");
    EXPECT_TRUE(overlays(tile(field, 0)).empty());
    EXPECT_FALSE(tile(field, 0)._fieldManager) << "no reference without OnStart";

    // No frame is run after the call: SetStatus itself dresses the tiles and also gives them the
    // reference to the field that was still missing above.
    field.SetStatus(CropStatus::SowedSeeds);
    EXPECT_EQ(ground(tile(field, 1)), "seeded") << "the look changes in the frame of the call";
    EXPECT_EQ(overlays(tile(field, 1)), std::vector<std::string>{"Seedlings"});
    EXPECT_EQ(tile(field, 1)._fieldManager.get(), &field);
}

}  // namespace
}  // namespace game::test
