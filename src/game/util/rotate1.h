#pragma once
// Spins its object about its own y axis at a fixed rate of scaled time.
#include "platform/runtime/Engine.h"

namespace game {

class rotate1 : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "rotate1";
    static void bind(furrow::Binder<rotate1>& b);

    static constexpr float kDegreesPerSecond = 15.0f;

    void update() override;
};

}  // namespace game
