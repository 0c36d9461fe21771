/*
 * Runs an endless farm: fields go round a cycle of crop stages, ripe ones yield grain, and grain
 * taken to the market becomes coins that can buy fuel. awake() restores the saved state, start()
 * picks the vehicle to drive, and update() turns changes in each Field_Manager's counter and
 * progress into fuel, grain and stage changes before it chooses the job and redraws the board.
 * Stage changes, purchases, unloading and sales are saved at once, tile work at intervals. tracks_
 * runs parallel to fields, fullSpeed_ to vehicles.
 */
#include "game/levels/FreeFarm.h"

#include <algorithm>
#include <cmath>

#include "game/core/CoinText.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/Progress.h"
#include "game/core/SettingsKeys.h"
#include "game/core/vHUDController.h"
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/FarmSave.h"
#include "game/levels/ObjectiveGuide.h"
#include "platform/log/Log.h"
#include "platform/physics/Body.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

namespace {

constexpr int kTenths = 10;            // fuel is stored in tenths of a litre
// Cap for the grain amounts. It lies below INT_MAX, and the sums that are cut to it are formed in
// 64 bits first.
constexpr int kMostGrain = 1'000'000'000;
constexpr float kStillSpeed = 1.5f;    // m/s under which a vehicle counts as stopped

// The stage a field goes to once the current one's work is done.
CropStatus nextStage(CropStatus s) {
    // The stages form a ring: harvesting a Riped field leads back to Cultivated, from where the
    // work begins again. The return after the switch covers a value outside the enum.
    switch (s) {
        case CropStatus::Cultivated: return CropStatus::Plained;
        case CropStatus::Plained: return CropStatus::Plowed;
        case CropStatus::Plowed: return CropStatus::SowedSeeds;
        case CropStatus::SowedSeeds: return CropStatus::Waterd;
        case CropStatus::Waterd: return CropStatus::Pesticide_Sprayed;
        case CropStatus::Pesticide_Sprayed: return CropStatus::Riped;
        case CropStatus::Riped: return CropStatus::Cultivated;
    }
    return CropStatus::Cultivated;
}

// The attachable machine that works a stage; Tractor for the ripening and the harvest.
MachineType machineFor(CropStatus s) {
    switch (s) {
        case CropStatus::Cultivated: return MachineType::Plaining_Machine;
        case CropStatus::Plained: return MachineType::Plowing_Machine;
        case CropStatus::Plowed: return MachineType::Seeding_Machine;
        case CropStatus::SowedSeeds: return MachineType::Watering_Machine;
        case CropStatus::Waterd: return MachineType::Spraying_Machine;
        default: return MachineType::Tractor;
    }
}

const char* machineWord(MachineType m) {
    switch (m) {
        case MachineType::Plaining_Machine: return "plainer";
        case MachineType::Plowing_Machine: return "plough";
        case MachineType::Seeding_Machine: return "seeder";
        case MachineType::Watering_Machine: return "waterer";
        case MachineType::Spraying_Machine: return "sprayer";
        case MachineType::Trolly: return "trolley";
        default: return "machine";
    }
}

bool isHarvester(MachineType m) { return m == MachineType::Harvestor_Wheat || m == MachineType::Harvestor_Corn; }

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

void setText(const furrow::Ref<furrow::ui::Text>& t, const std::string& s) {
    // The text is assigned only when it differs, because showBoard() runs every frame and mostly
    // produces the same strings. An empty reference is skipped.
    if (auto* text = t.get(); text && text->text != s) text->text = s;
}

// Rounds to the nearest tenth, so 12.34 l is stored as 123 and comes back as 12.3 l. The
// comparisons with lastSavedFuel_ use the same rounding.
int tenths(float litres) { return static_cast<int>(std::lround(litres * kTenths)); }

}  // namespace

void FreeFarm::FarmField::bind(furrow::Binder<FarmField>& b) {
    b.field("field", &FarmField::field)
     .field("name", &FarmField::name)
     .field("task", &FarmField::task)
     .field("status", &FarmField::status)
     .field("row", &FarmField::row);
}

void FreeFarm::FarmVehicle::bind(furrow::Binder<FarmVehicle>& b) {
    b.field("vehicle", &FarmVehicle::vehicle).field("slot", &FarmVehicle::slot);
}

void FreeFarm::bind(furrow::Binder<FreeFarm>& b) {
    b.field("fields", &FreeFarm::fields)
     .field("vehicles", &FreeFarm::vehicles)
     .field("wheatHarvester", &FreeFarm::wheatHarvester)
     .field("cornHarvester", &FreeFarm::cornHarvester)
     .field("trolley", &FreeFarm::trolley)
     .field("market", &FreeFarm::market)
     .field("pump", &FreeFarm::pump)
     .field("stageDone", &FreeFarm::stageDone)
     .field("growSeconds", &FreeFarm::growSeconds)
     .field("grainPerTile", &FreeFarm::grainPerTile)
     .field("pricePerUnit", &FreeFarm::pricePerUnit)
     .field("tankLitres", &FreeFarm::tankLitres)
     .field("litresPerKm", &FreeFarm::litresPerKm)
     .field("litresPerTile", &FreeFarm::litresPerTile)
     .field("fuelPrice", &FreeFarm::fuelPrice)
     .field("lowFuel", &FreeFarm::lowFuel)
     .field("emptySpeed", &FreeFarm::emptySpeed)
     .field("pumpReach", &FreeFarm::pumpReach)
     .field("unloadReach", &FreeFarm::unloadReach)
     .field("saveInterval", &FreeFarm::saveInterval)
     .field("farmJob", &FreeFarm::farmJob)
     .field("coinsText", &FreeFarm::coinsText)
     .field("fuelText", &FreeFarm::fuelText)
     .field("grainText", &FreeFarm::grainText)
     .field("pausePanel", &FreeFarm::pausePanel)
     .field("chosen", &FreeFarm::chosen)
     .field("fuel", &FreeFarm::fuel)
     .field("tank", &FreeFarm::tank)
     .field("trolleyLoad", &FreeFarm::trolleyLoad)
     .field("delivered", &FreeFarm::delivered)
     .field("fuelUsed", &FreeFarm::fuelUsed)
     .field("stageChanges", &FreeFarm::stageChanges)
     .field("job", &FreeFarm::job)
     .field("jobPlace", &FreeFarm::jobPlace)
     .field("jobVehicle", &FreeFarm::jobVehicle)
     .field("jobMachine", &FreeFarm::jobMachine)
     .field("jobText", &FreeFarm::jobText)
     .method("ChooseField", &FreeFarm::ChooseField)
     .method("NextField", &FreeFarm::NextField)
     .method("NextVehicle", &FreeFarm::NextVehicle)
     .method("Pause", &FreeFarm::Pause)
     .method("Resume", &FreeFarm::Resume)
     .method("MainMenu", &FreeFarm::MainMenu);
}

const char* FreeFarm::stageName(CropStatus s) {
    // Names the work already done, while taskFor() names the work that comes next: a Plained field
    // is "cleared" here and "plough it" there.
    switch (s) {
        case CropStatus::Plained: return "cleared";
        case CropStatus::Plowed: return "ploughed";
        case CropStatus::SowedSeeds: return "sown";
        case CropStatus::Waterd: return "watered";
        case CropStatus::Pesticide_Sprayed: return "sprayed";
        case CropStatus::Riped: return "ripe";
        case CropStatus::Cultivated: return "harvested";
    }
    return "?";
}

std::string FreeFarm::taskFor(const std::string& name, CropStatus s) {
    switch (s) {
        case CropStatus::Cultivated: return name + ": clear it";
        case CropStatus::Plained: return name + ": plough it";
        case CropStatus::Plowed: return name + ": sow it";
        case CropStatus::SowedSeeds: return name + ": water it";
        case CropStatus::Waterd: return name + ": spray it";
        case CropStatus::Pesticide_Sprayed: return name + ": let it ripen";
        case CropStatus::Riped: return name + ": harvest it";
    }
    return name;
}

// ---- lifecycle ----

void FreeFarm::awake() { restore(); }

void FreeFarm::restore() {
    furrow::SettingsStore& store = furrow::engine().settings();
    const int fullTank = tenths(tankLitres);
    // A farm without a saved level starts with a full tank, since fullTank serves as both upper
    // limit and fallback. The division by kTenths turns the stored tenths back into litres.
    fuel = static_cast<float>(farmsave::loadAmount(store, keys::FarmFuel, 0, fullTank, fullTank, "the fuel")) / kTenths;
    tank = farmsave::loadAmount(store, keys::FarmTank, 0, kMostGrain, 0, "the harvesters' grain");
    trolleyLoad = farmsave::loadAmount(store, keys::FarmTrolley, 0, kMostGrain, 0, "the trolley's grain");
    delivered = farmsave::loadAmount(store, keys::FarmDelivered, 0, kMostGrain, 0, "the grain delivered");
    // These start from the values just loaded, so the first timed save writes nothing unless
    // something has changed since.
    lastSavedFuel_ = tenths(fuel);
    lastSavedTank_ = tank;

    // One Track per entry, including entries without a field, so that the same index fits both
    // arrays everywhere below.
    tracks_.assign(fields.size(), Track{});
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Field_Manager* f = fields[i].field.get();
        if (!f) {
            furrow::log::warn("FreeFarm on ", object().path(), ": fields[", i, "] has no field; it is left off the board");
            continue;
        }
        const int tiles = static_cast<int>(f->object().childCount());
        Track& t = tracks_[i];
        t.savedTiles.assign(static_cast<std::size_t>(tiles), false);
        // Saved fields are numbered from 1 by their position in the list, so reordering fields
        // would attach saved states to other fields. With nothing usable saved, the field keeps
        // the stage it has in the scene.
        if (auto state = farmsave::loadField(store, static_cast<int>(i) + 1, tiles, fields[i].name)) {
            f->cropStatus = state->stage;
            t.savedTiles = state->worked;
            // The stage is set here, but the worked tiles are only noted; replayTiles() applies
            // them at the first running update. Without a worked tile there is nothing to replay.
            if (std::find(state->worked.begin(), state->worked.end(), true) != state->worked.end()) t.replay = state->worked;
        }
        // The time left isn't stored, so a field loaded while ripening waits the whole growSeconds
        // again.
        if (f->cropStatus == CropStatus::Pesticide_Sprayed) t.growLeft = growSeconds;
    }
    if (chosen < 0 || chosen >= static_cast<int>(fields.size())) chosen = 0;
}

void FreeFarm::start() {
    GameState::get().running<FreeFarm>() = this;
    furrow::engine().clock().timeScale = 1.0f;
    fullSpeed_.assign(vehicles.size(), 0.0f);
    furrow::SceneObject* first = nullptr;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        furrow::SceneObject* v = vehicles[i].vehicle.get();
        if (!v) continue;
        // The normal top speed has to be noted before burnFuel() first runs, because that
        // overwrites maxSpeed with the lower value when the tank is empty.
        if (auto* c = v->getComponent<furrow::VehicleController>()) fullSpeed_[i] = c->maxSpeed;
        const bool here = owned(vehicles[i]);
        // Vehicles that aren't owned are hidden, and the first owned one in list order becomes the
        // one to drive.
        v->setActive(here);
        if (here && !first) first = v;
    }
    if (auto* m = market.get()) m->object().setActive(trolleyLoad > 0);
    if (auto* p = pausePanel.get()) p->setActive(false);
    // drive() gives the camera its target, so it has to come before Snap().
    drive(first);
    if (auto* cam = furrow::engine().scene().findObjectOfType<furrow::FollowCamera>()) cam->Snap();
    chooseJob();
    showBoard();
}

void FreeFarm::onDestroy() {
    // Cleared only while it still points here, so a farm that has registered itself in the
    // meantime stays registered.
    if (auto& running = GameState::get().running<FreeFarm>(); running.get() == this) running = nullptr;
    if (!furrow::Engine::exists()) return;
    saveTilesIfDue(true);
}

bool FreeFarm::owned(const FarmVehicle& v) const {
    // Slots up to 1 need no purchase; a higher slot counts as owned when its stored value is
    // exactly 1.
    return v.slot <= 1 || furrow::engine().settings().getInt(keys::vehicleOwned(v.slot)) == 1;
}

// ---- every frame ----

void FreeFarm::update() {
    auto& input = furrow::engine().input();
    auto& clock = furrow::engine().clock();
    if (input.buttonDown("Pause")) {
        if (clock.timeScale > 0.0f) Pause();
        else Resume();
    }
    // The pause button is read above this line, otherwise a stopped clock could never be started
    // again from here.
    if (!(clock.timeScale > 0.0f)) return;
    // Has to run before followField(), which would otherwise take the replayed tiles for new work
    // and charge fuel and add grain for them.
    if (!replayed_) replayTiles();
    if (input.buttonDown("Task")) NextField();
    if (input.buttonDown("Vehicle")) NextVehicle();

    // The order matters: field work fills the tank first, then pump, unloading and sale change the
    // amounts, and the job and the board are worked out last so that they show this frame's
    // result.
    for (std::size_t i = 0; i < fields.size(); ++i) followField(i, clock.deltaTime);
    burnFuel(clock.deltaTime);
    atPump();
    unload();
    sell();
    chooseJob();
    showAttention();
    showBoard();
    saveTilesIfDue(false);
}

// Worked tiles of a restored stage are worked again, so their looks and the field's
// count come back; nothing they give (grain, fuel) is counted twice.
void FreeFarm::replayTiles() {
    replayed_ = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Field_Manager* f = fields[i].field.get();
        Track& t = tracks_[i];
        if (!f) continue;
        if (t.replay) {
            const auto& children = f->object().children();
            // Bounded by both lengths, since the number of children may have changed between
            // restore() and this point.
            for (std::size_t j = 0; j < children.size() && j < t.replay->size(); ++j)
                if ((*t.replay)[j])
                    if (auto* crop = children[j]->getComponent<Crop_Entity>()) crop->ChangeCondition();
            t.replay.reset();
        }
        // The baseline is taken after the replay, and for fields without one too, so the next
        // difference holds new work alone.
        t.lastCount = f->triggerCounter;
    }
}

void FreeFarm::followField(std::size_t i, float dt) {
    Field_Manager* f = fields[i].field.get();
    if (!f) return;
    Track& t = tracks_[i];
    // The counter's growth since the last frame is the number of tiles just worked. From 12 to 15
    // gives 3, which costs 3 times litresPerTile and, on a ripe field, adds 3 times grainPerTile
    // to the tank. A counter that has gone down charges nothing and just becomes the new baseline.
    const float worked = f->triggerCounter - t.lastCount;
    t.lastCount = f->triggerCounter;
    if (worked > 0.0f) {
        fuel = std::max(0.0f, fuel - worked * litresPerTile);
        fuelUsed += worked * litresPerTile;
        if (f->cropStatus == CropStatus::Riped) {
            tank = static_cast<int>(std::min<long long>(kMostGrain, tank + static_cast<long long>(worked) * grainPerTile));
            // Remembered so that chooseJob() can still name the harvester to unload after the
            // player has changed to another vehicle.
            if (furrow::SceneObject* v = driven()) lastHarvester_ = v;
        }
    }
    // Ripening ends by time, the other stages by progress. The totalChild test keeps a field
    // without tiles from running through its stages by itself.
    if (f->cropStatus == CropStatus::Pesticide_Sprayed) {
        t.growLeft -= dt;
        if (t.growLeft <= 0.0f) advance(i);
    } else if (f->totalChild > 0.0f && f->CurrentProgress >= stageDone) {
        advance(i);
    }
}

void FreeFarm::advance(std::size_t i) {
    Field_Manager* f = fields[i].field.get();
    Track& t = tracks_[i];
    const CropStatus next = nextStage(f->cropStatus);
    f->BeginStage(next);
    // The baseline returns to zero with the new stage; a count left from the old one would swallow
    // the first tiles worked.
    t.lastCount = 0.0f;
    t.savedTiles.assign(t.savedTiles.size(), false);
    t.growLeft = next == CropStatus::Pesticide_Sprayed ? growSeconds : 0.0f;
    ++stageChanges;
    furrow::log::debug("farm: ", fields[i].name, " is ", stageName(next));
    // Saved at once with the tank and the fuel, since finishing a harvest changes the stage that
    // the grain came from. Updating the lastSaved values afterwards spares saveTilesIfDue() a
    // second write.
    farmsave::recordStage(furrow::engine().settings(), static_cast<int>(i) + 1, {next, t.savedTiles}, tank, tenths(fuel));
    lastSavedTank_ = tank;
    lastSavedFuel_ = tenths(fuel);
    chime();
}

// The story's task-complete sound, for a finished stage and a sale.
void FreeFarm::chime() {
    Level_Manager* manager = Level_Manager::instance();
    if (AudioManager* audio = manager ? manager->audio.get() : nullptr) audio->PlayButtonSound("TaskComplete");
}

void FreeFarm::burnFuel(float) {
    furrow::SceneObject* v = driven();
    // Distance counts only when the same vehicle was driven in the previous frame; otherwise
    // changing vehicles would burn fuel for the gap between them. 500 m at 40 l per km burns 20 l.
    if (v && v == lastDriven_) {
        const float metres = flatDistance(v->position(), lastPos_);
        const float litres = metres / 1000.0f * litresPerKm;
        fuel = std::max(0.0f, fuel - litres);
        fuelUsed += litres;
    }
    lastDriven_ = v;
    if (v) lastPos_ = v->position();
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        furrow::SceneObject* o = vehicles[i].vehicle.get();
        auto* c = o ? o->getComponent<furrow::VehicleController>() : nullptr;
        // Set for the whole list every frame, so buying fuel gives the full speed back without a
        // further step. The min() keeps a vehicle that is slower than emptySpeed from being sped
        // up.
        if (c) c->maxSpeed = fuel > 0.0f ? fullSpeed_[i] : std::min(fullSpeed_[i], emptySpeed);
    }
}

void FreeFarm::atPump() {
    furrow::SceneObject* v = driven();
    furrow::SceneObject* p = pump.get();
    if (!v || !p) return;
    // Leaving the reach is what permits another purchase: wasAtPump_ limits a visit to one
    // attempt, even one that buys nothing.
    if (flatDistance(v->position(), p->position()) > pumpReach) {
        wasAtPump_ = false;
        return;
    }
    auto* c = v->getComponent<furrow::VehicleController>();
    // A vehicle still rolling is turned away without using up the visit, so the purchase happens
    // in the frame in which it has slowed down enough.
    if (wasAtPump_ || (c && std::fabs(c->speed()) > kStillSpeed)) return;
    wasAtPump_ = true;
    furrow::SettingsStore& store = furrow::engine().settings();
    const int coins = store.getInt(Level_ManagerKeys::money);
    // Whole litres are sold, as many as fit and can be paid for. With 47.6 l of space and 100
    // coins at 3 each, min(47, 33) buys 33 l for 99 coins. A price of 0 fills the space for
    // nothing.
    const int space = static_cast<int>(std::floor(tankLitres - fuel));
    const int litres = fuelPrice > 0 ? std::min(space, std::max(0, coins) / fuelPrice) : space;
    if (litres <= 0) {
        furrow::log::debug("farm: at the pump with ", space <= 0 ? "a full tank" : "too few coins", "; nothing bought");
        return;
    }
    const int bought = store.getInt(keys::FarmFuelBought);
    // Raised before the transaction, which stores the level through tenths(fuel).
    fuel += static_cast<float>(litres);
    store.transaction([&] {
        progress::addCoins(store, -litres * fuelPrice);
        store.setInt(keys::FarmFuel, tenths(fuel));
        // This total is kept in tenths like the fuel level, so 33 l add 330.
        store.setInt(keys::FarmFuelBought, bought + litres * kTenths);
    });
    lastSavedFuel_ = tenths(fuel);
    furrow::log::debug("farm: bought ", litres, " l of fuel for ", litres * fuelPrice, " coins");
}

bool FreeFarm::carriesTrolley(furrow::SceneObject* v) const {
    FarmingMachinery* m = machineryOf(v);
    return m && m->isMounted && m->_machineType == MachineType::Trolly;
}

void FreeFarm::unload() {
    if (tank <= 0) return;
    furrow::SceneObject* v = driven();
    FarmingMachinery* m = machineryOf(v);
    // Also covers the case that nothing is driven: machineryOf() then returns null, so v can be
    // used below without a test of its own.
    if (!m || !isHarvester(m->_machineType)) return;
    // The trolley standing loose, or hitched to another vehicle.
    furrow::SceneObject* at = trolley && trolley->activeInScene() ? trolley.get() : nullptr;
    // A loose trolley takes precedence; failing that, the first active vehicle that has one
    // mounted gives the place to measure from.
    for (auto& fv : vehicles)
        if (!at && fv.vehicle && fv.vehicle->activeInScene() && carriesTrolley(fv.vehicle.get())) at = fv.vehicle.get();
    if (!at || flatDistance(v->position(), at->position()) > unloadReach) return;
    if (auto* c = v->getComponent<furrow::VehicleController>(); c && std::fabs(c->speed()) > kStillSpeed) return;
    trolleyLoad = static_cast<int>(std::min<long long>(kMostGrain, static_cast<long long>(trolleyLoad) + tank));
    furrow::log::debug("farm: ", tank, " units of grain unloaded into the trolley");
    tank = 0;
    furrow::SettingsStore& store = furrow::engine().settings();
    // Both amounts change in one transaction, so the same grain can't be stored in the harvester
    // and the trolley at once, nor in neither.
    store.transaction([&] {
        store.setInt(keys::FarmTank, tank);
        store.setInt(keys::FarmTrolley, trolleyLoad);
    });
    lastSavedTank_ = tank;
    // The market zone is switched on once there is a load to deliver; sell() hides it while the
    // trolley is empty.
    if (auto* z = market.get()) z->object().setActive(true);
}

void FreeFarm::sell() {
    DetectTriggerTag* z = market.get();
    if (!z) return;
    if (!z->done) {
        if (trolleyLoad <= 0 && z->object().activeInScene()) z->object().setActive(false);
        return;
    }
    // done is a signal that is used up here. Left set, it would count as an arrival for the next
    // load as well.
    z->done = false;
    if (trolleyLoad <= 0) return;
    // Copied because trolleyLoad is cleared below and the log line still needs the amount: 120
    // units at 5 coins pay 600.
    const int sold = trolleyLoad;
    const int pay = farmsave::recordSale(furrow::engine().settings(), sold, pricePerUnit);
    delivered = static_cast<int>(std::min<long long>(kMostGrain, static_cast<long long>(delivered) + sold));
    trolleyLoad = 0;
    furrow::log::debug("farm: ", sold, " units of grain sold for ", pay, " coins");
    chime();
}

// ---- the board ----

void FreeFarm::chooseJob() {
    furrow::SceneObject* v = driven();
    // The first entry of vehicles is taken as the tractor, the one the hitching and delivery jobs
    // are written for, so the list order matters.
    furrow::SceneObject* tractor = vehicles.empty() ? nullptr : vehicles.front().vehicle.get();
    FarmingMachinery* m = machineryOf(v);
    const int coins = furrow::engine().settings().getInt(Level_ManagerKeys::money);
    auto set = [&](FarmJob j, furrow::SceneObject* place, furrow::SceneObject* vehicle, MachineType machine, std::string text) {
        job = j;
        jobPlace = place;
        jobVehicle = vehicle;
        jobMachine = machine;
        jobText = std::move(text);
        // Adds the hint to change vehicles when the job belongs to the tractor and something else
        // is being driven.
        if (vehicle == tractor && tractor && v != tractor) jobText += " (V: take the tractor)";
    };

    // The tests from here down are in order of priority. Low fuel comes first, but only when at
    // least one litre can be paid for and fits, the same limits that atPump() applies, so the
    // player isn't sent to buy nothing.
    if (fuel < lowFuel && coins >= fuelPrice && tankLitres - fuel >= 1.0f && pump)
        return set(FarmJob::Fuel, pump.get(), nullptr, MachineType::Tractor, "Fuel low: fill up at the pump");
    if (fields.empty() || !fields[static_cast<std::size_t>(chosen)].field)
        return set(FarmJob::None, nullptr, nullptr, MachineType::Tractor, "");
    const FarmField& ff = fields[static_cast<std::size_t>(chosen)];
    Field_Manager* f = ff.field.get();
    const std::string task = taskFor(ff.name, f->cropStatus);
    if (f->cropStatus == CropStatus::Riped) {
        furrow::SceneObject* h = f->farmType == FarmType::Wheat ? wheatHarvester.get() : cornHarvester.get();
        const MachineType type = f->farmType == FarmType::Wheat ? MachineType::Harvestor_Wheat : MachineType::Harvestor_Corn;
        const char* crop = f->farmType == FarmType::Wheat ? "wheat" : "corn";
        FarmingMachinery* hm = machineryOf(h);
        // The right harvester has to be driven before its header matters, so the text asks for the
        // vehicle first and for the switch after that.
        if (v != h) return set(FarmJob::Harvest, &f->object(), h, type, task + ": take the " + crop + " harvester (V)");
        return set(FarmJob::Harvest, &f->object(), h, type,
                   task + (hm && hm->isReady ? ": drive the harvester over it" : ": switch the header on (N) and drive over it"));
    }
    // The grain waits while the chosen field is harvested; then it goes to market.
    if (tank > 0) {
        // Prefers the harvester being driven, then the last one that brought in grain. After a
        // reload neither may be known, and the wheat harvester, or else the corn one, stands in.
        furrow::SceneObject* h = m && isHarvester(m->_machineType) ? v : lastHarvester_.get();
        if (!h) h = wheatHarvester ? wheatHarvester.get() : cornHarvester.get();
        furrow::SceneObject* at = trolley && trolley->activeInScene() ? trolley.get() : tractor;
        return set(FarmJob::Unload, at, h, MachineType::Tractor, "Unload the harvester beside the trolley");
    }
    if (trolleyLoad > 0) {
        const bool hitched = carriesTrolley(tractor);
        // The same job leads to two places: to the trolley until the tractor has hitched it, then
        // to the market. showAttention() tells the two apart by comparing jobPlace with the
        // trolley.
        furrow::SceneObject* place = hitched && market ? &market->object() : trolley.get();
        return set(FarmJob::Deliver, place, tractor, MachineType::Trolly,
                   hitched ? "Deliver the grain to the city market" : "Hitch the trolley (M) and deliver the grain to the market");
    }
    if (f->cropStatus == CropStatus::Pesticide_Sprayed) {
        // Rounded up, so 4.2 s reads as 5 s and the countdown doesn't show 0 while time is left.
        const int left = static_cast<int>(std::ceil(std::max(0.0f, tracks_[static_cast<std::size_t>(chosen)].growLeft)));
        return set(FarmJob::Ripen, &f->object(), nullptr, MachineType::Tractor, task + ": ripe in " + std::to_string(left) + " s");
    }
    const MachineType need = machineFor(f->cropStatus);
    FarmingMachinery* tm = machineryOf(tractor);
    if (tm && tm->isMounted && tm->_machineType == need)
        return set(FarmJob::Work, &f->object(), tractor, need,
                   task + (tm->isReady ? std::string(": drive the ") + machineWord(need) + " over it"
                                       : std::string(": switch the ") + machineWord(need) + " on (N) and drive over it"));
    return set(FarmJob::Fetch, looseMachine(need), tractor, need,
               task + ": hitch the " + std::string(machineWord(need)) + " in the machine yard (M)");
}

void FreeFarm::showAttention() {
    Level_Manager* manager = Level_Manager::instance();
    if (!manager) return;
    const bool wantsLoose = (job == FarmJob::Fetch) || (job == FarmJob::Deliver && jobPlace.get() == trolley.get());
    for (auto& ref : manager->playerTools) {
        furrow::SceneObject* o = ref.get();
        auto* part = o ? o->getComponent<FarmingMachineryPart>() : nullptr;
        if (!part || !part->_particle) continue;
        // Deliver sets jobMachine to Trolly, so one comparison marks the wanted machine for
        // fetching and for delivery alike. Parts that don't match are switched off, which clears
        // the mark of an earlier job.
        const bool show = wantsLoose && part->_machineryPart == jobMachine;
        if (part->_particle->activeSelf() != show) part->_particle->setActive(show);
    }
    if (auto* guide = GameState::get().running<ObjectiveGuide>().get()) guide->focus = jobPlace;
}

void FreeFarm::showBoard() {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FarmField& ff = fields[i];
        Field_Manager* f = ff.field.get();
        if (!f) continue;
        const bool mine = static_cast<int>(i) == chosen;
        setText(ff.task, std::string(mine ? "> " : "  ") + taskFor(ff.name, f->cropStatus));
        std::string status = std::string(f->farmType == FarmType::Wheat ? "wheat, " : "corn, ") + stageName(f->cropStatus);
        if (f->cropStatus == CropStatus::Pesticide_Sprayed) {
            // With growSeconds at 40 and 10 s left this gives 75 %. A growing time of 0 counts as
            // fully grown and avoids the division.
            const float grown = growSeconds > 0.0f ? 100.0f * (1.0f - tracks_[i].growLeft / growSeconds) : 100.0f;
            status += ", ripening " + std::to_string(static_cast<int>(std::clamp(grown, 0.0f, 100.0f))) + " %";
        } else {
            // Rounded down, so 99.9 shows as 99 % and a field doesn't look finished early.
            status += " " + std::to_string(static_cast<int>(std::floor(f->CurrentProgress))) + " %";
        }
        setText(ff.status, status);
    }
    setText(farmJob, jobText);
    setText(coinsText, coinText(furrow::engine().settings().getInt(Level_ManagerKeys::money)));
    // Rounded up, so 0.3 l reads as 1 l and 0 appears only when the tank is empty.
    setText(fuelText, "FUEL " + std::to_string(static_cast<int>(std::ceil(fuel))) + " l");
    setText(grainText, "GRAIN " + std::to_string(tank) + " / TROLLEY " + std::to_string(trolleyLoad));
}

void FreeFarm::ChooseField(int index) {
    if (index < 0 || index >= static_cast<int>(fields.size())) {
        furrow::log::warn("FreeFarm on ", object().path(), ": ChooseField(", index, ") is not a field (0 to ",
                          static_cast<int>(fields.size()) - 1, "); the choice stays");
        return;
    }
    chosen = index;
    // Worked out again right away, so the board shows the new choice without waiting for the next
    // update().
    chooseJob();
    showAttention();
    showBoard();
}

void FreeFarm::NextField() {
    // Wraps round: with three fields, the choice after index 2 is 0.
    if (!fields.empty()) ChooseField((chosen + 1) % static_cast<int>(fields.size()));
}

// ---- vehicles ----

furrow::SceneObject* FreeFarm::driven() const {
    for (auto& fv : vehicles) {
        furrow::SceneObject* v = fv.vehicle.get();
        if (!v || !v->activeInScene()) continue;
        // The driven vehicle isn't stored but found by its acceptsInput flag, which drive() leaves
        // set on a single entry of the list. The result is null when no active vehicle takes
        // input.
        if (auto* c = v->getComponent<furrow::VehicleController>(); c && c->acceptsInput) return v;
    }
    return nullptr;
}

FarmingMachinery* FreeFarm::machineryOf(furrow::SceneObject* v) const {
    return v ? v->getComponent<FarmingMachinery>() : nullptr;
}

furrow::SceneObject* FreeFarm::looseMachine(MachineType t) const {
    Level_Manager* manager = Level_Manager::instance();
    const int index = looseMachineIndex(t);
    // The index is used only for an attachable type and within playerTools; otherwise the job is
    // left without a place to point at.
    if (!manager || !isAttachable(t) || index >= static_cast<int>(manager->playerTools.size())) return nullptr;
    return manager->playerTools[static_cast<std::size_t>(index)].get();
}

void FreeFarm::drive(furrow::SceneObject* target) {
    if (!target) return;
    for (auto& fv : vehicles) {
        furrow::SceneObject* v = fv.vehicle.get();
        auto* c = v ? v->getComponent<furrow::VehicleController>() : nullptr;
        // Input is taken from the other vehicles in the same loop that gives it to the target, so
        // two never answer the controls together.
        if (c) c->acceptsInput = v == target;
    }
    if (auto* body = target->getComponent<furrow::Body>()) body->isKinematic = false;
    if (auto* cam = furrow::engine().scene().findObjectOfType<furrow::FollowCamera>()) cam->target = target;
    if (Level_Manager* manager = Level_Manager::instance()) {
        manager->player = target;
        for (std::size_t i = 0; i < manager->playerVehicles.size(); ++i)
            if (manager->playerVehicles[i].get() == target) GameState::get().vehicle = static_cast<int>(i);
    }
    if (vHUDController* hud = vHUDController::instance()) hud->VehicleSelection_Pressed(GameState::get().vehicle);
    // Makes the next burnFuel() just note the position, so the change itself costs no fuel.
    lastDriven_ = nullptr;
}

void FreeFarm::NextVehicle() {
    std::vector<furrow::SceneObject*> here;
    for (auto& fv : vehicles)
        if (fv.vehicle && fv.vehicle->activeInScene()) here.push_back(fv.vehicle.get());
    if (here.size() < 2) return;
    auto at = std::find(here.begin(), here.end(), driven());
    // Steps to the next active vehicle and from the last back to the first. If none of them is
    // being driven, the first one is taken.
    const std::size_t next = at == here.end() ? 0 : (static_cast<std::size_t>(at - here.begin()) + 1) % here.size();
    drive(here[next]);
}

// ---- pause and leaving ----

void FreeFarm::Pause() {
    if (auto* p = pausePanel.get()) p->setActive(true);
    // A time scale of 0 is also the paused state itself: update() reads it to choose between
    // Pause() and Resume().
    furrow::engine().clock().timeScale = 0.0f;
}

void FreeFarm::Resume() {
    if (auto* p = pausePanel.get()) p->setActive(false);
    furrow::engine().clock().timeScale = 1.0f;
}

void FreeFarm::MainMenu() {
    // Saved while the fields are still there. The time scale is set back afterwards because
    // leaving from the pause panel would otherwise carry the stopped clock into the menu.
    saveTilesIfDue(true);
    furrow::engine().clock().timeScale = 1.0f;
    furrow::engine().loadScene("MainMenu");
}

// ---- saving ----

std::vector<bool> FreeFarm::workedTiles(std::size_t i) const {
    std::vector<bool> out;
    Field_Manager* f = fields[i].field.get();
    if (!f) return out;
    for (furrow::SceneObject* tile : f->object().children()) {
        auto* crop = tile->getComponent<Crop_Entity>();
        // A child without a Crop_Entity still gets an entry, as not worked, so the positions match
        // the children and the length matches the tile count checked on loading.
        out.push_back(crop && crop->Interacted);
    }
    return out;
}

void FreeFarm::saveTilesIfDue(bool now) {
    // Unscaled time keeps the interval in real seconds whatever the time scale is.
    const double clock = furrow::engine().clock().unscaledTime;
    if (!now && clock < nextSave_) return;
    // At least 0.05 s lies between timed saves, even with saveInterval at 0 or below.
    nextSave_ = clock + std::max(0.05f, saveInterval);
    // Tiles still to be replayed are not on the field yet: the saved ones stand.
    if (!replayed_) return;
    furrow::SettingsStore& store = furrow::engine().settings();
    std::vector<std::pair<std::size_t, std::vector<bool>>> changed;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].field) continue;
        std::vector<bool> now = workedTiles(i);
        if (now != tracks_[i].savedTiles) changed.emplace_back(i, std::move(now));
    }
    // Nothing is written while the tiles, the grain and the fuel in tenths are unchanged, so a
    // parked vehicle causes no writes.
    if (changed.empty() && tenths(fuel) == lastSavedFuel_ && tank == lastSavedTank_) return;
    store.transaction([&] {
        for (auto& [i, tiles] : changed)
            farmsave::saveField(store, static_cast<int>(i) + 1, {fields[i].field->cropStatus, tiles});
        store.setInt(keys::FarmFuel, tenths(fuel));
        store.setInt(keys::FarmTank, tank);
    });
    // Marked as saved after the transaction, which still reads these tile lists; moving them
    // earlier would store empty ones.
    for (auto& [i, tiles] : changed) tracks_[i].savedTiles = std::move(tiles);
    lastSavedFuel_ = tenths(fuel);
    lastSavedTank_ = tank;
}

}  // namespace game
