#pragma once
// A pulsing scale: while enabled, the object's local scale (uniform, currentRatio)
// moves towards growthBound, then towards shrinkBound, and again, at approachSpeed
// per second of scaled time. Disabling stops the pulse where it is; enabling resumes
// it from the current ratio. The button hints start and stop it (DetectionMine).
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Text;
}

namespace game {

class GrowAndShrink : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "GrowAndShrink";
    static void bind(furrow::Binder<GrowAndShrink>& b);

    float approachSpeed = 0.02f;   // ratio per second
    float growthBound = 2.0f;
    float shrinkBound = 0.5f;
    float currentRatio = 1.0f;
    furrow::Ref<furrow::ui::Text> text;   // not read
    furrow::RoutineHandle routine;        // the running pulse
    // Read before each grow phase; false ends the pulse.
    bool keepGoing = true;
    bool closeEnough = false;             // not read
    furrow::Ref<furrow::SceneObject> obj; // the own object

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    furrow::Routine Pulse();
    // One step of a phase towards bound; false once the ratio is there.
    bool stepTowards(float bound);
};

}  // namespace game
