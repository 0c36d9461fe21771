// The camera modes as a player sees them: where the camera ends up and what it faces
// after frames of input, on a tiny scene built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "game/camera/CameraController.h"
#include "game/camera/ChaseView.h"
#include "game/camera/OrbitCamera.h"
#include "game/camera/VehicleOrbitCamera.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/FollowCamera.h"

using game::CameraController;
using Mode = game::CameraController::Mode;

namespace {

// Catches NaN and infinity, which a division by a zero frame time would leave in a position.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Holds a target at the origin and a camera that stays inactive until begin(), so that a test can
// change the controller's fields before it wakes.
class CameraTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    CameraTest() : EngineFolder("furrow-camera", furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets"}) {
        target = engine.scene().createObject("Target");
        auto* cam = engine.scene().createObject("Camera");
        cam->setActive(false);
        controller = cam->addComponent<CameraController>();
        controller->target = target;
    }

    // Starts the controller in mode m with the camera at p.
    void begin(Mode m, glm::vec3 p = {0.0f, 5.0f, -10.0f}) {
        controller->mode = m;
        // The previous mode is set as well, so the first frame does not look like a change of
        // mode.
        controller->m_prevMode = m;
        camera().setPosition(p);
        // Activated after placing it, so the controller starts from p.
        camera().setActive(true);
        engine.runFrames(1);
    }
    furrow::SceneObject& camera() { return controller->object(); }
    // One frame with the key down and one with it up, so the next call counts as a fresh press.
    void pressKey(const char* key) {
        engine.input().setKey(key, true);
        engine.runFrames(1);
        engine.input().setKey(key, false);
        engine.runFrames(1);
    }

    furrow::SceneObject* target = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraTest, OrbitDistanceAndPitchStayWithinTheLimitsAndApproachThemSmoothly) {
    begin(Mode::MouseOrbit);
    auto& input = engine.input();

    // The axis keeps this value until it is set again, so each frame zooms further out and the
    // limit is tested over the full three seconds.
    input.setAxis("Mouse ScrollWheel", -100.0f);   // zoom far out
    engine.runFrames(1);
    // The wanted distance jumps to its limit of 50 in one frame, while m_orbitDistance, the one
    // the camera uses, eases towards it.
    EXPECT_FLOAT_EQ(controller->orbitSettings.distance, 50.0f);
    EXPECT_LT(controller->m_orbitDistance, 15.0f) << "one frame moves only part of the way";
    engine.runSeconds(3.0);
    EXPECT_NEAR(controller->m_orbitDistance, 50.0f, 0.1f);
    // Easing must not overshoot, not even for a moment at the end.
    EXPECT_LE(controller->m_orbitDistance, 50.0f);
    EXPECT_NEAR(glm::distance(camera().position(), target->position()), controller->m_orbitDistance, 1e-3f);

    input.setAxis("Mouse ScrollWheel", 100.0f);
    engine.runSeconds(3.0);
    EXPECT_FLOAT_EQ(controller->orbitSettings.distance, 5.0f);
    EXPECT_NEAR(controller->m_orbitDistance, 5.0f, 0.1f);
    input.setAxis("Mouse ScrollWheel", 0.0f);

    struct Case { float mouseY; float pitch; };
    // Moving the mouse axis down raises the pitch: -100 ends at the upper limit of 80 degrees, 100
    // at the lower limit of -20.
    for (Case c : {Case{-100.0f, 80.0f}, Case{100.0f, -20.0f}}) {
        input.setAxis("Mouse Y", c.mouseY);
        engine.runSeconds(3.0);
        EXPECT_FLOAT_EQ(controller->m_orbitY, c.pitch);
        // The camera itself has turned to the limit and looks at the target.
        const glm::vec3 toTarget = glm::normalize(target->position() - camera().position());
        EXPECT_NEAR(glm::dot(camera().forward(), toTarget), 1.0f, 1e-3f);
        // Recovers the pitch from where the camera really is. Looking down gives a negative y, so
        // at 80 degrees toTarget.y is about -0.985, and the arcsine of 0.985 times 57.29578
        // degrees per radian is 80 again.
        EXPECT_NEAR(std::asin(-toTarget.y) * 57.29578f, c.pitch, 0.5f);
    }
}

TEST_F(CameraTest, FollowSwingsBehindTheMotionButNotBehindACreepingTarget) {
    target->setEulerAngles({0.0f, 0.0f, 0.0f});   // facing +Z
    begin(Mode::SmoothFollow);
    // The heading taken from the target's facing at the start; creeping must leave it unchanged.
    const float seeded = controller->m_smoothTargetAngle;

    // Creeping at 0.5 m/s toward +X: the heading stays.
    for (int i = 0; i < 120; ++i) {
        // 0.5 m/s for 120 frames moves the target one metre in two seconds, too slowly to count as
        // a direction of travel.
        target->translate({0.5f / 60.0f, 0.0f, 0.0f}, true);
        engine.runFrames(1);
    }
    EXPECT_FLOAT_EQ(controller->m_smoothTargetAngle, seeded);

    // Driving at 8 m/s toward +X: the camera ends up behind it (on the -X side), at the
    // follow distance and height, looking at the target.
    for (int i = 0; i < 600; ++i) {
        // Ten seconds of driving, 80 m in all, give the camera time to settle behind the motion.
        // The target itself never turns, so the swing comes from its movement.
        target->translate({8.0f / 60.0f, 0.0f, 0.0f}, true);
        engine.runFrames(1);
    }
    // Headings are measured from +Z, so travel towards +X is 90 degrees.
    EXPECT_NEAR(controller->m_smoothTargetAngle, 90.0f, 1.0f);
    const glm::vec3 offset = camera().position() - target->position();
    EXPECT_NEAR(offset.x, -10.0f, 0.5f);
    EXPECT_NEAR(offset.z, 0.0f, 0.5f);
    EXPECT_NEAR(offset.y, 5.0f, 0.2f);
    EXPECT_GT(camera().forward().x, 0.9f);
}

TEST_F(CameraTest, FollowWithoutVelocitySwingsBehindTheFacing) {
    controller->smoothFollowSettings.followVelocity = false;
    target->setEulerAngles({0.0f, 180.0f, 0.0f});   // facing -Z
    begin(Mode::SmoothFollow);
    engine.runSeconds(5.0);
    // The target stands still and faces -Z, so behind it is the +Z side, 10 m away.
    EXPECT_NEAR(camera().position().z - target->position().z, 10.0f, 0.3f);
}

TEST_F(CameraTest, AFrameOfNoTimeLeavesTheFollowCameraWhereItIs) {
    begin(Mode::SmoothFollow);
    engine.runSeconds(1.0);
    const glm::vec3 before = camera().position();
    engine.clock().timeScale = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Each paused frame moves the target 2 m but takes no time. A speed worked out from that
        // would be a division by zero.
        target->translate({2.0f, 0.0f, 0.0f}, true);   // moved by a script while paused
        engine.runFrames(1);
    }
    EXPECT_TRUE(finite(camera().position()));
    EXPECT_EQ(camera().position(), before);
    engine.clock().timeScale = 1.0f;
    // The clock runs again with the target 6 m from where the camera last followed it, and that
    // jump must not spoil the position either.
    engine.runFrames(3);
    EXPECT_TRUE(finite(camera().position()));
}

TEST_F(CameraTest, ModeKeyCyclesBackReseedingTheFollowStateAtEachChange) {
    begin(Mode::SmoothFollow);
    // The order of the cycle, starting from SmoothFollow; the third press comes back to it.
    const Mode modes[] = {Mode::MouseOrbit, Mode::Fixed, Mode::SmoothFollow};
    for (int i = 0; i < 3; ++i) {
        // Move and turn the target so a re-seed shows.
        target->setPosition({3.0f * (i + 1), 0.0f, 0.0f});
        target->setEulerAngles({0.0f, 30.0f * (i + 1), 0.0f});
        pressKey("C");
        EXPECT_EQ(controller->mode, modes[i]);
        EXPECT_EQ(controller->m_prevMode, modes[i]);
        // In the second round the target is at x 6 with a yaw of 60 degrees, and both must show in
        // the follow state. Without a new seed the values of the round before would remain. This
        // holds for each change, also into modes that do not follow.
        EXPECT_NEAR(controller->m_smoothTargetAngle, 30.0f * (i + 1), 1e-3f);
        EXPECT_NEAR(controller->m_smoothLastPos.x, 3.0f * (i + 1), 1e-4f);
    }
    EXPECT_EQ(controller->mode, Mode::SmoothFollow);

    controller->ChangeCamera();   // the scene button: no key needed
    controller->ChangeCamera();
    EXPECT_EQ(controller->mode, Mode::Fixed);
    // No frame runs after the calls, so changing to Fixed places the camera at once. With no
    // offset set, it sits exactly on the target.
    EXPECT_EQ(camera().position(), target->position());
}

TEST_F(CameraTest, WithoutATargetFixedUsesItsPoseAndTheOtherModesHoldStill) {
    controller->target = nullptr;
    auto* pose = engine.scene().createObject("Pose");
    pose->setPosition({1.0f, 2.0f, 3.0f});
    pose->setEulerAngles({0.0f, 45.0f, 0.0f});
    // Fixed falls back on this pose when there is no target to sit on.
    controller->targetFixedPosition = pose;
    begin(Mode::Fixed);
    EXPECT_EQ(camera().position(), pose->position());
    EXPECT_NEAR(camera().eulerAngles().y, 45.0f, 1e-3f);

    for (Mode m : {Mode::SmoothFollow, Mode::MouseOrbit}) {
        controller->mode = m;
        camera().setPosition({9.0f, 9.0f, 9.0f});
        // Gives the modes input to react to, so standing still is the result of having no target
        // and not of having nothing to do.
        engine.input().setAxis("Mouse X", 5.0f);
        engine.runFrames(10);
        EXPECT_EQ(camera().position(), glm::vec3(9.0f, 9.0f, 9.0f));
    }
}

TEST_F(CameraTest, ResetCamToForwardPutsTheCameraStraightBehindTheTarget) {
    target->setPosition({4.0f, 0.0f, 4.0f});
    begin(Mode::MouseOrbit, {20.0f, 20.0f, 20.0f});
    // Sent by name, so the method has to stay reachable under exactly this name.
    engine.sendMessage(&camera(), "ResetCamToForward");
    // The target faces +Z, so straight behind it is 10 m less in z: 4 - 10 = -6. The height is the
    // target's own, and the old camera position plays no part.
    EXPECT_EQ(camera().position(), glm::vec3(4.0f, 0.0f, -6.0f));
    EXPECT_NEAR(camera().forward().z, 1.0f, 1e-5f);
    // The orbit angles are reset too; otherwise the next orbit frame would turn the camera back to
    // where it was.
    EXPECT_FLOAT_EQ(controller->m_orbitX, 0.0f);
    EXPECT_FLOAT_EQ(controller->m_orbitY, 0.0f);
}

TEST_F(CameraTest, VehicleOrbitCameraTakesTheLevelsVehicleAndKeepsItsPitchLimits) {
    engine.settings().setInt(game::keys::CurrentLevel, 12);
    auto* managerObject = engine.scene().createObject("Level");
    // Inactive until the vehicle list is filled, so the manager wakes with all five in place.
    managerObject->setActive(false);
    auto* manager = managerObject->addComponent<game::Level_Manager>();
    for (int i = 0; i < 5; ++i) {
        auto* v = engine.scene().createObject("Vehicle" + std::to_string(i));
        v->setPosition({10.0f * i, 0.0f, 0.0f});
        manager->playerVehicles.push_back(v);
    }
    managerObject->setActive(true);
    auto* orbit = engine.scene().createObject("Orbit")->addComponent<game::VehicleOrbitCamera>();
    engine.runFrames(1);
    // Level 12 uses the vehicle at index 1, the one at x = 10, which is why the distance below is
    // measured from there.
    ASSERT_EQ(orbit->target.get(), manager->playerVehicles[1].get());
    EXPECT_EQ(game::GameState::get().running<game::VehicleOrbitCamera>().get(), orbit);

    engine.input().setAxis("Mouse Y", -50.0f);   // far beyond the upper limit
    engine.runFrames(5);
    // The angle is cut off at the limit within a few frames, with no easing to wait for.
    EXPECT_FLOAT_EQ(orbit->y, 80.0f);
    EXPECT_NEAR(glm::distance(orbit->object().position(), glm::vec3(10.0f, 0.0f, 0.0f)), 10.0f, 1e-3f);
    engine.input().setAxis("Mouse Y", 50.0f);
    engine.runFrames(5);
    EXPECT_FLOAT_EQ(orbit->y, -20.0f);
}

// The vehicle the orbit camera circles in each level, as a level scene gives them.
TEST_F(CameraTest, VehicleOrbitCameraCirclesTheVehicleOfEachLevel) {
    struct Case { int level, vehicle; };
    // Levels 2, 3, 12 and 13 have a vehicle of their own; 0, 8 and 29 stand for the levels that
    // use the first one.
    for (Case c : {Case{2, 4}, Case{3, 3}, Case{12, 1}, Case{13, 2}, Case{0, 0}, Case{8, 0}, Case{29, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        engine.settings().setInt(game::keys::CurrentLevel, c.level);
        auto* managerObject = engine.scene().createObject("Level");
        managerObject->setActive(false);
        auto* manager = managerObject->addComponent<game::Level_Manager>();
        // The vehicles are children of the level object, so destroying that object removes them as
        // well.
        for (int i = 0; i < 5; ++i) manager->playerVehicles.push_back(engine.scene().createObject("Vehicle" + std::to_string(i), managerObject));
        managerObject->setActive(true);
        auto* orbit = engine.scene().createObject("Orbit")->addComponent<game::VehicleOrbitCamera>();
        engine.runFrames(1);
        ASSERT_NE(orbit->target.get(), nullptr);
        EXPECT_EQ(orbit->target->name(), "Vehicle" + std::to_string(c.vehicle));
        engine.scene().destroy(managerObject);
        engine.scene().destroy(&orbit->object());
        // One frame lets the removals finish, so the next round finds its own level and camera and
        // not these.
        engine.runFrames(1);
    }
}

TEST(OrbitCameraAngles, WholeTurnsAreRemovedBeforeTheLimits) {
    struct Case { float angle, min, max, expected; };
    // A turn of 360 comes off while the angle is beyond 360 in either direction, and the limits
    // apply after that. 725 becomes 365 and then 5, but 720 stops at 360, since exactly one turn
    // is not beyond it. 400 becomes 40, which lies within 15 to 70, while 10 is raised to 15.
    const Case cases[] = {
        {725.0f, -400.0f, 400.0f, 5.0f},   {720.0f, -400.0f, 400.0f, 360.0f},
        {-725.0f, -400.0f, 400.0f, -5.0f}, {-720.0f, -400.0f, 400.0f, -360.0f},
        {400.0f, 15.0f, 70.0f, 40.0f},     {10.0f, 15.0f, 70.0f, 15.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::OrbitCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraTest, OrbitCameraZoomStaysWithinItsRangeRaisedToTheStartingDistance) {
    auto* orbitObject = engine.scene().createObject("Orbit");
    orbitObject->setPosition({0.0f, 0.0f, -20.0f});
    auto* orbit = orbitObject->addComponent<game::OrbitCamera>();
    orbit->TargetLookAt = target;
    engine.runFrames(1);
    // The camera starts 20 m from its target, and the maximum is raised to that, so the first
    // frame does not pull it closer.
    EXPECT_FLOAT_EQ(orbit->DistanceMax, 20.0f);
    engine.input().setAxis("Mouse ScrollWheel", -10.0f);
    engine.runSeconds(2.0);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 20.0f);
    engine.input().setAxis("Mouse ScrollWheel", 10.0f);
    engine.runSeconds(2.0);
    // The lower end of the range is 5; ten units of wheel input in each frame would otherwise
    // carry the distance far past zero.
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 5.0f);
    // Distance eases towards desiredDistance, so it is compared with a tolerance.
    EXPECT_NEAR(orbit->Distance, 5.0f, 0.01f);
    EXPECT_TRUE(finite(orbitObject->position()));
}

}  // namespace

// The gameplay rig: a chase camera with the controller beside it and the occlusion
// check after both.
class ChaseRigTest : public CameraTest {
protected:
    // Builds a second camera object for these tests. The base fixture's camera stays inactive
    // because begin() is not called, so it does not answer the camera button as well.
    ChaseRigTest() {
        rig = engine.scene().createObject("Rig");
        rig->setActive(false);
        chase = rig->addComponent<furrow::FollowCamera>();
        chase->target = target;
        chase->distance = 10.0f;
        chase->height = 4.0f;
        // Without damping the camera reaches its resting place straight away, so two frames are
        // enough before a position is checked.
        chase->damping = 0.0f;
        rigController = rig->addComponent<CameraController>();
        rigController->chase = chase;
        // Lets the Fixed mode be told apart from a camera that simply sits on the target.
        rigController->fixedOffset = {0.0f, 3.0f, -2.0f};
        view = rig->addComponent<game::ChaseView>();
    }
    furrow::SceneObject* rig = nullptr;
    furrow::FollowCamera* chase = nullptr;
    CameraController* rigController = nullptr;
    game::ChaseView* view = nullptr;
};

TEST_F(ChaseRigTest, CyclesWithTheChaseCameraAndKeepsTheChoice) {
    rig->setActive(true);
    engine.runFrames(2);
    EXPECT_TRUE(chase->enabled()) << "the chase camera is the smooth follow";
    // The controller was given no target of its own; it takes the one from the chase camera.
    EXPECT_EQ(rigController->target.get(), target);
    struct Step { Mode mode; bool chasing; };
    // The chase camera may run in SmoothFollow alone. Left enabled in the other modes, it would
    // move the same object that the controller is placing.
    for (Step s : {Step{Mode::MouseOrbit, false}, Step{Mode::Fixed, false}, Step{Mode::SmoothFollow, true}}) {
        engine.input().press("Camera");
        // One frame with the action held and one after its release, so each round of the loop
        // counts as one press.
        engine.runFrames(1);
        engine.input().release("Camera");
        engine.runFrames(1);
        EXPECT_EQ(rigController->mode, s.mode);
        EXPECT_EQ(chase->enabled(), s.chasing);
        // The choice is stored as the number of the mode. The default of -1 shows that it was
        // really written.
        EXPECT_EQ(engine.settings().getInt("camera.mode", -1), static_cast<int>(s.mode));
        // The target is at the origin, so the camera's position equals the fixed offset itself.
        if (s.mode == Mode::Fixed) EXPECT_NEAR(glm::distance(rig->position(), glm::vec3(0.0f, 3.0f, -2.0f)), 0.0f, 1e-3f);
    }
}

TEST_F(ChaseRigTest, AWallBehindTheVehiclePullsTheCameraInFrontOfIt) {
    // The camera rests 10 m behind and 4 m up; a barn stands 6 m behind the vehicle.
    auto* barn = engine.scene().createObject("Barn");
    barn->setPosition({0.0f, 3.0f, -6.0f});
    // A depth of 2 around z = -6 reaches from -7 to -5, and a height of 6 around y = 3 from the
    // ground to 6. So the barn covers the line to a camera resting at z = -10 and 4 m up.
    barn->setLocalScale({12.0f, 6.0f, 2.0f});
    barn->addComponent<furrow::MeshRenderer>();
    rig->setActive(true);
    engine.runFrames(2);
    const glm::vec3 look = chase->lookPoint();
    // A fraction of 1 means the whole way from the look point to the camera is free.
    EXPECT_GE(view->clearFraction(look, rig->position()), 1.0f) << "nothing left between vehicle and camera";
    EXPECT_GT(rig->position().z, -5.0f) << "in front of the barn's near face";
    EXPECT_LT(rig->position().z, -2.0f) << "but not onto the vehicle";

    barn->setActive(false);
    // Called after the barn is switched off, so that the view works from the scene as it is now.
    view->Refresh();
    engine.runFrames(2);
    // Back at the full chase distance of 10: the shortened position was not kept as a new resting
    // place.
    EXPECT_NEAR(rig->position().z, -10.0f, 1e-3f) << "the view clears once the barn is gone";
}
