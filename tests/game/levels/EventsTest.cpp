// Scripted trigger events: tag rows on the player's vehicles and the truck, their
// follow-ups and delays, and follow-ups without a running script.
#include "LevelsFixture.h"
#include "game/core/ImageFader.h"
#include "game/levels/Big_Truck_Detect.h"
#include "game/levels/L1_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "game/levels/tigger_objects.h"
#include "platform/anim/StateAnimator.h"
#include "platform/vehicle/FollowCamera.h"

namespace game::test {
namespace {

using Texts = std::vector<std::string>;

// Puts the event script on the tractor, which is player vehicle 0, and runs one frame so that it
// has started before a test places a trigger box. The index arguments of the helpers are positions
// in the level manager's own arrays.
class EventsTest : public LevelsTest {
protected:
    void SetUp() override {
        LevelsTest::SetUp();
        events = tractor->addComponent<tigger_objects>();
        engine.runFrames(1);
    }
    furrow::VehicleController& controller(int i) {
        return *manager().playerVehicles[static_cast<std::size_t>(i)]->getComponent<furrow::VehicleController>();
    }
    furrow::Body& body(int i) { return *manager().playerVehicles[static_cast<std::size_t>(i)]->getComponent<furrow::Body>(); }
    bool prop(int i) { return manager().tools_check[static_cast<std::size_t>(i)]->activeSelf(); }
    // Gives an empty string while the fader has no animator, so it can be called before a test
    // adds one.
    std::string faderState() {
        auto* a = obj("/HUD/Fader")->getComponent<furrow::StateAnimator>();
        return a ? a->currentStateName() : "";
    }
    // The texts are the objective lines in order. The fuel test passes three, and its expectations
    // show that the second belongs to the fetched machine and the third to the filled tank.
    L1_Script& l1(Texts texts) {
        // The plough is to be fetched: the tractor carries nothing.
        return add<L1_Script>("L1", [&](L1_Script& l) {
            l._machineType = MachineType::Plowing_Machine;
            l.checkWheat = true;
            l._wheatField = wheat;
            l._cornField = corn;
            l.Objectives_Text = std::move(texts);
        });
    }
    tigger_objects* events = nullptr;
};

TEST_F(EventsTest, ConnectPressesMountAtOnceAndSwitchesOnTwoSecondsLater) {
    furrow::SceneObject* connect = triggerBox("Connect", {30, 0, 0}, "connect");
    tractor->setPosition(connect->position());
    bool pressed = false;
    // The press lasts a moment, so it is looked for after each frame and remembered. Asking once
    // after the four frames would miss it.
    for (int i = 0; i < 4; ++i) {
        engine.runFrames(1);
        pressed = pressed || engine.input().buttonDown("Mount");
    }
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(engine.input().button("Mount"));   // pressed and let go at once
    driveAway(tractor);   // leaving does not cancel the switch-on
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "exit"));
    // SomeWait is the delayed call that switches the machine on. It must outlive the trigger
    // contact, because the vehicle normally drives on before the two seconds are over.
    EXPECT_TRUE(events->isCallPending("SomeWait"));
    engine.runSeconds(1.5);
    EXPECT_TRUE(events->isCallPending("SomeWait"));
    // The frames spent driving in and away count towards the delay as well, so 1.5 s plus 0.5 s is
    // certain to pass the two-second mark.
    engine.runSeconds(0.5);
    EXPECT_FALSE(events->isCallPending("SomeWait"));
    EXPECT_TRUE(connect->activeSelf());   // not consumed
}

// The working part of a mounted machine drives through the object again later: that
// entry must not press "Mount" (a dismount) nor toggle the machine off.
TEST_F(EventsTest, ConnectLeavesAMountedMachineAlone) {
    // Mounted and running is the state in which a second contact would do harm: one more Mount
    // press would release the machine.
    machinery->isMounted = true;
    machinery->isReady = true;
    furrow::SceneObject* connect = triggerBox("Connect", {30, 0, 0}, "connect");
    tractor->setPosition(connect->position());
    bool pressed = false;
    for (int i = 0; i < 4; ++i) {
        engine.runFrames(1);
        pressed = pressed || engine.input().buttonDown("Mount");
    }
    EXPECT_FALSE(pressed);
    EXPECT_FALSE(events->isCallPending("SomeWait"));
    // Called by hand, since no call is pending. Even a late call must leave a running machine on,
    // so the switch-on cannot be a plain toggle.
    events->SomeWait();
    EXPECT_TRUE(machinery->isReady);
}

// The first entry stops the vehicle and pays 1000. The second entry at the same place must leave
// the sum at 1000, and the level must still end as won.
TEST_F(EventsTest, Cube2FiresOnce) {
    furrow::SceneObject* cube = triggerBox("Cube2", {30, 0, 0}, "cube2");
    driveTo(tractor, cube->position());
    EXPECT_TRUE(body(0).isKinematic);
    EXPECT_EQ(paid(), 1000);
    driveAway(tractor);
    driveTo(tractor, {30, 0, 0});
    EXPECT_EQ(paid(), 1000);
    toOutcome();
    EXPECT_TRUE(levelWon());
}

// The flags choose what the first HUD slot shows at the end. Without the script it stays empty,
// with it the fuel text appears, and with the machine already fetched the second text stays in
// place.
struct FuelCase {
    const char* name;
    bool withScript;
    bool machineFetched = false;   // the script's first objective was met before the tank filled
};
class FuelStopTest : public EventsTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(FuelStopTest, Cube7HoldsTheVehicleTenSeconds) {
    if (GetParam().withScript) {
        l1({"a", "b", "fuel is in"});
        engine.runFrames(1);
        // Meets the script's first objective before the vehicle reaches the pump, which is the
        // order that would make the fuel text out of date.
        if (GetParam().machineFetched) machinery->SwitchMachines(MachineType::Plowing_Machine);

    }
    furrow::SceneObject* pump = marker("Pump");
    events->petrol = pump;
    // The spawn point lies away from the trigger, so the exact position check later proves that
    // the vehicle was moved there and did not just stop at the box.
    obj("/SpawnPoints/Spawn12")->setPosition({60, 0, 60});
    furrow::SceneObject* cube = triggerBox("Cube7", {30, 0, 0}, "cube7");
    driveTo(tractor, cube->position());
    EXPECT_TRUE(pump->activeSelf());
    EXPECT_FALSE(controller(0).acceptsInput);
    EXPECT_TRUE(body(0).isKinematic);
    EXPECT_EQ(tractor->position(), glm::vec3(60, 0, 60));
    // The hold is bracketed from both sides: still in force at 9.8 s, and over at 10.1 s after the
    // next step.
    engine.runSeconds(9.8);
    EXPECT_FALSE(controller(0).acceptsInput);
    EXPECT_TRUE(pump->activeSelf());
    engine.runSeconds(0.3);
    EXPECT_TRUE(controller(0).acceptsInput);
    EXPECT_FALSE(body(0).isKinematic);
    EXPECT_FALSE(pump->activeSelf());
    EXPECT_TRUE(prop(2));
    settleHud();
    // Once the machine is fetched, "now fetch it" would be stale.
    EXPECT_EQ(slotText(0), !GetParam().withScript ? "" : GetParam().machineFetched ? "b" : "fuel is in");
}

INSTANTIATE_TEST_SUITE_P(Script, FuelStopTest,
                         ::testing::Values(FuelCase{"WithL1", true}, FuelCase{"WithoutL1", false},
                                           FuelCase{"WithL1MachineFetched", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, AccidentBusFadesInAndOutFiveSecondsLater) {
    // Prop 7 starts visible so that its removal can be seen. When the fade ends it goes, and props
    // 8 and 9 take its place.
    manager().tools_check[7]->setActive(true);
    furrow::SceneObject* fader = obj("/HUD/Fader");
    auto* anim = fader->addComponent<furrow::StateAnimator>();
    furrow::AnimLayer layer;
    // Clear comes first and is the state the fader rests in, which the check on the value read
    // before the drive confirms.
    layer.states = {state("Clear"), state("FadeIn"), state("FadeOut")};
    anim->layers.push_back(layer);
    anim->rebuild();
    fader->getComponent<ImageFader>()->anim = anim;
    furrow::SceneObject* cube = triggerBox("Bus", {30, 0, 0}, "AccidentBus");
    const std::string before = faderState();
    driveTo(tractor, cube->position());
    // Read right after the entry, and compared again at 4.8 s to show that the fade-in state holds
    // until the fade-out replaces it at five seconds.
    const std::string during = faderState();
    EXPECT_EQ(before, "Clear");
    EXPECT_EQ(during, "FadeIn");
    EXPECT_FALSE(controller(0).acceptsInput);
    engine.runSeconds(4.8);
    EXPECT_EQ(faderState(), during);
    EXPECT_FALSE(controller(0).acceptsInput);
    engine.runSeconds(0.3);
    EXPECT_EQ(faderState(), "FadeOut");
    EXPECT_TRUE(controller(0).acceptsInput);
    EXPECT_FALSE(prop(7));
    EXPECT_TRUE(prop(8));
    EXPECT_TRUE(prop(9));
}

TEST_F(EventsTest, EndRowsEndTheLevelAndMarkIt) {
    for (const char* tag : {"endgame", "parkanim1", "cube9_animal"}) {
        // Cleared for each tag, as the flag set by the tag before would otherwise satisfy the
        // check.
        events->levelComplete = false;
        furrow::SceneObject* cube = triggerBox(tag, {30, 0, 0}, tag);
        driveTo(tractor, cube->position());
        EXPECT_TRUE(events->levelComplete) << tag;
        driveAway(tractor);
    }
    toOutcome();
    EXPECT_TRUE(levelWon());
}

TEST_F(EventsTest, CheckpointWithoutChainDoesNothingAndWithOneAdvances) {
    furrow::SceneObject* cp = triggerBox("CP", {30, 0, 0}, "checkpoint");
    furrow::SceneObject* chain = marker("Chain", true);
    furrow::SceneObject* p0 = marker("P0", true, chain);
    furrow::SceneObject* p1 = marker("P1", false, chain);
    // No running chain: the markers stay as they are, the checkpoint stays for later.
    driveTo(tractor, cp->position());
    // The tractor has to leave the box, because the second half of the test needs a fresh entry to
    // fire the trigger again.
    driveAway(tractor);
    EXPECT_EQ(chain->child(0), p0);
    EXPECT_FALSE(p1->activeSelf());
    EXPECT_TRUE(cp->activeSelf());
    // A missing chain is a normal case for a checkpoint, so it must pass without a warning or an
    // error in the log.
    EXPECT_EQ(furrow::log::count(furrow::log::Level::Warning) + furrow::log::count(furrow::log::Level::Error), 0u);

    add<My_CheckPoints>("Checkpoints", [&](My_CheckPoints& m) { m.Main_Parent = chain; });
    engine.runFrames(1);
    driveTo(tractor, cp->position());
    EXPECT_TRUE(p1->activeSelf());
    // Advancing also takes the passed marker off the front of the chain, so child 0 is the marker
    // to reach next.
    EXPECT_EQ(chain->child(0), p1);
}

TEST_F(EventsTest, ShortPropArrayWarnsOnceAndTheRestRuns) {
    // Leaves indexes 0 to 4. The row for this tag also uses a prop beyond that range, which must
    // cost one warning and not stop the rest of the row: the move to spawn 14 and prop 4 still
    // happen.
    manager().tools_check.resize(5);
    furrow::SceneObject* a = triggerBox("Animal", {30, 0, 0}, "cube8_animal");
    obj("/SpawnPoints/Spawn14")->setPosition({-40, 0, 0});
    driveTo(tractor, a->position());
    EXPECT_EQ(tractor->position(), glm::vec3(-40, 0, 0));
    EXPECT_TRUE(prop(4));
    EXPECT_EQ(warningsWith("tools_check has no index"), 1);
}

// The hand-over rows: which vehicle is shown, drives and has the camera afterwards.
TEST_F(EventsTest, HandOverRowsPassTheVehicleOn) {
    auto& follow = *obj("/CameraRig")->getComponent<furrow::FollowCamera>();
    furrow::SceneObject* v3 = manager().playerVehicles[3].get();
    furrow::SceneObject* v4 = manager().playerVehicles[4].get();
    // Both vehicles need a collider to touch the trigger boxes, and they are kinematic so that
    // they stay exactly where they are placed.
    for (auto* v : {v3, v4}) {
        v->setActive(true);
        v->addComponent<furrow::BoxCollider>()->size = {1, 1, 1};
        v->getComponent<furrow::Body>()->isKinematic = true;
    }
    // Vehicle 3 waits far from the boxes so that it cannot set one off, while vehicle 4 stands on
    // the spot where cube5 will appear.
    v3->setPosition({0, 0, 200});
    v4->setPosition({30, 0, 0});
    // The script handles the contacts of the vehicle it sits on, so vehicle 4 needs its own copy
    // besides the tractor's.
    v4->addComponent<tigger_objects>();
    furrow::SceneObject* last = marker("Last");
    manager().LastObject = last;
    obj("/SpawnPoints/Spawn10")->setPosition({-50, 0, 0});
    engine.runFrames(1);

    // Vehicle 4 drives into cube5: vehicle 0 takes over at spawn 10.
    furrow::SceneObject* cube5 = triggerBox("Cube5", {30, 0, 0}, "cube5");
    // Hidden beforehand, so that its return is the work of the hand-over.
    tractor->setActive(false);
    engine.runFrames(3);
    EXPECT_FALSE(v4->activeSelf());
    EXPECT_FALSE(controller(4).acceptsInput);
    EXPECT_TRUE(tractor->activeSelf());
    EXPECT_EQ(tractor->position(), glm::vec3(-50, 0, 0));
    EXPECT_TRUE(controller(0).acceptsInput);
    EXPECT_FALSE(body(0).isKinematic);
    EXPECT_EQ(follow.target.get(), tractor);
    EXPECT_TRUE(last->activeSelf());
    (void)cube5;

    // Vehicle 0 drives into cube3 (a row meant for vehicle 4): vehicle 3 takes over.
    body(0).isKinematic = true;
    // Placed at spawn 10, where the first hand-over has just put the tractor, so the contact comes
    // without driving.
    furrow::SceneObject* cube3 = triggerBox("Cube3", {-50, 0, 0}, "cube3");
    engine.runFrames(3);
    EXPECT_FALSE(tractor->activeSelf());
    EXPECT_TRUE(v3->activeSelf());
    EXPECT_TRUE(controller(3).acceptsInput);
    EXPECT_FALSE(body(3).isKinematic);
    EXPECT_EQ(follow.target.get(), v3);
    // The sum covers both hand-overs, so 1000 means that the payment was made once.
    EXPECT_EQ(paid(), 1000);
    (void)cube3;
}

TEST_F(LevelsTest, TruckFinalPointWithoutL1DoesTheRest) {
    furrow::SceneObject* truck = obj("/Vehicles/Vehicle3");
    truck->setActive(true);
    truck->setTag("Truck");
    truck->getComponent<furrow::Body>()->isKinematic = true;
    truck->addComponent<furrow::BoxCollider>()->size = {1, 1, 1};
    furrow::SceneObject* s0 = marker("S0", true);
    furrow::SceneObject* s1 = marker("S1", true);
    s0->setPosition({70, 0, 0});
    s1->setPosition({-70, 0, 0});
    furrow::SceneObject* trailer = marker("Trailer", true);
    auto& d = *truck->addComponent<Big_Truck_Detect>();
    // The first entry is where the truck itself goes on contact. The second is where the tractor
    // goes three seconds later.
    d.Spawn_position = {s0, s1};
    d.tools = {trailer};
    engine.runFrames(1);
    furrow::SceneObject* fin = triggerBox("Final", {30, 0, 0}, "finalpoint");
    driveTo(truck, fin->position());
    EXPECT_EQ(truck->position(), s0->position());
    EXPECT_FALSE(truck->getComponent<furrow::VehicleController>()->acceptsInput);
    EXPECT_EQ(paid(), 1000);
    // The outcome stops time at 2 s; the hand-over at 3 s waits for it to run again.
    engine.runSeconds(3.5);
    EXPECT_TRUE(levelWon());
    EXPECT_TRUE(trailer->activeSelf());
    // The outcome stopped the clock at 2 s, which leaves about one second of the three-second
    // delay. Once time runs again, 1.2 s is enough for the hand-over.
    engine.clock().timeScale = 1;
    engine.runSeconds(1.2);
    EXPECT_FALSE(trailer->activeSelf());
    EXPECT_EQ(tractor->position(), s1->position());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(LevelsTest, TruckCube4HandsOverToVehicle4ThreeSecondsLater) {
    furrow::SceneObject* truck = obj("/Vehicles/Vehicle3");
    truck->setActive(true);
    truck->getComponent<furrow::Body>()->isKinematic = true;
    truck->addComponent<furrow::BoxCollider>()->size = {1, 1, 1};
    // A second collider on the truck enters the pad in the same step: it still pays once.
    engine.scene().createObject("Load", truck)->addComponent<furrow::BoxCollider>()->size = {2, 1, 2};
    std::vector<furrow::Ref<furrow::SceneObject>> tools(9);
    tools[0] = truck;   // the truck itself is the vehicle among the tools
    // Tools 5 and 6 start visible and 7 and 8 hidden, the reverse of what the hand-over must
    // leave. Slots 1 to 4 stay empty and must do no harm.
    for (int i : {5, 6, 7, 8}) tools[static_cast<std::size_t>(i)] = marker("Tool" + std::to_string(i), i == 5 || i == 6);
    std::vector<furrow::Ref<furrow::SceneObject>> spawns;
    // Gives spawn points at z 100, 110, 120 and 130, all different, so a vehicle sent to the wrong
    // index is caught. Vehicle 4 belongs at index 2 and the tractor at index 3.
    for (int i = 0; i < 4; ++i) {
        spawns.emplace_back(marker("S" + std::to_string(i), true));
        spawns.back()->setPosition({0, 0, 100.0f + 10 * i});
    }
    auto& d = *truck->addComponent<Big_Truck_Detect>();
    d.Spawn_position = spawns;
    d.tools = tools;
    engine.runFrames(1);
    driveTo(truck, triggerBox("Cube4", {30, 0, 0}, "cube4")->position());
    EXPECT_EQ(paid(), 1000);
    engine.runSeconds(2.2);   // the outcome stops time; the hand-over waits
    EXPECT_TRUE(truck->activeSelf());
    // Before this line the truck was still active after 2.2 s, as the clock had stopped at 2 s.
    // The last second of the delay runs only from here.
    engine.clock().timeScale = 1;
    engine.runSeconds(1.0);
    furrow::SceneObject* v4 = manager().playerVehicles[4].get();
    EXPECT_FALSE(truck->activeSelf());
    EXPECT_FALSE(truck->getComponent<furrow::VehicleController>()->acceptsInput);
    EXPECT_FALSE(tools[5]->activeSelf());
    EXPECT_FALSE(tools[6]->activeSelf());
    EXPECT_TRUE(tools[7]->activeSelf());
    EXPECT_TRUE(tools[8]->activeSelf());
    EXPECT_EQ(v4->position(), spawns[2]->position());
    EXPECT_EQ(tractor->position(), spawns[3]->position());
    EXPECT_TRUE(v4->activeSelf());
    EXPECT_TRUE(v4->getComponent<furrow::VehicleController>()->acceptsInput);
    // The camera must follow the new vehicle as well, or the player would drive a vehicle that is
    // out of view.
    EXPECT_EQ(obj("/CameraRig")->getComponent<furrow::FollowCamera>()->target.get(), v4);
}

}  // namespace
}  // namespace game::test
