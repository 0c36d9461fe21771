#pragma once
// Animation speeds of an enemy character, per action; a data asset edited as scene
// data (assets/guidance/zombie_animation_speed.json) that no behaviour reads yet.
#include "game/util/RecordAsset.h"

namespace game {

struct Zombie_AnimationSpeed {
    static constexpr const char* kTypeName = "Zombie_AnimationSpeed";
    static void bind(furrow::Binder<Zombie_AnimationSpeed>& b);

    float idle = 0.0f;
    float walk = 0.0f;
    float follow = 0.0f;
    float attack = 0.0f;
    float getHit = 0.0f;
    float shout = 0.0f;
    float death = 0.0f;
    float eat = 0.0f;
};

}  // namespace game

template <>
struct furrow::FieldCodec<std::shared_ptr<game::Zombie_AnimationSpeed>>
    : game::RecordAssetCodec<game::Zombie_AnimationSpeed> {};
