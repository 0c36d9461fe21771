// The accident cut-scene and the animation starters.
#include "LevelsFixture.h"
#include "game/levels/Accident_CutScene.h"
#include "game/levels/CutsceneActivity.h"
#include "platform/anim/StateAnimator.h"

namespace game::test {
namespace {

TEST_F(LevelsTest, AccidentHidesTheHudAndFreezesTheTractorForFiveSeconds) {
    // Starts as a freely moving body, so the check at the end can tell that the cut-scene gave
    // back the state it took away.
    tractor->getComponent<furrow::Body>()->isKinematic = false;
    furrow::SceneObject* bus = marker("Bus", true);
    auto* busAnim = bus->addComponent<furrow::StateAnimator>();
    busAnim->setEnabled(false);
    furrow::SceneObject* follow = marker("Follow", true);
    furrow::SceneObject* cam = marker("Cam", false);
    furrow::SceneObject* canvas = marker("Canvas", true);
    furrow::SceneObject* smoke = marker("Smoke", true);
    furrow::SceneObject* zone = triggerBox("Accident", {30, 0, 0});
    // The zone sleeps while its references are filled in, and wakes with the complete set. The
    // smoke marker starts active so that the first frame can be seen to hide it.
    zone->setActive(false);
    auto* a = zone->addComponent<Accident_CutScene>();
    a->bus = bus;
    a->followcam = follow;
    a->cam = cam;
    a->canvas = canvas;
    a->tractor = tractor;
    a->smoke = smoke;
    zone->setActive(true);
    engine.runFrames(1);
    EXPECT_FALSE(smoke->activeSelf());

    // Another vehicle triggers nothing.
    furrow::SceneObject* other = obj("/Vehicles/Vehicle1");
    // Kinematic, so the vehicle stays where the test puts it. It enters the same zone with a
    // collider of its own, which leaves its identity as the reason that nothing happens.
    other->getComponent<furrow::Body>()->isKinematic = true;
    other->addComponent<furrow::BoxCollider>()->size = {1, 1, 1};
    driveTo(other, zone->position());
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_FALSE(busAnim->enabled());

    driveTo(tractor, zone->position());
    EXPECT_TRUE(busAnim->enabled());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(follow->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    const glm::vec3 at = tractor->position();
    // At this speed a body that was not held would travel more than 20 units in the 4.8 s that
    // follow, so the exact position check proves the freeze.
    tractor->getComponent<furrow::Body>()->velocity = {5, 0, 0};
    engine.runSeconds(2.1);
    EXPECT_TRUE(smoke->activeSelf());
    engine.runSeconds(2.7);
    EXPECT_EQ(tractor->position(), at);
    EXPECT_FALSE(canvas->activeSelf());
    // Brings the total to 2.1 + 2.7 + 0.3 = 5.1 s, just past the five seconds.
    engine.runSeconds(0.3);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(follow->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_FALSE(tractor->getComponent<furrow::Body>()->isKinematic);
    EXPECT_TRUE(smoke->activeSelf());

    // Played once: the zone is disarmed.
    driveAway(tractor);
    // A second run would hide the canvas again at once, so a visible canvas right after entering
    // is enough to show that none began.
    driveTo(tractor, zone->position());
    EXPECT_TRUE(canvas->activeSelf());
}

// Two layers with states A, B on each; the starter names the states to enter.
struct ActivityCase {
    const char* name;
    std::vector<std::string> names;
    std::string layer0, layer1;
};
class CutsceneActivityTest : public LevelsTest, public ::testing::WithParamInterface<ActivityCase> {};

// Name i goes to layer i, and the shorter of the two lists sets the end. With three names and two
// layers the third name is ignored; with one name the second layer stays in its first state, Idle.
TEST_P(CutsceneActivityTest, PlaysOneNamePerLayerAsFarAsBothReach) {
    const ActivityCase& c = GetParam();
    // The animator, its layers and the names are all set in this callback. The test calls nothing
    // on the starter afterwards, so the states it reads were entered by the starter itself.
    auto& act = add<CutsceneActivity>("Actor", [&](CutsceneActivity& a) {
        auto* anim = a.object().addComponent<furrow::StateAnimator>();
        for (const char* layer : {"Base", "Upper"}) {
            furrow::AnimLayer l;
            l.name = layer;
            l.states = {state("Idle"), state("Walk"), state("Wave")};
            anim->layers.push_back(l);
        }
        a.Animation_Name = c.names;
    });
    auto* anim = act.object().getComponent<furrow::StateAnimator>();
    EXPECT_EQ(anim->currentStateName(0), c.layer0);
    EXPECT_EQ(anim->currentStateName(1), c.layer1);
}

INSTANTIATE_TEST_SUITE_P(Names, CutsceneActivityTest,
                         ::testing::Values(ActivityCase{"ThreeNamesTwoLayers", {"Walk", "Wave", "Walk"}, "Walk", "Wave"},
                                           ActivityCase{"OneNameTwoLayers", {"Wave"}, "Wave", "Idle"},
                                           ActivityCase{"NoNames", {}, "Idle", "Idle"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsTest, CutsceneActivityReplaysOnlyFromTheNamedState) {
    // The animator comes first on the object, so that its own reset on activation
    // runs before the starter.
    furrow::SceneObject* actor = marker("Actor");
    auto* animator = actor->addComponent<furrow::StateAnimator>();
    furrow::AnimLayer l;
    l.states = {state("Idle"), state("Walk")};
    animator->layers.push_back(l);
    auto& act = *actor->addComponent<CutsceneActivity>();
    act.Animation_Name = {"Walk"};
    // With the start hook off and the enable hook on, the state can come only from activation.
    // That is why switching the object off and on at the end plays Walk again.
    act.atStart = false;
    act.atOnEnable = true;
    actor->setActive(true);
    auto* anim = act.object().getComponent<furrow::StateAnimator>();
    EXPECT_EQ(anim->currentStateName(0), "Walk");   // enabled once at creation
    // Moves the animator away from Walk, so that both PlayAnimation calls below find it in a state
    // other than the named one and must leave it there.
    anim->play("Idle", 0);
    act.PlayAnimation("Walk");                        // not in Walk: nothing
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    act.PlayAnimation();                              // not in Animation_Name[0]: nothing
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    act.object().setActive(false);
    act.object().setActive(true);
    EXPECT_EQ(anim->currentStateName(0), "Walk");
}

}  // namespace
}  // namespace game::test
