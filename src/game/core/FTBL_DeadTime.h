#pragma once
// Removes its own object deadTime seconds of scaled time after the object first
// becomes active (a paused game holds it). 0 or less: at the end of that frame.
#include "platform/runtime/Engine.h"

namespace game {

class FTBL_DeadTime : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FTBL_DeadTime";
    static void bind(furrow::Binder<FTBL_DeadTime>& b);

    float deadTime = 0.0f;   // seconds, scaled

    void awake() override;
};

}  // namespace game
