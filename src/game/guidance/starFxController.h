#pragma once
// Reveals a row of star effects one after another: 0.5 s after its start, then one
// star every 0.5 s, in order (scaled time). Stars start hidden in the scene.
#include <vector>

#include "platform/runtime/Engine.h"

namespace game {

class starFxController : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "starFxController";
    static void bind(furrow::Binder<starFxController>& b);

    static constexpr float kInterval = 0.5f;   // seconds

    std::vector<furrow::Ref<furrow::SceneObject>> starFX;

    furrow::Routine starss();

    void start() override;
};

}  // namespace game
