/*
 * Narrows an objective zone to a listed tag and one machine type, and shows an arrow when the zone
 * is disabled. An entry is tested by tag and open() first, then by the FarmingMachinery looked up
 * from the collider's object. onDisable() finds the running script through GameState and takes the
 * arrow from it.
 */
#include "game/levels/DetectTriggerTag.h"

#include <algorithm>

#include "game/core/GameState.h"
#include "game/farming/FarmingMachinery.h"
#include "game/levels/L10_Script.h"
#include "game/levels/L1_Script.h"
#include "platform/physics/Collider.h"

namespace game {

void DetectTriggerTag::bind(furrow::Binder<DetectTriggerTag>& b) {
    bindShared(b, "Elemental", &ObjectiveZone::Elemental);
    bindShared(b, "HasDirection", &ObjectiveZone::HasDirection);
    bindShared(b, "done", &ObjectiveZone::done);
    b.field("tagtoDetect", &DetectTriggerTag::tagtoDetect).field("machineType", &DetectTriggerTag::machineType);
    bindCheckCompleted(b);
}

void DetectTriggerTag::onTriggerEnter(furrow::Collider& other) {
    const std::string& tag = other.object().tag();
    if (std::find(tagtoDetect.begin(), tagtoDetect.end(), tag) == tagtoDetect.end() || !open()) return;
    // The machinery sits on the vehicle, which may carry the collider on a child.
    auto* machinery = other.object().getComponentInParent<FarmingMachinery>();
    if (!machinery || machinery->_machineType != machineType) return;
    reach();
}

namespace {
bool zoneOpen(L10_Script& script, int index) {
    furrow::SceneObject* o = script.element(script.Activities, "Activities", index);
    auto* zone = o ? o->getComponent<DetectTriggerTag>() : nullptr;
    return zone && !zone->done;
}
}  // namespace

void DetectTriggerTag::onDisable() {
    // A scene being torn down shows nothing.
    if (object().destroying()) return;
    // A running L1_Script ends the search, even when its Arrow2 is empty.
    if (L1_Script* l1 = GameState::get().running<L1_Script>().get()) {
        if (auto* arrow = l1->Arrow2.get()) arrow->setActive(true);
        return;
    }
    if (L10_Script* l10 = GameState::get().running<L10_Script>().get()) {
        furrow::SceneObject* arrow = nullptr;
        // Element 1 is asked before element 2, so with both zones open Arrow2 is shown. With
        // neither open no arrow is touched.
        if (zoneOpen(*l10, 1)) arrow = l10->Arrow2.get();
        else if (zoneOpen(*l10, 2)) arrow = l10->Arrow3.get();
        if (arrow) arrow->setActive(true);
    }
}

}  // namespace game
