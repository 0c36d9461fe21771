/*
 * Uses the zone's deactivation as its signal: onDisable checks that the zone was reached, then
 * loads or empties the driven vehicle's trolley, once per instance.
 */
#include "game/levels/CargoStop.h"

#include "game/audio/MachineSounds.h"
#include "game/core/Level_Manager.h"
#include "game/farming/TrolleyLoad.h"
#include "game/levels/DetectTriggerTag.h"
#include "platform/log/Log.h"

namespace game {

void CargoStop::bind(furrow::Binder<CargoStop>& b) { b.field("cargo", &CargoStop::cargo).field("taken", &CargoStop::taken); }

void CargoStop::onDisable() {
    // Destroying the object disables it too, and that must not count as a stop.
    if (served_ || object().destroying()) return;
    auto* zone = object().getComponent<DetectTriggerTag>();
    if (!zone || !zone->done) return;
    // Set before the trolley is looked up, so a stop that finds none is used up as well.
    served_ = true;
    Level_Manager* manager = Level_Manager::instance();
    furrow::SceneObject* vehicle = manager ? manager->drivenVehicle() : nullptr;
    TrolleyLoad* load = vehicle ? TrolleyLoad::of(*vehicle) : nullptr;
    // A load is found only through a vehicle, so vehicle is not null past this check.
    if (!load) {
        furrow::log::warn("CargoStop on ", object().path(), ": the driven vehicle has no TrolleyLoad; nothing is shown");
        return;
    }
    if (cargo.empty()) {
        load->Unload();
        return;
    }
    load->Load(cargo);
    for (auto& r : taken)
        if (furrow::SceneObject* o = r.get()) o->setActive(false);
    if (auto* sounds = vehicle->getComponent<MachineSounds>()) sounds->TrolleyLoading();
}

}  // namespace game
