#include "game/farming/FarmingMachineryPart.h"

#include "game/core/Level_Manager.h"
#include "game/farming/FarmingMachinery.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneFile.h"

namespace game {

namespace {
constexpr const char* kTractorTag = "Tractor";

// The on-screen button hints: after a mount the hint moves from button 1 to button 0.
// The hint behaviour is reached by its class name through the registry, so this
// folder does not depend on the guidance folder; only the first element of each call
// is passed, the position argument being unused by the hint. Runs on a mount only, so
// the scene walk is paid once per press.
void moveButtonHint() {
    furrow::Component* hint = nullptr;
    furrow::engine().scene().forEachObject([&](furrow::SceneObject& o) {
        if (hint || !o.activeInScene()) return;
        if (furrow::Component* c = o.getComponent("DetectionMine")) hint = c;
    });
    if (!hint) return;
    bool found = false;
    furrow::Json buttons = furrow::getField(*hint, "m_Buttons", &found);
    if (!found || !buttons.is_array()) return;
    auto button = [&](std::size_t i) -> furrow::SceneObject* {
        if (i >= buttons.size() || !buttons[i].is_string()) {
            furrow::log::warn("DetectionMine on ", hint->object().path(), ": m_Buttons has no index ", i);
            return nullptr;
        }
        return furrow::engine().scene().find(buttons[i].get<std::string>());
    };
    if (auto* b1 = button(1)) furrow::engine().invoke(*hint, "StopBlinking", b1);
    if (auto* b0 = button(0)) furrow::engine().invoke(*hint, "StartBlinking", b0);
}
}  // namespace

void FarmingMachineryPart::bind(furrow::Binder<FarmingMachineryPart>& b) {
    b.field("_machineryPart", &FarmingMachineryPart::_machineryPart)
     .field("inTrigger", &FarmingMachineryPart::inTrigger)
     .field("enterTransfrom", &FarmingMachineryPart::enterTransfrom)
     .field("_particle", &FarmingMachineryPart::_particle)
     .method("EnableParticle", &FarmingMachineryPart::EnableParticle);
}

void FarmingMachineryPart::onTriggerEnter(furrow::Collider& other) {
    if (!object().activeInScene() || !other.object().compareTag(kTractorTag)) return;
    inTrigger = true;
    enterTransfrom = &other.object();
}

void FarmingMachineryPart::onTriggerExit(furrow::Collider& other) {
    if (!object().activeInScene() || !other.object().compareTag(kTractorTag)) return;
    inTrigger = false;
    enterTransfrom = nullptr;
}

void FarmingMachineryPart::onDisable() { inTrigger = false; }

void FarmingMachineryPart::update() {
    furrow::SceneObject* tractor = enterTransfrom.get();
    if (!inTrigger || !tractor || !furrow::engine().input().buttonDown("Mount")) return;
    // The vehicle may already have used this press to dismount (FarmingMachinery.h).
    if (auto* machinery = tractor->getComponentInParent<FarmingMachinery>(); machinery && !machinery->claimMountPress())
        return;
    mount(*tractor);
}

void FarmingMachineryPart::mount(furrow::SceneObject& tractor) {
    if (Level_Manager* manager = Level_Manager::instance()) manager->FadeOut();
    tractor.setRotation(object().rotation());
    furrow::engine().sendMessage(&tractor, "SwitchMachines", static_cast<int>(_machineryPart));
    // A vehicle that carried a machine only dropped it; this one then stays standing
    // rather than vanishing with nobody carrying it.
    auto* machinery = tractor.getComponent<FarmingMachinery>();
    if (machinery && !(machinery->isMounted && machinery->_machineType == _machineryPart)) return;
    if (machinery) machinery->tookFrom(object());
    object().setActive(false);
    moveButtonHint();
}

void FarmingMachineryPart::EnableParticle() {
    if (auto* p = _particle.get()) p->setActive(true);
}

}  // namespace game
