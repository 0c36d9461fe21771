/*
 * Drives the autopilot at three depths: the steering skill alone on a bare car, the sweep planner
 * on plain tile lists, and whole runs of the program. The driving tests loop over pose, steering,
 * virtual sticks and one engine frame, so the car is moved only through its input axes. The
 * program tests call runProgram in this process with string streams, then judge the exit status,
 * the last JSON line of the output and the files left behind. Runs get data folders of their own
 * wherever saved settings matter, since coins and levels kept from one run would change the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "app/Program.h"
#include "app/autopilot/Driving.h"
#include "app/autopilot/Pilot.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/farming/FarmingMachinery.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"

using namespace furrow;
using namespace furrow::app;
using Json = nlohmann::json;

namespace {

// Level 7 of a small gameplay scene: fetch the plough behind a wall, plough a field.
const std::string kLevelAssets = FURROW_SOURCE_DIR "/tests/app/data/autopilot";

// The process id keeps parallel test programs apart. Within one process a second call with the
// same name empties the folder again, so a path must not be asked for twice while its content is
// still needed.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
    // Parses each non-empty line and keeps the last, so a stray line that is not JSON throws even
    // when the final one is good. Empty output gives a null value.
    Json last() const {
        std::istringstream in(out);
        Json j;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) j = Json::parse(line);
        return j;
    }
};

// Runs the program to its end inside the test process; script stands in for its standard input. A
// command line that does not parse is recorded as a failure, but the run still goes ahead.
ProgramRun runFurrow(std::vector<std::string> args, const std::string& script = "") {
    // Setting FURROW_TEST_LOG to anything, even an empty text, shows the log on stderr.
    log::setEchoToStderr(std::getenv("FURROW_TEST_LOG") != nullptr);
    ParseResult parsed = parseOptions(args);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::istringstream in(script);
    std::ostringstream out, err;
    ProgramRun r;
    r.status = runProgram(parsed.options, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A car on open ground, driven by the steering skill through the virtual axes.
struct DriveFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = kLevelAssets, .dataDir = freshDir("furrow-autopilot-drive")}};
    SceneObject* car = nullptr;
    VehicleController* controller = nullptr;
    // Hands is built on the engine, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    Hands hands{engine, nullptr};
    Steering steering;

    void SetUp() override {
        log::setEchoToStderr(false);
        car = engine.scene().createObject("Car");
        car->setPosition({0, 0.5f, 0});
        car->addComponent<Body>();
        car->addComponent<BoxCollider>()->size = {2, 1, 3};
        controller = car->addComponent<VehicleController>();
    }
    SceneObject* wall(glm::vec3 at, glm::vec3 size) {
        auto* w = engine.scene().createObject("Wall");
        w->setPosition(at);
        w->addComponent<BoxCollider>()->size = size;
        return w;
    }
    // Gives the steering a way to look ahead; without it the probe stays unset and walls are only
    // felt. The ray runs level at 0.8 m, below the top of the car's box at 1.0 m, and passes
    // through triggers. With nothing hit it answers max, meaning clear for the whole length asked.
    void seeObstacles() {
        steering.probe = [this](glm::vec2 from, glm::vec2 dir, float max) {
            RayQuery q;
            q.origin = {from.x, 0.8f, from.y};
            q.direction = {dir.x, 0.0f, dir.y};
            q.maxDistance = max;
            q.hitTriggers = false;
            auto hit = PhysicsWorld::of(engine).raycast(q);
            return hit ? hit->distance : max;
        };
    }
    // The car seen from above: the y of each 2D vector is world z. The forward direction is
    // flattened and normalised again, so a car pitched on a slope still gives a unit heading.
    Pose pose() const {
        glm::vec3 f = car->forward();
        return {{car->position().x, car->position().z}, glm::normalize(glm::vec2(f.x, f.z)), controller->speed()};
    }
    // Seconds until the car stands within `within` metres of target, or -1.
    float driveTo(glm::vec2 target, float within, float limit, bool arrive = true) {
        const float dt = 1.0f / 60.0f;
        // Time here is counted in frames of 1/60 s, not by the wall clock, so a limit of 8 is
        // about 480 frames on a machine of any speed. A car already close enough returns 0 before
        // any input is given.
        for (float t = 0; t < limit; t += dt) {
            if (glm::length(pose().position - target) < within) return t;
            // The sticks are set from the present pose before the frame runs, so that frame's
            // simulation works with fresh input.
            hands.sticks(steering.toward(pose(), target, 8.0f, arrive, dt));
            engine.runFrames(1);
        }
        return -1.0f;
    }
};

struct TargetCase {
    const char* name;
    glm::vec2 target;
    float limit;   // seconds
};

// Each parameter is a test with a fixture of its own, so every target starts from a new engine and
// a car at rest.
struct SteerToPoint : DriveFixture, ::testing::WithParamInterface<TargetCase> {};

}  // namespace

// The car starts at rest at the origin facing +z; every point around it is reached,
// the ones close behind by backing round.
TEST_P(SteerToPoint, ReachesThePointThroughTheAxes) {
    const TargetCase& c = GetParam();
    float t = driveTo(c.target, 1.5f, c.limit);
    EXPECT_GE(t, 0.0f) << "still at " << pose().position.x << ", " << pose().position.y;
}

// The case's name ends the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Points, SteerToPoint,
                         ::testing::Values(TargetCase{"Ahead", {0, 30}, 8}, TargetCase{"Right", {15, 5}, 8},
                                           TargetCase{"Left", {-15, 5}, 8}, TargetCase{"FarBehind", {0, -25}, 14},
                                           TargetCase{"CloseBehind", {2, -4}, 10}, TargetCase{"BesideAtHand", {3, 0}, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveFixture, ComesToRestAtThePoint) {
    ASSERT_GE(driveTo({10, 20}, 0.8f, 12.0f), 0.0f);
    // Two more seconds (120 frames) with the steering still asked for the same point: it has to
    // hold the car there, not just pass through. The 2 m allowed afterwards leaves room to roll on
    // from the 0.8 m at which it arrived.
    for (int i = 0; i < 120; ++i) {
        hands.sticks(steering.toward(pose(), {10, 20}, 8.0f, true, 1.0f / 60));
        engine.runFrames(1);
    }
    EXPECT_LT(std::fabs(controller->speed()), 0.5f);
    EXPECT_LT(glm::length(pose().position - glm::vec2(10, 20)), 2.0f);
}

// The careful driver: its sticks take a value 0.3 s after it is given, and it never
// asks for more than 70% of the top speed however far it has to go.
TEST_F(DriveFixture, CarefulHandsAreLateAndItsSpeedIsCapped) {
    const DriverProfile careful = DriverProfile::careful();
    hands.setReaction(careful.reaction);
    steering.topShare = careful.topShare;
    // The steering is told this car's own top speed, so that the capped share and the limits
    // checked below refer to the same number.
    steering.shape.maxSpeed = controller->maxSpeed;
    hands.sticks({1.0f, 0.5f});
    engine.runFrames(1);
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f);
    // With the frame above this makes 17 frames, or 0.283 s, just short of the reaction time. The
    // four in the next loop bring it to 21 frames, 0.35 s, by which time the first value must have
    // come through.
    for (int i = 0; i < 16; ++i) {
        hands.sticks({1.0f, 0.5f});
        engine.runFrames(1);
    }
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f) << "applied before 0.3 s";
    for (int i = 0; i < 4; ++i) {
        hands.sticks({1.0f, 0.5f});
        engine.runFrames(1);
    }
    EXPECT_EQ(engine.input().axis("Vertical"), 1.0f);
    EXPECT_EQ(engine.input().axis("Horizontal"), 0.5f);

    // The delay is taken away so that only the speed cap is measured. The target is 400 m off and
    // arrive is false, so over these 15 s braking for the point does not hide the cap.
    hands.setReaction(0.0f);
    float fastest = 0.0f;
    for (int i = 0; i < 900; ++i) {
        hands.sticks(steering.toward(pose(), {0, 400}, 30.0f, false, 1.0f / 60));
        engine.runFrames(1);
        fastest = std::max(fastest, controller->speed());
    }
    // The lower bound shows the car really got up to its cap; without it a car that hardly moved
    // would pass. The upper one allows a small overshoot of 70%.
    EXPECT_GT(fastest, 0.6f * controller->maxSpeed);
    EXPECT_LT(fastest, 0.75f * controller->maxSpeed);
}

// Nose against a wall with the point straight behind it: pushing gets nowhere, so it
// backs out and goes round, whether it sees the wall coming or only feels it.
TEST_F(DriveFixture, BacksOutOfAWallAndGoesRound) {
    // Both rounds use the same car and steering, so pose, rotation, steering state and probe are
    // all set again at the start of each.
    for (bool sees : {false, true}) {
        SCOPED_TRACE(sees ? "sees the wall" : "feels the wall");
        car->setPosition({0, 0.5f, 0});
        car->setRotation(glm::quat(1, 0, 0, 0));
        // The wall's near face is at z = 2.2 - 0.5 = 1.7 and the car's nose at 1.5, which leaves
        // 0.2 m. It spans x from -3 to 3, so the point at z = 12 can only be reached round an end.
        auto* w = wall({0, 0.5f, 2.2f}, {6, 2, 1});
        steering.reset();
        steering.probe = nullptr;
        if (sees) seeObstacles();
        EXPECT_GE(driveTo({0, 12}, 1.5f, 30.0f, false), 0.0f)
            << "stuck at " << pose().position.x << ", " << pose().position.y;
        // The wall is removed and a frame run before the next round puts another in the same
        // place.
        engine.scene().destroy(w);
        engine.runFrames(1);
    }
}

// Every tile lies under one pass: inside its length and within the reach of the
// working part beside its line; passes start before the field and run past it by the
// distance the working part trails.
TEST(SweepPlan, EveryTileLiesUnderAPass) {
    // A field of nx by nz tiles 1 m apart. Width is the reach of the working part across the pass;
    // trail is how far it follows behind the vehicle, negative when it is carried in front.
    struct Field {
        const char* name;
        int nx, nz;
        float width, trail;
    };
    for (const Field& f : {Field{"Tall", 10, 14, 2.2f, 2.5f}, Field{"Wide", 30, 3, 2.2f, 2.5f},
                           Field{"OneTile", 1, 1, 1.0f, 2.5f}, Field{"HeaderInFront", 8, 8, 3.0f, -3.0f}}) {
        SCOPED_TRACE(f.name);
        std::vector<glm::vec2> tiles;
        for (int i = 0; i < f.nx; ++i)
            for (int k = 0; k < f.nz; ++k) tiles.push_back({5.0f + i, -3.0f + k});
        SweepPlan plan = planSweep(tiles, 1.0f, f.width, f.trail, 4.3f, {0, -20});
        ASSERT_FALSE(plan.passes.empty());
        for (auto& t : tiles) {
            bool covered = false;
            // Each pass is tested in its own axes: along is the distance from its start, beside
            // the distance from its line. With a trail of 2.5, a tile 6 m along needs a pass at
            // least 8.5 m long; a negative trail asks for no extra length.
            for (auto& p : plan.passes) {
                glm::vec2 dir = glm::normalize(p.to - p.from);
                float along = glm::dot(t - p.from, dir);
                float beside = std::fabs(glm::dot(t - p.from, glm::vec2(dir.y, -dir.x)));
                float len = glm::length(p.to - p.from);
                // The working part sits `trail` behind: it passes the tile only if the
                // vehicle goes on that far.
                if (beside <= f.width * 0.5f && along >= 0 && along + std::max(0.0f, f.trail) <= len) covered = true;
            }
            EXPECT_TRUE(covered) << "tile " << t.x << ", " << t.y;
        }
        // Covering the field must not take many more passes than its short side needs, at 90% of
        // the width each. Wide has 3 / 1.98, rounded up to 2, plus 1 = 3 passes at most; running
        // them across its 30 m side would take about 16.
        EXPECT_LE(plan.passes.size(), static_cast<std::size_t>(std::ceil(std::min(f.nx, f.nz) / (f.width * 0.9f))) + 1);
    }
}

TEST(SweepPlan, NoTilesNoPasses) {
    EXPECT_TRUE(planSweep({}, 1.0f, 2.0f, 2.5f, 4.3f, {0, 0}).done());
}

// The whole level through the program: the start panel's OK, the plough behind the
// wall, switching it on with the HUD button, ploughing past the threshold.
TEST(AutopilotLevel, WinsTheLevelThroughTheControls) {
    auto data = freshDir("furrow-autopilot-win");
    ProgramRun r = runFurrow({"--headless", "--autopilot", "--level", "7", "--assets", kLevelAssets, "--data-dir", data.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Json j = r.last();
    EXPECT_EQ(j["level"], 7);
    EXPECT_EQ(j["outcome"], "won") << j.dump();
    EXPECT_LT(j["time"].get<double>(), 0.8 * 150.0) << "the level took most of its clock: " << j.dump();
    // Coins: 100 and 100 for the two objectives, then the win's 500 and the level's
    // reward; all of it is in the saved coins of a fresh data folder.
    EXPECT_GE(j["coins"].get<int>(), 700);
    // A second engine on the same folder reads the coins back from what was saved, once the
    // program has ended. The default of 0 cannot pass for a saved value, as at least 700 is
    // expected.
    Engine probe(EngineOptions{.assetsDir = kLevelAssets, .dataDir = data});
    EXPECT_EQ(probe.settings().getInt("money", 0), j["coins"].get<int>());
}

// Nobody touches the controls, and frames of 0.2 s bring the 150 s clock to its end in 750 steps.
// A lost level is still a completed run, hence status 0.
TEST(AutopilotLevel, LeftAloneTheLevelIsLostByTheClock) {
    ProgramRun r = runFurrow({"--headless", "--autopilot", "--level", "7", "--idle", "--frame-time", "0.2", "--assets", kLevelAssets,
                              "--data-dir", freshDir("furrow-autopilot-idle").string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Json j = r.last();
    EXPECT_EQ(j["outcome"], "lost") << j.dump();
    EXPECT_DOUBLE_EQ(j["time"].get<double>(), 150.0);
    EXPECT_EQ(j["coins"], 0);
}

// A recorded run replays to the same outcome, frame count and settings; a tape with
// the machine's "Mount" press cut out does not, and says so.
TEST(AutopilotReplay, ARecordedRunReplaysToTheSameEnd) {
    auto dir = freshDir("furrow-autopilot-tape");
    std::string tape = (dir / "level7.tape").string();
    // Recording and replays each get their own data folder below dir, so every one starts from
    // empty settings and the tape alone decides how it ends.
    ProgramRun rec = runFurrow({"--headless", "--autopilot", "--level", "7", "--assets", kLevelAssets, "--record", tape,
                                "--data-dir", (dir / "rec").string()});
    ASSERT_EQ(rec.status, 0) << rec.out << rec.err;

    ProgramRun play = runFurrow({"--headless", "--replay", tape, "--assets", kLevelAssets, "--data-dir", (dir / "play").string()});
    EXPECT_EQ(play.status, 0) << play.out << play.err;
    Json j = play.last();
    EXPECT_EQ(j["same"], true) << j.dump();
    EXPECT_EQ(j["outcome"][0]["outcome"], "won");

    // Drops whole lines that name Mount, along with anything else recorded on them. The header and
    // the end line stay, so the tape still reads as valid and only the run it produces differs.
    std::ifstream in(tape);
    std::ofstream cut(dir / "cut.tape");
    for (std::string line; std::getline(in, line);)
        if (line.find("\"Mount\"") == std::string::npos) cut << line << '\n';
    // Closed by hand so that the whole tape is on disk before the replay opens it.
    cut.close();
    ProgramRun bad = runFurrow({"--headless", "--replay", (dir / "cut.tape").string(), "--assets", kLevelAssets, "--data-dir",
                                (dir / "cut").string()});
    // Status 1 means the replay ran but ended differently; a tape that cannot be read gives 2, as
    // the broken ones below do.
    EXPECT_EQ(bad.status, 1);
    Json b = bad.last();
    EXPECT_EQ(b["same"], false);
    EXPECT_TRUE(b.contains("prefsDiffer")) << b.dump();
}

// A driver-scripted run records its presses, axes and clicks too.
TEST(AutopilotReplay, AScriptedRunRecordsItsInput) {
    auto dir = freshDir("furrow-autopilot-script");
    std::string tape = (dir / "script.tape").string();
    // The script name "-" takes the commands from standard input, which is the text passed as the
    // second argument.
    ProgramRun rec = runFurrow({"--headless", "--scene", "GamePlay", "--assets", kLevelAssets, "--record", tape, "--script", "-",
                                "--data-dir", (dir / "rec").string()},
                               "frames 3\nclick /HUD/Panels/Start/OK\n"
                               "axis Vertical 1\naxis Horizontal 0.4\nseconds 3\ntap Mount\nseconds 1\nquit\n");
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::ifstream in(tape);
    std::stringstream text;
    text << in.rdbuf();
    // The tape is searched as plain text, so these checks also fix how a click and a press are
    // spelled in it, without spaces.
    EXPECT_NE(text.str().find("\"click\":[\"/HUD/Panels/Start/OK\"]"), std::string::npos) << text.str().substr(0, 2000);
    EXPECT_NE(text.str().find("\"down\":[\"Mount\"]"), std::string::npos);
    ProgramRun play = runFurrow({"--headless", "--replay", tape, "--assets", kLevelAssets, "--data-dir", (dir / "play").string()});
    EXPECT_EQ(play.status, 0) << play.out << play.err;
    EXPECT_EQ(play.last()["same"], true) << play.out;
}

TEST(AutopilotReplay, ABrokenTapeNamesTheFileAndTheLine) {
    struct Broken {
        const char* name;
        std::string text;
        std::string says;
    };
    // A valid first line, so that for the cases built on it the fault lies further down and the
    // reported line number starts at 2.
    const std::string head =
        R"({"tape":"furrow-input","version":1,"start":{"mode":"level","scene":"GamePlay","levels":7},"frameTime":0.016666666666666666,"prefs":{}})";
    auto dir = freshDir("furrow-autopilot-broken");
    for (const Broken& b : {Broken{"Empty", "", "no recording header"},
                            Broken{"NotATape", "{\"scenes\":[]}\n", "line 1: not an input recording"},
                            Broken{"NotJson", head + "\n{\"f\":3,\n", "line 2: not JSON"},
                            Broken{"OutOfOrder", head + "\n{\"f\":5}\n{\"f\":4}\n{\"end\":9}\n", "line 3: frame 4 is out of order"},
                            Broken{"BadAxis", head + "\n{\"f\":5,\"axes\":{\"Vertical\":\"up\"}}\n{\"end\":9}\n", "line 2: axis \"Vertical\" must be a number"},
                            Broken{"CutShort", head + "\n{\"f\":5}\n", "no end line"},
                            Broken{"EndBeyondARun", head + "\n{\"end\":1000000000000000}\n", "line 2: \"end\" must be a frame number from 0 to 100000000"},
                            Broken{"FrameBeyondARun", head + "\n{\"f\":200000000}\n{\"end\":200000001}\n", "line 2: frame 200000000 is beyond"},
                            Broken{"StartBeyondARun", R"({"tape":"furrow-input","version":1,"start":{"mode":"level","levels":7},"frameTime":0.02,"firstFrame":1e15})" "\n{\"end\":9}\n", "line 1: \"firstFrame\""},
                            Broken{"FrameOfFiveSeconds", head + "\n{\"f\":5,\"dt\":5}\n{\"end\":9}\n", "line 2: a frame's length \"dt\" must be at most 1 second"},
                            Broken{"UnknownMode", R"({"tape":"furrow-input","version":1,"start":{"mode":"sandbox","levels":7},"frameTime":0.02})" "\n{\"end\":9}\n", "line 1: \"start\".\"mode\" must be"},
                            Broken{"Level99", R"({"tape":"furrow-input","version":1,"start":{"mode":"level","levels":99},"frameTime":0.02})" "\n{\"end\":9}\n", "line 1: \"start\".\"levels\" must be a level from 0 to 29, not 99"},
                            Broken{"DeepLine", head + "\n" + std::string(5000, '[') + std::string(5000, ']') + "\n", "line 2: not JSON: nested deeper"}}) {
        SCOPED_TRACE(b.name);
        auto file = dir / (std::string(b.name) + ".tape");
        // The temporary stream closes at the end of this statement, so the tape is complete before
        // the program reads it.
        std::ofstream(file) << b.text;
        ProgramRun r = runFurrow({"--headless", "--replay", file.string(), "--assets", kLevelAssets, "--data-dir", (dir / b.name).string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    }
    ProgramRun missing = runFurrow({"--headless", "--replay", (dir / "none.tape").string(), "--assets", kLevelAssets});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
}

TEST(ProgramStart, AFolderGivenAsTheScriptIsABadCommandLine) {
    const auto dir = freshDir("furrow-program-script-dir");
    std::filesystem::create_directories(dir / "scripts");
    ProgramRun r = runFurrow({"--headless", "--script", (dir / "scripts").string(), "--assets", kLevelAssets,
                              "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is a folder, not a file"), std::string::npos) << r.err;
    // Nothing on standard output shows that the command line was turned down before a run could
    // report anything.
    EXPECT_EQ(r.out, "");
}

TEST(ProgramStart, TypesListsEveryEnumWithItsNamesAndValues) {
    ProgramRun r = runFurrow({"types"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json enums = Json::parse(r.out)["enums"];
    // Compared as whole objects, letter for letter, so an added, missing, renamed or renumbered
    // entry fails here. MachineType below is only sampled at two entries.
    EXPECT_EQ(enums["CropStatus"], Json::parse(R"({"Plained": 0, "Plowed": 1, "SowedSeeds": 2, "Waterd": 3,
        "Pesticide_Sprayed": 4, "Riped": 5, "Cultivated": 6})"));
    EXPECT_EQ(enums["FarmType"], Json::parse(R"({"Wheat": 0, "Corn": 1})"));
    EXPECT_EQ(enums["MachineType"]["Harvestor_Wheat"], 0);
    EXPECT_EQ(enums["MachineType"]["Tractor"], 8);
}

// A relative assets folder is made absolute once at start: the startup pictures are
// file URLs built from it, which the streaming-folder guard only accepts with a full path.
TEST(ProgramStart, ARelativeAssetsFolderBecomesAbsoluteOnceAtStart) {
    log::setEchoToStderr(false);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(FURROW_SOURCE_DIR);
    // The relative path is resolved against the source folder that is current at this moment. The
    // test then moves to another folder before it reads the option back.
    Engine engine(EngineOptions{.assetsDir = "tests/../assets/", .dataDir = freshDir("furrow-program-relative")});
    std::filesystem::current_path("/");   // a later change of folder must not move the assets
    const std::filesystem::path assets = engine.options().assetsDir;
    // The working folder belongs to the whole process, so it is put back for whatever runs next.
    std::filesystem::current_path(cwd);
    // Paths compare by their parts, not by what they point to, so this also requires the
    // "tests/.." and the trailing slash to be gone.
    EXPECT_EQ(assets, std::filesystem::path(FURROW_SOURCE_DIR) / "assets");
}

TEST(AutopilotReplay, ARecordingThatCannotBeSavedStopsBeforeTheRun) {
    // The folder does not exist, so the tape cannot be created. The empty output checked below
    // shows that this is found out before the level is played rather than after it.
    ProgramRun r = runFurrow({"--headless", "--autopilot", "--level", "7", "--assets", kLevelAssets, "--record",
                              "/nonexistent-folder/run.tape"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/nonexistent-folder/run.tape cannot be written"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// The tractor starts the level carrying the wrong machine: the pilot drops it away
// from the other machines, fetches the plough and wins.
TEST(AutopilotLevel, DropsTheWrongMachineBeforeFetchingTheRightOne) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.assetsDir = kLevelAssets, .dataDir = freshDir("furrow-autopilot-drop")});
    // The level goes into both the game state and the settings before the scene is loaded.
    game::GameState::get().levels = 7;
    engine.settings().setInt("CurrentLevel", 7);
    ASSERT_TRUE(engine.loadSceneNow("GamePlay"));
    engine.runFrames(2);
    auto* tractor = engine.scene().find("/Vehicles/Vehicle0")->getComponent<game::FarmingMachinery>();
    ASSERT_NE(tractor, nullptr);
    tractor->SwitchMachines(game::MachineType::Seeding_Machine);   // set-up: not through the controls
    ASSERT_TRUE(tractor->isMounted);

    Hands hands(engine, nullptr);
    LevelPilot pilot(engine, hands);
    bool dropped = false;
    // At most 150 s of play at 60 frames a second, 9000 frames; the loop ends sooner once the
    // pilot reports an outcome.
    for (int i = 0; i < 150 * 60 && pilot.outcome() == Outcome::Playing; ++i) {
        // The pilot acts before each frame so that the frame runs with the input it has just
        // chosen.
        pilot.beforeFrame();
        engine.runFrames(1);
        // Looked at after every frame and remembered, because the type changes again when the
        // plough is mounted and the end state would no longer show the drop.
        if (tractor->_machineType == game::MachineType::Tractor) dropped = true;
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(pilot.outcome(), Outcome::Won) << pilot.task();
    // The seeder stands loose again where it was dropped, away from the plough's zone.
    SceneObject* seeder = engine.scene().find("/Tools/Seeder");
    EXPECT_TRUE(seeder->activeInScene());
    EXPECT_GT(glm::length(seeder->position() - engine.scene().find("/Tools/Plough")->position()), 2.0f);
}
