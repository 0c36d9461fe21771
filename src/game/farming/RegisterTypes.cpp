/*
 * Adds the farming types to the type registry in one call, behaviours and plain records alike.
 * Only the types listed in that call are added, so a new one needs both its header and its place
 * in the list.
 */
#include "game/farming/RegisterTypes.h"

#include "game/farming/Crop_Entity.h"
#include "game/farming/DirtGround.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/FarmingTrigger.h"
#include "game/farming/Field_Manager.h"
#include "game/farming/Field_Properties.h"
#include "game/farming/GroundDust.h"
#include "game/farming/MachineryEquipment.h"
#include "game/farming/TrolleyLoad.h"
#include "platform/scene/TypeRegistry.h"

namespace game::farming {

void registerTypes(furrow::TypeRegistry& types) {
    types.add<Crop_Entity, DirtGround, FarmingMachinery, FarmingMachineryPart, FarmingTrigger, Field_Manager,
              CropProperty, Field_Properties, GroundDust, MachineryEquipment, TrolleyLoad>();
}

}  // namespace game::farming
