// Trigger zones, the shared marker, the checkpoint chain and the direction arrow.
#include "LevelsFixture.h"
#include "game/core/GameState.h"
#include "game/levels/DetectTrigger.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/DirectionalArrow.h"
#include "game/levels/L1_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "game/levels/New_CheckPoint.h"
#include "game/levels/TrafficCar.h"
#include "EngineFolder.h"
#include "platform/physics/Body.h"

namespace game::test {
namespace {

// The tag and the machine are both tested at the moment of entry, so a trolley fitted while the
// tractor stands inside counts only after it leaves and drives in again.
TEST_F(LevelsTest, TagZoneNeedsTheMachineOnEntry) {
    furrow::SceneObject* mark = marker("Marker");
    manager().Elemental = mark;
    furrow::SceneObject* zone = triggerBox("Zone", {30, 0, 0}, "Untagged", false);
    auto* z = zone->addComponent<DetectTriggerTag>();
    z->tagtoDetect = {"Tractor"};
    z->machineType = MachineType::Trolly;
    // Switching the zone on also shows the manager's marker; completing the zone hides both.
    zone->setActive(true);
    EXPECT_TRUE(mark->activeSelf());

    driveTo(tractor, zone->position());   // no trolley
    EXPECT_FALSE(z->done);
    machinery->_machineType = MachineType::Trolly;
    engine.runFrames(3);                  // mounting inside does not count
    EXPECT_FALSE(z->done);
    driveAway(tractor);
    driveTo(tractor, zone->position());
    EXPECT_TRUE(z->done);
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_FALSE(mark->activeSelf());
}

// The same vehicle makes both visits and only its tag changes, so the tag alone decides the
// result.
TEST_F(LevelsTest, PlayerZoneIgnoresOtherTagsAndDoneZones) {
    furrow::SceneObject* zone = triggerBox("Zone", {30, 0, 0});
    auto* z = zone->addComponent<DetectTrigger>();
    driveTo(tractor, zone->position());   // tagged "Tractor", not "Player"
    EXPECT_FALSE(z->done);
    driveAway(tractor);
    tractor->setTag("Player");
    driveTo(tractor, zone->position());
    EXPECT_TRUE(z->done);
    EXPECT_FALSE(zone->activeSelf());
}

TEST_F(LevelsTest, MarkerStandsOnTheZoneEnabledLast) {
    furrow::SceneObject* mark = marker("Marker");
    manager().Elemental = mark;
    furrow::SceneObject* a = triggerBox("A", {10, 0, 0}, "Untagged", false);
    furrow::SceneObject* b = triggerBox("B", {-20, 0, 5}, "Untagged", false);
    // The zones get their components while inactive, so the marker moves only with the setActive
    // calls below: first to A, then to B at (-20, 0, 5).
    a->addComponent<DetectTriggerTag>();
    b->addComponent<DetectTriggerTag>();
    a->setActive(true);
    EXPECT_EQ(mark->position(), a->position());
    b->setActive(true);
    EXPECT_EQ(mark->position(), b->position());
    // The test never sets Elemental on the zone: the zone took it from the manager.
    EXPECT_EQ(a->getComponent<DetectTriggerTag>()->Elemental.get(), mark);
}

TEST_F(LevelsTest, ReachedZoneShowsTheRunningL1Arrow) {
    furrow::SceneObject* arrow = marker("Arrow2");
    add<L1_Script>("L1", [&](L1_Script& l) {
        l.Arrow2 = arrow;
        l._wheatField = wheat;
        l._cornField = corn;
    });
    engine.runFrames(1);
    furrow::SceneObject* zone = triggerBox("Zone", {30, 0, 0});
    auto* z = zone->addComponent<DetectTriggerTag>();
    // Called directly, with no vehicle in the zone: completion itself is what shows the arrow.
    z->Check_Completed();
    EXPECT_TRUE(z->done);
    EXPECT_TRUE(arrow->activeSelf());
}

// Only the first of the three points starts active. The first two calls to CheckTriggerEnter
// activate the next point, aim the arrow at it and destroy the one reached at the end of the
// frame, so the next point becomes child 0. The third call leaves the chain empty, and the final
// point takes over.
TEST_F(LevelsTest, CheckpointChainEndsOnFinalPoint) {
    furrow::SceneObject* chain = marker("Chain", true);
    furrow::SceneObject* points[3];
    for (int i = 0; i < 3; ++i) points[i] = marker("Point" + std::to_string(i), i == 0, chain);
    // Point 1 lies along +x, which gives the arrow a known heading to compare with further down.
    points[1]->setPosition({10, 0, 0});
    furrow::SceneObject* final = marker("Final");
    auto& arrow = add<DirectionalArrow>("Arrow");
    auto& c = add<My_CheckPoints>("Checkpoints", [&](My_CheckPoints& m) {
        m.Main_Parent = chain;
        m.finalPoint = final;
    });
    engine.runFrames(1);
    EXPECT_EQ(GameState::get().running<My_CheckPoints>().get(), &c);
    EXPECT_EQ(GameState::get().arrowTarget.get(), points[0]);

    c.CheckTriggerEnter();
    EXPECT_TRUE(points[1]->activeSelf());
    EXPECT_EQ(GameState::get().arrowTarget.get(), points[1]);
    EXPECT_EQ(chain->child(0), points[0]);   // removed at the end of the frame
    engine.runFrames(1);
    EXPECT_EQ(chain->child(0), points[1]);
    // The arrow turned toward the next point about the vertical axis only.
    EXPECT_NEAR(glm::dot(arrow.object().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);

    c.CheckTriggerEnter();
    engine.runFrames(1);
    EXPECT_TRUE(points[2]->activeSelf());
    EXPECT_EQ(GameState::get().arrowTarget.get(), points[2]);
    EXPECT_FALSE(final->activeSelf());

    c.CheckTriggerEnter();
    engine.runFrames(1);
    EXPECT_TRUE(final->activeSelf());
    EXPECT_EQ(GameState::get().arrowTarget.get(), final);
    EXPECT_EQ(chain->childCount(), 0u);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Error, "checking"));
}

TEST_F(LevelsTest, SoundCheckpointHidesOnlyNewcheckObjects) {
    // The component sits on the vehicle rather than on the zones, and tells the two zones apart by
    // tag.
    tractor->addComponent<New_CheckPoint>();
    furrow::SceneObject* other = triggerBox("Other", {30, 0, 0}, "checkpoint");
    furrow::SceneObject* sound = triggerBox("Sound", {-30, 0, 0}, "newcheck");
    driveTo(tractor, other->position());
    EXPECT_TRUE(other->activeSelf());
    driveTo(tractor, sound->position());
    EXPECT_FALSE(sound->activeSelf());
}

TEST_F(LevelsTest, ArrowUpdateTargetNamesThePreviousTarget) {
    // Created inactive, so the check below proves that UpdateTarget itself switches the arrow on.
    auto& arrow = add<DirectionalArrow>("Arrow", {}, nullptr, false);
    furrow::SceneObject* a = marker("A", true);
    furrow::SceneObject* b = marker("B", true);
    arrow.UpdateTarget(a);
    EXPECT_TRUE(arrow.object().activeSelf());
    arrow.UpdateTarget(b);
    // The message is written when B arrives but names A, the target being replaced; the spelling
    // must match the logged text exactly.
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "Now Targtet /A"));
    EXPECT_EQ(GameState::get().arrowTarget.get(), b);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A car on a route: it drives the points in order facing its way, and waits while a
// player vehicle stands ahead in its lane, driving on once that one moves aside.
TEST(TrafficCarTest, DrivesItsRouteAndWaitsForAVehicleAhead) {
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = furrow::testing::freshFolder("furrow-traffic")}};
    furrow::SceneObject* car = engine.scene().createObject("Car");
    car->addComponent<furrow::Body>()->isKinematic = true;
    auto* traffic = car->addComponent<TrafficCar>();
    // An L of two 20 m legs, along x and then along z. At 8 m/s the car is 8 m along the first leg
    // after one second.
    traffic->route = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}};
    traffic->speed = 8.0f;
    furrow::SceneObject* player = engine.scene().createObject("Player");
    // 60 m to the side, too far from the route's start to hold the car up.
    player->setPosition({0, 0, 60});
    traffic->yieldTo = {player};

    engine.runSeconds(1.0);
    EXPECT_NEAR(car->position().x, 8.0f, 0.5f);
    EXPECT_NEAR(car->forward().x, 1.0f, 1e-3f);

    player->setPosition({14, 0, 1});   // in its lane, 6 m ahead
    engine.runSeconds(1.0);
    EXPECT_TRUE(traffic->waiting);
    EXPECT_NEAR(car->position().x, 8.0f, 0.5f);

    player->setPosition({14, 0, 5});   // aside
    // 2.5 s at 8 m/s cover 20 m: 12 m finish the first leg and about 8 m lead up the second, so x
    // rests on 20 and the car faces z. The lower limit of 3 leaves room for a delay in driving on.
    engine.runSeconds(2.5);
    EXPECT_FALSE(traffic->waiting);
    EXPECT_NEAR(car->position().x, 20.0f, 1e-3f);
    EXPECT_GT(car->position().z, 3.0f);
    EXPECT_NEAR(car->forward().z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace game::test
