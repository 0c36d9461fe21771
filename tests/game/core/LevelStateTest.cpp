/*
 * Checks that level state follows the scene and the engine it belongs to. Tests load JSON scenes
 * or build objects by hand, then read the result through Level_Manager::instance(),
 * GameState::get() or the texts of a panel. Scene data is bound to fields by name before the
 * manager's set-up on awake, so that set-up can still replace a value given there.
 * GameState::get() answers for the engine in charge at the moment, so the same call can return a
 * different object once an engine is created or destroyed.
 */
#include <vector>

#include "CoreFixture.h"
#include "game/core/GameState.h"
#include "game/core/MissionDescription.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Text.h"

using furrow::log::Level;
using game::GameState;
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
    // A Ref turns false once its object is gone, while the raw pointer is left dangling by the
    // reload. Comparing addresses would prove nothing, since the new manager may get the same one.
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

// What the menus chose and the running instances belong to the engine: a new engine
// (a new run, a new test) starts from the initial values, whatever the last one left.
TEST_F(CoreTest, ANewEngineStartsFromTheInitialGameState) {
    ASSERT_TRUE(loadScene(kManagerScene));
    ASSERT_NE(Level_Manager::instance(), nullptr);
    GameState& first = GameState::get();
    first.levels = 12;
    first.vehicle = 3;
    first.activeObjectIdx = 4;
    first.levelslection = true;
    first.arrowTarget = engine.scene().find("/Managers");
    {
        // Built while the first engine still runs, with a data folder of its own. Up to the
        // closing brace GameState::get() and instance() answer for this engine; its destruction
        // hands both back to the first.
        furrow::Engine next(furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = dir_ / "next"});
        const GameState& fresh = GameState::get();
        EXPECT_NE(&fresh, &first);
        EXPECT_EQ(fresh.levels, 8);
        EXPECT_EQ(fresh.vehicle, 0);
        EXPECT_EQ(fresh.activeObjectIdx, 0);
        EXPECT_FALSE(fresh.levelslection);
        EXPECT_FALSE(fresh.arrowTarget);
        EXPECT_EQ(Level_Manager::instance(), nullptr);
    }
    EXPECT_EQ(GameState::get().levels, 12) << "the first engine's state is untouched";
    EXPECT_NE(Level_Manager::instance(), nullptr);
}

TEST_F(CoreTest, LevelStateBindsByNameAndConstantsRefuseWrites) {
    EXPECT_EQ(GameState::get().levels, 8);
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Level", "components": [{"type": "Level_Manager",
        "fields": {"levels": 12, "vehicle": 2, "time": 90.5, "levelslection": true}}]}]})"));
    EXPECT_EQ(GameState::get().levels, 12);
    // The set-up on awake starts every level on vehicle 0 with no time used.
    EXPECT_EQ(GameState::get().vehicle, 0);
    EXPECT_FLOAT_EQ(GameState::get().time, 0.0f);
    EXPECT_TRUE(GameState::get().levelslection);

    auto& manager = *Level_Manager::instance();
    // These writes stick because the set-up that cleared the scene's values has already run. An
    // empty string means the write succeeded.
    EXPECT_EQ(furrow::setFieldNow(manager, "vehicle", 2), "");
    EXPECT_EQ(furrow::setFieldNow(manager, "time", 90.5), "");
    EXPECT_EQ(GameState::get().vehicle, 2);
    EXPECT_FLOAT_EQ(GameState::get().time, 90.5f);
    std::string error = furrow::setFieldNow(manager, "Total_Levels", 5);
    EXPECT_NE(error.find("Level_Manager.Total_Levels"), std::string::npos) << error;
    EXPECT_EQ(furrow::getField(manager, "Total_Levels"), 29);
    // These constants hold settings keys that the progress code reads and writes, so another value
    // would point at different stored data.
    EXPECT_NE(furrow::setFieldNow(manager, "money", "coins"), "");
    EXPECT_EQ(furrow::getField(manager, "money"), "money");
    EXPECT_EQ(furrow::getField(manager, "isSound_Disable"), "soundStatus");
    EXPECT_EQ(furrow::getField(manager, "isRated"), "israted");
}

// The start panel's mission and reward follow the level; a level beyond the table shows
// none and is reported once, not every frame.
TEST_F(CoreTest, MissionPanelFollowsTheLevelAndShowsNothingBeyondTheTable) {
    auto* panel = engine.scene().createObject("StartPanel");
    auto* mission = engine.scene().createObject("Mission", panel)->addComponent<furrow::ui::Text>();
    auto* reward = engine.scene().createObject("Reward", panel)->addComponent<furrow::ui::Text>();
    auto* description = panel->addComponent<MissionDescription>();
    description->ObjectiveTextFields = mission;
    description->reward = reward;
    GameState::get().levels = 3;
    engine.runFrames(1);
    EXPECT_EQ(mission->text, "Now let's Drive Machine And Loaded on Truck");
    EXPECT_EQ(reward->text, "$ 0500");

    // The two levels lie on either side of the table. The capture is cleared for each, so the one
    // warning covers five frames at one level, and going from 30 to -1 must warn again.
    for (int level : {30, -1}) {
        furrow::log::clearCapture();
        GameState::get().levels = level;
        engine.runFrames(5);
        EXPECT_EQ(mission->text, "") << level;
        EXPECT_EQ(reward->text, "") << level;
        EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
        EXPECT_TRUE(lineNames(Level::Warning, {"MissionDescription", "/StartPanel", "levels", std::to_string(level)}));
    }
    // A valid level after two bad ones brings the texts back, so a blank panel isn't a lasting
    // state.
    GameState::get().levels = 24;
    engine.runFrames(1);
    EXPECT_EQ(mission->text, "Harvest The Corn Field and Deliver sell some Animals in City");
    EXPECT_EQ(reward->text, "$ 2400");
}

}  // namespace
