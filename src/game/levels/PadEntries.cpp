/*
 * Filters repeated trigger entries by object identity: consume() lists an object as used up, and
 * admit() checks that list before the list of objects already seen in the current physics step.
 */
#include "game/levels/PadEntries.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

namespace game {

bool PadEntries::admit(const furrow::SceneObject& object) {
    std::erase_if(consumed_, [](const auto& ref) { return !ref; });
    if (std::any_of(consumed_.begin(), consumed_.end(), [&](const auto& ref) { return ref.get() == &object; }))
        return false;
    const std::uint64_t step = furrow::physics().stepCount();
    // An object refused a second time in step 7 is admitted again in step 8, because the new
    // number empties the list.
    if (step != step_) {
        step_ = step;
        thisStep_.clear();
    }
    if (std::find(thisStep_.begin(), thisStep_.end(), &object) != thisStep_.end()) return false;
    thisStep_.push_back(&object);
    return true;
}

void PadEntries::consume(furrow::SceneObject& object) {
    consumed_.emplace_back(&object);
    furrow::engine().scene().destroy(&object);
}

}  // namespace game
