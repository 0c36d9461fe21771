/*
 * Drives an Engine by hand, a few frames or seconds at a time, and checks when behaviours are
 * called, when objects die and how time, messages, copies and transforms act. Recorder components
 * append "label.event" to one process-wide journal, and the checks compare that journal, the
 * captured log or the objects themselves with what is expected. The fixture clears the journal and
 * the log first, because both outlive a single test.
 */
#include <gtest/gtest.h>

#include "TestBehaviours.h"
#include "platform/log/Log.h"

using namespace furrow;
using furrow::testing::journal;
using furrow::testing::Recorder;

namespace {
// `missing` is left empty, so update goes through a null reference; the engine is expected to turn
// that into a logged error.
class Crasher : public Behaviour {
public:
    static constexpr const char* kTypeName = "Crasher";
    Ref<SceneObject> missing;
    void update() override { missing->setActive(false); }
};

struct EngineFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/scene/data", .dataDir = ::testing::TempDir() + "furrow-scene"}};
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        journal().clear();
    }
    Recorder* make(const std::string& label, SceneObject* parent = nullptr) {
        auto* o = engine.scene().createObject(label, parent);
        auto* r = o->addComponent<Recorder>();
        r->label = label;
        return r;
    }
};
}  // namespace

TEST_F(EngineFixture, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    make("a");
    // The label is set after addComponent returned, so awake and onEnable ran as "r".
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable"}));
    engine.runFrames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable", "a.start", "a.update", "a.update"}));
}

TEST_F(EngineFixture, DeactivatingParentDisablesChildAndStopsItsRoutines) {
    auto* parent = make("p");
    auto* child = make("c", &parent->object());
    engine.runFrames(1);
    // Blink journals "c.blink-on" at once and then waits one second; clearing the journal
    // afterwards leaves just the deactivation entries to compare.
    child->startRoutine(child->Blink(1.0f));
    journal().clear();
    parent->object().setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.disable", "c.disable"}));
    EXPECT_FALSE(child->object().activeInScene());
    EXPECT_EQ(engine.routines().count(), 0u);
    // Two seconds pass the one-second wait, so a routine that was merely held back would have
    // written "c.blink-off" by now.
    engine.runSeconds(2.0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.blink-off"), 0);
    parent->object().setActive(true);
    EXPECT_TRUE(child->object().activeInScene());
}

TEST_F(EngineFixture, DestructionIsDeferredToTheEndOfTheFrame) {
    auto* r = make("d");
    Ref<SceneObject> ref(&r->object());
    engine.scene().destroy(&r->object());
    EXPECT_TRUE(ref);  // still alive until the frame ends
    engine.runFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal().back(), "d.destroy");
}

TEST_F(EngineFixture, DestructionAfterADelayFollowsScaledTime) {
    auto* r = make("d");
    Ref<SceneObject> ref(&r->object());
    engine.scene().destroy(&r->object(), 0.5f);
    // 0.4 s falls short of the 0.5 s delay and 0.4 + 0.2 = 0.6 s passes it, so rounding to whole
    // frames does not decide the result.
    engine.runSeconds(0.4);
    EXPECT_TRUE(ref);
    engine.runSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(EngineFixture, RoutinesHoldAtTimeScaleZeroExceptRealTimeWaits) {
    auto* r = make("t");
    engine.runFrames(1);
    r->startRoutine(r->Blink(0.5f));
    engine.clock().timeScale = 0.0f;
    engine.runSeconds(5.0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.blink-off"), 0);
    engine.clock().timeScale = 1.0f;
    // The 5 s run at scale zero count for nothing: the wait still needs its full 0.5 s, which
    // these 0.6 s cover.
    engine.runSeconds(0.6);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.blink-off"), 1);
}

TEST_F(EngineFixture, DelayedCallsFireOnceWhenDueAndCanBeCancelled) {
    auto* r = make("c");
    r->callLater("Add", 1.0f, 5);
    r->callLater("Bump", 1.0f);
    engine.runSeconds(0.9);
    EXPECT_EQ(r->count, 0);
    EXPECT_TRUE(r->isCallPending("Add"));
    // Both calls are due at 1.0 s. With Bump cancelled at 0.9 s, Add alone has run by 1.1 s and
    // the count is 5; a Bump left in place would make it 6.
    r->cancelCalls("Bump");
    engine.runSeconds(0.2);
    EXPECT_EQ(r->count, 5);
    EXPECT_FALSE(r->isCallPending());
    engine.clock().timeScale = 0.0f;
    r->callLater("Bump", 0.1f);
    engine.runSeconds(1.0);
    EXPECT_EQ(r->count, 5);  // scaled time: held while paused
}

TEST_F(EngineFixture, MessagesReachMethodsByNameAndMissingReceiversAreErrors) {
    auto* r = make("m");
    auto* child = make("k", &r->object());
    EXPECT_EQ(engine.sendMessage(&r->object(), "Add", 3), 1);
    EXPECT_EQ(engine.sendMessage(&r->object(), "Add", 2.0f), 1);  // float to int
    // sendMessage reached just /m, although the child has an Add too; broadcastMessage also goes
    // down to the child. So /m ends at 3 + 2 + 1 = 6 and the child at 1.
    EXPECT_EQ(engine.broadcastMessage(&r->object(), "Bump"), 2);
    EXPECT_EQ(r->count, 6);
    EXPECT_EQ(child->count, 1);
    EXPECT_EQ(engine.sendMessage(&r->object(), "Nope"), 0);
    EXPECT_TRUE(log::contains(log::Level::Error, "message 'Nope' to /m has no receiver"));
    // The last argument says that a receiver is not required, so the result is still 0 but the
    // error count stays at one.
    EXPECT_EQ(engine.sendMessage(&r->object(), "Nope", {}, false), 0);
    EXPECT_EQ(log::count(log::Level::Error), 1u);
    engine.sendMessage(&r->object(), "Say", 4);
    EXPECT_TRUE(log::contains(log::Level::Error, "Recorder.Say on /m cannot take 4"));
    engine.sendMessage(&r->object(), "Blink", 0.1f);  // a routine started by name
    EXPECT_EQ(journal().back(), "m.blink-on");
}

TEST_F(EngineFixture, CopiesAreDeepAndReferencesInsideFollowTheCopy) {
    auto* root = make("tpl");
    auto* inner = engine.scene().createObject("inner", &root->object());
    auto* outside = engine.scene().createObject("outside");
    root->target = inner;
    // One reference points inside the copied tree and one outside it: the first must move to the
    // copy's own "inner", the second must stay.
    root->targets = {Ref<SceneObject>(inner), Ref<SceneObject>(outside)};
    root->count = 7;
    root->object().setPosition({1, 2, 3});
    journal().clear();
    SceneObject* copy = engine.scene().instantiate(root->object());
    auto* rc = copy->getComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->count, 7);
    EXPECT_EQ(rc->target.get(), copy->find("inner"));
    EXPECT_NE(rc->target.get(), inner);
    EXPECT_EQ(rc->targets[1].get(), outside);
    EXPECT_EQ(copy->position(), glm::vec3(1, 2, 3));
    // The label already reads "tpl" in awake, so fields are copied before the first callback runs.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tpl.awake", "tpl.enable"}));
}

TEST_F(EngineFixture, ExceptionsInCallbacksAreLoggedNotFatal) {
    auto* r = make("x");
    r->target = nullptr;
    engine.runFrames(1);
    r->object().addComponent<Crasher>();
    engine.runFrames(2);
    EXPECT_TRUE(log::contains(log::Level::Error, "Crasher.update on /x failed"));
}

TEST_F(EngineFixture, TransformsComposeThroughParents) {
    auto* parent = engine.scene().createObject("p");
    auto* child = engine.scene().createObject("c", parent);
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});  // yaw right: forward becomes +X
    child->setLocalPosition({0, 0, 1});
    // The child's local (0, 0, 1) turns to (1, 0, 0) under the 90 degree yaw, and adding the
    // parent's (10, 0, 0) gives x = 11, z = 0.
    EXPECT_NEAR(child->position().x, 11.0f, 1e-5);
    EXPECT_NEAR(child->position().z, 0.0f, 1e-5);
    EXPECT_NEAR(parent->forward().x, 1.0f, 1e-5);
    child->setParent(nullptr, true);
    EXPECT_NEAR(child->position().x, 11.0f, 1e-5);
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3);
    child->setParent(parent, false);
    EXPECT_NEAR(child->localPosition().x, 11.0f, 1e-5);  // local values kept
    child->setPosition({std::nanf(""), 0, 0});
    EXPECT_TRUE(log::contains(log::Level::Warning, "non-finite position"));
}

namespace {
struct Tally {
    int count = 0;
};
// Reads the engine's tally as its object is destroyed, the engine's own end included.
class TallyReader : public Behaviour {
public:
    static constexpr const char* kTypeName = "TallyReader";
    // Static, because the behaviour dies with its engine before the test can read it; -1 tells
    // "never ran" from a count of 0.
    static inline int lastSeen = -1;
    void onDestroy() override { lastSeen = engine().state<Tally>().count; }
};
}  // namespace

TEST(EngineState, EachEngineHasItsOwnFromFirstUseUntilItsLastObjectIsGone) {
    log::setEchoToStderr(false);
    const EngineOptions options{.dataDir = ::testing::TempDir() + "furrow-engine-state"};
    TallyReader::lastSeen = -1;
    {
        Engine outer(options);
        Tally& tally = outer.state<Tally>();
        tally.count = 5;
        EXPECT_EQ(&outer.state<Tally>(), &tally);
        {
            // While `inner` lives, engine() returns it; once its block ends, engine() returns
            // `outer` again with its count of 5.
            Engine inner(options);
            EXPECT_EQ(engine().state<Tally>().count, 0) << "a new engine starts from the initial values";
            engine().state<Tally>().count = 9;
        }
        EXPECT_EQ(engine().state<Tally>().count, 5);
        // The reader is destroyed along with `outer` at the end of this block, so the state has to
        // outlive the scene's objects during teardown.
        outer.scene().createObject("reader")->addComponent<TallyReader>();
    }
    EXPECT_EQ(TallyReader::lastSeen, 5) << "destroy callbacks at the engine's end still reach its state";
}
