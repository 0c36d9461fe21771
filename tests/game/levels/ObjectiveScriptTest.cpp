// Objective scripts on the gameplay scene: the field, machine and zone tests in
// order, one per frame, score and level end as each member tables them, the pause
// gate, and short scene arrays.
#include "LevelsFixture.h"
#include "game/core/GameState.h"
#include "game/core/MissionDescription.h"
#include "game/farming/FieldProgressBars.h"
#include "game/farming/TrolleyLoad.h"
#include "game/levels/CargoStop.h"
#include "game/levels/Default_Script.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/L10_Script.h"
#include "game/levels/L1_Script.h"
#include "game/levels/L1_Script1.h"
#include "game/levels/L2_Script.h"
#include "game/levels/L7_Script.h"

namespace game::test {
namespace {

using Texts = std::vector<std::string>;

// One row of the table below. The two flags choose which fields count, the floats give the
// progress each field finally reaches, and ends says whether that is enough to win. An empty slot
// text means the slot must stay blank.
struct DefaultCase {
    const char* name;
    bool checkWheat, checkCorn;
    float wheat, corn;   // progress reached
    bool ends;
    std::string slot0, slot1;   // texts at start
};

// Each row runs as its own test with a fresh SetUp, so progress, money and captured log lines from
// one row do not reach the next.
class DefaultScriptTest : public LevelsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultScriptTest, EndsWhenTheCheckedFieldsReachTheThreshold) {
    const DefaultCase& c = GetParam();
    furrow::SceneObject* arrow = marker("Arrow2");
    // add configures the script on an inactive object and activates it afterwards, so the fields
    // and texts are in place before the script wakes. Setting them after add would be too late for
    // anything it reads on waking.
    auto& s = add<Default_Script>("Script", [&](Default_Script& d) {
        d.checkWheat = c.checkWheat;
        d.checkCorn = c.checkCorn;
        d._wheatField = wheat;
        d._cornField = corn;
        d.Arrow2 = arrow;
        d.Objectives_Text = {"wheat text", "corn text"};
    });
    // The slots are written with a one-second delay, so the texts are read only after 1.1 seconds
    // have run.
    settleHud();
    EXPECT_EQ(slotText(0), c.slot0);
    EXPECT_EQ(slotText(1), c.slot1);
    EXPECT_EQ(arrow->activeSelf(), c.checkWheat || c.checkCorn);

    // Just below the threshold nothing happens.
    wheat->CurrentProgress = std::min(c.wheat, 71.1f);
    // Both fields are capped at 71.1 first. With WheatOnly this gives 71.1 and 0, with Neither
    // 71.1 and 71.1, and no row may end here, so a later end must come from the final values.
    corn->CurrentProgress = std::min(c.corn, 71.1f);
    engine.runFrames(2);
    EXPECT_FALSE(s.levelComplete);

    wheat->CurrentProgress = c.wheat;
    corn->CurrentProgress = c.corn;
    engine.runFrames(2);
    EXPECT_EQ(s.levelComplete, c.ends);
    // SetUp clears the captured log last, so this message can only stem from the test body. The
    // comparison with ends also requires it to be absent in the rows that must not finish.
    EXPECT_EQ(furrow::log::contains(furrow::log::Level::Debug, "Level Complete Called"), c.ends);
    // levelComplete is set at once, but the Won panel appears only after the delay at the end of a
    // level, so the panel is checked after another 2.2 seconds.
    toOutcome();
    EXPECT_EQ(levelWon(), c.ends);
}

// 71.1 and 71.2 bracket the threshold from both sides. BothOneShort ends with wheat at 100 and
// corn at 71.1, which shows that a full field does not make up for the other. CornOnly expects
// "wheat text" because a single checked field shows the first text in slot 0, whichever field it
// is.
INSTANTIATE_TEST_SUITE_P(Fields, DefaultScriptTest,
                         ::testing::Values(DefaultCase{"WheatOnly", true, false, 71.2f, 0, true, "wheat text", ""},
                                           DefaultCase{"CornOnly", false, true, 0, 71.2f, true, "wheat text", ""},
                                           DefaultCase{"BothDone", true, true, 75, 71.2f, true, "wheat text", "corn text"},
                                           DefaultCase{"BothOneShort", true, true, 100, 71.1f, false, "wheat text", "corn text"},
                                           DefaultCase{"Neither", false, false, 100, 100, false, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsTest, L1ScriptIgnoresTheWrongMachineAndEndsWith500AfterTheField) {
    furrow::SceneObject* plough = looseMachine("Plough", MachineType::Plowing_Machine);
    // The plough sits at index 2, the last of three entries, and its Effect child must be showing
    // after the script's first frame.
    manager().playerTools = {nullptr, nullptr, plough};
    // A maximum of 100 puts the bar on the same scale as CurrentProgress, so a progress of 100 can
    // be read back as 100 without being clamped.
    auto& bar = add<furrow::ui::Slider>("Bar", [](furrow::ui::Slider& s) { s.maxValue = 100; });
    auto& s = add<L1_Script>("Script", [&](L1_Script& l) {
        l.parent = &manager();
        l._machineType = MachineType::Plowing_Machine;
        l.checkWheat = true;
        l._wheatField = wheat;
        l._cornField = corn;
        l._wheatCropStatus = CropStatus::Plained;
        l.Objectives_Text = {"fetch the plough", "plough the field"};
        l.Progress_Slider = &bar;
    });
    // The script needs one frame to start. After that it is registered as the running L1_Script
    // and its slider is the one handed out for field work.
    engine.runFrames(1);
    EXPECT_EQ(GameState::get().running<L1_Script>().get(), &s);
    EXPECT_EQ(FieldProgressBars::bar(FieldProgressBars::Work::FieldWork), &bar);
    EXPECT_TRUE(effectShown(plough));

    // With another machine hitched the bar still follows the field to 100, but neither the
    // objective nor the money moves. Display and scoring are therefore separate paths.
    machinery->_machineType = MachineType::Seeding_Machine;
    wheat->CurrentProgress = 100;   // worked with the wrong machine: not counted yet
    engine.runFrames(3);
    EXPECT_FALSE(s.Objectives[0]);
    EXPECT_EQ(paid(), 0);
    EXPECT_FLOAT_EQ(bar.value(), 100.0f);

    // The progress goes back to 0 before the right machine is hitched. Left at 100, the field
    // objective would complete during the frames settleHud runs, and the check that the level is
    // still open would fail.
    wheat->CurrentProgress = 0;
    machinery->_machineType = MachineType::Plowing_Machine;
    engine.runFrames(1);
    EXPECT_TRUE(s.Objectives[0]);
    EXPECT_EQ(s._score, 100);
    EXPECT_EQ(paid(), 100);
    settleHud();
    EXPECT_EQ(slotText(0), "plough the field");
    EXPECT_FALSE(s.levelComplete);

    wheat->CurrentProgress = 71.2f;
    engine.runFrames(1);
    EXPECT_TRUE(s.levelComplete);
    // The total is taken before the delay runs out, so that the 200 for the two objectives can be
    // told apart from what the level end pays on top.
    const int beforeOutcome = paid();
    EXPECT_EQ(beforeOutcome, 200);
    toOutcome();
    EXPECT_TRUE(levelWon());
    // The level end pays a flat 500 plus the mission reward of level 8, the level SetUp enters.
    // The result of rewardFor is dereferenced unchecked, so that level must keep a reward.
    EXPECT_EQ(paid() - beforeOutcome, 500 + *MissionDescription::rewardFor(8));
}

// The running script's bar is the one the triggers show: an older script going away
// leaves the newer one's bar in place, and the last one going takes its bar along.
TEST_F(LevelsTest, TheLatestStartedScriptsBarIsShownUntilItGoes) {
    auto& oldBar = add<furrow::ui::Slider>("Old Bar");
    auto& newBar = add<furrow::ui::Slider>("New Bar");
    auto& older = add<L7_Script>("Older", [&](L7_Script& l) { l.Progress_Slider = &oldBar; });
    // A frame between the two additions lets the older script start first, which fixes which of
    // the two counts as the latest.
    engine.runFrames(1);
    auto& newer = add<L7_Script>("Newer", [&](L7_Script& l) { l.Progress_Slider = &newBar; });
    engine.runFrames(1);
    using Work = FieldProgressBars::Work;
    EXPECT_EQ(FieldProgressBars::bar(Work::CornHarvest), &newBar);
    engine.scene().destroy(&older.object());
    engine.runFrames(1);
    EXPECT_EQ(FieldProgressBars::bar(Work::CornHarvest), &newBar);
    // Here only the script component is destroyed, whereas the older one went with its whole
    // object. The New Bar slider itself lives on, so the null result must come from the script's
    // departure.
    engine.scene().destroy(&newer);
    engine.runFrames(1);
    EXPECT_EQ(FieldProgressBars::bar(Work::CornHarvest), nullptr);
}

TEST_F(LevelsTest, L1Script1LogsTheWheatProgressEveryFrameAndAnnouncesTheEnd) {
    auto& s = add<L1_Script1>("Script", [&](L1_Script1& l) {
        l._machineType = MachineType::Tractor;
        l.checkWheat = true;
        l._wheatField = wheat;
        l._cornField = corn;
        l.Objectives_Text = {"a", "b"};
    });
    // Resizing pads the list with null entries up to index 6 before the script's first frame.
    manager().playerTools.resize(7);
    wheat->CurrentProgress = 42.5f;
    engine.runFrames(3);   // the tractor carries nothing: objective 0 holds at once
    // The progress is logged at error level, so the search has to use that level, and 42.5 is a
    // value unlikely to turn up in other messages.
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Error, "42.5"));
    EXPECT_TRUE(s.Objectives[0]);
    wheat->CurrentProgress = 80;
    engine.runFrames(1);
    EXPECT_TRUE(s.levelComplete);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "Level Complete Called"));
}

// Two scripts share the wheat field, one with a plain field test and one that needs a machine
// first. Both have their conditions met during the pause, so only the pause can hold them back.
TEST_F(LevelsTest, PausedGameCompletesNothingButBarsMove) {
    auto& bar = add<furrow::ui::Slider>("Bar", [](furrow::ui::Slider& s) { s.maxValue = 100; });
    auto& d = add<Default_Script>("Script", [&](Default_Script& s) {
        s.checkWheat = true;
        s._wheatField = wheat;
        s._cornField = corn;
    });
    auto& l1 = add<L1_Script>("L1", [&](L1_Script& s) {
        s._machineType = MachineType::Plowing_Machine;
        s.checkWheat = true;
        s._wheatField = wheat;
        s._cornField = corn;
        s.Progress_Slider = &bar;
    });
    engine.runFrames(1);
    // Time stops only after a first frame, so both scripts have already started and the following
    // ten frames test their updates.
    engine.clock().timeScale = 0;
    machinery->_machineType = MachineType::Plowing_Machine;
    wheat->CurrentProgress = 90;
    engine.runFrames(10);
    EXPECT_FALSE(d.Objectives[0]);
    EXPECT_FALSE(l1.Objectives[0]);
    EXPECT_FLOAT_EQ(bar.value(), 90.0f);
    engine.clock().timeScale = 1;
    // A single frame after resuming is enough for Default_Script, because the progress of 90 was
    // kept through the pause.
    engine.runFrames(1);
    EXPECT_TRUE(d.levelComplete);
}

// One variant of the L2 chain. nextCheck decides whether the script gets a follow-up object, and
// texts holds either one text for the whole chain or one per step.
struct L2Case {
    const char* name;
    bool nextCheck;
    Texts texts;
    const char* afterHitch;   // the banner once the trolley is hitched
    const char* afterZone;    // and once the zone is reached
};
class L2ScriptTest : public LevelsTest, public ::testing::WithParamInterface<L2Case> {};

TEST_P(L2ScriptTest, WaitsForTheZoneAfterTheTrolley) {
    furrow::SceneObject* next = marker("Next");
    furrow::SceneObject* zone = triggerBox("Zone", {30, 0, 0}, "Untagged", false);
    zone->addComponent<DetectTriggerTag>();
    auto& z = *zone->getComponent<DetectTriggerTag>();
    // The zone asks for two things, an object tagged Tractor and a trolley as the machine. The
    // fixture's tractor has the tag from SetUp but gets the machine type only further down.
    z.tagtoDetect = {"Tractor"};
    z.machineType = MachineType::Trolly;
    auto& s = add<L2_Script>("Script", [&](L2_Script& l) {
        l.Activities = {tractor, zone};
        l.Objectives_Text = GetParam().texts;
        if (GetParam().nextCheck) l.NextCheck = next;
    });
    // The zone must stay off until the trolley is hitched, since otherwise the steps could be done
    // out of order.
    engine.runFrames(2);
    EXPECT_FALSE(zone->activeSelf());
    machinery->_machineType = MachineType::Trolly;
    engine.runFrames(1);
    EXPECT_TRUE(s.Objectives[0]);
    EXPECT_TRUE(zone->activeSelf());
    // Thirty idle frames show that hitching alone does not finish the level, even with the zone
    // already switched on.
    engine.runFrames(30);
    EXPECT_FALSE(s.levelComplete);   // the zone is not reached yet
    settleHud();
    EXPECT_EQ(slotText(0), GetParam().afterHitch);

    driveTo(tractor, zone->position());
    EXPECT_TRUE(s.levelComplete);
    EXPECT_EQ(next->activeSelf(), GetParam().nextCheck);
    settleHud();
    EXPECT_EQ(slotText(0), GetParam().afterZone);
    toOutcome();
    // With a NextCheck the script completes but switches that object on instead of winning, so the
    // Won panel must stay hidden. Without one the panel appears.
    EXPECT_EQ(levelWon(), !GetParam().nextCheck);
}

// With a single text the banner keeps it through both steps. With three, hitching moves it to the
// second and reaching the zone to the third.
INSTANTIATE_TEST_SUITE_P(NextCheck, L2ScriptTest,
                         ::testing::Values(L2Case{"Without", false, {"fetch the trolley"}, "fetch the trolley", "fetch the trolley"},
                                           L2Case{"With", true, {"fetch the trolley"}, "fetch the trolley", "fetch the trolley"},
                                           L2Case{"WithStepTexts", true, {"fetch, load, deliver", "load", "deliver"}, "load",
                                                  "deliver"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsTest, L7ScriptPays400OverFourObjectives) {
    std::vector<furrow::Ref<furrow::SceneObject>> tools(6);
    furrow::SceneObject* trolley = looseMachine("Trolley", MachineType::Trolly);
    // L7 looks for the trolley at index 5 of playerTools, so the list needs six entries even
    // though the others are null.
    tools[5] = trolley;
    manager().playerTools = tools;
    furrow::SceneObject* a2 = marker("Arrow2");
    furrow::SceneObject* a3 = marker("Arrow3");
    furrow::SceneObject* a4 = marker("Arrow4");
    auto zoneAt = [&](const char* name, glm::vec3 at) {
        furrow::SceneObject* z = triggerBox(name, at, "Untagged", false);
        auto* d = z->addComponent<DetectTriggerTag>();
        d->tagtoDetect = {"Tractor"};
        d->machineType = MachineType::Trolly;
        return z;
    };
    furrow::SceneObject* zone1 = zoneAt("Zone1", {30, 0, 0});
    furrow::SceneObject* zone2 = zoneAt("Zone2", {-30, 0, 0});
    furrow::SceneObject* extra = marker("Extra");
    auto& s = add<L7_Script>("Script", [&](L7_Script& l) {
        l.checkCorn = true;
        l._wheatField = wheat;
        l._cornField = corn;
        l.Arrow2 = a2;
        l.Arrow3 = a3;
        l.Arrow4 = a4;
        // The positions matter: the tractor is at index 3, the two zones at 5 and 6, and the extra
        // object at 7. The null entries only keep these places.
        l.Activities = {nullptr, nullptr, nullptr, tractor, nullptr, zone1, zone2, extra};
        l.Objectives_Text = {"harvest", "fetch the trolley", "first stop", "second stop"};
    });
    engine.runFrames(1);
    // L7 has its own mark for the corn: 69.9 is not enough and exactly 70 is, lower than the mark
    // in the Default_Script table.
    corn->CurrentProgress = 69.9f;
    engine.runFrames(2);
    EXPECT_FALSE(s.Objectives[0]);
    corn->CurrentProgress = 70;
    engine.runFrames(1);
    EXPECT_EQ(s._score, 100);
    EXPECT_TRUE(a2->activeSelf());
    EXPECT_TRUE(effectShown(trolley));
    EXPECT_FALSE(s.levelComplete);

    machinery->_machineType = MachineType::Trolly;
    engine.runFrames(1);
    EXPECT_EQ(s._score, 200);
    EXPECT_TRUE(a3->activeSelf());
    EXPECT_TRUE(zone1->activeSelf());
    EXPECT_FALSE(zone2->activeSelf());

    driveTo(tractor, zone1->position());
    EXPECT_EQ(s._score, 300);
    EXPECT_TRUE(a4->activeSelf());
    EXPECT_TRUE(zone2->activeSelf());
    // The extra object comes on together with the second zone, once the first has been reached.
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_FALSE(s.levelComplete);

    driveTo(tractor, zone2->position());
    EXPECT_EQ(s._score, 400);
    EXPECT_TRUE(s.levelComplete);
    // The sum is read right after the last zone, before the level end's delay has passed, so it
    // holds the objective payments without the final reward.
    EXPECT_EQ(paid(), 100 + 200 + 300 + 400);   // each UpdateScore passes the running score
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "Level Complete Called"));
    settleHud();
    EXPECT_EQ(slotText(0), "second stop");
}

// What the banner reads as the player goes through L7's chain out of order: the
// designer's text until something changes, then the step the player is at.
TEST_F(LevelsTest, L7BannerFollowsTheMachineStepsAndTheTrolleyShowsItsLoad) {
    furrow::SceneObject* zone1 = triggerBox("Pen", {30, 0, 0}, "Untagged", false);
    auto* pen = zone1->addComponent<DetectTriggerTag>();
    pen->tagtoDetect = {"Tractor"};
    pen->machineType = MachineType::Trolly;
    // The cargo has the same name as the load object created next, which stays hidden until the
    // tractor reaches the pen with the trolley.
    zone1->addComponent<CargoStop>()->cargo = "Animals";
    furrow::SceneObject* animals = marker("Animals", false, tractor);
    add<TrolleyLoad>("Trolley", [&](TrolleyLoad& t) { t.loads = {animals}; }, tractor);
    auto& s = add<L7_Script>("Script", [&](L7_Script& l) {
        l.checkCorn = true;
        l._wheatField = wheat;
        l._cornField = corn;
        l.Activities = {nullptr, nullptr, nullptr, tractor, nullptr, zone1, nullptr, nullptr};
        l.Objectives_Text = {"hitch the corn header, switch it on, harvest", "drop the header, hitch the trolley",
                             "load the animals", "deliver"};
    });
    // Puts the tractor into one machine state, gives the script a frame to notice the change, then
    // waits out the HUD delay and returns the banner. Corn progress is left alone, so before the
    // harvest these waits cannot advance the chain.
    auto step = [&](MachineType carried, bool mounted, bool on) {
        machinery->_machineType = carried;
        machinery->isMounted = mounted;
        machinery->isReady = on;
        engine.runFrames(1);
        settleHud();
        return slotText(0);
    };
    engine.runFrames(1);
    settleHud();
    EXPECT_EQ(slotText(0), "hitch the corn header, switch it on, harvest");
    EXPECT_EQ(step(MachineType::Harvestor_Corn, true, false), "Switch the corn header on: press N");
    EXPECT_EQ(step(MachineType::Harvestor_Corn, true, true), "Harvest the corn field up to the bar's mark");
    EXPECT_EQ(step(MachineType::Tractor, false, true), "Hitch the corn header: drive to it and press M");
    // A wrong machine needs a different prompt from none at all: it has to be dropped before the
    // corn header can be hitched.
    EXPECT_EQ(step(MachineType::Plowing_Machine, true, false), "Drop the plough: press M, then hitch the corn header");
    EXPECT_EQ(step(MachineType::Harvestor_Corn, true, true), "Harvest the corn field up to the bar's mark");

    corn->CurrentProgress = 70;
    engine.runFrames(1);
    settleHud();
    ASSERT_TRUE(s.Objectives[0]);
    // Completing an objective brings back the designer's text for the new step. The prompt for the
    // machine returns only with the next change of machine state.
    EXPECT_EQ(slotText(0), "drop the header, hitch the trolley");
    EXPECT_EQ(step(MachineType::Tractor, false, false), "Hitch the trolley: drive to it and press M");

    EXPECT_EQ(step(MachineType::Trolly, true, false), "load the animals");
    EXPECT_EQ(step(MachineType::Tractor, false, false), "Hitch the trolley: drive to it and press M")
        << "dropped on the way to the pen";
    // Hitching the trolley again restores the text of the current step, so dropping it does not
    // strand the player.
    EXPECT_EQ(step(MachineType::Trolly, true, false), "load the animals");
    EXPECT_FALSE(animals->activeSelf());
    driveTo(tractor, zone1->position());
    EXPECT_TRUE(s.Objectives[2]);
    EXPECT_TRUE(animals->activeSelf()) << "the trolley shows what it took on at the pen";
}

TEST_F(LevelsTest, WithTwoFieldsTheBannerOfTheFieldDoneFirstIsCleared) {
    add<Default_Script>("Script", [&](Default_Script& d) {
        d.checkWheat = d.checkCorn = true;
        d._wheatField = wheat;
        d._cornField = corn;
        d.Objectives_Text = {"then the wheat", "the corn first"};
    });
    // The header is mounted before the first frame but switched on after it, so the script sees a
    // change of state and replaces the designer's text in slot 1.
    machinery->_machineType = MachineType::Harvestor_Corn;
    machinery->isMounted = true;
    engine.runFrames(1);
    machinery->isReady = true;
    engine.runFrames(1);
    settleHud();
    EXPECT_EQ(slotText(0), "then the wheat") << "the wheat waits: nothing changed for it";
    EXPECT_EQ(slotText(1), "Harvest the corn field up to the bar's mark");
    corn->CurrentProgress = 72;
    engine.runFrames(1);
    // DONE is read after one frame without settleHud, so it must appear without the usual
    // one-second delay.
    EXPECT_EQ(slotText(1), "DONE");
    machinery->_machineType = MachineType::Harvestor_Wheat;
    machinery->isReady = false;
    // Changing to the wheat header now affects slot 0 only. Slot 1 has to keep DONE instead of
    // asking for the corn header again.
    engine.runFrames(3);
    settleHud();
    EXPECT_EQ(slotText(0), "Switch the wheat header on: press N");
    EXPECT_EQ(slotText(1), "DONE");
}

TEST_F(LevelsTest, L10ScriptShowsArrowsThroughItsZones) {
    furrow::SceneObject* a2 = marker("Arrow2");
    furrow::SceneObject* a3 = marker("Arrow3");
    auto zoneAt = [&](const char* name, glm::vec3 at) {
        furrow::SceneObject* z = triggerBox(name, at, "Untagged", false);
        auto* d = z->addComponent<DetectTriggerTag>();
        d->tagtoDetect = {"Tractor"};
        d->machineType = MachineType::Trolly;
        return z;
    };
    furrow::SceneObject* zone1 = zoneAt("Zone1", {30, 0, 0});
    furrow::SceneObject* zone2 = zoneAt("Zone2", {-30, 0, 0});
    furrow::SceneObject* trolley = looseMachine("Trolley", MachineType::Trolly);
    // With three entries, second to last means index 1. The position counts from the end, so
    // adding a tool behind the trolley would move the one that is lit.
    manager().playerTools = {nullptr, trolley, nullptr};
    auto& s = add<L10_Script>("Script", [&](L10_Script& l) {
        l.Arrow2 = a2;
        l.Arrow3 = a3;
        l.Activities = {tractor, zone1, zone2, nullptr};
        l.Objectives_Text = {"fetch", "first", "second"};
    });
    engine.runFrames(1);
    EXPECT_TRUE(effectShown(trolley));   // second to last of playerTools
    machinery->_machineType = MachineType::Trolly;
    engine.runFrames(1);
    EXPECT_TRUE(zone1->activeSelf());

    driveTo(tractor, zone1->position());
    EXPECT_FALSE(a2->activeSelf());
    EXPECT_TRUE(a3->activeSelf());   // the first zone is done, the second is not
    // The score is still 100 after both the hitch and the first zone. The final 300 matches
    // payments of 100 and then 200, again with the running score paid at each step.
    EXPECT_EQ(s._score, 100);
    driveTo(tractor, zone2->position());
    EXPECT_TRUE(s.levelComplete);
    EXPECT_EQ(paid(), 300);
}

TEST_F(LevelsTest, ShortArraysWarnOnceNamingTheArray) {
    auto& s = add<L7_Script>("Script", [&](L7_Script& l) {
        l.checkCorn = true;
        l._cornField = corn;
        l._wheatField = wheat;
        // One flag is too few for L7's four objectives. Activities and Objectives_Text are left
        // empty, and playerTools stays as the scene set it.
        l.Objectives = {false};
    });
    corn->CurrentProgress = 100;
    // Ten frames give the script many chances to hit the same gaps, so a count of exactly 1 below
    // shows that a warning is not repeated per frame.
    engine.runFrames(10);
    EXPECT_TRUE(s.Objectives[0]);      // the chain was lengthened and runs
    EXPECT_FALSE(s.Objectives[1]);     // Activities[3] is missing: the trolley test cannot hold
    EXPECT_EQ(warningsWith("Objectives has 1 flags"), 1);
    EXPECT_EQ(warningsWith("Activities has no index 3"), 1);
    // The fragment leaves out the index, so it would match a warning for any position. One match
    // means the array as a whole is reported once.
    EXPECT_EQ(warningsWith("Objectives_Text has no index"), 1);
    EXPECT_EQ(warningsWith("playerTools has no index 5"), 1);
    EXPECT_FALSE(s.levelComplete);
}

}  // namespace
}  // namespace game::test
