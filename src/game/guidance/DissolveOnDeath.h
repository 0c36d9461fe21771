#pragma once
// A step-by-step dissolve of a dead object through the float property
// "_SliceAmount" of disolveMaterial, then the object is hidden.
//
// Each renderer below the object gets its own copy of disolveMaterial carrying its
// old main texture; step k (1..SmoothingFactor) sets the slice to k / SmoothingFactor,
// DesolveTime / SmoothingFactor seconds apart, after waitBeforeStart seconds (scaled
// time throughout). DesolveTime is consumed, so a second dissolve on the same object
// only waits and hides it.
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class Renderer;
}

namespace game {

class DissolveOnDeath : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "DissolveOnDeath";
    static void bind(furrow::Binder<DissolveOnDeath>& b);

    static constexpr const char* kSliceAmount = "_SliceAmount";
    static constexpr float kDestroyDelay = 0.1f;   // seconds

    std::vector<furrow::Ref<furrow::Renderer>> bodyparts;   // every renderer below, found at start
    std::shared_ptr<furrow::Material> disolveMaterial;
    float waitBeforeStart = 3.0f;   // seconds
    float DesolveTime = 5.0f;       // seconds in all
    float SmoothingFactor = 50.0f;  // steps; at least 1 is taken when it is not above 0
    float SliceVal = 0.0f;          // slice added per step
    float wait = 0.0f;              // seconds per step

    void DisolveOnDeath();
    void DestroyThis();

    void start() override;

private:
    furrow::Routine Dissolve();
    void applySlice(float slice);
};

}  // namespace game
