#pragma once
// The sound set of an enemy character; a data asset with no fields yet
// (assets/guidance/zombie_sounds.json holds {}).
#include "game/util/RecordAsset.h"

namespace game {

struct Zombie_Sounds {
    static constexpr const char* kTypeName = "Zombie_Sounds";
    static void bind(furrow::Binder<Zombie_Sounds>& b);
};

}  // namespace game

template <>
struct furrow::FieldCodec<std::shared_ptr<game::Zombie_Sounds>> : game::RecordAssetCodec<game::Zombie_Sounds> {};
