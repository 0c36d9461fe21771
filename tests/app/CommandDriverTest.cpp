/*
 * Feeds text commands to CommandDriver and checks both the JSON lines it prints and the state it
 * leaves in a headless engine. Most cases go through DriverFixture, which builds a small scene in
 * code, passes a script to the driver through a string stream, and parses each printed line back
 * into JSON. Probe components in that scene record calls, clicks and frame updates, so a reply can
 * be compared with what really happened. Two driver cases build their own engine because they need
 * a special data folder or frame time. The remaining cases go through parseOptions and runProgram,
 * to compare the help text with the README and to check exit statuses.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Probe.h"
#include "app/CommandDriver.h"
#include "app/Program.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

using namespace furrow;
using furrow::app::CommandDriver;
using furrow::testing::Probe;
using Json = nlohmann::json;

namespace {

// The path is joined to FURROW_SOURCE_DIR by literal concatenation, so the build has to define
// that macro as a quoted string.
const std::string kAssets = FURROW_SOURCE_DIR "/tests/app/data/driver";

// Returns a path unique to this name and process, with nothing at it. The folder itself is not
// created here; a caller that needs it to exist creates it.
std::filesystem::path driverDir(const std::string& name) {
    // ctest runs each case in its own process at once; one folder per process.
    auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    // Cases run one after another in a single process share a path, so settings saved by an
    // earlier case are wiped before the next engine opens the folder.
    std::filesystem::remove_all(dir);
    return dir;
}

// Json::parse throws on malformed text, so a stray line that is not JSON fails the test by
// exception instead of being skipped.
std::vector<Json> parseLines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// A HUD with a button and a tractor, each with a probe, built in code.
struct DriverFixture : ::testing::Test {
    // The engine and the stream are declared before the driver because the driver is constructed
    // from both, and members are built in declaration order and destroyed in reverse.
    Engine engine{EngineOptions{.assetsDir = kAssets, .dataDir = driverDir("furrow-app-driver")}};
    std::ostringstream out;
    CommandDriver driver{engine, out};
    Probe* button = nullptr;
    Probe* tractor = nullptr;

    void SetUp() override {
        log::setEchoToStderr(false);
        // Drops log lines captured earlier, so the log test matches only what its own case wrote.
        log::clearCapture();
        // The order matters: "Next" gets build index 1, which the load test expects in its reply.
        engine.setBuildList({"Farm", "Next"});
        auto* hud = engine.scene().createObject("HUD");
        // The space in the name is deliberate: scripts must quote the path "/HUD/Start Button",
        // which exercises the quoting rules.
        button = engine.scene().createObject("Start Button", hud)->addComponent<Probe>();
        auto* t = engine.scene().createObject("Tractor");
        t->setTag("Player");
        tractor = t->addComponent<Probe>();
    }

    // Runs the lines and returns what they printed.
    std::vector<Json> run(const std::string& script) {
        // Emptying the stream makes each call return only its own replies. The driver itself is
        // kept, so its error count and failed flag carry over from one call to the next within a
        // test.
        out.str("");
        std::istringstream in(script);
        driver.run(in);
        return parseLines(out.str());
    }
    // For commands that answer with exactly one line. If nothing was printed it returns a null
    // value, so the caller's checks fail without reading from an empty vector. A frame that also
    // reports a scene change prints two lines and needs run instead.
    Json one(const std::string& line) {
        auto lines = run(line + "\n");
        EXPECT_EQ(lines.size(), 1u) << out.str();
        return lines.empty() ? Json() : lines.back();
    }
};

}  // namespace

TEST_F(DriverFixture, FramesAndSecondsAdvanceTheHeadlessClock) {
    Json r = one("frames 3");
    EXPECT_EQ(r["ok"], "frames");
    EXPECT_EQ(r["frame"], 3);
    EXPECT_EQ(tractor->updates, 3);
    one("seconds 0.5");
    // At 60 frames a second, half a second is 30 frames, added to the 3 already run.
    EXPECT_EQ(engine.clock().frameCount, 33);
    one("timescale 0");
    one("frames 2");
    Json t = one("time");
    // The two frames run at timescale 0 count only towards unscaled time: 3 + 30 = 33 frames
    // scaled, 35 unscaled.
    EXPECT_NEAR(t["time"].get<double>(), 33.0 / 60.0, 1e-4);   // scaled time stood still
    EXPECT_NEAR(t["unscaledTime"].get<double>(), 35.0 / 60.0, 1e-4);
    EXPECT_EQ(t["timescale"], 0.0);
}

TEST_F(DriverFixture, CallSendAndClickReachBoundMethods) {
    auto lines = run(
        "# comments and blank lines are skipped\n"
        "\n"
        "call /Tractor Probe.Add 3\n"
        "call /Tractor Probe.Add 2.0\n"
        "call /Tractor Probe.Say \"two words\"\n"
        "call /Tractor Probe.Aim @\"/HUD/Start Button\"\n"
        "send /Tractor Bump\n"
        "click \"/HUD/Start Button\"\n");
    // Eight lines go in, but the comment and the blank line give no reply, which leaves six.
    ASSERT_EQ(lines.size(), 6u) << out.str();
    for (auto& l : lines) EXPECT_TRUE(l.contains("ok")) << l;
    // Add 3, Add 2.0 and one Bump make 3 + 2 + 1 = 6, so the whole-valued 2.0 was accepted where
    // the method takes a count.
    EXPECT_EQ(tractor->count, 6);
    EXPECT_EQ(tractor->label, "two words");
    // The @ argument was resolved to the object itself, not kept as path text.
    EXPECT_EQ(tractor->target.get(), &button->object());
    EXPECT_EQ(button->clicks, 1);
    EXPECT_EQ(driver.errorCount(), 0);
}

TEST_F(DriverFixture, ClickRefusesAnInactiveWidget) {
    button->object().setActive(false);
    Json r = one("click \"/HUD/Start Button\"");
    EXPECT_NE(r["error"].get<std::string>().find("not active"), std::string::npos) << r;
    // The refusal must come before the handler runs; an error reply alone would not prove that.
    EXPECT_EQ(button->clicks, 0);
}

TEST_F(DriverFixture, SetGetAndExpectReadFieldsBack) {
    EXPECT_EQ(one("set /Tractor Probe.count 7")["value"], 7);
    // An object reference is written as a path and printed back as a path, while the field holds
    // the live object, as the next check shows.
    EXPECT_EQ(one("set /Tractor Probe.target \"/HUD/Start Button\"")["value"], "/HUD/Start Button");
    EXPECT_EQ(tractor->target.get(), &button->object());
    Json g = one("get /Tractor Probe.count");
    EXPECT_EQ(g["get"], "/Tractor Probe.count");
    EXPECT_EQ(g["value"], 7);

    EXPECT_EQ(one("set /Tractor Probe.speed 0.1")["ok"], "set");
    // A float holding 0.1 widens to about 0.1000000015 as a double, so an exact comparison with
    // the 0.1 in the script would fail.
    EXPECT_EQ(one("expect /Tractor Probe.speed 0.1")["ok"], true);   // within float precision
    EXPECT_FALSE(driver.failed());
    // A mismatch answers with ok false plus both values, and it sets the failed flag, which the
    // checks up to here had left clear.
    Json miss = one("expect /Tractor Probe.count 8");
    EXPECT_EQ(miss["ok"], false);
    EXPECT_EQ(miss["expected"], 8);
    EXPECT_EQ(miss["actual"], 7);
    EXPECT_TRUE(driver.failed());
}

// An expect on an absent object must count as a failure; otherwise a mistyped path would let a
// script pass without checking anything.
TEST_F(DriverFixture, AnExpectationThatCannotBeCheckedFails) {
    one("expect /Nowhere Probe.count 1");
    EXPECT_TRUE(driver.failed());
}

TEST_F(DriverFixture, DumpAndFindDescribeTheScene) {
    Json d = one("dump /HUD deep");
    EXPECT_EQ(d["object"]["children"][0]["name"], "Start Button");
    EXPECT_EQ(d["object"]["children"][0]["components"][0]["type"], "Probe");
    // Without "deep" a child is listed by its name alone; with it, the child is a full object with
    // its own components.
    EXPECT_EQ(one("dump /HUD")["object"]["children"][0], "Start Button");
    EXPECT_EQ(one("find Player")["objects"], Json::array({"/Tractor"}));
    // No match gives an empty array, not an error.
    EXPECT_EQ(one("find Nobody")["objects"], Json::array());
}

// One refused command and a piece of text its error message must contain. Matching a fragment
// leaves the rest of the wording free to change.
struct BadLine {
    std::string line;
    std::string fragment;
};

// All the bad lines go through in one script, so this also shows that an error does not stop the
// lines after it. To add a case, add an entry; the expected counts follow from the size of the
// list.
TEST_F(DriverFixture, ErrorsNameTheCommandObjectOrMemberAndTheRunGoesOn) {
    const std::vector<BadLine> cases = {
        {"plough /Tractor", "unknown command 'plough'"},
        {"call /Barn Probe.Bump", "call: no object at '/Barn'"},
        {"call /Tractor Plough.Bump", "call: no class named 'Plough'"},
        {"call /Tractor Probe", "'Probe' is not CLASS.MEMBER"},
        {"call /Tractor Probe.Dig", "Probe has no method 'Dig'"},
        {"call /Tractor Probe.Add \"three\"", "Probe.Add on /Tractor did not run"},
        {"call /Tractor Probe.Add [1, 2]", "the argument must be"},
        {"call /Tractor Probe.Aim @/Nowhere", "no object at '/Nowhere'"},
        {"send /Tractor Dig", "no component of /Tractor has a method 'Dig'"},
        {"click /Tractor/Nothing", "click: no object"},
        {"set /Tractor Probe.depth 3", "Probe has no field 'depth'"},
        {"set /Tractor Probe.count \"many\"", "expected a number"},
        {"set /Tractor Probe.count {oops", "is not JSON"},
        {"set /Tractor Probe.target \"/Nowhere\"", "missing object '/Nowhere'"},
        {"get /Tractor Probe.count extra", "get: unexpected 'extra'"},
        {"frames many", "frames: the number of frames must be a whole number"},
        {"frames -1", "must be a whole number, 0 or more"},
        {"seconds inf", "must be a number"},
        {"seconds 1e300", "from 0 to 1e9"},
        {"axis Horizontal", "axis: needs a value"},
        {"key Space sideways", "expected down or up"},
        {"timescale -1", "0 or more"},
        {"timescale 1e39", "too large for a float"},
        {"axis Horizontal 1e39", "too large for a float"},
        {"pref set float k -1e39", "too large for a float"},
        {"dump /Tractor shallow", "expected 'deep' or nothing"},
        {"load Nowhere", "no scene 'Nowhere'"},
        {"load ../templates/x", "is not a scene name"},
        {"pref set bool k 1", "the type is int, float or string"},
        {"pref set int k 3.5", "not a whole number"},
        {"pref set int k 99999999999", "not a whole number in the integer range"},
        {"pref wipe", "expected get, set or dump"},
        {"dump \"/HUD", "no closing quote"},
    };
    std::string script;
    for (auto& c : cases) script += c.line + "\n";
    // A valid command at the end proves the driver still works after all the refusals.
    script += "call /Tractor Probe.Bump\n";
    auto lines = run(script);
    ASSERT_EQ(lines.size(), cases.size() + 1) << out.str();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(lines[i].contains("error")) << cases[i].line << " -> " << lines[i];
        EXPECT_NE(lines[i]["error"].get<std::string>().find(cases[i].fragment), std::string::npos)
            << cases[i].line << " -> " << lines[i];
        EXPECT_EQ(lines[i]["line"], i + 1);
    }
    EXPECT_EQ(lines.back()["ok"], "call");
    EXPECT_EQ(tractor->count, 1);   // the refused set left the field alone
    // The set to "/Nowhere" and the Aim at @/Nowhere were both refused, so the reference is still
    // empty.
    EXPECT_TRUE(tractor->target.get() == nullptr);
    EXPECT_EQ(driver.errorCount(), static_cast<int>(cases.size()));
    // Errors and failure are kept apart: none of these lines is an expect, so the run has not
    // failed despite its errors.
    EXPECT_FALSE(driver.failed());
    // The refused pref set lines all use the key k, so a value stored by any of them would show up
    // here.
    EXPECT_FALSE(engine.settings().hasKey("k"));
}

// A script file is read whole: a line that cannot be read is reported with its number
// before the first frame, and the readable lines still run.
TEST_F(DriverFixture, AWholeScriptReportsBadLinesBeforeAnyFrame) {
    std::istringstream in(
        "frames 2\n"
        "call /Tractor Probe.Add 1\n"
        "frames two\n"
        "expect /Tractor Probe\n"
        "call /Barn Probe.Bump\n");
    driver.runWhole(in);
    auto lines = parseLines(out.str());
    ASSERT_EQ(lines.size(), 5u) << out.str();
    EXPECT_EQ(lines[0]["line"], 3);
    EXPECT_NE(lines[0]["error"].get<std::string>().find("frames: the number of frames"), std::string::npos);
    EXPECT_EQ(lines[1]["line"], 4);
    EXPECT_EQ(lines[2]["ok"], "frames");
    EXPECT_EQ(lines[3]["ok"], "call");
    EXPECT_EQ(lines[4]["line"], 5);   // a missing object is only known when the line runs
    EXPECT_NE(lines[4]["error"].get<std::string>().find("no object at '/Barn'"), std::string::npos);
    EXPECT_EQ(tractor->count, 1);
    EXPECT_TRUE(driver.failed());   // the unreadable expect
}

// The README's command table and --help-script, printed from the driver's own table,
// name the same commands with the same words.
TEST(DriverGrammar, TheReadmeTableMatchesHelpScript) {
    auto parsed = app::parseOptions({"--help-script"});
    ASSERT_TRUE(parsed.ok());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(app::runProgram(parsed.options, in, out, err), 0);
    std::set<std::string> printed;
    std::istringstream help(out.str());
    // A help entry is indented by two spaces and its usage ends at the next double space. For "
    // frames N  text" that double space is at index 10, so 10 - 2 = 8 characters are taken, giving
    // "frames N". A usage therefore cannot contain two spaces in a row.
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  ", 0) == 0) printed.insert(line.substr(2, line.find("  ", 2) - 2));

    std::ifstream readme(FURROW_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme) << "no README.md";
    std::set<std::string> documented;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        // Any second-level heading opens or closes the section. A "### " heading does not match
        // this prefix, so subsections stay inside it.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Driver scripts";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        // The first cell holds one or more `usage` spans; \| is a | inside the table.
        const std::string cell = line.substr(1, line.find(" | ") - 1);
        // Walks the backtick pairs of the cell, since several usages may share one table row.
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const std::size_t close = cell.find('`', open + 1);
            std::string usage = cell.substr(open + 1, close - open - 1);
            // Removes just the backslash, so down\|up becomes down|up, the form the help text
            // prints.
            for (std::size_t bar; (bar = usage.find("\\|")) != std::string::npos;) usage.erase(bar, 1);
            documented.insert(usage);
            open = close + 1;
        }
    }
    // Two empty sets would compare equal, so this keeps the test from passing when the help format
    // changes and nothing is picked up.
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(documented, printed);
}

TEST_F(DriverFixture, PrefsRoundTripWithTheirTypes) {
    auto lines = run(
        "pref set int money 250\n"
        "pref set float volume 0.75\n"
        "pref set string name \"Old Farm\"\n"
        "pref get money\n"
        "pref get volume\n"
        "pref get name\n"
        "pref get never\n"
        "pref dump\n");
    ASSERT_EQ(lines.size(), 8u) << out.str();
    EXPECT_EQ(lines[3], Json({{"pref", "money"}, {"type", "int"}, {"value", 250}}));
    EXPECT_EQ(lines[4]["type"], "float");
    EXPECT_NEAR(lines[4]["value"].get<double>(), 0.75, 1e-6);
    EXPECT_EQ(lines[5]["value"], "Old Farm");
    // A key that was not set reads as null and is not an error.
    EXPECT_EQ(lines[6]["value"], nullptr);
    EXPECT_EQ(lines[7]["prefs"]["money"], 250);
    EXPECT_EQ(lines[7]["prefs"]["name"], "Old Farm");
    // Reading through the settings store confirms that the driver wrote to the engine's own
    // settings under the same keys and types.
    EXPECT_EQ(engine.settings().getInt("money"), 250);
    EXPECT_EQ(engine.settings().getString("name"), "Old Farm");
}

// A write that did not reach the disk says so in its reply, and one that waited on
// another process's lock lands once the lock goes away.
TEST_F(DriverFixture, PrefSetSaysWhenTheWriteDidNotReachTheDisk) {
    one("pref set int money 1");
    const auto file = engine.settings().path();
    std::vector<Json> lines;
    {
        // A second store on the same file stands in for another process.
        SettingsStore other(file);
        other.transaction([&] {   // holds the write lock while the driver writes
            other.setInt("tool", 1);
            // The driver has to run inside the callback, because the lock is held only while the
            // transaction lasts.
            lines = run("pref set int money 2\npref get money\n");
        });
    }
    ASSERT_EQ(lines.size(), 2u) << out.str();
    ASSERT_TRUE(lines[0].contains("error")) << lines[0];
    EXPECT_NE(lines[0]["error"].get<std::string>().find("not saved yet"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1]["value"], 2);   // the session sees the value at once
    run("seconds 0.5\n");             // the lock is gone: the queued write lands
    // A new store reads the value from the file. Asking the engine's settings would prove nothing,
    // as they already returned 2 while the write was pending.
    EXPECT_EQ(SettingsStore(file).getInt("money"), 2);
}

// The data folder is placed beneath a regular file, so it cannot be created and the settings have
// nowhere to be written. The command must answer with an error, yet the value still has to be
// readable for the rest of the session.
TEST(DriverPrefs, AStoreKeptInMemoryRepliesThatNothingWasSaved) {
    log::setEchoToStderr(false);
    const auto dir = driverDir("furrow-app-driver-nodisk");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where the data folder should be";
    Engine engine{EngineOptions{.assetsDir = kAssets, .dataDir = dir / "blocker" / "furrow"}};
    std::ostringstream out;
    CommandDriver driver{engine, out};
    std::istringstream in("pref set float volume 0.5\n");
    driver.run(in);
    auto lines = parseLines(out.str());
    ASSERT_EQ(lines.size(), 1u) << out.str();
    ASSERT_TRUE(lines[0].contains("error")) << lines[0];
    EXPECT_NE(lines[0]["error"].get<std::string>().find("was not saved"), std::string::npos) << lines[0];
    EXPECT_FLOAT_EQ(engine.settings().getFloat("volume"), 0.5f);
    std::filesystem::remove_all(dir);
}

// Values read from a script that the run cannot hold are refused with an error line.
TEST_F(DriverFixture, DeepJsonIsRefusedBeforeItIsParsedOrPrinted) {
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    // Ten thousand nested arrays, sent once through expect and once through set, so both ways of
    // reading a value are covered.
    auto lines = run("expect /Tractor Probe.count " + deep + "\nset /Tractor Probe.count " + deep + "\n");
    // Failure messages are cut to 400 characters because a reply might otherwise carry the whole
    // nested text.
    ASSERT_EQ(lines.size(), 2u) << out.str().substr(0, 400);
    for (const Json& l : lines) {
        ASSERT_TRUE(l.contains("error")) << l.dump().substr(0, 400);
        EXPECT_NE(l["error"].get<std::string>().find("nested deeper than 256 levels"), std::string::npos) << l["error"];
    }
    EXPECT_TRUE(driver.failed());   // an expect that cannot be checked fails the run
    EXPECT_EQ(tractor->count, 0);
    // A value as deep as the cap is still a value.
    const std::string atCap = std::string(256, '[') + std::string(256, ']');
    // Exactly 256 levels are accepted: the value is compared with count and found unequal, giving
    // ok false where a refusal would have no ok at all. The limit is therefore inclusive.
    EXPECT_EQ(one("expect /Tractor Probe.count " + atCap)["ok"], false);
}

// One second at 1e-300 seconds per frame asks for about 1e300 frames, more than an integer type
// can hold. The driver has to refuse before converting that number, and no frame may run.
TEST(DriverFrames, SecondsOverATinyFrameTimeAreRefusedNotWrapped) {
    log::setEchoToStderr(false);
    Engine engine{EngineOptions{.assetsDir = kAssets, .dataDir = driverDir("furrow-app-driver-tiny"), .headlessFrameTime = 1e-300}};
    std::ostringstream out;
    CommandDriver driver{engine, out};
    std::istringstream in("seconds 1\n");
    driver.run(in);
    auto lines = parseLines(out.str());
    ASSERT_EQ(lines.size(), 1u) << out.str();
    ASSERT_TRUE(lines[0].contains("error")) << lines[0];
    EXPECT_NE(lines[0]["error"].get<std::string>().find("frames"), std::string::npos) << lines[0];
    EXPECT_EQ(engine.clock().frameCount, 0);
}

TEST_F(DriverFixture, InputCommandsFollowWentDownThisFrame) {
    one("tap Mount");
    // The press is already counted though no frames command was given, so tap runs a frame itself.
    EXPECT_EQ(tractor->mountDowns, 1);
    one("frames 1");   // the release is seen from the next frame on
    EXPECT_FALSE(engine.input().button("Mount"));
    one("press Mount");
    one("frames 3");
    // Three frames with the button held add one to the earlier tap, 1 + 1 = 2, not three.
    EXPECT_EQ(tractor->mountDowns, 2);   // held, but down only once
    EXPECT_TRUE(engine.input().button("Mount"));
    one("release Mount");
    one("frames 1");
    EXPECT_FALSE(engine.input().button("Mount"));

    one("axis Horizontal -0.5");
    // The axis can be read straight after the command, with no frame in between.
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), -0.5f);
    one("key Escape down");
    one("frames 1");
    EXPECT_TRUE(engine.input().keyDown("Escape"));
    one("pointer 120 40.5 down");
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 40.5f);
    EXPECT_TRUE(engine.input().pointerHeld());
}

TEST_F(DriverFixture, LoadTakesEffectAtTheEndOfTheNextFrame) {
    one("load Next");
    // The load is only queued at this point, so the old scene must still be there.
    EXPECT_TRUE(engine.scene().find("/Tractor"));
    auto lines = run("frames 1\n");
    // The scene change is announced on a line of its own before the frames reply, which is why
    // this uses run and not one.
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(lines[0], Json({{"scene", "Next"}, {"buildIndex", 1}}));
    EXPECT_EQ(lines[1]["ok"], "frames");
    // The objects built by SetUp are gone from the scene after the load, so button and tractor
    // must not be used from here on.
    EXPECT_FALSE(engine.scene().find("/Tractor"));
    EXPECT_TRUE(engine.scene().find("/Field"));
}

TEST_F(DriverFixture, QuitStopsTheScriptAndTheFrames) {
    auto lines = run("quit\ncall /Tractor Probe.Bump\n");
    ASSERT_EQ(lines.size(), 1u) << out.str();
    EXPECT_EQ(lines[0]["ok"], "quit");
    EXPECT_EQ(tractor->count, 0);
    EXPECT_TRUE(engine.quitRequested());
    // Once a quit has been requested, execute returns false even for a valid command, which tells
    // the caller to stop feeding lines.
    EXPECT_FALSE(driver.execute("frames 1"));
}

TEST_F(DriverFixture, LogAndScreenshotAnswerWithoutAWindow) {
    log::debug("Level Complete Called");
    // The words after the command are taken together as one text, without quotes.
    EXPECT_EQ(one("log Level Complete Called")["found"], true);
    EXPECT_EQ(one("log checking")["found"], false);
    Json s = one("screenshot shot.png");
    // With no window there is nothing to capture; the command still replies, with saved false, and
    // must not leave a file behind.
    EXPECT_EQ(s["saved"], false);
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

// ---- the whole program ----

namespace {
// One run of the whole program: extra arguments, the script on standard input, and the exit status
// expected.
struct ProgramCase {
    std::string name;
    std::vector<std::string> extraArgs;
    std::string script;   // fed through "--script -" unless extraArgs hold --script or --frames
    int status;
};

// Lets gtest print a case by its name instead of dumping its bytes. It sits in the same namespace
// as ProgramCase so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.name; }

struct ProgramRuns : ::testing::TestWithParam<ProgramCase> {};
}  // namespace

TEST_P(ProgramRuns, ExitStatusTellsTheOutcome) {
    const ProgramCase& c = GetParam();
    log::setEchoToStderr(false);
    std::vector<std::string> args = {"--headless", "--assets", kAssets, "--data-dir",
                                     driverDir("furrow-app-program").string()};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    // Only a case that chooses neither its own script nor a fixed number of frames reads standard
    // input; the two options are left as the case gave them.
    if (std::find(args.begin(), args.end(), "--script") == args.end() &&
        std::find(args.begin(), args.end(), "--frames") == args.end()) {
        args.push_back("--script");
        args.push_back("-");
    }
    auto parsed = app::parseOptions(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::istringstream in(c.script);
    std::ostringstream out, err;
    // Output and error text go to separate streams, so the check below can demand that standard
    // output holds nothing but JSON objects.
    EXPECT_EQ(app::runProgram(parsed.options, in, out, err), c.status) << out.str() << err.str();
    for (auto& line : parseLines(out.str())) EXPECT_TRUE(line.is_object());   // every line is JSON
}

// The expected statuses are 0 for a completed run, even one with command errors, 1 for a failed
// expectation or an unknown start scene, and 2 for a script file that cannot be opened. The case
// name becomes part of the test name, so it must be unique and limited to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ProgramRuns,
    ::testing::Values(ProgramCase{"Passes", {}, "frames 2\nexpect \"/HUD/Start Button\" Probe.label \"start\"\n", 0},
                      ProgramCase{"ExpectationFails", {}, "expect \"/HUD/Start Button\" Probe.count 5\nframes 1\n", 1},
                      ProgramCase{"ErrorsAloneDoNotFail", {}, "plough\nframes 1\n", 0},
                      ProgramCase{"StartsInANamedScene", {"--scene", "Next"}, "expect /Field Probe.count 4\n", 0},
                      ProgramCase{"FixedLength", {"--frames", "5"}, "", 0},
                      ProgramCase{"UnknownScene", {"--scene", "Nowhere"}, "", 1},
                      ProgramCase{"MissingScript", {"--script", "/nonexistent/script.txt"}, "", 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(DriverFixture, AScriptBuildsASmallSceneAndDrivesIt) {
    // This local hides the fixture's stream of the same name; below, out is the list of parsed
    // replies, with one entry per script line in order.
    auto out = run(
        "create /Farm\n"
        "active /Farm false\n"
        "create /Farm/Barn\n"
        "add /Farm/Barn Probe {\"label\": \"barn\", \"count\": 2}\n"
        "active /Farm true\n"
        "frames 2\n"
        "call /Farm/Barn Probe.Add 3\n"
        "get /Farm/Barn Probe.count\n"
        "get /Farm/Barn Probe.label\n"
        "add /Farm/Barn NoSuchClass\n"
        "add /Farm/Barn Probe {\"nofield\": 1}\n"
        "create /Nowhere/Child\n");
    ASSERT_EQ(out.size(), 12u);
    // The count starts at 2 from the JSON given to add, and Add 3 brings it to 5, so the initial
    // fields were applied before the call.
    EXPECT_EQ(out[7]["value"], 5);
    EXPECT_EQ(out[8]["value"], "barn");
    EXPECT_NE(out[9]["error"].get<std::string>().find("unknown component class 'NoSuchClass'"), std::string::npos);
    EXPECT_NE(out[10]["error"].get<std::string>().find("has no field 'nofield'"), std::string::npos);
    // The parent /Nowhere does not exist, and create reports that as an error.
    EXPECT_TRUE(out[11].contains("error"));
    auto* barn = engine.scene().find("/Farm/Barn");
    ASSERT_NE(barn, nullptr);
    // The add with the unknown field names a valid class, so a component could have been attached
    // before the field was rejected. Finding a single Probe shows that it was not kept.
    EXPECT_EQ(barn->getComponents<Probe>().size(), 1u);  // the refused adds left nothing behind
}
