/*
 * Runs a TargetPod in a small scene and checks which of its three arrows show for a level number,
 * and which way the pod faces. PodScene builds the level manager, targets, vehicle and arrows and
 * wires them into a pod that stays inactive until startPod, so a test can set the level number and
 * the arrow states first. The tests then advance the engine frame by frame and read results from
 * the arrow objects, from the pod's arrowTarget and from its forward vector. Frame counts matter,
 * because a change of target and the turn towards it fall in different frames.
 */
#include "GuidanceFixture.h"
#include "game/guidance/TargetPod.h"

using game::TargetPod;
using game::test::GuidanceTest;

namespace {

struct Arrows {
    bool tractor, harvester, corn;
    friend bool operator==(const Arrows&, const Arrows&) = default;
    // Lets a failed EXPECT_EQ on two Arrows values name the arrows that differ.
    friend std::ostream& operator<<(std::ostream& os, const Arrows& a) {
        return os << "{tractor " << a.tractor << ", harvester " << a.harvester << ", corn " << a.corn << "}";
    }
};

class PodScene : public GuidanceTest {
protected:
    PodScene() {
        // The level manager stays dormant: the pod only reads its level number.
        auto* setup = make("LevelSetup");
        setup->setActive(false);
        levels = setup->addComponent<game::Level_Manager>();

        target = make("Target");
        target->setPosition({0, 0, 20});
        previous = make("Previous");
        change = make("Change");
        change->setPosition({20, 0, 0});
        auto* vehicle = make("Vehicle");
        podObject = make("Pod", vehicle);
        // The pod object is inactive before the component is added, so the pod cannot run with
        // half of its references set. Tests may still change or clear references until startPod.
        podObject->setActive(false);
        pod = podObject->addComponent<TargetPod>();
        pod->arrowTarget = target;
        pod->previousTarget = previous;
        pod->arrowTractor = tractor = make("ArrowTractor", podObject);
        pod->arrowHarvester = harvester = make("ArrowHarvester", podObject);
        pod->arrowCornHarvest = corn = make("ArrowCorn", podObject);
        pod->changeTarget = change;
        pod->checkLevels = levels;
    }
    void setArrows(Arrows a) {
        tractor->setActive(a.tractor);
        harvester->setActive(a.harvester);
        corn->setActive(a.corn);
    }
    Arrows arrows() const { return {tractor->activeSelf(), harvester->activeSelf(), corn->activeSelf()}; }
    // Level number, previousTarget state and arrows have to be set before this call, since the pod
    // already runs in the frame made here.
    void startPod() {
        podObject->setActive(true);
        engine.runFrames(1);   // start
    }

    game::Level_Manager* levels = nullptr;
    furrow::SceneObject *target, *previous, *change, *podObject, *tractor, *harvester, *corn;
    TargetPod* pod = nullptr;
};

// One row of the table: the level number and scene state before the pod starts, then the arrows
// and the previousTarget state expected after three frames.
struct ArrowCase {
    int levelNo;
    bool previousActive;
    Arrows before;
    Arrows after;
    bool previousAfter;
};

class PodArrowTable : public PodScene, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(PodArrowTable, ShowsTheArrowsOfTheLevel) {
    const ArrowCase& c = GetParam();
    levels->LevelNo = c.levelNo;
    previous->setActive(c.previousActive);
    setArrows(c.before);
    startPod();
    engine.runFrames(2);
    EXPECT_EQ(arrows(), c.after) << "LevelNo " << c.levelNo;
    EXPECT_EQ(previous->activeSelf(), c.previousAfter) << "previousTarget, LevelNo " << c.levelNo;
}

constexpr Arrows kNone{false, false, false};
constexpr Arrows kAll{true, true, true};

// Rows start from the opposite of what they expect where possible, so an arrow the pod fails to
// touch shows up. Level 5 starts with no arrow and an active previousTarget, and must end with the
// harvester arrow on and previousTarget off. The two rows for level 8 differ in their starting
// arrows alone: the tractor arrow stays on in one and off in the other, so the pod leaves it alone
// while previousTarget is active.
INSTANTIATE_TEST_SUITE_P(
    Levels, PodArrowTable,
    ::testing::Values(
        ArrowCase{0, true, kAll, kNone, true}, ArrowCase{3, true, kAll, kNone, true},
        ArrowCase{4, false, kNone, {true, false, false}, false},
        ArrowCase{5, true, kNone, {false, true, false}, false},
        ArrowCase{6, true, kAll, kNone, true},
        ArrowCase{7, true, kNone, {false, false, true}, false},
        // 8 with the first target still there: only the harvester and corn arrows go
        ArrowCase{8, true, kAll, {true, false, false}, true},
        ArrowCase{8, true, kNone, kNone, true},
        ArrowCase{9, true, kNone, {false, true, true}, true},
        // any other number leaves the arrows as they were
        ArrowCase{12, true, {true, false, true}, {true, false, true}, true},
        ArrowCase{-1, false, {false, true, false}, {false, true, false}, false}));

TEST_F(PodScene, TractorArrowShowsOnceTheFirstTargetIsGone) {
    levels->LevelNo = 3;
    startPod();
    EXPECT_EQ(arrows(), kNone);
    // Level 3 shows nothing while previousTarget is active, so this one change must bring up the
    // tractor arrow in the next frame.
    previous->setActive(false);
    engine.runFrames(1);
    EXPECT_EQ(arrows(), (Arrows{true, false, false}));
}

TEST_F(PodScene, LevelEightHandsThePodToTheChangeTargetFromTheNextFrame) {
    levels->LevelNo = 8;
    startPod();
    engine.runFrames(1);
    EXPECT_EQ(pod->arrowTarget.get(), target);

    // Hidden through its parent: "not active" means not active in the scene.
    auto* holder = make("Holder");
    previous->setParent(holder);
    holder->setActive(false);
    engine.runFrames(1);
    EXPECT_EQ(pod->arrowTarget.get(), change);
    EXPECT_TRUE(tractor->activeSelf());
    // The test hid just the holder, so previousTarget's own flag can have been cleared only by the
    // pod.
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_NEAR(glm::dot(podObject->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f) << "turned before the hand-over";
    // The pod turns before it swaps its target within a frame. The frame of the hand-over
    // therefore still faces +Z, towards the target at (0, 0, 20), and the next one faces +X,
    // towards the change target at (20, 0, 0).
    engine.runFrames(1);
    EXPECT_NEAR(glm::dot(podObject->forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(PodScene, FacesItsTargetWhateverTheLevelAndFollowsSetarowtarget) {
    levels->LevelNo = 12;
    startPod();
    EXPECT_NEAR(glm::dot(podObject->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);

    auto* other = make("Other");
    other->setPosition({-5, 0, 0});
    // The method is called by its name through the engine, so renaming it breaks this test at run
    // time and not at compile time.
    ASSERT_TRUE(engine.invoke(*pod, "setarowtarget", other));
    engine.runFrames(1);
    EXPECT_NEAR(glm::dot(podObject->forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(PodScene, UnsetReferencesAreSkipped) {
    levels->LevelNo = 5;
    pod->arrowHarvester = nullptr;
    pod->previousTarget = nullptr;
    pod->arrowTarget = nullptr;
    startPod();
    engine.runFrames(2);
    EXPECT_EQ(arrows(), (Arrows{false, true, false})) << "the harvester arrow is no longer the pod's";

    // Without a level number the arrows keep their state; the pod still turns.
    pod->checkLevels = nullptr;
    // This pattern differs from what level 5 would show, so any arrow the pod still wrote would be
    // noticed.
    setArrows({true, false, true});
    pod->arrowTarget = change;
    engine.runFrames(1);
    EXPECT_EQ(arrows(), (Arrows{true, false, true}));
    EXPECT_NEAR(glm::dot(podObject->forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

}  // namespace
