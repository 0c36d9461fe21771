/*
 * Turns the visible scene into one target, aim point and reason. Each look walks the active
 * hierarchy once, collecting open fields, machines, zones and the followed vehicle into local
 * lists, then tests them against a fixed ladder of preferences where the first match wins. The
 * lists hold raw pointers and are dropped when the look ends; only the result is kept in the
 * fields. The frame update merely decides when to look, and a caller may also force a look
 * directly.
 */
#include "game/levels/ObjectiveGuide.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>
#include <vector>

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/vHUDController.h"
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmType.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "game/guidance/TargetPod.h"
#include "game/levels/DetectTrigger.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/DirectionalArrow.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"

namespace game {
namespace {

// Tags of the places the scripted events wait for a vehicle at.
constexpr std::string_view kEventTags[] = {
    "checkpoint", "newcheck", "cube2", "cube3", "cube4", "cube5", "cube6", "cube7", "cube8_animal", "cube9_animal",
    "salaj", "salajpark", "AccidentBus", "TruckSave", "parkanim1", "parkanim2", "endgame", "finalpoint"};

bool isEventTag(std::string_view tag) { return std::find(std::begin(kEventTags), std::end(kEventTags), tag) != std::end(kEventTags); }

// Whether a machine works a field in this stage (a harvester also needs its crop).
bool works(MachineType m, const Field_Manager& f) {
    // Each field stage is matched to the machine that moves it on: Cultivated to the plainer,
    // Plained to the plough, Plowed to the seeder, SowedSeeds to watering, Waterd to spraying,
    // Riped to the harvester of that crop. Tractor and trolley reach the default and work no
    // field.
    switch (m) {
        case MachineType::Harvestor_Wheat: return f.farmType == FarmType::Wheat && f.cropStatus == CropStatus::Riped;
        case MachineType::Harvestor_Corn: return f.farmType == FarmType::Corn && f.cropStatus == CropStatus::Riped;
        case MachineType::Plowing_Machine: return f.cropStatus == CropStatus::Plained;
        case MachineType::Plaining_Machine: return f.cropStatus == CropStatus::Cultivated;
        case MachineType::Seeding_Machine: return f.cropStatus == CropStatus::Plowed;
        case MachineType::Watering_Machine: return f.cropStatus == CropStatus::SowedSeeds;
        case MachineType::Spraying_Machine: return f.cropStatus == CropStatus::Waterd;
        default: return false;
    }
}

// Height is ignored, so a zone placed above or below the vehicle is not ranked as farther away.
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct Field {
    Field_Manager* field;
    glm::vec3 middle;   // of the untouched tiles
};

struct Place {
    furrow::SceneObject* object;
    // Points into the zone component itself, so it must not outlive the look. An empty list also
    // takes any vehicle.
    const std::vector<std::string>* tags;   // vehicles it takes; null: any
    int machine;                            // the machine it asks for, or -1
};

}  // namespace

void ObjectiveGuide::bind(furrow::Binder<ObjectiveGuide>& b) {
    b.field("lookInterval", &ObjectiveGuide::lookInterval)
     .field("fieldEnough", &ObjectiveGuide::fieldEnough)
     .field("pod", &ObjectiveGuide::pod)
     .field("aim", &ObjectiveGuide::aim)
     .field("focus", &ObjectiveGuide::focus)
     .field("target", &ObjectiveGuide::target)
     .field("aimPoint", &ObjectiveGuide::aimPoint)
     .field("reason", &ObjectiveGuide::reason)
     .method("Refresh", &ObjectiveGuide::Refresh);
}

// The word found earliest in the text decides, not its place in the table. "Drop the plough, then
// hitch the trolley" gives the plough, found at 9. Matching is by substring, so "watering tank" is
// caught by "water".
int ObjectiveGuide::machineNamedIn(const std::string& text) {
    std::string low;
    for (char c : text) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, MachineType> words[] = {
        {"trolley", MachineType::Trolly},          {"trolly", MachineType::Trolly},
        {"trailer", MachineType::Trolly},          {"plough", MachineType::Plowing_Machine},
        {"plow", MachineType::Plowing_Machine},    {"plainer", MachineType::Plaining_Machine},
        {"planer", MachineType::Plaining_Machine}, {"plaining", MachineType::Plaining_Machine},
        {"seeder", MachineType::Seeding_Machine},  {"sow", MachineType::Seeding_Machine},
        {"seed", MachineType::Seeding_Machine},    {"water", MachineType::Watering_Machine},
        {"spray", MachineType::Spraying_Machine},  {"pesticide", MachineType::Spraying_Machine}};
    // npos is the largest value, so any real hit is below it and a word not found never is.
    std::size_t best = std::string::npos;
    int type = -1;
    for (auto& [word, t] : words)
        if (std::size_t at = low.find(word); at < best) {
            best = at;
            type = static_cast<int>(t);
        }
    return type;
}

void ObjectiveGuide::start() { GameState::get().running<ObjectiveGuide>() = this; }

void ObjectiveGuide::onDisable() {
    // Unregisters only itself, so a guide that has since taken over the slot stays registered.
    if (auto& running = GameState::get().running<ObjectiveGuide>(); running.get() == this) running = nullptr;
}

void ObjectiveGuide::lateUpdate() {
    const auto& clock = furrow::engine().clock();
    // Looks are timed on unscaled time and so go on during a pause; the time scale serves only to
    // notice the frame where the pause ends.
    const bool running = clock.timeScale > 0.0f;
    // The first running frame looks at once: the start panel may have hidden a change.
    if ((running && !wasRunning_) || clock.unscaledTime >= nextLook_) Refresh();
    wasRunning_ = running;
}

void ObjectiveGuide::Refresh() {
    // Counted from now, so a direct call also postpones the next scheduled look. The floor keeps a
    // zero or negative interval at 0.01 seconds.
    nextLook_ = furrow::engine().clock().unscaledTime + std::max(0.01f, lookInterval);
    furrow::Scene& scene = furrow::engine().scene();

    // One walk over what is shown; a field's children are its tiles, read with it.
    furrow::SceneObject* vehicle = nullptr;
    std::vector<Field> fields;
    std::vector<FarmingMachineryPart*> machines;
    std::vector<Place> places;
    std::vector<int> waitingFor;   // machines that hidden zones of a shown level ask for
    // Roots and children are pushed in reverse so that they pop in hierarchy order. This matters
    // below, where the first camera, machine or field found wins.
    std::vector<furrow::SceneObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        furrow::SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInScene()) {
            // A zone that a script shows once its machine is carried.
            if (o->parent() && o->parent()->activeInScene())
                if (auto* z = o->getComponent<DetectTriggerTag>(); z && !z->done) waitingFor.push_back(static_cast<int>(z->machineType));
            // Nothing below a hidden object is visited, so a hidden zone counts only when its
            // direct parent is shown.
            continue;
        }
        if (isEventTag(o->tag())) places.push_back({o, nullptr, -1});
        bool isField = false;
        for (auto& c : o->components()) {
            auto* b = dynamic_cast<furrow::Behaviour*>(c.get());
            // A disabled behaviour offers nothing, even on a visible object.
            if (!b || !b->enabled()) continue;
            if (auto* f = dynamic_cast<Field_Manager*>(b)) {
                isField = true;
                glm::vec3 sum{0.0f};
                int untouched = 0;
                for (auto* tile : o->children()) {
                    auto* crop = tile->getComponent<Crop_Entity>();
                    if (!crop || !tile->activeInScene() || !crop->enabled() || crop->Interacted) continue;
                    sum += tile->position();
                    ++untouched;
                }
                // The count check guards the division, and a field that has reached fieldEnough is
                // left out even with tiles remaining. Two untouched tiles at x 2 and x 6 give a
                // middle at x 4.
                if (untouched > 0 && f->CurrentProgress < fieldEnough) fields.push_back({f, sum / static_cast<float>(untouched)});
            } else if (auto* p = dynamic_cast<FarmingMachineryPart*>(b)) {
                machines.push_back(p);
            } else if (auto* cam = dynamic_cast<furrow::FollowCamera*>(b)) {
                if (!vehicle && cam->target && cam->target->activeInScene()) vehicle = cam->target.get();
            } else if (auto* z = dynamic_cast<DetectTriggerTag*>(b)) {
                if (!z->done) places.push_back({o, &z->tagtoDetect, static_cast<int>(z->machineType)});
            } else if (auto* z = dynamic_cast<DetectTrigger*>(b)) {
                if (!z->done) places.push_back({o, nullptr, -1});
            }
        }
        // Set for finished fields too, so the tiles of a field are not walked a second time as
        // ordinary objects.
        if (isField) continue;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }

    // Without a vehicle, distances are measured from the origin and the carried type falls back to
    // Tractor, which works no field.
    const glm::vec3 at = vehicle ? vehicle->position() : glm::vec3(0.0f);
    auto* machinery = vehicle ? vehicle->getComponent<FarmingMachinery>() : nullptr;
    const MachineType carried = machinery ? machinery->_machineType : MachineType::Tractor;
    // Takes the first part of the type in walk order, not the nearest; callers rule out the
    // carried type beforehand.
    auto loose = [&](int type) -> FarmingMachineryPart* {
        for (auto* m : machines)
            if (static_cast<int>(m->_machineryPart) == type) return m;
        return nullptr;
    };
    // Sets the three results together, so the reason always belongs to the target and point beside
    // it.
    auto aim = [&](furrow::SceneObject* o, glm::vec3 point, const char* why) {
        target = o;
        aimPoint = point;
        reason = why;
    };

    furrow::SceneObject* checkpoint = GameState::get().arrowTarget.get();
    // HUD messages come before the objective banner, and since the earliest word wins, a machine
    // named on the HUD beats one named on the banner. The added space stops two messages from
    // joining into a false word.
    std::string named;
    if (auto* hud = vHUDController::instance())
        for (auto& m : hud->banners)
            if (m.used && m.msg && m.msg->object().activeInScene()) named += m.msg->text + " ";
    if (auto* manager = Level_Manager::instance())
        if (manager->ObjBanner.banner && manager->ObjBanner.banner->activeInScene() && manager->ObjBanner.msg)
            named += manager->ObjBanner.msg->text;
    const int wanted = machineNamedIn(named);

    FarmingMachineryPart* calling = nullptr;
    // The carried type is ruled out first, so a machine already hitched is not called for, even if
    // its effect still shows or a message still names it.
    for (auto* m : machines)
        if (m->_machineryPart != carried && ((m->_particle && m->_particle->activeInScene()) || static_cast<int>(m->_machineryPart) == wanted)) {
            calling = m;
            break;
        }

    const Field* workable = nullptr;
    for (auto& f : fields)
        if (works(carried, *f.field)) {
            workable = &f;
            break;
        }

    const Place* place = nullptr;
    furrow::SceneObject* marker = nullptr;
    if (auto* manager = Level_Manager::instance())
        if (manager->Elemental && manager->Elemental->activeInScene()) marker = manager->Elemental.get();
    float best = std::numeric_limits<float>::max();
    const std::string myTag = vehicle ? vehicle->tag() : std::string();
    for (auto& p : places) {
        // A place that lists tags is passed over unless the vehicle's own tag is among them; a
        // null or empty list lets every vehicle through.
        if (p.tags && !p.tags->empty() && std::find(p.tags->begin(), p.tags->end(), myTag) == p.tags->end()) continue;
        const float d = flatDistance(p.object->position(), at);
        // Strictly less, so of two places at equal distance the one visited first is kept.
        if (d < best) {
            best = d;
            place = &p;
        }
    }

    // Stays null when the focus is not a field or is a field already worked enough. The ladder
    // then aims at the object's own position with the reason "task".
    const Field* focused = nullptr;
    if (furrow::SceneObject* f = focus.get(); f && f->activeInScene())
        for (auto& field : fields)
            if (&field.field->object() == f) focused = &field;

    if (furrow::SceneObject* f = focus.get(); f && f->activeInScene())
        aim(f, focused ? focused->middle : f->position(), focused ? "field" : "task");
    else if (checkpoint && checkpoint->activeInScene()) aim(checkpoint, checkpoint->position(), "checkpoint");
    else if (calling) aim(&calling->object(), calling->object().position(), "machine");
    else if (workable) aim(&workable->field->object(), workable->middle, "field");
    else if (place) {
        // The machine is fetched before the zone is visited. If the zone asks for a trolley and a
        // plough is carried, the trolley is the target; if no such part was found, the zone itself
        // is.
        FarmingMachineryPart* asked = place->machine >= 0 && place->machine != static_cast<int>(carried) ? loose(place->machine) : nullptr;
        if (asked) aim(&asked->object(), asked->object().position(), "machine");
        else aim(place->object, place->object->position(), "zone");
    } else if (marker) aim(marker, marker->position(), "marker");
    else {
        // The guards on fetch keep the first match, so a machine for an open field goes before one
        // that a hidden zone waits for.
        FarmingMachineryPart* fetch = nullptr;
        for (auto& f : fields)
            for (auto* m : machines)
                if (!fetch && works(m->_machineryPart, *f.field)) fetch = m;
        for (int m : waitingFor)
            if (!fetch && m != static_cast<int>(carried)) fetch = loose(m);
        if (fetch) aim(&fetch->object(), fetch->object().position(), "machine");
        else aim(nullptr, at, "");
    }
    // Null when nothing is open: the aim object then stays where it last was, and the pod is
    // handed null.
    furrow::SceneObject* faced = target.get();
    // The this-> is needed because the local lambda of the same name hides the field.
    if (furrow::SceneObject* a = this->aim.get(); a && faced) {
        a->setPosition(aimPoint);
        faced = a;
    }
    if (auto* p = pod.get()) p->setarowtarget(faced);
}

}  // namespace game
