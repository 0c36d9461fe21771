#pragma once
// What a vehicle carries or is. Types 2 to 7 are the attachable machines; the loose
// machine of type t is element t - 2 of the level manager's playerTools.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

enum class MachineType : std::int32_t {
    Harvestor_Wheat = 0,
    Harvestor_Corn = 1,
    Watering_Machine = 2,
    Spraying_Machine = 3,
    Plowing_Machine = 4,
    Plaining_Machine = 5,
    Seeding_Machine = 6,
    Trolly = 7,
    Tractor = 8,   // nothing mounted
};

inline bool isAttachable(MachineType t) {
    return t >= MachineType::Watering_Machine && t <= MachineType::Trolly;
}
// Index into playerTools of an attachable type's loose machine.
inline int looseMachineIndex(MachineType t) { return static_cast<int>(t) - 2; }

}  // namespace game

FURROW_ENUM(game::MachineType, "MachineType",
            {{"Harvestor_Wheat", 0}, {"Harvestor_Corn", 1}, {"Watering_Machine", 2}, {"Spraying_Machine", 3},
             {"Plowing_Machine", 4}, {"Plaining_Machine", 5}, {"Seeding_Machine", 6}, {"Trolly", 7},
             {"Tractor", 8}})
