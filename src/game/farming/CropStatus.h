#pragma once
// The stage of a whole field. The values are the data contract with scene files.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

// Plained: cleared ground; Riped: ready for harvest; Cultivated: harvested ground.
#define GAME_CROP_STATUSES(X)                                                                              \
    X(Plained, 0) X(Plowed, 1) X(SowedSeeds, 2) X(Waterd, 3) X(Pesticide_Sprayed, 4) X(Riped, 5) X(Cultivated, 6)
enum class CropStatus : std::int32_t { GAME_CROP_STATUSES(FURROW_ENUMERATOR) };

}  // namespace game

FURROW_ENUM(game::CropStatus, "CropStatus", GAME_CROP_STATUSES)
