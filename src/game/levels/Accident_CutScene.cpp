/*
 * Runs the accident in two stages: entering the zone swaps cameras, hides the canvas and freezes
 * the tractor at once, and two delayed calls do the rest. on_all undoes those changes but leaves
 * the bus animator, the smoke and the disabled colliders as they are.
 */
#include "game/levels/Accident_CutScene.h"

#include "game/levels/VehicleDirector.h"
#include "platform/anim/StateAnimator.h"
#include "platform/physics/Collider.h"

namespace game {

void Accident_CutScene::bind(furrow::Binder<Accident_CutScene>& b) {
    b.field("bus", &Accident_CutScene::bus)
     .field("followcam", &Accident_CutScene::followcam)
     .field("cam", &Accident_CutScene::cam)
     .field("canvas", &Accident_CutScene::canvas)
     .field("tractor", &Accident_CutScene::tractor)
     .field("smoke", &Accident_CutScene::smoke)
     .method("smoke_on", &Accident_CutScene::smoke_on)
     .method("on_all", &Accident_CutScene::on_all);
}

// Hidden here so that smoke_on is what first reveals it, whatever the scene data says.
void Accident_CutScene::start() { VehicleDirector::setShown(smoke.get(), false); }

void Accident_CutScene::onTriggerEnter(furrow::Collider& other) {
    if (!other.object().compareTag("Tractor")) return;
    if (furrow::SceneObject* b = bus.get()) {
        if (auto* anim = b->getComponent<furrow::StateAnimator>()) anim->setEnabled(true);
    }
    VehicleDirector::setShown(followcam.get(), false);
    VehicleDirector::setShown(cam.get(), true);
    VehicleDirector::setShown(canvas.get(), false);
    VehicleDirector::setKinematic(tractor.get(), true);
    // Disables every collider on this object, not just the one touched, before the calls are
    // queued; another contact would queue them twice.
    for (auto* zone : object().getComponents<furrow::Collider>()) zone->setEnabled(false);
    // Both names match those in bind(). Smoke comes at 2 s, 3 s before on_all at 5 s.
    callLater("smoke_on", SmokeDelay);
    callLater("on_all", AccidentTime);
}

void Accident_CutScene::smoke_on() { VehicleDirector::setShown(smoke.get(), true); }

void Accident_CutScene::on_all() {
    VehicleDirector::setShown(followcam.get(), true);
    VehicleDirector::setShown(cam.get(), false);
    VehicleDirector::setKinematic(tractor.get(), false);
    VehicleDirector::setShown(canvas.get(), true);
}

}  // namespace game
