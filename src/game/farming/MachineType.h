#pragma once
// What a vehicle carries or is. Types 2 to 7 are the attachable machines; the loose
// machine of type t is element t - 2 of the level manager's playerTools.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

// Tractor: nothing mounted.
#define GAME_MACHINE_TYPES(X)                                                                             \
    X(Harvestor_Wheat, 0) X(Harvestor_Corn, 1) X(Watering_Machine, 2) X(Spraying_Machine, 3) X(Plowing_Machine, 4) \
    X(Plaining_Machine, 5) X(Seeding_Machine, 6) X(Trolly, 7) X(Tractor, 8)
enum class MachineType : std::int32_t { GAME_MACHINE_TYPES(FURROW_ENUMERATOR) };

inline bool isAttachable(MachineType t) {
    return t >= MachineType::Watering_Machine && t <= MachineType::Trolly;
}
// Index into playerTools of an attachable type's loose machine.
inline int looseMachineIndex(MachineType t) { return static_cast<int>(t) - 2; }

}  // namespace game

FURROW_ENUM(game::MachineType, "MachineType", GAME_MACHINE_TYPES)
