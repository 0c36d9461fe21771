#pragma once
// How far an enemy character's roar carries, and its sounds; a data asset
// (assets/guidance/zombie_roar.json). Distances in metres.
#include <memory>

#include "game/util/RecordAsset.h"
#include "game/guidance/Zombie_Sounds.h"

namespace game {

struct Zombie_Roar {
    static constexpr const char* kTypeName = "Zombie_Roar";
    static void bind(furrow::Binder<Zombie_Roar>& b);

    float radiusMaxLimit = 0.0f;
    float radiusMaxLimitMargin = 0.0f;
    std::shared_ptr<Zombie_Sounds> _roarSounds;
};

}  // namespace game

template <>
struct furrow::FieldCodec<std::shared_ptr<game::Zombie_Roar>> : game::RecordAssetCodec<game::Zombie_Roar> {};
