#pragma once
// Marks a flat piece of ground as bare soil (a dirt lane, a track): wheels and machines
// raise dust over it (GroundDust). Its footprint is the object's unit square in x and z,
// so a lane drawn as a scaled unit box is marked by adding this beside its mesh. A field's
// tiles are soil without it.
#include "platform/runtime/Engine.h"

namespace game {

class DirtGround : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "DirtGround";
    static void bind(furrow::Binder<DirtGround>& b);
};

}  // namespace game
