#include <vector>

#include "CoreFixture.h"
#include "game/core/LevelSetupTable.h"
#include "game/core/MissionDescription.h"
#include "platform/scene/SceneFile.h"

using furrow::log::Level;
using game::CameraStep;
using game::ExtraStep;
using game::Level_Manager;
using game::MissionDescription;
using game::test::CoreTest;

namespace {

constexpr const char* kManagerScene = R"({"objects": [{"name": "Managers", "children": [
    {"name": "Level", "components": [{"type": "Level_Manager"}]}]}]})";

TEST_F(CoreTest, InstanceIsRefreshedWhenTheSceneIsReloaded) {
    EXPECT_EQ(Level_Manager::instance(), nullptr);
    ASSERT_TRUE(loadScene(kManagerScene));
    Level_Manager* first = Level_Manager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().path(), "/Managers/Level");
    furrow::Ref<Level_Manager> firstRef(first);
    EXPECT_EQ(Level_Manager::instance(), first);

    ASSERT_TRUE(loadScene(kManagerScene));
    EXPECT_FALSE(firstRef);
    Level_Manager* second = Level_Manager::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(furrow::Ref<Level_Manager>(second));

    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Empty"}]})"));
    EXPECT_EQ(Level_Manager::instance(), nullptr);
}

TEST_F(CoreTest, LevelStateBindsByNameAndConstantsRefuseWrites) {
    EXPECT_EQ(Level_Manager::levels, 8);
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Level", "components": [{"type": "Level_Manager",
        "fields": {"levels": 12, "vehicle": 2, "time": 90.5, "levelslection": true}}]}]})"));
    EXPECT_EQ(Level_Manager::levels, 12);
    // The set-up on awake starts every level on vehicle 0 with no time used.
    EXPECT_EQ(Level_Manager::vehicle, 0);
    EXPECT_FLOAT_EQ(Level_Manager::time, 0.0f);
    EXPECT_TRUE(Level_Manager::levelslection);
    Level_Manager::levelslection = false;

    auto& manager = *Level_Manager::instance();
    EXPECT_EQ(furrow::setFieldNow(manager, "vehicle", 2), "");
    EXPECT_EQ(furrow::setFieldNow(manager, "time", 90.5), "");
    EXPECT_EQ(Level_Manager::vehicle, 2);
    EXPECT_FLOAT_EQ(Level_Manager::time, 90.5f);
    std::string error = furrow::setFieldNow(manager, "Total_Levels", 5);
    EXPECT_NE(error.find("Level_Manager.Total_Levels"), std::string::npos) << error;
    EXPECT_EQ(furrow::getField(manager, "Total_Levels"), 29);
    EXPECT_NE(furrow::setFieldNow(manager, "money", "coins"), "");
    EXPECT_EQ(furrow::getField(manager, "money"), "money");
    EXPECT_EQ(furrow::getField(manager, "isSound_Disable"), "soundStatus");
    EXPECT_EQ(furrow::getField(manager, "isRated"), "israted");
}

// Rows as the level designers' table gives them.
TEST(LevelSetupTable, RowsMatchTheDesignersTable) {
    struct Expect {
        int level;
        std::vector<int> hide;
        int player, spawn;
        CameraStep camera;
        bool controls, far;
        std::vector<int> tools;
        ExtraStep extra;
        int env;
    };
    const Expect rows[] = {
        {0, {0}, 3, 0, CameraStep::Before, false, false, {}, ExtraStep::None, -1},
        {2, {}, 0, 2, CameraStep::Before, false, false, {}, ExtraStep::None, -1},
        {3, {0}, 3, 3, CameraStep::No, false, false, {0}, ExtraStep::None, -1},
        {5, {4}, 3, 4, CameraStep::Yes, true, false, {0, 1}, ExtraStep::None, -1},
        {12, {1}, 0, 21, CameraStep::Yes, true, false, {}, ExtraStep::None, -1},
        {14, {3, 0}, 1, 8, CameraStep::Yes, true, false, {}, ExtraStep::None, -1},
        {17, {0}, 2, 18, CameraStep::Yes, true, false, {}, ExtraStep::HideWheatFirst, -1},
        {20, {0}, 0, 5, CameraStep::Yes, true, false, {}, ExtraStep::ShowEnvironmentFirst, 18},
        {23, {0}, 0, 20, CameraStep::Yes, true, true, {3, 13, 14}, ExtraStep::ShowEnvironmentAfterHide, 23},
        {25, {0}, 0, 20, CameraStep::Yes, true, true, {3, 17}, ExtraStep::None, -1},
        {29, {0}, 0, 20, CameraStep::Yes, true, true, {3, 13, 14}, ExtraStep::None, -1},
    };
    for (const auto& e : rows) {
        SCOPED_TRACE("level " + std::to_string(e.level));
        const auto* row = game::levelSetupRow(e.level);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::vector<int>(row->hide.begin(), row->hide.end()), e.hide);
        EXPECT_EQ(row->player, e.player);
        EXPECT_EQ(row->spawn, e.spawn);
        EXPECT_EQ(row->camera, e.camera);
        EXPECT_EQ(row->controls, e.controls);
        EXPECT_EQ(row->farCamera, e.far);
        EXPECT_EQ(std::vector<int>(row->tools.begin(), row->tools.end()), e.tools);
        EXPECT_EQ(row->extra, e.extra);
        if (e.extra == ExtraStep::ShowEnvironmentFirst || e.extra == ExtraStep::ShowEnvironmentAfterHide) {
            EXPECT_EQ(row->extraEnvironment, e.env);
        }
    }
    EXPECT_EQ(game::levelSetupRow(-1), nullptr);
    EXPECT_EQ(game::levelSetupRow(30), nullptr);
}

TEST(LevelSetupTable, EveryIndexFitsTheDocumentedMinimumSizes) {
    ASSERT_EQ(game::levelSetupTable().size(), 30u);
    for (const auto& row : game::levelSetupTable()) {
        for (int v : row.hide) EXPECT_TRUE(v >= 0 && v < game::kMinPlayerVehicles);
        EXPECT_TRUE(row.player >= 0 && row.player < game::kMinPlayerVehicles);
        EXPECT_TRUE(row.spawn >= 0 && row.spawn < game::kMinSpawnPoints);
        for (int v : row.tools) EXPECT_TRUE(v >= 0 && v < game::kMinTools);
        if (row.extra == ExtraStep::ShowEnvironmentFirst || row.extra == ExtraStep::ShowEnvironmentAfterHide) {
            EXPECT_TRUE(row.extraEnvironment >= 0 && row.extraEnvironment < game::kLevelSetupRows);
        }
    }
}

TEST(MissionTable, TextsAndRewardsAsWritten) {
    EXPECT_EQ(MissionDescription::objectiveFor(0), "Let's Go To Pump And Full Truck Fuel");
    EXPECT_EQ(MissionDescription::objectiveFor(1), "Let's Go To Destination ");
    EXPECT_EQ(MissionDescription::objectiveFor(5), "Welcome To Village Now let's Drive Machine And Store ");
    EXPECT_EQ(MissionDescription::objectiveFor(8), "Now,It's Time To Make the Field ready for Seeding");
    EXPECT_EQ(MissionDescription::objectiveFor(12), "FInally wait is Over Harvest The Wheat Farm Using Wheat Harvestor");
    for (int level = 16; level < 30; ++level)
        EXPECT_EQ(MissionDescription::objectiveFor(level), "Harvest The Corn Field and Deliver sell some Animals in City");
    EXPECT_EQ(MissionDescription::rewardFor(0), 200);
    EXPECT_EQ(MissionDescription::rewardFor(4), 500);
    EXPECT_EQ(MissionDescription::rewardFor(24), 2400);
    EXPECT_EQ(MissionDescription::rewardFor(25), 2400);
    EXPECT_EQ(MissionDescription::rewardFor(29), 2500);
    EXPECT_EQ(MissionDescription::rewardLabel(0), "$ 0200");
    EXPECT_EQ(MissionDescription::rewardLabel(13), "$ 1300");
    for (int level : {-1, 30}) {
        EXPECT_EQ(MissionDescription::objectiveFor(level), std::nullopt);
        EXPECT_EQ(MissionDescription::rewardFor(level), std::nullopt);
        EXPECT_EQ(MissionDescription::rewardLabel(level), "");
    }
}

TEST_F(CoreTest, MissionPanelReportsALevelOutsideTheTableOnce) {
    engine.scene().createObject("StartPanel")->addComponent<MissionDescription>();
    Level_Manager::levels = 30;
    engine.runFrames(5);
    EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
    EXPECT_TRUE(lineNames(Level::Warning, {"MissionDescription", "/StartPanel", "levels", "30"}));
    Level_Manager::levels = 3;
    engine.runFrames(5);
    EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
}

}  // namespace
