#include "game/guidance/DissolveOnDeath.h"

#include <cmath>

#include "platform/render/Renderer.h"

namespace game {

void DissolveOnDeath::bind(furrow::Binder<DissolveOnDeath>& b) {
    b.field("bodyparts", &DissolveOnDeath::bodyparts)
     .field("disolveMaterial", &DissolveOnDeath::disolveMaterial)
     .field("waitBeforeStart", &DissolveOnDeath::waitBeforeStart)
     .field("DesolveTime", &DissolveOnDeath::DesolveTime)
     .field("SmoothingFactor", &DissolveOnDeath::SmoothingFactor)
     .field("SliceVal", &DissolveOnDeath::SliceVal)
     .field("wait", &DissolveOnDeath::wait)
     .method("DisolveOnDeath", &DissolveOnDeath::DisolveOnDeath)
     .method("DestroyThis", &DissolveOnDeath::DestroyThis);
}

void DissolveOnDeath::start() {
    float steps = SmoothingFactor;
    // 1 / 0 would make every step infinite and a negative count would never finish.
    if (!(steps > 0.0f) || !std::isfinite(steps)) {
        furrow::log::warn("DissolveOnDeath on ", object().path(), ": SmoothingFactor ", SmoothingFactor,
                          " is not a number of steps; the dissolve takes one step");
        steps = 1.0f;
    }
    SliceVal = 1.0f / steps;
    wait = DesolveTime / steps;
    bodyparts.clear();
    for (furrow::Renderer* r : object().getComponentsInChildren<furrow::Renderer>(true)) bodyparts.emplace_back(r);
}

void DissolveOnDeath::DisolveOnDeath() { startRoutine(Dissolve()); }

void DissolveOnDeath::DestroyThis() { furrow::engine().scene().destroy(&object(), kDestroyDelay); }

furrow::Routine DissolveOnDeath::Dissolve() {
    co_await furrow::wait::Seconds(waitBeforeStart);
    float slice = SliceVal;
    // The time left after the last step is rounding residue (5 - 50 x 0.1 in floats is
    // not 0); a tolerance keeps it from adding a step beyond a slice of 1.
    const float residue = std::fabs(wait) * 1e-3f;
    while (DesolveTime > residue) {
        applySlice(slice);
        if (!(wait > 0.0f)) break;   // no time per step: the one step is all there is
        co_await furrow::wait::Seconds(wait);
        slice += SliceVal;
        DesolveTime -= wait;
    }
    object().setActive(false);
    co_await furrow::wait::NextFrame();
}

void DissolveOnDeath::applySlice(float slice) {
    if (!disolveMaterial) {
        furrow::log::warn("DissolveOnDeath on ", object().path(), ": disolveMaterial is not set; slice ", slice,
                          " not shown");
        return;
    }
    for (std::size_t i = 0; i < bodyparts.size(); ++i) {
        furrow::Renderer* part = bodyparts[i].get();
        if (!part) continue;
        std::shared_ptr<furrow::Texture> texture;
        if (part->materialCount() > 0)
            if (auto current = part->sharedMaterial(0)) texture = current->mainTexture();
        disolveMaterial->setMainTexture(texture);
        part->setMaterial(disolveMaterial, 0);
        part->material(0)->setFloat(kSliceAmount, slice);
    }
}

}  // namespace game
