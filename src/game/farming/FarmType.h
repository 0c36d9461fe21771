#pragma once
// The crop a field grows; only the harvesters tell the two apart.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

enum class FarmType : std::int32_t { Wheat = 0, Corn = 1 };

}  // namespace game

FURROW_ENUM(game::FarmType, "FarmType", {{"Wheat", 0}, {"Corn", 1}})
