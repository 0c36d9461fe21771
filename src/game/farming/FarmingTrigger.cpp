/*
 * Turns contact between a vehicle's trigger zone and a crop tile into field work. A touch passes
 * through the machine's switch, the tile's field and the works table; if all agree, the progress
 * bar and dust are shown and the tile is told to change. The update method only counts the time
 * since the last dust restart and hides the effect. The machinery is looked up in start(), so
 * touches before that work no tiles.
 */
#include "game/farming/FarmingTrigger.h"

#include <optional>

#include "game/audio/MachineSounds.h"
#include "game/farming/FieldProgressBars.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"

namespace game {

namespace {
using Work = FieldProgressBars::Work;

std::optional<Work> barFor(MachineType m) {
    switch (m) {
        case MachineType::Harvestor_Wheat: return Work::WheatHarvest;
        case MachineType::Harvestor_Corn: return Work::CornHarvest;
        case MachineType::Plowing_Machine:
        case MachineType::Plaining_Machine:
        case MachineType::Seeding_Machine:
        case MachineType::Watering_Machine:
        case MachineType::Spraying_Machine: return Work::FieldWork;
        // A tractor or trolley works no field and so has no bar.
        default: return std::nullopt;
    }
}

// The harvesters, the plough and the plainer raise dust; the others work quietly.
bool restartsEffect(MachineType m) {
    return m == MachineType::Harvestor_Wheat || m == MachineType::Harvestor_Corn || m == MachineType::Plowing_Machine ||
           m == MachineType::Plaining_Machine;
}

MachineSounds::Work workSound(MachineType m) {
    switch (m) {
        case MachineType::Plaining_Machine: return MachineSounds::Work::Plaining;
        case MachineType::Plowing_Machine: return MachineSounds::Work::Ploughing;
        case MachineType::Seeding_Machine: return MachineSounds::Work::Seeding;
        case MachineType::Watering_Machine: return MachineSounds::Work::Watering;
        case MachineType::Spraying_Machine: return MachineSounds::Work::Spraying;
        // Stands for the two harvesters: works() has already turned away every other type not
        // listed here.
        default: return MachineSounds::Work::Harvesting;
    }
}

// Takes an empty kind of work, a missing offer and a null slider alike: nothing is shown.
void showBar(std::optional<Work> work) {
    furrow::ui::Slider* slider = work ? FieldProgressBars::bar(*work) : nullptr;
    if (slider && !slider->object().activeSelf()) slider->object().setActive(true);
}
}  // namespace

void FarmingTrigger::bind(furrow::Binder<FarmingTrigger>& b) {
    b.field("_parent", &FarmingTrigger::_parent)
     .field("particle", &FarmingTrigger::particle)
     .field("DisableTime", &FarmingTrigger::DisableTime)
     .field("currentTime", &FarmingTrigger::currentTime)
     .field("_crop", &FarmingTrigger::_crop);
}

// Each machine accepts exactly one stage: Cultivated is plained, Plained is ploughed, Plowed is
// seeded, SowedSeeds is watered and Waterd is sprayed. Only the harvesters look at the crop, so a
// corn header on ripe wheat gets false.
bool FarmingTrigger::works(MachineType machine, const Field_Manager& field) {
    switch (machine) {
        case MachineType::Harvestor_Wheat: return field.farmType == FarmType::Wheat && field.cropStatus == CropStatus::Riped;
        case MachineType::Harvestor_Corn: return field.farmType == FarmType::Corn && field.cropStatus == CropStatus::Riped;
        case MachineType::Plowing_Machine: return field.cropStatus == CropStatus::Plained;
        case MachineType::Plaining_Machine: return field.cropStatus == CropStatus::Cultivated;
        case MachineType::Seeding_Machine: return field.cropStatus == CropStatus::Plowed;
        case MachineType::Watering_Machine: return field.cropStatus == CropStatus::SowedSeeds;
        case MachineType::Spraying_Machine: return field.cropStatus == CropStatus::Waterd;
        default: return false;
    }
}

void FarmingTrigger::start() { _parent = object().getComponentInParent<FarmingMachinery>(); }

void FarmingTrigger::update() {
    currentTime += furrow::engine().clock().deltaTime;
    // With DisableTime at 1 second and a second tile worked 0.4 seconds after the first, the dust
    // hides about 1.4 seconds after the first touch, because each accepted touch sets the count
    // back to zero.
    if (currentTime >= DisableTime) {
        furrow::SceneObject* p = particle.get();
        if (p && p->activeSelf()) p->setActive(false);
    }
}

void FarmingTrigger::onTriggerEnter(furrow::Collider& other) {
    Crop_Entity* crop = other.object().getComponent<Crop_Entity>();
    // Stored before any check, so a collider without a crop clears the previous tile.
    _crop = crop;
    if (!crop || !object().activeInScene()) return;
    FarmingMachinery* machinery = _parent.get();
    if (!machinery) {
        // Logged once per trigger, since a crossing of the field would otherwise repeat it for
        // each tile.
        if (!warnedNoParent_) furrow::log::warn("FarmingTrigger on ", object().path(), " has no FarmingMachinery above it; it works no tiles");
        warnedNoParent_ = true;
        return;
    }
    // The machine works only while switched on (the MACHINE ON/OFF switch), whatever
    // the scene's trigger layout: one working trigger may serve every implement.
    if (!machinery->isReady) return;
    const Field_Manager* field = crop->_fieldManager.get();
    const MachineType machine = machinery->_machineType;
    if (!field || !works(machine, *field)) return;
    showBar(barFor(machine));
    if (restartsEffect(machine)) {
        currentTime = 0.0f;
        if (furrow::SceneObject* p = particle.get(); p && !p->activeSelf()) p->setActive(true);
    }
    // Read before ChangeCondition, because the sound is meant for a tile that this very touch
    // switched from enabled to disabled. A tile already disabled, or one still enabled afterwards,
    // stays silent.
    const bool fresh = crop->enabled();
    crop->ChangeCondition();
    if (fresh && !crop->enabled())
        if (auto* sounds = machinery->object().getComponent<MachineSounds>()) sounds->TileWorked(workSound(machine));
}

}  // namespace game
