/*
 * Drives a box-shaped car through an Engine and checks its speed, steering, wheels, collisions and
 * ground height, then the camera that follows it. Throttle and steering come from the input axes
 * or from calls on the controller, and runSeconds turns them into motion frame by frame. The
 * fixtures build on each other: the first makes the car, the camera fixture adds a rig aimed at
 * it, and the parameterised ones add a row of a table. Many expected values are worked out from
 * speeds, accelerations and sizes, with some slack for the frame steps.
 */
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelPose.h"

using namespace furrow;

namespace {

struct VehicleFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = ::testing::TempDir() + "furrow-vehicle-assets",
                                .dataDir = ::testing::TempDir() + "furrow-vehicle"}};
    SceneObject* car = nullptr;
    Body* body = nullptr;
    VehicleController* controller = nullptr;

    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        car = engine.scene().createObject("Tractor");
        body = car->addComponent<Body>();
        auto* hull = car->addComponent<BoxCollider>();
        // 2 wide and 4 long about the car's origin, so the nose is 2 m ahead of its position. The
        // wall test counts on this.
        hull->size = {2, 1.5f, 4};
        controller = car->addComponent<VehicleController>();
    }
    // The axes keep their values, so one call holds the stick through the runs that follow.
    // Leaving out the second argument centres the steering.
    void hold(float vertical, float horizontal = 0.0f) {
        engine.input().setAxis("Vertical", vertical);
        engine.input().setAxis("Horizontal", horizontal);
    }
};

struct DriveCase {
    const char* name;
    bool acceptsInput;
    bool kinematic;
    // The throttle comes from setDriveInput instead of the axis.
    bool byCode;
    bool moves;
};

struct Driving : VehicleFixture, ::testing::WithParamInterface<DriveCase> {};

}  // namespace

TEST_P(Driving, FullThrottleForTwoSeconds) {
    const DriveCase& c = GetParam();
    controller->acceptsInput = c.acceptsInput;
    body->isKinematic = c.kinematic;
    // Only one source is used per case, so a car that moves while refusing input can only have
    // been moved by the call.
    if (c.byCode) controller->setDriveInput(1.0f, 0.0f);
    else hold(1.0f);
    engine.runSeconds(2.0);
    if (c.moves) {
        // 4 m/s^2 for 2 s: about 8 m/s and 8 m, straight ahead.
        EXPECT_NEAR(controller->speed(), 8.0f, 0.2f);
        EXPECT_NEAR(car->position().z, 8.0f, 0.5f);
        EXPECT_NEAR(car->position().x, 0.0f, 1e-4f);
    } else {
        // Compared exactly: a car that is frozen or refuses input must not creep at all.
        EXPECT_EQ(car->position(), glm::vec3(0.0f));
        EXPECT_EQ(controller->speed(), 0.0f);
    }
}

// acceptsInput shuts out the axes but not input given by code, while a kinematic body stops both.
INSTANTIATE_TEST_SUITE_P(Vehicle, Driving,
                         ::testing::Values(DriveCase{"AcceptingInput", true, false, false, true},
                                           DriveCase{"RefusingInput", false, false, false, false},
                                           DriveCase{"Frozen", true, true, false, false},
                                           DriveCase{"AutopilotWhileRefusingInput", false, false, true, true},
                                           DriveCase{"AutopilotFrozen", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleFixture, TopSpeedBrakingAndReverse) {
    hold(1.0f);
    // At 4 m/s^2 the 12 m/s limit is reached after 3 s; without it the speed would be 24.
    engine.runSeconds(6.0);
    EXPECT_FLOAT_EQ(controller->speed(), controller->maxSpeed);
    hold(-1.0f);
    engine.runSeconds(1.0);   // 10 m/s^2 of brake from 12 m/s
    EXPECT_NEAR(controller->speed(), 2.0f, 0.25f);
    // The remaining 2 m/s are gone in about 0.2 s, after which the same held stick drives it
    // backwards up to the reverse limit.
    engine.runSeconds(3.0);
    EXPECT_FLOAT_EQ(controller->speed(), -controller->maxReverseSpeed);
    hold(0.0f);
    controller->acceptsInput = false;   // refused input brakes to a stop
    float z = car->position().z;
    engine.runSeconds(1.0);
    EXPECT_EQ(controller->speed(), 0.0f);
    // It was reversing when the brakes came on, so it still rolls back a little before it stops.
    EXPECT_LT(car->position().z, z);
}

TEST_F(VehicleFixture, SteeringRightTurnsClockwiseSeenFromAbove) {
    hold(1.0f, 1.0f);
    engine.runSeconds(2.0);
    EXPECT_GT(car->position().x, 0.5f);
    float yaw = car->eulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // The upper bound matters as well: a left turn reported as an angle just under 360 would pass
    // the lower one.
    EXPECT_LT(yaw, 180.0f);
    hold(0.0f, 1.0f);   // no speed, no turning
    controller->acceptsInput = false;
    // Gives the brakes time to end all motion before the heading is taken as the reference.
    engine.runSeconds(2.0);
    float still = car->eulerAngles().y;
    engine.runSeconds(1.0);
    EXPECT_FLOAT_EQ(car->eulerAngles().y, still);
}

TEST_F(VehicleFixture, WheelsRollWithTheGroundSpeedAndTheFrontOnesSteer) {
    // The wheels are children of Look, so their local rotation holds roll and steering but neither
    // the car's heading nor the lean.
    SceneObject* look = engine.scene().createObject("Look", car);
    auto* lean = look->addComponent<BodyLean>();
    auto wheel = [&](const char* name, bool steers) {
        auto* w = engine.scene().createObject(name, look)->addComponent<WheelPose>();
        w->radius = 0.5f;
        w->steers = steers;
        return w;
    };
    WheelPose* front = wheel("Front", true);
    WheelPose* rear = wheel("Rear", false);
    // Lets the first pose settle, so that the comparison after the next half second can be exact.
    engine.runSeconds(0.5);
    const glm::quat standing = front->object().localRotation();
    engine.runSeconds(0.5);
    EXPECT_EQ(front->object().localRotation(), standing) << "a standing vehicle's wheels stay put";

    hold(1.0f, 0.5f);
    engine.runSeconds(1.0);
    const glm::quat a = rear->object().localRotation();
    const float rolled = rear->rollDegrees;
    engine.runFrames(1);
    EXPECT_NE(rear->object().localRotation(), a) << "driving turns the wheel from frame to frame";
    // At v m/s a 0.5 m wheel turns v / 0.5 radians a second.
    const float perFrame = glm::degrees(controller->speed() * engine.clock().deltaTime / 0.5f);
    // Adding 360 before fmod keeps the difference positive if the roll wraps: from 355 to 3
    // degrees is -352, which becomes 8.
    EXPECT_NEAR(std::fmod(rear->rollDegrees - rolled + 360.0f, 360.0f), perFrame, perFrame * 0.2f);
    // The axle's heading shows the steering whatever the wheel has rolled.
    auto steer = [](const WheelPose* w) {
        // Rolling turns the wheel about this axle and leaves its direction alone, so only steering
        // shows. A positive yaw swings +X towards -Z, hence the minus sign below.
        const glm::vec3 axle = w->object().localRotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(-axle.z, axle.x));
    };
    EXPECT_NEAR(steer(front), controller->steeringAngle * 0.5f, 0.5f) << "the front wheels steer";
    EXPECT_NEAR(steer(rear), 0.0f, 1e-3f);
    const glm::quat body = lean->object().localRotation();
    EXPECT_GT((body * glm::vec3(0, 0, 1)).y, 0.002f) << "the nose lifts as it speeds up";
    // The y of the turned side axis is the sine of the sideways lean, so it is held against the
    // sine of maxDegrees.
    EXPECT_LE(std::abs((body * glm::vec3(1, 0, 0)).y), std::sin(glm::radians(lean->maxDegrees)) + 1e-4f);
}

TEST_F(VehicleFixture, AWallStopsTheVehicleAndItCanBackAway) {
    auto* wall = engine.scene().createObject("Wall");
    wall->setPosition({0, 0, 20});
    wall->addComponent<BoxCollider>()->size = {30, 3, 1};   // face at z = 19.5
    hold(1.0f);
    // The car meets the wall after about 3 s, so for some 5 s more it pushes with full throttle
    // and must not work its way in.
    engine.runSeconds(8.0);
    EXPECT_NEAR(car->position().z, 17.5f, 0.01f);   // nose (z + 2) against the face
    EXPECT_NEAR(controller->speed(), 0.0f, 0.1f);
    hold(-1.0f);
    engine.runSeconds(2.0);
    EXPECT_LT(car->position().z, 15.0f);
}

TEST_F(VehicleFixture, FollowsTheGroundHeight) {
    // Takes x and z and returns y. Three seconds of throttle cover about 18 m, so the car should
    // end near y = 1.8.
    controller->groundHeight = [](float, float z) { return 0.1f * z; };   // a gentle 10 % slope
    hold(1.0f);
    engine.runSeconds(3.0);
    EXPECT_NEAR(car->position().y, 0.1f * car->position().z, 0.05f);
    EXPECT_TRUE(std::isfinite(car->position().y));
}

TEST_F(VehicleFixture, AutopilotReachesItByName) {
    controller->acceptsInput = false;
    EXPECT_TRUE(engine.invoke(*controller, "SetThrottle", 1.0f));
    engine.runSeconds(1.0);
    EXPECT_GT(controller->speed(), 3.0f);
    // Ends the control by code. As the axes are refused too, the car brakes, and from about 4 m/s
    // at 10 m/s^2 that takes well under the two seconds given.
    EXPECT_TRUE(engine.invoke(*controller, "ReleaseDriveInput"));
    engine.runSeconds(2.0);
    EXPECT_EQ(controller->speed(), 0.0f);
}

// ---- follow camera ----

namespace {
struct CameraFixture : VehicleFixture {
    FollowCamera* camera = nullptr;
    void SetUp() override {
        // Has to come first, since it creates the car used as the target below.
        VehicleFixture::SetUp();
        auto* rig = engine.scene().createObject("CameraRig");
        // Far from the resting place behind the car, so a test can tell a camera that moves from
        // one that stays.
        rig->setPosition({20, 10, 20});
        camera = rig->addComponent<FollowCamera>();
        camera->target = car;
        camera->distance = 6.0f;
        camera->height = 2.5f;
    }
    glm::vec3 at() const { return camera->object().position(); }
};
}  // namespace

TEST_F(CameraFixture, SettlesBehindAndAboveItsTargetLookingAtIt) {
    engine.runSeconds(3.0);
    // The car stands at the origin facing +Z, so 6 m behind and 2.5 m up is (0, 2.5, -6).
    EXPECT_NEAR(glm::length(at() - glm::vec3(0, 2.5f, -6)), 0.0f, 0.01f);
    // The camera aims at a point 1 m above the target's origin, not at the origin itself.
    glm::vec3 toTarget = glm::normalize(glm::vec3(0, 1, 0) - at());
    EXPECT_GT(glm::dot(camera->object().forward(), toTarget), 0.9999f);

    car->setEulerAngles({0, 90, 0});   // now facing +X: the camera swings round to -X
    engine.runSeconds(3.0);
    EXPECT_NEAR(glm::length(at() - glm::vec3(-6, 2.5f, 0)), 0.0f, 0.01f);
}

TEST_F(CameraFixture, ChasesSmoothlyRatherThanJumping) {
    engine.runFrames(1);
    // The whole way to the resting place is about 33.6 m, so less than 3 m in the first frame
    // means it eases in.
    float first = glm::length(at() - glm::vec3(20, 10, 20));
    EXPECT_GT(first, 0.1f);
    EXPECT_LT(first, 3.0f);
    // Without damping a single frame must cover all of the remaining distance.
    camera->damping = 0.0f;   // rigid
    engine.runFrames(1);
    EXPECT_NEAR(glm::length(at() - glm::vec3(0, 2.5f, -6)), 0.0f, 1e-4f);
}

TEST_F(CameraFixture, AZeroLengthFrameLeavesItInPlace) {
    engine.runFrames(5);
    glm::vec3 before = at();
    glm::quat turn = camera->object().rotation();
    // Two ways to a frame without length are tried: real frames at time scale zero, then a frame
    // of 0 seconds. Position and rotation must come out exactly the same.
    engine.clock().timeScale = 0.0f;
    engine.runFrames(3);
    engine.frame(0.0);
    EXPECT_EQ(at(), before);
    EXPECT_EQ(camera->object().rotation(), turn);
    EXPECT_EQ(log::count(log::Level::Warning), 0u);
}

TEST_F(CameraFixture, ATargetFacingStraightUpKeepsTheLastHeading) {
    engine.runSeconds(3.0);
    // Pointing straight up leaves a horizontal direction of zero length, which cannot be
    // normalised. The camera therefore stays behind the old heading, and the finite check guards
    // against NaN.
    car->setEulerAngles({-90, 0, 0});   // nose up: no horizontal heading
    engine.runSeconds(1.0);
    glm::vec3 p = at();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(glm::length(p - glm::vec3(0, 2.5f, -6)), 0.0f, 0.01f);
}

TEST_F(CameraFixture, WithoutATargetItStays) {
    camera->target = nullptr;
    engine.runSeconds(1.0);
    EXPECT_EQ(at(), glm::vec3(20, 10, 20));
    engine.invoke(*camera, "SetTarget", Value(car));
    // No frame runs between here and the check, so Snap itself has to put the camera in place.
    engine.invoke(*camera, "Snap");
    EXPECT_NEAR(glm::length(at() - glm::vec3(0, 2.5f, -6)), 0.0f, 1e-4f);
}

namespace {

// The shipped tractor and truck at a steady speed with full lock held by the stick.
struct TurnCase {
    // Used for the printed line and the test name; the car driven is the fixture's in every row.
    const char* vehicle;
    float speed;      // m/s, held while turning
};

struct Turning : VehicleFixture, ::testing::WithParamInterface<TurnCase> {
    // Degrees per second at full lock, measured over half a second once at speed.
    float turnRate(float speed) {
        controller->steeringAngle = 35.0f;
        controller->maxSpeed = speed;
        // High enough to reach 11 m/s in about 0.22 s, so the car is at its capped speed well
        // before the second is over.
        controller->acceleration = 50.0f;
        hold(1.0f);
        engine.runSeconds(1.0);
        const glm::vec3 before = car->forward();
        hold(1.0f, 1.0f);
        engine.runSeconds(0.5);
        const glm::vec3 after = car->forward();
        // The cross and dot products of the two headings on the ground plane give the angle
        // between them. This holds up to half a turn, and at 100 degrees a second half a second
        // turns only 50.
        float turned = std::atan2(before.x * after.z - before.z * after.x, glm::dot(before, after));
        return std::abs(glm::degrees(turned)) / 0.5f;
    }
};

}  // namespace

TEST_P(Turning, TheCircleWidensWithSpeedAndTheTurnRateStaysBounded) {
    const TurnCase& c = GetParam();
    const float rate = turnRate(c.speed);
    // Radius is speed over turn rate in radians: 6 m/s at 60 degrees a second would give 6 /
    // 1.047, about 5.7 m.
    const float radius = c.speed / glm::radians(rate);
    std::printf("%s at %4.1f m/s: %6.1f deg/s, turning circle radius %5.1f m\n", c.vehicle, c.speed, rate, radius);
    // Circle of a vehicle whose front wheels stand at the full 35 degrees. tan(35) is about 0.70,
    // so this is some 1.43 wheelbases.
    const float tightest = controller->wheelBase / std::tan(glm::radians(35.0f));
    if (c.speed <= 3.0f) EXPECT_NEAR(radius, tightest, 0.1f * tightest) << "slow turns keep the full lock";
    else EXPECT_GT(radius, 1.2f * tightest) << "the lock narrows with speed";
    // About a quarter turn a second at most: a held key cannot spin the vehicle round.
    EXPECT_LE(rate, 100.0f);
    if (c.speed > 3.0f) {
        // Goes on with the same car. turnRate first centres the steering and allows a second at
        // the halved limit before it measures again.
        const float slower = turnRate(c.speed / 2.0f);
        EXPECT_GT(radius, c.speed / 2.0f / glm::radians(slower)) << "the circle grows with speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, Turning,
                         ::testing::Values(TurnCase{"Tractor", 3}, TurnCase{"Tractor", 6}, TurnCase{"Tractor", 11},
                                           TurnCase{"Truck", 3}, TurnCase{"Truck", 6}, TurnCase{"Truck", 11}),
                         [](const auto& info) {
                             // The cast drops any fraction, so two speeds of one vehicle need
                             // different whole parts to get different test names.
                             return std::string(info.param.vehicle) + "At" + std::to_string(int(info.param.speed));
                         });
