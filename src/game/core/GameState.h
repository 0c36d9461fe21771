#pragma once
// What the game keeps beyond one scene: the level and the items the menus chose, the
// level clock, the field progress bars on offer, and the running instance of each
// behaviour that others reach without a reference. It belongs to the running engine:
// made at its first use in the engine's life and destroyed with the engine, so each
// engine (each test) starts from the initial values below, and nothing of one run
// leaks into the next.
//
// Scene data and the driver reach the menus' choices under their owners' names
// (Level_Manager.levels, My_Selection.activeObjectIdx), bound as static fields.
#include <array>
#include <cstdint>
#include <tuple>

#include "platform/runtime/Engine.h"
#include "platform/scene/Object.h"

namespace furrow {
class Component;
class SceneObject;
namespace ui {
class Slider;
}
}  // namespace furrow

namespace game {

class AdsManager;
class Big_Truck_Detect;
class Default_Script;
class DetectionMine;
class DirectionalArrow;
class FarmingMachinery;
class FieldProgressBar;
class FreeFarm;
class L10_Script;
class L1_Script;
class L1_Script1;
class L2_Script;
class L7_Script;
class Level_Changer;
class Level_Manager;
class My_CheckPoints;
class My_Selection;
class ObjectiveGuide;
class OutlineOnHit;
class TalloHandler;
class Tutorial_Script;
class UI_Handler;
class VehicleOrbitCamera;
class WaitBar;
class tigger_objects;
class vHUDController;

class GameState {
public:
    // The running engine's; throws when no engine runs.
    static GameState& get();

    // Level_Manager's. 0-based index of the current level: 8 until a menu sets it, so
    // a gameplay scene entered directly shows level 8's environment.
    int levels = 8;
    // Index into the manager's player vehicles; the menus reuse it as the browsed ship.
    int vehicle = 0;
    int character = 0;
    int weapons = 0;
    // Remaining level time, seconds; written every frame by the level clock.
    float time = 0.0f;
    // Read and cleared by the main menu at its start: open the level selection at once.
    bool levelslection = false;

    // My_Selection's: the vehicle shown and chosen; kept across visits.
    int activeObjectIdx = 0;
    // AdsConsentFirstController's; not used.
    std::int32_t firstcount = 0;
    // DirectionalArrow's: the object the arrows point at.
    furrow::Ref<furrow::SceneObject> arrowTarget;

    // A field progress bar offered by a level script (see FieldProgressBars), per kind
    // of work.
    struct BarOffer {
        using Read = furrow::ui::Slider* (*)(furrow::Component& owner);
        furrow::Ref<furrow::Component> owner;
        Read read = nullptr;
    };
    std::array<BarOffer, 3> barOffers;

    // The running instance of T: set by T as it starts (or found in the scene by T's
    // accessor); empty once its object is gone. Only the classes listed below keep one.
    template <class T>
    furrow::Ref<T>& running() {
        return std::get<furrow::Ref<T>>(running_);
    }
    // The running T; when none is set, the scene's first active, enabled T, kept as the
    // running one. Null without an engine or such a T.
    template <class T>
    static T* findRunning() {
        if (!furrow::Engine::exists()) return nullptr;
        furrow::Ref<T>& cached = get().running<T>();
        if (!cached) cached = furrow::engine().scene().findObjectOfType<T>();
        return cached.get();
    }

private:
    std::tuple<furrow::Ref<AdsManager>, furrow::Ref<Big_Truck_Detect>, furrow::Ref<Default_Script>,
               furrow::Ref<DetectionMine>, furrow::Ref<DirectionalArrow>, furrow::Ref<FarmingMachinery>,
               furrow::Ref<FieldProgressBar>, furrow::Ref<FreeFarm>, furrow::Ref<L10_Script>, furrow::Ref<L1_Script>,
               furrow::Ref<L1_Script1>, furrow::Ref<L2_Script>, furrow::Ref<L7_Script>, furrow::Ref<Level_Changer>,
               furrow::Ref<Level_Manager>, furrow::Ref<My_CheckPoints>, furrow::Ref<My_Selection>,
               furrow::Ref<ObjectiveGuide>, furrow::Ref<OutlineOnHit>, furrow::Ref<TalloHandler>,
               furrow::Ref<Tutorial_Script>, furrow::Ref<UI_Handler>, furrow::Ref<VehicleOrbitCamera>,
               furrow::Ref<WaitBar>, furrow::Ref<tigger_objects>, furrow::Ref<vHUDController>>
        running_;
};

}  // namespace game
