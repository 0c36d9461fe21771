#pragma once
// Accident_CutScene: the bus accident, played once when the tractor drives into the
// zone. For AccidentTime seconds the cut-scene camera replaces the follow camera, the
// HUD is hidden and the tractor stands frozen; smoke appears after SmokeDelay and
// stays. The zone's collider is disabled at the start, so the scene cannot replay.
#include "platform/runtime/Engine.h"

namespace game {

class Accident_CutScene : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Accident_CutScene";
    static void bind(furrow::Binder<Accident_CutScene>& b);

    static constexpr float SmokeDelay = 2.0f;     // seconds of scaled time
    static constexpr float AccidentTime = 5.0f;   // seconds of scaled time

    // Its animator is disabled until the scene starts.
    furrow::Ref<furrow::SceneObject> bus;
    furrow::Ref<furrow::SceneObject> followcam;
    furrow::Ref<furrow::SceneObject> cam;
    furrow::Ref<furrow::SceneObject> canvas;
    // Carries a Body.
    furrow::Ref<furrow::SceneObject> tractor;
    furrow::Ref<furrow::SceneObject> smoke;

    void start() override;
    void onTriggerEnter(furrow::Collider& other) override;

    void smoke_on();
    void on_all();
};

}  // namespace game
