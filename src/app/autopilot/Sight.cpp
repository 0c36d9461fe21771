/*
 * Reads the running scene into a Sight, a snapshot from which the autopilot picks its next action.
 * look() takes the outcome from lookOutcome(), then walks the active objects once and sorts their
 * components into lists. From those lists it chooses the vehicle, then fills in fields, machines,
 * places and buttons; the vehicle comes before the HUD because the HUD's ready light counts only
 * when machinery was found. The snapshot holds raw pointers into the scene, so it has to be taken
 * afresh after a scene load. lookOutcome() also works alone, which is how RunWatcher polls it each
 * frame without paying for the walk.
 */
#include "app/autopilot/Sight.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/vHUDController.h"
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/FarmingTrigger.h"
#include "game/farming/Field_Manager.h"
#include "game/guidance/TargetPod.h"
#include "game/levels/ObjectiveGuide.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace furrow::app {

using Json = nlohmann::json;
using game::CropStatus;
using game::FarmType;
using game::MachineType;

namespace {

// Tagged objects that a vehicle drives into to make something happen.
constexpr std::string_view kEventTags[] = {
    "checkpoint", "newcheck", "cube2", "cube3", "cube4", "cube5", "cube6", "cube7", "cube8_animal", "cube9_animal",
    "salaj", "salajpark", "AccidentBus", "TruckSave", "parkanim1", "parkanim2", "endgame", "finalpoint"};

bool isEventTag(std::string_view tag) {
    return std::find(std::begin(kEventTags), std::end(kEventTags), tag) != std::end(kEventTags);
}

// Half the smaller horizontal side of the object's trigger zone, in metres.
float zoneReach(const SceneObject& o) {
    float best = 0.0f;
    for (auto& c : o.components()) {
        if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->isTrigger) {
            // The absolute scale keeps a mirrored object from yielding a negative size. A box of 4
            // by 10 at scale 1 gives a reach of 2, half its narrow side.
            glm::vec3 s = box->size * glm::abs(o.lossyScale());
            best = std::max(best, 0.5f * std::min(s.x, s.z));
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c.get()); sphere && sphere->isTrigger) {
            best = std::max(best, sphere->radius * std::max({o.lossyScale().x, o.lossyScale().z}));
        }
    }
    // An object without a trigger collider, or with one of zero size, still gets a usable reach of
    // 1.5.
    return best > 0.0f ? best : 1.5f;
}

}  // namespace

bool SeenButton::does(std::string_view method) const {
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

// Returns the first match in scene order, or null. The pointer aims into this Sight's own vector,
// so it must not outlive the Sight.
const SeenButton* Sight::button(std::string_view method) const {
    for (auto& b : buttons)
        if (b.does(method)) return &b;
    return nullptr;
}

// Each field machine is tied to the one crop status it can work on, and the harvestors also need
// their own farm type: a wheat harvestor on ripe corn gives false. Machine types without a case,
// such as a trolley, work on no field.
bool machineWorks(int machineType, int cropStatus, int farmType) {
    auto m = static_cast<MachineType>(machineType);
    auto s = static_cast<CropStatus>(cropStatus);
    switch (m) {
        case MachineType::Harvestor_Wheat: return farmType == static_cast<int>(FarmType::Wheat) && s == CropStatus::Riped;
        case MachineType::Harvestor_Corn: return farmType == static_cast<int>(FarmType::Corn) && s == CropStatus::Riped;
        case MachineType::Plowing_Machine: return s == CropStatus::Plained;
        case MachineType::Plaining_Machine: return s == CropStatus::Cultivated;
        case MachineType::Seeding_Machine: return s == CropStatus::Plowed;
        case MachineType::Watering_Machine: return s == CropStatus::SowedSeeds;
        case MachineType::Spraying_Machine: return s == CropStatus::Waterd;
        default: return false;
    }
}

// The player's arrow reads machine names from the same words.
int machineNamedIn(const std::string& text) { return game::ObjectiveGuide::machineNamedIn(text); }

// Either pointer may be null. Without a Level_Changer neither is written and the answer is
// Playing, so callers must set their own starting values, as RunWatcher does with 0. The panel's
// index in the changer's list decides the result, and win panels are tested before loss panels.
Outcome lookOutcome(float* timeLeft, float* timeLimit) {
    auto* changer = game::Level_Changer::instance();
    if (!changer) return Outcome::Playing;
    if (timeLimit) *timeLimit = changer->levelTime;
    if (timeLeft) *timeLeft = game::GameState::get().time;
    auto shown = [&](int i) {
        // The size check lets a scene with a shorter panel list pass: with five panels, indexes 5,
        // 6 and 7 simply count as not shown.
        return i < static_cast<int>(changer->panels.size()) && changer->panels[i] && changer->panels[i]->activeInScene();
    };
    if (shown(2) || shown(6)) return Outcome::Won;
    if (shown(1) || shown(5) || shown(7)) return Outcome::Lost;
    return Outcome::Playing;
}

Sight look(Engine& engine) {
    Sight s;
    Scene& scene = engine.scene();
    s.outcome = lookOutcome(&s.timeLeft, &s.timeLimit);

    // One walk over what is shown: hidden subtrees are skipped whole, and a field's
    // children are its tiles, read with the field.
    FollowCamera* camera = nullptr;
    std::vector<VehicleController*> controllers;
    std::vector<game::Field_Manager*> fields;
    std::vector<game::FarmingMachineryPart*> parts;
    game::TargetPod* pod = nullptr;
    std::vector<ui::Button*> buttons;
    std::vector<std::pair<SceneObject*, Component*>> zones;
    std::vector<SceneObject*> tagged;
    // Roots and children are pushed in reverse so that the stack pops them in scene order. The
    // rules below that take the first camera, target pod or vehicle, and the order of buttons,
    // depend on this.
    std::vector<SceneObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInScene()) continue;
        if (isEventTag(o->tag())) tagged.push_back(o);
        bool isField = false;
        for (auto& c : o->components()) {
            Component* comp = c.get();
            // Only enabled behaviours are sorted; plain components such as colliders are read
            // later from the objects that need them.
            if (auto* b = dynamic_cast<Behaviour*>(comp); !b || !b->enabled()) continue;
            if (auto* f = dynamic_cast<game::Field_Manager*>(comp)) {
                fields.push_back(f);
                isField = true;
            } else if (auto* b = dynamic_cast<ui::Button*>(comp)) buttons.push_back(b);
            else if (auto* v = dynamic_cast<VehicleController*>(comp)) controllers.push_back(v);
            else if (auto* p = dynamic_cast<game::FarmingMachineryPart*>(comp)) parts.push_back(p);
            else if (auto* cam = dynamic_cast<FollowCamera*>(comp)) { if (!camera) camera = cam; }
            else if (auto* tp = dynamic_cast<game::TargetPod*>(comp)) { if (!pod) pod = tp; }
            else if (comp->typeName() == "DetectTrigger" || comp->typeName() == "DetectTriggerTag") zones.emplace_back(o, comp);
        }
        if (isField) continue;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }

    // The vehicle: the one the follow camera chases, if it drives; else the first that
    // takes the controls.
    SceneObject* chased = camera && camera->target ? camera->target.get() : nullptr;
    VehicleController* vc = chased ? chased->getComponent<VehicleController>() : nullptr;
    // A chased vehicle that refuses input is dropped for the fallback search. One that is merely
    // kinematic is kept here, and canDrive reports it as undrivable.
    if (!vc || !chased->activeInScene() || !vc->acceptsInput) {
        vc = nullptr;
        chased = nullptr;
        for (auto* c : controllers) {
            if (!c->acceptsInput) continue;
            auto* body = c->object().getComponent<Body>();
            // A kinematic body is not moved by physics, so the fallback passes over such a vehicle
            // even if it accepts input.
            if (body && body->isKinematic) continue;
            vc = c;
            chased = &c->object();
            break;
        }
    }
    if (chased && vc) {
        s.vehicle = chased;
        s.controller = vc;
        auto* body = chased->getComponent<Body>();
        // The enabled test is needed again because the camera's target was fetched directly, not
        // through the walk that filters out disabled behaviours.
        s.canDrive = vc->acceptsInput && vc->enabled() && chased->activeInScene() && !(body && body->isKinematic);
        if (auto* m = chased->getComponent<game::FarmingMachinery>()) {
            s.machinery = m;
            s.machine = static_cast<int>(m->_machineType);
            s.mounted = m->isMounted;
            s.machineOn = m->isReady;
            // The working part that goes with what it carries.
            SceneObject* work = nullptr;
            if (auto* eq = m->equipmentFor(m->_machineType)) work = eq->InteractingObject.get();
            else if (m->_machineType == MachineType::Harvestor_Wheat || m->_machineType == MachineType::Harvestor_Corn)
                work = m->InteractingObject.get();
            if (work) {
                auto* trigger = work->getComponentInChildren<game::FarmingTrigger>(true);
                SceneObject* at = trigger ? &trigger->object() : work;
                // Stored in the vehicle's local space, so it tells where the tool sits relative to
                // the vehicle, whatever its position and heading in the world.
                s.workPoint = chased->inverseTransformPoint(at->position());
                s.hasWorkPart = true;
                // Width is the box's x size times its scale, at least 0.5: size 4 at scale -0.5
                // gives 2, while size 0.2 at scale 1 is raised to 0.5.
                if (auto* box = at->getComponent<BoxCollider>()) s.workWidth = std::max(0.5f, box->size.x * std::fabs(at->lossyScale().x));
            }
        }
    }
    if (auto* hud = game::vHUDController::instance()) {
        for (auto& b : hud->banners)
            if (b.used && b.msg && b.msg->object().activeInScene()) s.hudMessages.push_back(b.msg->text);
        // When the HUD has a ready light, its visible state replaces the isReady value read above.
        if (hud->machineReady && s.machinery) s.machineOn = hud->machineReady->activeInScene();
    }
    auto* manager = game::Level_Manager::instance();
    if (manager && manager->ObjBanner.banner && manager->ObjBanner.banner->activeInScene() && manager->ObjBanner.msg)
        s.hudMessages.push_back(manager->ObjBanner.msg->text);

    for (auto* f : fields) {
        SeenField sf;
        sf.field = f;
        sf.cropStatus = static_cast<int>(f->cropStatus);
        sf.farmType = static_cast<int>(f->farmType);
        sf.progress = f->CurrentProgress;
        for (auto* tile : f->object().children()) {
            auto* crop = tile->getComponent<game::Crop_Entity>();
            if (!crop) continue;
            // Counted before the filter below, so tiles is the field's full crop count while
            // untouched holds just those still to be worked.
            ++sf.tiles;
            if (!tile->activeInScene() || !crop->enabled() || crop->Interacted) continue;
            sf.untouched.push_back(tile->position());
            // Tile size is measured once, on the first untouched tile; a field with none left
            // keeps the default size.
            if (sf.untouched.size() == 1)
                if (auto* box = tile->getComponent<BoxCollider>()) sf.tileSize = std::max(0.25f, box->size.x * tile->lossyScale().x);
        }
        s.fields.push_back(std::move(sf));
    }

    for (auto* p : parts) {
        SeenMachine m;
        m.part = p;
        m.type = static_cast<int>(p->_machineryPart);
        m.position = p->object().position();
        m.reach = zoneReach(p->object());
        m.attention = p->_particle && p->_particle->activeInScene();
        s.machines.push_back(m);
    }

    if (pod && pod->arrowTarget && pod->arrowTarget->activeInScene()) s.podTarget = pod->arrowTarget;

    for (auto& [o, c] : zones) {
        bool found = false;
        // A zone already marked done is left out, so the autopilot is not sent back to it.
        if (getField(*c, "done", &found) == Json(true)) continue;
        bool plain = c->typeName() == "DetectTrigger";
        SeenPlace p{o, plain ? "zone" : "tagged zone", o->position(), {}, -1};
        // A plain zone starts with the Player tag, and tags listed in its tagtoDetect field are
        // added after it.
        if (plain) p.tags = {"Player"};
        Json tags = getField(*c, "tagtoDetect", &found);
        if (found && tags.is_array())
            for (auto& t : tags)
                if (t.is_string()) p.tags.push_back(t.get<std::string>());
        // The field may hold a number or a name. Anything else, or an unknown name, leaves machine
        // at -1, meaning no particular machine.
        Json machine = getField(*c, "machineType", &found);
        if (found && !plain) {
            if (machine.is_number_integer()) p.machine = machine.get<int>();
            else if (machine.is_string()) {
                // A name's position here becomes the machine number, so "Plowing_Machine" gives 4.
                // Reordering the list changes the result, and the loop bound of 9 must match its
                // length.
                static const char* names[] = {"Harvestor_Wheat", "Harvestor_Corn", "Watering_Machine",
                                              "Spraying_Machine", "Plowing_Machine", "Plaining_Machine",
                                              "Seeding_Machine", "Trolly", "Tractor"};
                for (int i = 0; i < 9; ++i)
                    if (machine == names[i]) p.machine = i;
            }
        }
        s.places.push_back(std::move(p));
    }
    // Tagged objects use their tag as the kind. One that also carries a detect zone appears twice,
    // once from each list.
    for (auto* o : tagged) s.places.push_back({o, o->tag(), o->position(), {}, -1});
    if (manager && manager->Elemental && manager->Elemental->activeInScene())
        s.places.push_back({manager->Elemental, "marker", manager->Elemental->position(), {}, -1});

    for (auto* b : buttons) {
        // Buttons that cannot be pressed are left out, so a search by method does not return one
        // that would ignore the click.
        if (!b->isInteractable()) continue;
        SeenButton sb;
        sb.button = b;
        sb.path = b->object().path();
        // methods and stringArgs grow together, so the same index in both describes one handler.
        // Handler order is kept because the menu pilot goes by the first method.
        for (auto& e : b->onClick) {
            sb.methods.push_back(e.method);
            sb.stringArgs.push_back(e.stringArg);
        }
        s.buttons.push_back(std::move(sb));
    }
    return s;
}

}  // namespace furrow::app
