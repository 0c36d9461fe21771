#pragma once
// The stage of a whole field. The values are the data contract with scene files.
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace game {

enum class CropStatus : std::int32_t {
    Plained = 0,             // cleared ground
    Plowed = 1,
    SowedSeeds = 2,
    Waterd = 3,
    Pesticide_Sprayed = 4,
    Riped = 5,               // ready for harvest
    Cultivated = 6,          // harvested ground
};

}  // namespace game

FURROW_ENUM(game::CropStatus, "CropStatus",
            {{"Plained", 0}, {"Plowed", 1}, {"SowedSeeds", 2}, {"Waterd", 3}, {"Pesticide_Sprayed", 4},
             {"Riped", 5}, {"Cultivated", 6}})
