#pragma once
// DetectTriggerTag: an objective zone reached by a vehicle whose tag is listed and
// that carries machineType. A vehicle that arrives without the machine leaves the
// zone open; it must leave and enter again with it. Disabling the zone (reaching it
// does) shows the next arrow of the running field-levels or trolley-levels script.
#include <string>
#include <vector>

#include "game/farming/MachineType.h"
#include "game/levels/ObjectiveZone.h"

namespace game {

class DetectTriggerTag : public ObjectiveZone {
public:
    static constexpr const char* kTypeName = "DetectTriggerTag";
    static void bind(furrow::Binder<DetectTriggerTag>& b);

    std::vector<std::string> tagtoDetect;
    MachineType machineType = MachineType::Tractor;

    void onTriggerEnter(furrow::Collider& other) override;
    void onDisable() override;
};

}  // namespace game
