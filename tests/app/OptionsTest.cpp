/*
 * Runs command lines through parseOptions and checks what comes back. A table of cases feeds one
 * parameterised test: a good line must parse to the right command, a bad one must fail with a
 * message that holds a given fragment. The table says little about values, so a separate plain
 * test checks that each value of a long line reaches its own field. Each call starts from a fresh
 * argument list, so the cases share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using namespace furrow::app;

namespace {

// One command line and its outcome. The command counts only for good lines; it defaults to Run, so
// just the cases that pick another command have to name it.
struct OptionsCase {
    std::vector<std::string> args;
    std::string errorFragment;   // empty: the line is good
    Command command = Command::Run;
};

// GoogleTest finds this by argument-dependent lookup and prints the arguments for a failing case
// instead of raw bytes. It must stay in the same namespace as OptionsCase to be found.
std::ostream& operator<<(std::ostream& out, const OptionsCase& c) {
    for (auto& a : c.args) out << a << ' ';
    return out;
}

struct OptionsTable : ::testing::TestWithParam<OptionsCase> {};

}  // namespace

TEST_P(OptionsTable, ParsesOrNamesTheFault) {
    const OptionsCase& c = GetParam();
    ParseResult r = parseOptions(c.args);
    if (c.errorFragment.empty()) {
        EXPECT_TRUE(r.ok()) << r.error;
        // The command is compared only on success; after a fault the options are not looked at.
        EXPECT_EQ(r.options.command, c.command);
    } else {
        EXPECT_FALSE(r.ok());
        // A substring search, so a case may quote just the telling part of a message. Rewording a
        // message in the parser breaks the cases that quote it.
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
}

// Several rows sit at the edge of a limit. With --seconds 1e9, a frame time of 1e-7 asks for 1e16
// frames and is refused, while 1e-6 asks for 1e15 and passes. Levels run from 0 to 29, so 29
// parses and 30 does not. Both spellings, "--name value" and "--name=value", appear, and
// "--scene=" counts as a missing value.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTable,
    ::testing::Values(
        OptionsCase{{}, ""},
        OptionsCase{{"--headless", "--frames", "120", "--scene", "GamePlay"}, ""},
        OptionsCase{{"--seconds=2.5", "--frame-time", "0.02", "--script", "-"}, ""},
        OptionsCase{{"--data-dir", "/tmp/x", "--assets=/tmp/a"}, ""},
        OptionsCase{{"--frames", "10", "--help"}, "", Command::Help},
        OptionsCase{{"--version"}, "", Command::Version},
        OptionsCase{{"--help-script"}, "", Command::HelpScript},
        OptionsCase{{"validate"}, "", Command::Validate},
        OptionsCase{{"validate", "--assets", "somewhere"}, "", Command::Validate},
        OptionsCase{{"types"}, "", Command::Types},
        OptionsCase{{"--bogus"}, "unknown option '--bogus'"},
        OptionsCase{{"stray"}, "unexpected argument 'stray'"},
        OptionsCase{{"--frames"}, "--frames needs a value"},
        OptionsCase{{"--frames", "-3"}, "--frames takes a whole number"},
        OptionsCase{{"--frames", "12x"}, "--frames takes a whole number"},
        OptionsCase{{"--frames", "99999999999"}, "--frames takes a whole number"},
        OptionsCase{{"--seconds", "nan"}, "--seconds takes a number"},
        OptionsCase{{"--seconds", "1e300"}, "--seconds takes a number"},
        OptionsCase{{"--frame-time", "0"}, "--frame-time takes seconds per frame"},
        OptionsCase{{"--frame-time", "1e-300", "--seconds", "1"}, "more frames than a run can count"},
        OptionsCase{{"--seconds", "1e9", "--frame-time", "1e-7"}, "more frames than a run can count"},
        OptionsCase{{"--seconds", "1e9", "--frame-time", "1e-6"}, ""},
        OptionsCase{{"--scene="}, "--scene needs a value"},
        OptionsCase{{"--headless=yes"}, "--headless takes no value"},
        OptionsCase{{"--frames", "1", "--seconds", "1"}, "cannot be used together"},
        OptionsCase{{"validate", "--frames", "3"}, "validate: unknown option '--frames'"},
        OptionsCase{{"types", "--assets", "x"}, "types: unknown option '--assets'"},
        OptionsCase{{"--headless", "--autopilot", "--level", "29", "--record", "run.tape"}, ""},
        OptionsCase{{"--autopilot", "--campaign", "--frame-time=0.02"}, ""},
        OptionsCase{{"--autopilot", "--level", "4", "--idle"}, ""},
        OptionsCase{{"--headless", "--replay", "run.tape"}, ""},
        OptionsCase{{"--record", "run.tape", "--scene", "GamePlay"}, ""},
        OptionsCase{{"--autopilot"}, "--autopilot needs one of --level N, --campaign and --free N"},
        OptionsCase{{"--autopilot", "--level", "3", "--free", "1"}, "--autopilot needs one of --level N, --campaign and --free N"},
        OptionsCase{{"--autopilot", "--free", "0"}, "--free takes a field number from 1 to 99, not '0'"},
        OptionsCase{{"--autopilot", "--level", "3", "--free-stages", "2"}, "--free-stages goes with --free N"},
        OptionsCase{{"--autopilot", "--level", "3", "--campaign"}, "--autopilot needs one of"},
        OptionsCase{{"--autopilot", "--level", "30"}, "--level takes a level number from 0 to 29"},
        OptionsCase{{"--level", "3"}, "go with --autopilot"},
        OptionsCase{{"--autopilot", "--campaign", "--idle"}, "--idle goes with --level N"},
        OptionsCase{{"--autopilot", "--campaign", "--careful"}, ""},
        OptionsCase{{"--careful", "--scene", "GamePlay"}, "go with --autopilot"},
        OptionsCase{{"--autopilot", "--level", "3", "--script", "x"}, "--autopilot chooses its own scenes"},
        OptionsCase{{"--replay", "a", "--record", "b"}, "--replay runs a recording on its own"},
        OptionsCase{{"--graphics", "low", "--stats"}, ""},
        OptionsCase{{"--graphics=ultra"}, "--graphics takes low, medium or high, not 'ultra'"}));

TEST(Options, ValuesLandInTheirFields) {
    ParseResult r = parseOptions({"--headless", "--seconds", "1.5", "--frame-time", "0.05", "--scene", "Mood_Selection",
                                  "--script", "run.txt", "--data-dir", "d", "--assets", "a"});
    // This has to be an ASSERT: the lines below dereference optional values, which would be
    // undefined if the parse had failed before setting them.
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    // Frames stay unset because the line gives seconds; the two options exclude each other.
    EXPECT_FALSE(o.frames);
    EXPECT_DOUBLE_EQ(*o.seconds, 1.5);
    EXPECT_DOUBLE_EQ(o.frameTime, 0.05);
    EXPECT_EQ(o.scene, "Mood_Selection");
    EXPECT_EQ(*o.script, "run.txt");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_FALSE(o.graphics) << "no --graphics: the stored key or the renderer decides";
    // A second parse, since the first line leaves the preset out on purpose to show that it stays
    // empty.
    EXPECT_EQ(parseOptions({"--graphics", "high"}).options.graphics, furrow::window::GraphicsPreset::High);
}
