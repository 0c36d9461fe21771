// The direction pod and the button hints on the shipped gameplay scene, played the way
// a player meets them: the pod's bead shows the heading of the objective in the
// camera's view from the first running frame, and the hints name the button to press
// next as the player drives into a machine's zone, hitches it and switches it on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ShippedAssets.h"
#include "../core/CoreFixture.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/farming/FarmingMachinery.h"
#include "game/guidance/PodDial.h"
#include "game/levels/ObjectiveGuide.h"
#include "game/util/GrowAndShrink.h"

namespace game::test {
namespace {

float yawOf(glm::vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

class ShippedLevel : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    ShippedLevel()
        : EngineFolder("furrow-guidance-hud", furrow::EngineOptions{.assetsDir = kAssets}) {}
    // Level L entered as the menus do, its start panel dismissed.
    void play(int level) {
        GameState::get().levels = level;
        engine.settings().setInt("CurrentLevel", level);
        ASSERT_TRUE(engine.loadSceneFileNow(kAssets / "scenes" / "GamePlay.json", "GamePlay", 5));
        engine.runFrames(1);
        find("/Managers/Outcome")->getComponent<Level_Changer>()->OK_run(find("/HUD/Panels/Start"));
        engine.runFrames(2);
    }
    furrow::SceneObject* find(const char* path) {
        furrow::SceneObject* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    furrow::SceneObject& vehicle() { return *Level_Manager::instance()->drivenVehicle(); }
    bool pulsing(const char* button) { return find(button)->getComponent<GrowAndShrink>()->enabled(); }

};

// The bead's bearing is the objective's heading from the vehicle, less the camera's.
float expectedBearing(const furrow::SceneObject& vehicle, glm::vec3 aim, const furrow::SceneObject& camera) {
    return std::remainder(yawOf(aim - vehicle.position()) - yawOf(camera.forward()), 360.0f);
}

TEST_F(ShippedLevel, PodPointsAtTheObjectiveInTheCamerasViewAndFollowsTheVehicle) {
    play(0);   // the pump lies well to the right of the start heading
    auto* dial = find("/HUD/Game/Pod")->getComponent<PodDial>();
    ObjectiveGuide* guide = GameState::get().running<ObjectiveGuide>().get();
    ASSERT_TRUE(dial && guide && guide->target);
    furrow::SceneObject* camera = find("/CameraRig/Camera");
    EXPECT_TRUE(find("/HUD/Game/Pod/Bead")->activeSelf());
    EXPECT_NEAR(dial->bearing, expectedBearing(vehicle(), guide->aimPoint, *camera), 3.0f);
    EXPECT_GT(dial->bearing, 20.0f);
    EXPECT_LT(dial->bearing, 90.0f);

    // Past the pump on the road south, it lies behind: the bead goes round the ring.
    vehicle().setPosition(guide->aimPoint + glm::vec3(0, 0, -30));
    engine.runFrames(3);
    EXPECT_NEAR(dial->bearing, expectedBearing(vehicle(), guide->aimPoint, *camera), 3.0f);
    EXPECT_GT(std::abs(dial->bearing), 90.0f);

    // On the target itself there is no heading: the bead hides.
    vehicle().setPosition(guide->aimPoint);
    engine.runFrames(2);
    EXPECT_FALSE(find("/HUD/Game/Pod/Bead")->activeSelf());
}

TEST_F(ShippedLevel, HintsNameTheMountButtonInTheZoneThenTheSwitchUntilTheMachineRuns) {
    play(7);   // the plainer in the machine yard, then the field
    const char* mount = "/HUD/Game/Controls/MountHint";
    const char* machineSwitch = "/HUD/Game/Controls/MachineButton";
    EXPECT_FALSE(pulsing(mount));
    EXPECT_FALSE(pulsing(machineSwitch));

    vehicle().setPosition(find("/MachineYard/PlainingMachine")->position());
    engine.runSeconds(0.5);
    EXPECT_TRUE(pulsing(mount));
    EXPECT_FALSE(pulsing(machineSwitch));

    engine.input().press("Mount");
    engine.runFrames(1);
    engine.input().release("Mount");
    engine.runSeconds(0.5);
    auto* machinery = vehicle().getComponent<FarmingMachinery>();
    ASSERT_TRUE(machinery->isMounted);
    EXPECT_FALSE(pulsing(mount));
    EXPECT_TRUE(pulsing(machineSwitch));

    Level_Manager::instance()->ActivateMachine();
    engine.runSeconds(0.5);
    ASSERT_TRUE(machinery->isReady);
    EXPECT_FALSE(pulsing(mount));
    EXPECT_FALSE(pulsing(machineSwitch));
}

// A level without a machine to handle never hints a button.
TEST_F(ShippedLevel, TruckLevelHintsNoButton) {
    play(0);
    engine.runSeconds(2.0);
    EXPECT_FALSE(pulsing("/HUD/Game/Controls/MountHint"));
    EXPECT_FALSE(pulsing("/HUD/Game/Controls/MachineButton"));
}

}  // namespace
}  // namespace game::test
