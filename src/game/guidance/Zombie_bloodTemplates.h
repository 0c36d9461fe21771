#pragma once
// Blood effects of an enemy character as object templates ("@templates/..."); a data
// asset (assets/guidance/zombie_blood_templates.json). The templates are dormant and
// only ever copied.
#include <vector>

#include "game/util/RecordAsset.h"

namespace game {

struct Zombie_bloodTemplates {
    static constexpr const char* kTypeName = "Zombie_bloodTemplates";
    static void bind(furrow::Binder<Zombie_bloodTemplates>& b);

    std::vector<furrow::Ref<furrow::SceneObject>> _bloodParticles;
    furrow::Ref<furrow::SceneObject> deathParticle;
};

}  // namespace game

template <>
struct furrow::FieldCodec<std::shared_ptr<game::Zombie_bloodTemplates>>
    : game::RecordAssetCodec<game::Zombie_bloodTemplates> {};
