#pragma once
// Slow motion and the return to normal time. Writes the engine's global time scale and
// keeps the physics step in proportion to it (scale x 0.02 s, so the physics runs at
// the same rate in real time). Never acts while the time scale is 0, so a pause set by
// the outcome or pause panels is never undone here.
#include <optional>

#include "platform/runtime/Engine.h"

namespace game {

class TimeManager : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "TimeManager";
    static void bind(furrow::Binder<TimeManager>& b);

    static constexpr float kPhysicsStep = 0.02f;   // seconds, at time scale 1

    // Time scale during slow motion; 0 or above (0 amounts to a pause).
    float slowdownFactor = 0.05f;
    // Real seconds for a gradual return from 0 to 1. Must be above 0; 0 or less is
    // reported and treated as an immediate return.
    float slowdownLength = 2.0f;
    // The per-frame return toward normal time is allowed.
    bool canRevert = true;
    // The return is immediate rather than gradual.
    bool speedyRecovery = false;

    // With revert true the slow motion lasts one frame; with false it lasts until
    // ResetTime (then a gradual return) or NormaliseTime.
    void DoSlowmotion(bool revert);
    void NormaliseTime();
    void ResetTime();

    void update() override;

private:
    std::optional<float> warnedLength_;   // the bad length last reported, so it is logged once
};

}  // namespace game
