/*
 * Hands the type registry the behaviours of the core game code, together with the data structs
 * nested in them, in a single call.
 */
#include "game/core/RegisterTypes.h"

#include "game/core/FTBL_DeadTime.h"
#include "game/core/FieldProgressBar.h"
#include "game/core/Hulk.h"
#include "game/core/ImageFader.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionDescription.h"
#include "game/core/MobileControlsUI.h"
#include "game/core/ObjectiveBanner.h"
#include "game/core/TimeManager.h"
#include "game/core/WaitBar.h"
#include "game/core/vHUDController.h"
#include "platform/scene/TypeRegistry.h"

namespace game::core {

void registerTypes(furrow::TypeRegistry& types) {
    // Nested structs have their own entries beside their owners: vHUDController, for one, binds
    // lists of Message as fields.
    types.add<FTBL_DeadTime, FieldProgressBar, Hulk, ImageFader, Level_Changer, Level_Manager,
              Level_Manager::Level_Objects, Level_Manager::UI_Banner, MissionDescription,
              MobileControlsUI::IconImages, MobileControlsUI, ObjectiveBanner, TimeManager, WaitBar,
              vHUDController::Message, vHUDController>();
}

}  // namespace game::core
