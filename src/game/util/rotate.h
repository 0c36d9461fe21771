#pragma once
// Spins its object about its own z axis by a fixed step per frame, so the speed
// follows the frame rate.
#include "platform/runtime/Engine.h"

namespace game {

class rotate : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "rotate";
    static void bind(furrow::Binder<rotate>& b);

    static constexpr float kStepDegrees = 1.5f;   // per frame

    void update() override;
};

}  // namespace game
