#pragma once
// Beside a DetectTriggerTag zone where the trolley stops: when the zone is reached
// (it hides itself then), the driven vehicle's trolley takes the cargo on, or is
// emptied there when cargo is empty. A zone hidden without being reached does nothing.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace game {

class CargoStop : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "CargoStop";
    static void bind(furrow::Binder<CargoStop>& b);

    std::string cargo;   // a TrolleyLoad kind ("Animals", "Grain", "Hay"); empty: unloaded here
    // The level's own objects that go onto the trolley here, hidden as it is loaded.
    std::vector<furrow::Ref<furrow::SceneObject>> taken;

    void onDisable() override;

private:
    bool served_ = false;
};

}  // namespace game
