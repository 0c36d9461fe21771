/*
 * Makes the behaviours of this folder known to the type registry in a single call.
 */
#include "game/util/RegisterTypes.h"

#include "game/util/ButtonShortcut.h"
#include "game/util/CameraFacingBillboard.h"
#include "game/util/ControlHint.h"
#include "game/util/Env_On.h"
#include "game/util/GrowAndShrink.h"
#include "game/util/RunnerAnimation.h"
#include "game/util/ShiningItem.h"
#include "game/util/image_Processing.h"
#include "game/util/instenciat.h"
#include "game/util/rotate.h"
#include "game/util/rotate1.h"
#include "platform/scene/TypeRegistry.h"

namespace game::util {

void registerTypes(furrow::TypeRegistry& types) {
    // The types are template arguments, so each one's header must be included above.
    // SpriteFlipbook is not listed because it is a plain member class, not a behaviour.
    types.add<ButtonShortcut, CameraFacingBillboard, ControlHint, Env_On, GrowAndShrink, RunnerAnimation,
              ShiningItem, image_Processing, instenciat, rotate, rotate1>();
}

}  // namespace game::util
