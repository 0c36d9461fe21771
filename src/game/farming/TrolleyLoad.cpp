/*
 * Keeps the name of the cargo on board and shows the matching object. Load and Unload change the
 * name and then call show, which sets every element of loads again, so the display follows from
 * the name alone. The static functions find a vehicle's load and move cargo between two trolleys.
 */
#include "game/farming/TrolleyLoad.h"

#include "game/farming/FarmingMachinery.h"
#include "platform/log/Log.h"

namespace game {

void TrolleyLoad::bind(furrow::Binder<TrolleyLoad>& b) {
    b.field("loads", &TrolleyLoad::loads)
     .field("cargo", &TrolleyLoad::cargo)
     .method("Load", &TrolleyLoad::Load)
     .method("Unload", &TrolleyLoad::Unload);
}

void TrolleyLoad::awake() { show(); }

void TrolleyLoad::show() {
    // An empty cargo counts as known, so an empty trolley hides everything without a warning.
    bool known = cargo.empty();
    for (auto& r : loads)
        if (furrow::SceneObject* o = r.get()) {
            const bool on = !cargo.empty() && o->name() == cargo;
            known = known || on;
            o->setActive(on);
        }
    if (!known)
        furrow::log::warn("TrolleyLoad on ", object().path(), ": no element of loads is named \"", cargo,
                          "\"; that cargo is carried but not shown");
}

void TrolleyLoad::Load(std::string kind) {
    cargo = std::move(kind);
    show();
}

void TrolleyLoad::Unload() {
    cargo.clear();
    show();
}

// The hitched trolley is asked first; if it is unset or has no load of its own, the search falls
// back to the vehicle and its children.
TrolleyLoad* TrolleyLoad::of(furrow::SceneObject& vehicle) {
    if (auto* machinery = vehicle.getComponent<FarmingMachinery>())
        if (furrow::SceneObject* trolley = machinery->Trolly.MainObject.get())
            if (auto* load = trolley->getComponent<TrolleyLoad>()) return load;
    return vehicle.getComponentInChildren<TrolleyLoad>(true);
}

void TrolleyLoad::handOver(furrow::SceneObject* from, furrow::SceneObject* to) {
    auto* source = from ? from->getComponent<TrolleyLoad>() : nullptr;
    auto* target = to ? to->getComponent<TrolleyLoad>() : nullptr;
    // Without the source == target test, a trolley handed to itself would be loaded and then
    // emptied, losing its cargo.
    if (!source || !target || source == target) return;
    target->Load(source->cargo);
    source->Unload();
}

}  // namespace game
