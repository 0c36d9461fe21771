#pragma once
// A short rim flash on the body parts of a hit object, through the colour property
// "_RimColor" of each part's shared material (so everything sharing the material
// flashes too). Idle or flashing (ShowingOutline); a call during a flash is ignored.
//
// The flash: waitBeforeStart seconds, then passes over the parts, one part per frame,
// each set to white dimmed by the frame time, until the GlowDuration budget (reduced
// by one frame time per pass) is spent; 0.2 s later every part goes back to black.
// All waits are scaled time, so a pause holds the flash.
#include <vector>

#include "platform/runtime/Engine.h"

namespace furrow {
class Renderer;
}

namespace game {

class OutlineOnHit : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "OutlineOnHit";
    static void bind(furrow::Binder<OutlineOnHit>& b);

    static constexpr const char* kRimColor = "_RimColor";
    static constexpr float kHoldSeconds = 0.2f;

    // The cached instance; when it is empty or destroyed, the scene's OutlineOnHit
    // (null when there is none) is found and cached.
    static OutlineOnHit* instance();

    std::vector<furrow::Ref<furrow::Renderer>> bodyparts;
    float waitBeforeStart = 0.1f;   // seconds
    float GlowDuration = 0.01f;     // seconds of budget
    float GlowTime = 0.0f;          // budget left
    bool ShowingOutline = false;

    void ShowOutLine();
    void ResetMaterial();

    // A flash cut short by deactivation ends at once: rims back to black, idle again.
    void onDisable() override;

private:
    furrow::Routine Flash();
    void setRim(furrow::Renderer* part, float level, std::size_t index);
};

}  // namespace game
