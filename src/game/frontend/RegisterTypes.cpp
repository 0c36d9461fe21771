/*
 * Hands the front end's component types to the type registry in a single call. They are passed as
 * template arguments, so each class needs its header included above.
 */
#include "game/frontend/RegisterTypes.h"

#include "game/frontend/BindingButton.h"
#include "game/frontend/ChaptersMoveAnimation.h"
#include "game/frontend/CrossPromo.h"
#include "game/frontend/Cross_promotion.h"
#include "game/frontend/LockHandler.h"
#include "game/frontend/ModeSelections.h"
#include "game/frontend/My_Selection.h"
#include "game/frontend/SettingChoice.h"
#include "game/frontend/SettingSlider.h"
#include "game/frontend/SettingsScreen.h"
#include "game/frontend/ShipsSelection.h"
#include "game/frontend/SliderMenu.h"
#include "game/frontend/Story_Selectins_.h"
#include "game/frontend/UI_Handler.h"
#include "game/frontend/WeaponSelection.h"
#include "platform/scene/TypeRegistry.h"

namespace game::frontend {

void registerTypes(furrow::TypeRegistry& types) {
    // WeaponDetails is nested in WeaponSelection and has an entry of its own; a new component has
    // to be added to this list as well as included.
    types.add<BindingButton, ChaptersMoveAnimation, CrossPromo, Cross_promotion, LockHandler, ModeSelections,
              My_Selection, SettingChoice, SettingSlider, SettingsScreen, ShipsSelection, SliderMenu,
              Story_Selectins_, UI_Handler, WeaponSelection::WeaponDetails, WeaponSelection>();
}

}  // namespace game::frontend
