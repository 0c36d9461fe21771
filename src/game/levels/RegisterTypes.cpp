/*
 * Adds the level behaviours to the caller's type registry in a single call, with the includes
 * supplying the complete class definitions the template needs.
 */
#include "game/levels/RegisterTypes.h"

#include "game/levels/Accident_CutScene.h"
#include "game/levels/Big_Truck_Detect.h"
#include "game/levels/ButtonHints.h"
#include "game/levels/CargoStop.h"
#include "game/levels/CutsceneActivity.h"
#include "game/levels/Default_Script.h"
#include "game/levels/DetectTrigger.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/DirectionalArrow.h"
#include "game/levels/FreeFarm.h"
#include "game/levels/L10_Script.h"
#include "game/levels/L1_Script.h"
#include "game/levels/L1_Script1.h"
#include "game/levels/L2_Script.h"
#include "game/levels/L7_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "game/levels/New_CheckPoint.h"
#include "game/levels/ObjectiveGuide.h"
#include "game/levels/Tractor_Tutorial_Script.h"
#include "game/levels/TrafficCar.h"
#include "game/levels/Tutorial_Script.h"
#include "game/levels/tigger_objects.h"
#include "platform/scene/TypeRegistry.h"

namespace game::levels {

// Adds to the registry it is given and keeps no reference to it.
void registerTypes(furrow::TypeRegistry& types) {
    // A new behaviour needs its include above as well as its name in this list. ObjectiveZone is
    // not listed: it is a shared base with no kTypeName or bind() of its own, and its binding
    // helpers are templates for the classes derived from it.
    types.add<Accident_CutScene, Big_Truck_Detect, ButtonHints, CargoStop, CutsceneActivity, Default_Script,
              DetectTrigger, DetectTriggerTag, DirectionalArrow, FreeFarm, L10_Script, L1_Script, L1_Script1,
              L2_Script, L7_Script, My_CheckPoints, New_CheckPoint, ObjectiveGuide, Tractor_Tutorial_Script,
              TrafficCar, Tutorial_Script, tigger_objects>();
}

}  // namespace game::levels
