#pragma once
// Which trigger entries of a vehicle into tagged objects run the object's row. Every
// collider of the vehicle (its hull, its working trigger) reports its own entry, but
// the vehicle enters an object once:
//  - an object used up by its row fires no more, also in the steps before its
//    destruction takes effect at the end of the frame;
//  - any other object fires at most once per physics step.
#include <cstdint>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace game {

class PadEntries {
public:
    // True when this entry of object runs its row.
    bool admit(const furrow::SceneObject& object);
    // The row destroys object: later entries are ignored.
    void consume(furrow::SceneObject& object);

private:
    std::uint64_t step_ = 0;
    // Compared, never dereferenced; nothing is freed within one step.
    std::vector<const furrow::SceneObject*> thisStep_;
    std::vector<furrow::Ref<furrow::SceneObject>> consumed_;
};

}  // namespace game
