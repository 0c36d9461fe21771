#pragma once
// The open farm: no clock and no objectives. Each field goes through the crop year on
// the same fields, tiles and machines as the story levels: a stage ends once stageDone
// percent of its tiles are worked, and the field begins the next one with every tile
// untouched again (Field_Manager::BeginStage). Sprayed fields ripen on their own after
// growSeconds. After the harvest the field can be cleared again.
//
// Harvesting fills the harvesters' tank (grainPerTile a tile); a harvester that stops
// by the trolley unloads into it, and the trolley delivered to the market zone pays
// pricePerUnit a unit into the same coins as the story, in one transaction with the
// trolley emptied. Driving and working burn fuel from the farm's tank; stopping at the
// pump buys what the coins allow. Empty, the vehicles only crawl.
//
// The task board names the next useful job of each field ("Field 2: plough it") and of
// the farm (unload, deliver, fuel); the chosen field's job, or a farm job, is what the
// direction arrow points at and what the attention marker shows on. The board's rows
// choose a field (click, or the "Task" button cycles).
//
// Saving (FarmSave.h): a stage change and a sale are written at once, each in one
// transaction; the tiles worked within a stage at most every saveInterval real
// seconds and when the scene ends. The saved state is read in awake, before the
// fields start, and worked tiles are replayed on the first frame.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/farming/CropStatus.h"
#include "game/farming/FarmType.h"
#include "game/farming/MachineType.h"
#include "platform/runtime/Engine.h"

namespace furrow {
namespace ui {
class Text;
}
class VehicleController;
}  // namespace furrow

namespace game {

// The job the board's arrow points at.
#define GAME_FARM_JOBS(X) \
    X(None, 0) X(Work, 1) X(Fetch, 2) X(Harvest, 3) X(Ripen, 4) X(Unload, 5) X(Deliver, 6) X(Fuel, 7)
enum class FarmJob : std::int32_t { GAME_FARM_JOBS(FURROW_ENUMERATOR) };

class Field_Manager;
class DetectTriggerTag;
class FarmingMachinery;

class FreeFarm : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FreeFarm";
    static void bind(furrow::Binder<FreeFarm>& b);

    // One field on the board, with its two HUD lines.
    struct FarmField {
        static constexpr const char* kTypeName = "FarmField";
        static void bind(furrow::Binder<FarmField>& b);

        furrow::Ref<Field_Manager> field;
        std::string name;                   // "Field 2"
        furrow::Ref<furrow::ui::Text> task;    // "Field 2: plough it"
        furrow::Ref<furrow::ui::Text> status;  // "ploughed 45 %"
        furrow::Ref<furrow::SceneObject> row;  // the board row (highlighted when chosen)
    };

    // A vehicle of the farm; slot 0 is the farm's own, n > 0 the showroom's slot n,
    // there only when owned.
    struct FarmVehicle {
        static constexpr const char* kTypeName = "FarmVehicle";
        static void bind(furrow::Binder<FarmVehicle>& b);

        furrow::Ref<furrow::SceneObject> vehicle;
        int slot = 0;
    };

    std::vector<FarmField> fields;
    std::vector<FarmVehicle> vehicles;   // element 0 takes the controls at start
    furrow::Ref<furrow::SceneObject> wheatHarvester;
    furrow::Ref<furrow::SceneObject> cornHarvester;
    furrow::Ref<furrow::SceneObject> trolley;          // the loose trolley
    furrow::Ref<DetectTriggerTag> market;              // shown while the trolley holds grain
    furrow::Ref<furrow::SceneObject> pump;

    float stageDone = 90.0f;        // percent of a field's tiles that ends its stage
    float growSeconds = 20.0f;      // sprayed to ripe, scaled seconds
    int grainPerTile = 10;          // units a harvested tile gives
    int pricePerUnit = 2;           // coins a delivered unit pays
    float tankLitres = 120.0f;
    float litresPerKm = 6.0f;       // driving
    float litresPerTile = 0.05f;    // working
    int fuelPrice = 2;              // coins a litre
    float lowFuel = 15.0f;          // litres under which the board sends to the pump
    float emptySpeed = 2.0f;        // m/s the vehicles crawl at with an empty tank
    float pumpReach = 7.0f;         // metres from the pump that count as at it
    float unloadReach = 9.0f;       // metres from the trolley at which a harvester unloads
    float saveInterval = 1.0f;      // real seconds between tile saves

    // HUD (each optional).
    furrow::Ref<furrow::ui::Text> farmJob;      // the job the arrow points at
    furrow::Ref<furrow::ui::Text> coinsText;
    furrow::Ref<furrow::ui::Text> fuelText;
    furrow::Ref<furrow::ui::Text> grainText;
    furrow::Ref<furrow::SceneObject> pausePanel;

    int chosen = 0;                  // index into fields
    float fuel = 0.0f;               // litres
    int tank = 0;                    // grain units in the harvesters
    int trolleyLoad = 0;             // grain units in the trolley
    int delivered = 0;               // units sold since the farm was first opened
    float fuelUsed = 0.0f;           // litres burnt in this scene
    int stageChanges = 0;            // in this scene
    FarmJob job = FarmJob::None;
    furrow::Ref<furrow::SceneObject> jobPlace;      // where the job is done
    furrow::Ref<furrow::SceneObject> jobVehicle;    // the vehicle it needs
    MachineType jobMachine = MachineType::Tractor;  // the machine it needs on that vehicle
    std::string jobText;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void ChooseField(int index);
    void NextField();
    void NextVehicle();
    void Pause();
    void Resume();
    void MainMenu();

    // The vehicle that takes the controls now.
    furrow::SceneObject* driven() const;
    static const char* stageName(CropStatus s);
    static std::string taskFor(const std::string& name, CropStatus s);

private:
    struct Track {
        float lastCount = 0.0f;              // triggerCounter seen last frame
        std::vector<bool> savedTiles;        // as last written
        float growLeft = 0.0f;
        std::optional<std::vector<bool>> replay;   // worked tiles to replay on frame one
    };
    void restore();
    void replayTiles();
    void advance(std::size_t i);
    void followField(std::size_t i, float dt);
    void burnFuel(float dt);
    void atPump();
    void unload();
    void sell();
    void chime();
    void chooseJob();
    void showBoard();
    void showAttention();
    void saveTilesIfDue(bool now);
    std::vector<bool> workedTiles(std::size_t i) const;
    void drive(furrow::SceneObject* v);
    bool owned(const FarmVehicle& v) const;
    FarmingMachinery* machineryOf(furrow::SceneObject* v) const;
    furrow::SceneObject* looseMachine(MachineType t) const;
    bool carriesTrolley(furrow::SceneObject* v) const;

    std::vector<Track> tracks_;
    std::vector<float> fullSpeed_;           // per vehicle
    glm::vec3 lastPos_{0.0f};
    furrow::SceneObject* lastDriven_ = nullptr;
    bool replayed_ = false;
    bool wasAtPump_ = false;
    double nextSave_ = 0.0;
    int lastSavedFuel_ = 0;   // tenths of a litre
    int lastSavedTank_ = 0;
    furrow::Ref<furrow::SceneObject> lastHarvester_;   // the one that filled the tank
};

}  // namespace game

FURROW_ENUM(game::FarmJob, "FarmJob", GAME_FARM_JOBS)
