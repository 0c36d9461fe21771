/*
 * Hands the guidance behaviours and data assets to the type registry in one call. A new type here
 * needs both its include and its place in the list.
 */
#include "game/guidance/RegisterTypes.h"

#include "game/guidance/Aim_Manager.h"
#include "game/guidance/ChangeTexture.h"
#include "game/guidance/DetectionMine.h"
#include "game/guidance/DissolveOnDeath.h"
#include "game/guidance/Hitpoint_Text.h"
#include "game/guidance/OutlineOnHit.h"
#include "game/guidance/PodDial.h"
#include "game/guidance/TargetPod.h"
#include "game/guidance/Zombie_AnimationSpeed.h"
#include "game/guidance/Zombie_Roar.h"
#include "game/guidance/Zombie_Sounds.h"
#include "game/guidance/Zombie_bloodTemplates.h"
#include "game/guidance/starFxController.h"
#include "platform/scene/TypeRegistry.h"

namespace game::guidance {

void registerTypes(furrow::TypeRegistry& types) {
    // ChangeTexture::RayHitInfo is listed separately although it is nested in ChangeTexture, whose
    // include already brings it in.
    types.add<Aim_Manager, ChangeTexture, ChangeTexture::RayHitInfo, DetectionMine, DissolveOnDeath, Hitpoint_Text,
              OutlineOnHit, PodDial, TargetPod, Zombie_AnimationSpeed, Zombie_Roar, Zombie_Sounds,
              Zombie_bloodTemplates, starFxController>();
}

}  // namespace game::guidance
