#pragma once
// The test gameplay scene (manager, outcome, five vehicles, spawn points, props,
// fader) entered at level 8 (vehicle 0, under player control), with a message HUD of
// two slots, two fields without tiles whose progress the tests set, and helpers that
// add configured behaviours and drive vehicles through trigger zones.
#include <functional>
#include <string>

#include "game/core/GamePlayFixture.h"
#include "game/core/vHUDController.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "platform/anim/StateAnimator.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace game::test {

// An animation state of one second that keys nothing.
inline furrow::AnimState state(const char* name) {
    furrow::AnimState s;
    s.name = name;
    return s;
}

class LevelsTest : public GamePlayTest {
protected:
    // Loads the scene, builds the HUD and fields, and dismisses the start panel.
    void SetUp() override {
        ASSERT_TRUE(enter(8, 8));
        engine.runFrames(1);
        buildHud();
        wheat = &makeField("Wheat", FarmType::Wheat);
        corn = &makeField("Corn", FarmType::Corn);
        // Vehicle 0 is the tractor: tagged, with machinery and the shipped tractor's two
        // colliders, its solid hull and its working trigger, so that a zone can be
        // entered by both in one step.
        tractor = obj("/Vehicles/Vehicle0");
        tractor->setTag("Tractor");
        tractor->getComponent<furrow::Body>()->isKinematic = true;
        auto* hull = tractor->addComponent<furrow::BoxCollider>();
        hull->size = {2.2f, 2.6f, 4.2f};
        hull->center = {0.0f, 1.3f, 0.0f};
        auto* worker = engine.scene().createObject("Worker", tractor)->addComponent<furrow::BoxCollider>();
        worker->isTrigger = true;
        worker->size = {4.4f, 1.2f, 9.0f};
        worker->center = {0.0f, 0.5f, -1.0f};
        machinery = tractor->addComponent<FarmingMachinery>();
        machinery->_machineType = MachineType::Tractor;
        engine.runFrames(1);
        pressOk();
        engine.runFrames(1);
        money0 = money();
        furrow::log::clearCapture();
    }

    // A new object (under parent, or a root) with T, configured before it wakes.
    template <class T>
    T& add(const std::string& name, const std::function<void(T&)>& configure = {}, furrow::SceneObject* parent = nullptr,
           bool active = true) {
        furrow::SceneObject* o = engine.scene().createObject(name, parent);
        o->setActive(false);
        T* c = o->template addComponent<T>();
        if (configure) configure(*c);
        o->setActive(active);
        return *c;
    }
    furrow::SceneObject* marker(const std::string& name, bool active = false, furrow::SceneObject* parent = nullptr) {
        furrow::SceneObject* o = engine.scene().createObject(name, parent);
        o->setActive(active);
        return o;
    }
    // A trigger box of 2 m at position, tagged.
    furrow::SceneObject* triggerBox(const std::string& name, glm::vec3 at, const std::string& tag = "Untagged",
                                    bool active = true) {
        furrow::SceneObject* o = engine.scene().createObject(name);
        o->setPosition(at);
        o->setTag(tag);
        auto* box = o->addComponent<furrow::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        o->setActive(active);
        return o;
    }
    // Parks the vehicle at a point for a few fixed steps.
    void driveTo(furrow::SceneObject* vehicle, glm::vec3 at) {
        vehicle->setPosition(at);
        engine.runFrames(3);
    }
    void driveAway(furrow::SceneObject* vehicle) { driveTo(vehicle, {500, 0, 500}); }

    // A loose machine: EnableParticle shows its Effect child.
    furrow::SceneObject* looseMachine(const std::string& name, MachineType type) {
        auto& part = add<FarmingMachineryPart>(name, [&](FarmingMachineryPart& p) { p._machineryPart = type; });
        furrow::SceneObject* effect = marker("Effect", false, &part.object());
        part._particle = effect;
        return &part.object();
    }
    bool effectShown(furrow::SceneObject* machine) { return machine->find("Effect")->activeSelf(); }

    // What HUD slot i reads, once its one-second delay has passed.
    std::string slotText(int i) { return slots[static_cast<std::size_t>(i)]->text; }
    void settleHud() { engine.runSeconds(1.1); }

    bool levelWon() { return shown("/HUD/Panels/Won"); }
    // Runs past the level end's delay to the outcome.
    void toOutcome() { engine.runSeconds(2.2); }
    int paid() { return money() - money0; }
    static int warningsWith(const std::string& fragment) {
        int n = 0;
        for (const auto& line : furrow::log::captured())
            if (line.level == furrow::log::Level::Warning && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }

    Field_Manager* wheat = nullptr;
    Field_Manager* corn = nullptr;
    furrow::SceneObject* tractor = nullptr;
    FarmingMachinery* machinery = nullptr;
    std::vector<furrow::ui::Text*> slots;
    int money0 = 0;

private:
    void buildHud() {
        auto& hud = add<vHUDController>("Messages", [&](vHUDController& h) {
            for (int i = 0; i < 2; ++i) {
                furrow::SceneObject* text = engine.scene().createObject("Slot" + std::to_string(i), &h.object());
                auto* t = text->addComponent<furrow::ui::Text>();
                slots.push_back(t);
                vHUDController::Message m;
                m.msg = t;
                h.banners.push_back(m);
            }
        });
        (void)hud;
    }
    Field_Manager& makeField(const std::string& name, FarmType type) {
        return add<Field_Manager>(name, [&](Field_Manager& f) { f.farmType = type; });
    }
};

}  // namespace game::test
