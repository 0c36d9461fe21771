// Trigger zones, the shared marker, the checkpoint chain and the direction arrow.
#include "LevelsFixture.h"
#include "game/levels/DetectTrigger.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/DirectionalArrow.h"
#include "game/levels/L1_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "game/levels/New_CheckPoint.h"

namespace game::test {
namespace {

TEST_F(LevelsTest, TagZoneNeedsTheMachineOnEntry) {
    furrow::SceneObject* mark = marker("Marker");
    manager().Elemental = mark;
    furrow::SceneObject* zone = triggerBox("Zone", {30, 0, 0}, "Untagged", false);
    auto* z = zone->addComponent<DetectTriggerTag>();
    z->tagtoDetect = {"Tractor"};
    z->machineType = MachineType::Trolly;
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
    a->addComponent<DetectTriggerTag>();
    b->addComponent<DetectTriggerTag>();
    a->setActive(true);
    EXPECT_EQ(mark->position(), a->position());
    b->setActive(true);
    EXPECT_EQ(mark->position(), b->position());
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
    z->Check_Completed();
    EXPECT_TRUE(z->done);
    EXPECT_TRUE(arrow->activeSelf());
}

TEST_F(LevelsTest, CheckpointChainEndsOnFinalPoint) {
    furrow::SceneObject* chain = marker("Chain", true);
    furrow::SceneObject* points[3];
    for (int i = 0; i < 3; ++i) points[i] = marker("Point" + std::to_string(i), i == 0, chain);
    points[1]->setPosition({10, 0, 0});
    furrow::SceneObject* final = marker("Final");
    auto& arrow = add<DirectionalArrow>("Arrow");
    auto& c = add<My_CheckPoints>("Checkpoints", [&](My_CheckPoints& m) {
        m.Main_Parent = chain;
        m.finalPoint = final;
    });
    engine.runFrames(1);
    EXPECT_EQ(My_CheckPoints::instance.get(), &c);
    EXPECT_EQ(DirectionalArrow::target.get(), points[0]);

    c.CheckTriggerEnter();
    EXPECT_TRUE(points[1]->activeSelf());
    EXPECT_EQ(DirectionalArrow::target.get(), points[1]);
    EXPECT_EQ(chain->child(0), points[0]);   // removed at the end of the frame
    engine.runFrames(1);
    EXPECT_EQ(chain->child(0), points[1]);
    // The arrow turned toward the next point about the vertical axis only.
    EXPECT_NEAR(glm::dot(arrow.object().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);

    c.CheckTriggerEnter();
    engine.runFrames(1);
    EXPECT_TRUE(points[2]->activeSelf());
    EXPECT_EQ(DirectionalArrow::target.get(), points[2]);
    EXPECT_FALSE(final->activeSelf());

    c.CheckTriggerEnter();
    engine.runFrames(1);
    EXPECT_TRUE(final->activeSelf());
    EXPECT_EQ(DirectionalArrow::target.get(), final);
    EXPECT_EQ(chain->childCount(), 0u);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Error, "checking"));
}

TEST_F(LevelsTest, SoundCheckpointHidesOnlyNewcheckObjects) {
    tractor->addComponent<New_CheckPoint>();
    furrow::SceneObject* other = triggerBox("Other", {30, 0, 0}, "checkpoint");
    furrow::SceneObject* sound = triggerBox("Sound", {-30, 0, 0}, "newcheck");
    driveTo(tractor, other->position());
    EXPECT_TRUE(other->activeSelf());
    driveTo(tractor, sound->position());
    EXPECT_FALSE(sound->activeSelf());
}

TEST_F(LevelsTest, ArrowUpdateTargetNamesThePreviousTarget) {
    auto& arrow = add<DirectionalArrow>("Arrow", {}, nullptr, false);
    furrow::SceneObject* a = marker("A", true);
    furrow::SceneObject* b = marker("B", true);
    DirectionalArrow::target = nullptr;
    arrow.UpdateTarget(a);
    EXPECT_TRUE(arrow.object().activeSelf());
    arrow.UpdateTarget(b);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "Now Targtet /A"));
    EXPECT_EQ(DirectionalArrow::target.get(), b);
}

}  // namespace
}  // namespace game::test
