#pragma once
// The crop a field grows; only the harvesters tell the two apart.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

#define GAME_FARM_TYPES(X) X(Wheat, 0) X(Corn, 1)
enum class FarmType : std::int32_t { GAME_FARM_TYPES(FURROW_ENUMERATOR) };

}  // namespace game

FURROW_ENUM(game::FarmType, "FarmType", GAME_FARM_TYPES)
