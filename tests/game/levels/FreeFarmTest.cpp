// The open farm on a tiny farm: one wheat field of four tiles, a tractor and a wheat
// harvester, the loose machines, the trolley, the market zone and the pump. Tiles are
// worked by hand (the machines' matching is the farming tests' business); what is
// checked is what a player sees and what the settings store keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/SettingsKeys.h"
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "game/farming/Field_Properties.h"
#include "game/levels/DetectTriggerTag.h"
#include "game/levels/FarmSave.h"
#include "game/levels/FreeFarm.h"
#include "game/levels/ObjectiveGuide.h"
#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace game::test {
namespace {

const std::filesystem::path kLooks = FURROW_SOURCE_DIR "/tests/game/farming/data";

// Each test gets an empty folder, so no saved farm or coins carry over from another test.
std::filesystem::path tempDir() { return furrow::testing::freshFolder("furrow-freefarm"); }

class FreeFarmTest : public ::testing::Test {
protected:
    FreeFarmTest() : dir_(tempDir()), engine_(std::make_unique<furrow::Engine>(options())) {
        furrow::log::setEchoToStderr(false);
        furrow::log::clearCapture();
    }
    ~FreeFarmTest() override {
        // The engine is closed before its data folder is removed. The error code overload keeps a
        // failed removal from throwing out of the destructor.
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    furrow::EngineOptions options() const { return {.assetsDir = kLooks, .dataDir = dir_ / "data"}; }
    furrow::Engine& engine() { return *engine_; }
    furrow::SettingsStore& store() { return engine().settings(); }

    // The same data folder in a new engine: a restart of the program.
    void restart() {
        // The old engine goes first, so that two engines do not have the same data folder open at
        // once. Scene pointers held by the fixture refer to the old engine until build() sets them
        // again, so a test must call build() before it uses them.
        engine_.reset();
        engine_ = std::make_unique<furrow::Engine>(options());
        farm = nullptr;
    }

    // Builds the farm; the saved state is read as it wakes.
    void build(CropStatus stage = CropStatus::Cultivated) {
        auto& scene = engine().scene();
        Field_Properties::registerLoader(engine().assets());
        std::string error;
        auto looks = engine().assets().load<Field_Properties>("fields/crop_looks.json", error);
        ASSERT_TRUE(looks) << error;

        furrow::SceneObject* root = scene.createObject("Farm");
        // The whole farm is put together under an inactive root. Nothing wakes until the root is
        // switched on at the end, when the references and settings are complete and the saved
        // state can be applied.
        root->setActive(false);
        furrow::SceneObject* f = scene.createObject("Field1", root);
        // Four tiles make each one worth 25 % of a stage, which gives the round percentages used
        // in the tests.
        for (int i = 0; i < 4; ++i) {
            furrow::SceneObject* t = scene.createObject("Tile" + std::to_string(i), f);
            t->setLocalPosition({2.0f * i, 0, 0});
            auto* box = t->addComponent<furrow::BoxCollider>();
            box->isTrigger = true;
            t->addComponent<furrow::MeshRenderer>();
            t->addComponent<Crop_Entity>();
        }
        field = f->addComponent<Field_Manager>();
        field->farmType = FarmType::Wheat;
        field->cropStatus = stage;
        field->OnStart = true;
        field->fieldProperties = looks;

        // Vehicles start with input off and stand far from the market and the pump, so neither
        // place is triggered by the setup.
        auto vehicle = [&](const char* name, MachineType type, glm::vec3 at) {
            furrow::SceneObject* v = scene.createObject(name, root);
            v->setPosition(at);
            v->addComponent<furrow::VehicleController>()->acceptsInput = false;
            v->addComponent<FarmingMachinery>()->_machineType = type;
            return v;
        };
        tractor = vehicle("Tractor", MachineType::Tractor, {0, 0, -50});
        harvester = vehicle("Harvester", MachineType::Harvestor_Wheat, {20, 0, -50});

        furrow::SceneObject* yard = scene.createObject("Yard", root);
        std::vector<furrow::Ref<furrow::SceneObject>> tools;
        // Machine type t lands at index t - 2 and at x = 100 + 10t. Type 7 is therefore entry 5,
        // the trolley at x = 170, and type 4 is the plough that a test finds as Machine4.
        for (int t = 2; t <= 7; ++t) {
            furrow::SceneObject* m = scene.createObject("Machine" + std::to_string(t), yard);
            m->setPosition({100.0f + 10.0f * t, 0, 0});
            auto* part = m->addComponent<FarmingMachineryPart>();
            part->_machineryPart = static_cast<MachineType>(t);
            // The marker is the machine's first child, and tests rely on that when they read
            // child(0) to see whether a machine is pointed out.
            furrow::SceneObject* marker = scene.createObject("Marker", m);
            marker->setActive(false);
            part->_particle = marker;
            tools.emplace_back(m);
        }
        trolley = tools[5].get();

        auto* manager = scene.createObject("Level", root)->addComponent<Level_Manager>();
        manager->levelTable = false;
        manager->playerTools = tools;
        manager->playerVehicles = {tractor, harvester};
        guide = scene.createObject("Guide", root)->addComponent<ObjectiveGuide>();

        furrow::SceneObject* zone = scene.createObject("Market", root);
        zone->setPosition({300, 0, 0});
        market = zone->addComponent<DetectTriggerTag>();
        market->tagtoDetect = {"Tractor"};
        market->machineType = MachineType::Trolly;
        market->HasDirection = false;
        pump = scene.createObject("Pump", root);
        pump->setPosition({-200, 0, 0});

        furrow::SceneObject* hud = scene.createObject("Board", root);
        taskText = scene.createObject("Task", hud)->addComponent<furrow::ui::Text>();
        statusText = scene.createObject("Status", hud)->addComponent<furrow::ui::Text>();
        jobText = scene.createObject("Job", hud)->addComponent<furrow::ui::Text>();

        farm = scene.createObject("FreeFarm", root)->addComponent<FreeFarm>();
        FreeFarm::FarmField ff;
        ff.field = field;
        ff.name = "Field 1";
        ff.task = taskText;
        ff.status = statusText;
        farm->fields = {ff};
        farm->vehicles = {{tractor, 1}, {harvester, 0}};
        // One harvester stands in for both crops, since the only field here grows wheat.
        farm->wheatHarvester = harvester;
        farm->cornHarvester = harvester;
        farm->trolley = trolley;
        farm->market = market;
        farm->pump = pump;
        farm->farmJob = jobText;
        farm->stageDone = 75.0f;   // three of the four tiles
        farm->growSeconds = 1.0f;
        // With these numbers a harvest of three tiles gives 3 * 10 = 30 units of grain, worth 30 *
        // 3 = 90 coins at the market.
        farm->grainPerTile = 10;
        farm->pricePerUnit = 3;
        farm->tankLitres = 100.0f;
        farm->fuelPrice = 2;
        farm->lowFuel = 0.0f;
        // Wakes the farm, which reads the settings store at this point. Values that a test wants
        // loaded must be in the store before build() is called, while fields of the farm can be
        // changed afterwards.
        root->setActive(true);
        engine().runFrames(2);
    }

    Crop_Entity& tile(int i) { return *field->object().child(static_cast<std::size_t>(i))->getComponent<Crop_Entity>(); }
    // Works n tiles of the current stage and lets the farm see them.
    void work(int n) {
        // Starts at tile 0 on each call, and a tile already worked in this stage does not count
        // twice. So work(2) followed by work(3) leaves three worked tiles, not five.
        for (int i = 0; i < n; ++i) tile(i).ChangeCondition();
        engine().runFrames(1);
    }
    // Steps through the vehicles until v is the driven one. v must be in the farm's vehicle list,
    // or the loop does not end.
    void drive(furrow::SceneObject* v) {
        while (farm->driven() != v) farm->NextVehicle();
    }
    int money() { return store().getInt(Level_ManagerKeys::money); }

    // Declared before the engine, because members are initialised in this order and options()
    // reads the folder while the engine is being created.
    std::filesystem::path dir_;
    std::unique_ptr<furrow::Engine> engine_;
    FreeFarm* farm = nullptr;
    Field_Manager* field = nullptr;
    furrow::SceneObject* tractor = nullptr;
    furrow::SceneObject* harvester = nullptr;
    furrow::SceneObject* trolley = nullptr;
    furrow::SceneObject* pump = nullptr;
    DetectTriggerTag* market = nullptr;
    ObjectiveGuide* guide = nullptr;
    furrow::ui::Text* taskText = nullptr;
    furrow::ui::Text* statusText = nullptr;
    furrow::ui::Text* jobText = nullptr;
};

TEST_F(FreeFarmTest, AFieldGoesThroughTheWholeYearAndEachStageIsSavedAtOnce) {
    build();
    const CropStatus year[] = {CropStatus::Plained, CropStatus::Plowed, CropStatus::SowedSeeds, CropStatus::Waterd,
                               CropStatus::Pesticide_Sprayed};
    // Each round works two tiles, 50 %, which must not end the stage, and then a third, 75 %,
    // which must. The new stage then starts with four unworked tiles, both in the scene and in the
    // store.
    for (CropStatus next : year) {
        work(2);
        EXPECT_NE(field->cropStatus, next) << "half the tiles do not end a stage";
        work(3);
        ASSERT_EQ(field->cropStatus, next);
        // Read after a single frame, so the stage has to be written at the change and cannot wait
        // for the periodic save of tiles. The default of -1 tells a missing key from stage 0.
        EXPECT_EQ(store().getInt(keys::farmFieldStage(1), -1), static_cast<int>(next)) << "written in the frame it changed";
        EXPECT_EQ(store().getString(keys::farmFieldTiles(1)), "0000");
        EXPECT_FLOAT_EQ(field->CurrentProgress, 0.0f);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(tile(i).Interacted) << "every tile is to be worked again";
    }
    EXPECT_EQ(taskText->text, "> Field 1: let it ripen");
    // Slightly longer than the growing time of one second set in build().
    engine().runSeconds(1.1);
    ASSERT_EQ(field->cropStatus, CropStatus::Riped) << "a sprayed field ripens on its own";
    EXPECT_EQ(farm->job, FarmJob::Harvest);
    EXPECT_EQ(farm->jobVehicle.get(), harvester);

    drive(harvester);
    work(3);
    EXPECT_EQ(field->cropStatus, CropStatus::Cultivated) << "after the harvest it can be cleared again";
    EXPECT_EQ(farm->tank, 30);
    EXPECT_EQ(store().getInt(keys::FarmTank), 30) << "the grain is saved with the stage";
    EXPECT_EQ(taskText->text, "> Field 1: clear it");
}

TEST_F(FreeFarmTest, GrainIsUnloadedBesideTheTrolleyAndPaidByTheAmountAtTheMarket) {
    build(CropStatus::Riped);
    // Sums are compared with the values before the sale, so the test does not depend on the coins
    // a new store starts with.
    const int before = money();
    const int earned = store().getInt(keys::CoinsEarned);
    drive(harvester);
    work(2);
    EXPECT_EQ(farm->tank, 20);
    EXPECT_EQ(farm->job, FarmJob::Harvest) << "the grain waits until the field is harvested";
    work(3);
    EXPECT_EQ(farm->tank, 30);
    EXPECT_EQ(farm->job, FarmJob::Unload);
    EXPECT_FALSE(market->object().activeSelf()) << "the market opens only for a loaded trolley";

    // Parks the harvester three units from the trolley, close enough to unload. The 30 units must
    // move over whole: the tank falls to 0 as the load rises to 30.
    harvester->setPosition(trolley->position() + glm::vec3(3, 0, 0));
    engine().runFrames(2);
    EXPECT_EQ(farm->tank, 0);
    EXPECT_EQ(farm->trolleyLoad, 30);
    EXPECT_EQ(store().getInt(keys::FarmTrolley), 30);
    EXPECT_TRUE(market->object().activeSelf());
    EXPECT_EQ(farm->job, FarmJob::Deliver);
    EXPECT_EQ(farm->jobVehicle.get(), tractor);
    EXPECT_TRUE(trolley->child(0)->activeSelf()) << "the trolley shows it is wanted";
    EXPECT_EQ(guide->focus.get(), trolley);

    // Stands for the trolley's arrival, so the test does not have to drive it through the market
    // zone.
    market->Check_Completed();
    engine().runFrames(1);
    EXPECT_EQ(money(), before + 30 * 3);
    EXPECT_EQ(store().getInt(keys::CoinsEarned), earned + 90) << "the story's own earning rule";
    EXPECT_EQ(store().getInt(keys::FarmTrolley), 0);
    EXPECT_EQ(store().getInt(keys::FarmDelivered), 30);

    market->Check_Completed();   // an empty trolley pays nothing
    engine().runFrames(1);
    EXPECT_EQ(money(), before + 90);
}

TEST_F(FreeFarmTest, DrivingBurnsFuelThePumpSellsWhatTheCoinsAllowAndEmptyTanksCrawl) {
    store().setInt(Level_ManagerKeys::money, 30);
    // Fuel is stored as whole tenths of a litre, so 500 is 50 litres. The later checks use the
    // same scale: 550 for 55 litres in the tank and 150 for 15 litres bought.
    store().setInt(keys::FarmFuel, 500);   // 50 litres
    build();
    farm->litresPerKm = 10.0f;
    // The tractor starts at z = -50, so this is a move of 1000 units, one kilometre. At 10 litres
    // per kilometre it takes the tank from 50 to 40.
    tractor->setPosition({0, 0, 950});
    engine().runFrames(1);
    EXPECT_NEAR(farm->fuel, 40.0f, 0.01f) << "a kilometre at 10 l/km";

    farm->litresPerKm = 0.0f;   // the jump to the pump is no drive
    // The tank has room for 60 litres, but 30 coins at 2 a litre pay for 15, so the money sets the
    // limit and is used up.
    tractor->setPosition(pump->position());
    engine().runFrames(1);
    EXPECT_NEAR(farm->fuel, 40.0f + 15.0f, 0.1f) << "30 coins buy 15 litres at 2 a litre";
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(store().getInt(keys::FarmFuel), 550);
    EXPECT_EQ(store().getInt(keys::FarmFuelBought), 150);
    engine().runFrames(3);
    EXPECT_EQ(money(), 0) << "one purchase a visit";

    // Set directly to test the empty tank on its own. The vehicle is slowed to emptySpeed and not
    // stopped, so the player can still reach the pump.
    farm->fuel = 0.0f;
    engine().runFrames(1);
    EXPECT_FLOAT_EQ(tractor->getComponent<furrow::VehicleController>()->maxSpeed, farm->emptySpeed);
}

TEST_F(FreeFarmTest, TheBoardNamesEachFieldsJobAndTheArrowPointsAtWhatItNeeds) {
    build(CropStatus::Plained);
    EXPECT_EQ(taskText->text, "> Field 1: plough it");
    EXPECT_EQ(statusText->text, "wheat, cleared 0 %");
    EXPECT_EQ(farm->job, FarmJob::Fetch);
    // Ploughing needs a machine the tractor does not carry yet, so the job is to fetch it, and
    // both the guide and the marker point at the machine and not at the field.
    furrow::SceneObject* plough = engine().scene().find("/Farm/Yard/Machine4");
    EXPECT_EQ(guide->focus.get(), plough);
    EXPECT_TRUE(plough->child(0)->activeSelf());

    auto* m = tractor->getComponent<FarmingMachinery>();
    // Mounts the plough by setting the state by hand. With the machine in place the job changes
    // from Fetch to Work, and the focus moves to the field.
    m->_machineType = MachineType::Plowing_Machine;
    m->isMounted = true;
    work(2);
    EXPECT_EQ(farm->job, FarmJob::Work);
    EXPECT_EQ(guide->focus.get(), &field->object()) << "the arrow points at the chosen field";
    EXPECT_FALSE(plough->child(0)->activeSelf());
    EXPECT_EQ(statusText->text, "wheat, cleared 50 %");
}

TEST_F(FreeFarmTest, TheStoryLevelsShortcutDoesNotFinishAFarmStageEarly) {
    GameState::get().levels = 5;   // the level whose fields jump to 100 % past 71 %
    build(CropStatus::Plained);
    // Three of four tiles give 75 %, which is past the 71 % of the shortcut but short of this
    // limit. If the shortcut applied, progress would jump to 100 and the stage would end.
    farm->stageDone = 100.0f;
    work(3);
    EXPECT_FLOAT_EQ(field->CurrentProgress, 75.0f);
    EXPECT_EQ(field->cropStatus, CropStatus::Plained);
}

TEST_F(FreeFarmTest, ARestartShowsTheSameStageAndWorkedTilesWithoutCountingThemAgain) {
    build(CropStatus::Cultivated);
    work(4);   // cleared
    work(4);   // ploughed
    ASSERT_EQ(field->cropStatus, CropStatus::Plowed);
    // Tiles 0 and 2 are worked with a gap between them, so the saved string shows position as well
    // as number: 1010, with the first character for tile 0.
    tile(0).ChangeCondition();
    tile(2).ChangeCondition();
    engine().runSeconds(1.1);   // tiles within a stage are saved within a second
    EXPECT_EQ(store().getString(keys::farmFieldTiles(1)), "1010");
    restart();

    // The stage passed here is what the field would start with when nothing is saved. The saved
    // Plowed stage has to win over it.
    build(CropStatus::Cultivated);
    EXPECT_EQ(field->cropStatus, CropStatus::Plowed);
    EXPECT_TRUE(tile(0).Interacted);
    EXPECT_FALSE(tile(1).Interacted);
    EXPECT_TRUE(tile(2).Interacted);
    // Two restored tiles give 50 %. If the farm counted them again on loading, the value would be
    // higher.
    EXPECT_FLOAT_EQ(field->CurrentProgress, 50.0f);
    EXPECT_EQ(furrow::log::count(furrow::log::Level::Error), 0u);
}

// ---- damaged saves ----

struct DamageCase {
    const char* label;
    void (*write)(furrow::SettingsStore&);
    const char* key;            // the key named in the error and kept aside
    CropStatus stage;           // what the field starts in
    bool tilesWorked;           // tile 0 comes back worked
};

class FarmSaveDamage : public FreeFarmTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(FarmSaveDamage, IsAnErrorNamingTheKeyAndTheFarmFallsBack) {
    const DamageCase& c = GetParam();
    // The damage is written before the farm is built, because the saved values are read as it
    // wakes.
    c.write(store());
    build(CropStatus::Cultivated);
    EXPECT_EQ(field->cropStatus, c.stage);
    EXPECT_EQ(tile(0).Interacted, c.tilesWorked);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Error, std::string("farm save: ") + c.key)) << c.label;
    // The bad value moves to a second key with this suffix, so falling back does not destroy what
    // the player had saved.
    EXPECT_TRUE(store().hasKey(std::string(c.key) + ".damaged")) << "the damaged value is kept";
}

// The rows show how far a fault spreads. A bad stage also drops the tiles, bad tiles leave the
// stage in force, and bad fuel or grain leaves the field alone.
INSTANTIATE_TEST_SUITE_P(
    FreeFarm, FarmSaveDamage,
    ::testing::Values(
        DamageCase{"StageNotANumber", [](furrow::SettingsStore& s) { s.setString("farm.field1.stage", "ripe"); },
                   "farm.field1.stage", CropStatus::Cultivated, false},
        DamageCase{"StageOutOfRange", [](furrow::SettingsStore& s) {
                       // The tile string is valid by itself, but it belongs to a stage that cannot
                       // be used, so tile 0 must come back unworked.
                       s.setInt("farm.field1.stage", 9);
                       s.setString("farm.field1.tiles", "1000");
                   }, "farm.field1.stage", CropStatus::Cultivated, false},
        DamageCase{"TilesTooShort", [](furrow::SettingsStore& s) {
                       // Stage 2 is valid and is kept as SowedSeeds. Two characters cannot
                       // describe four tiles, so no tile is restored, not even the first, which is
                       // marked 1.
                       s.setInt("farm.field1.stage", 2);
                       s.setString("farm.field1.tiles", "10");
                   }, "farm.field1.tiles", CropStatus::SowedSeeds, false},
        DamageCase{"TilesNotBinary", [](furrow::SettingsStore& s) {
                       // The length is right and the first character is valid, yet the string is
                       // refused as a whole: tile 0 stays unworked.
                       s.setInt("farm.field1.stage", 2);
                       s.setString("farm.field1.tiles", "1x00");
                   }, "farm.field1.tiles", CropStatus::SowedSeeds, false},
        DamageCase{"FuelOverTheTank", [](furrow::SettingsStore& s) {
                       // Stage and tiles are sound here, so the field must come back as Plowed
                       // with tile 0 worked. The fuel value means 9999.9 litres, far above the 100
                       // litre tank, and is the one value rejected.
                       s.setInt("farm.field1.stage", 1);
                       s.setString("farm.field1.tiles", "1000");
                       s.setInt("farm.fuel", 99999);
                   }, "farm.fuel", CropStatus::Plowed, true},
        DamageCase{"GrainNegative", [](furrow::SettingsStore& s) { s.setInt("farm.trolley", -5); },
                   "farm.trolley", CropStatus::Cultivated, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace game::test
