/*
 * Runs the asset validator over whole folders and compares its report with what each folder should
 * give. Two prepared folders, one bad and one good, cover the usual faults and the clean case; a
 * third is written on the spot for sizes too large to keep as files. The tests look at the
 * structured report from validateAssets, and the first two also check the exit code and text that
 * runValidate makes of the same folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Validate.h"
#include "platform/log/Log.h"

using namespace furrow;
using furrow::app::runValidate;
using furrow::app::validateAssets;

namespace {
// The macro must expand to a string literal, as it is joined to the next one at compile time. The
// final slash matters, because the tests append folder names directly.
const std::string kData = FURROW_SOURCE_DIR "/tests/app/data/";

// What to look for in one reported error. An objectPath, field or fragment left empty matches any
// error, since searching for an empty string succeeds at position 0.
struct Expected {
    std::string file, objectPath, field, fragment;
};

// Every expected error is reported (file exact, the rest as fragments), and nothing else.
void expectExactly(const furrow::app::ValidationReport& report, const std::vector<Expected>& expected) {
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& got : report.errors)
            found |= got.file == e.file && got.objectPath.find(e.objectPath) != std::string::npos &&
                     got.field.find(e.field) != std::string::npos && got.text().find(e.fragment) != std::string::npos;
        EXPECT_TRUE(found) << "no error for " << e.file << " " << e.objectPath << " " << e.field << " " << e.fragment;
    }
    // The loop above only proves that the expected errors are there; the count is what catches an
    // extra one.
    EXPECT_EQ(report.errors.size(), expected.size());
    // On a mismatch every reported error is printed, so the surplus or missing one can be picked
    // out from the test output.
    if (report.errors.size() != expected.size())
        for (const auto& got : report.errors) ADD_FAILURE() << got.text();
}
}  // namespace

TEST(Validate, ReportsEveryFaultWithFileObjectAndField) {
    log::setEchoToStderr(false);
    auto report = validateAssets(kData + "bad");
    const std::vector<Expected> expected = {
        {"scenes/Broken.json", "", "", "malformed JSON"},
        {"scenes/Strange.json", "/Yard/Ghost", "", "NoSuchClass"},
        {"scenes/Strange.json", "/Yard/Typo", "cuont", ""},
        {"scenes/Strange.json", "/Yard/Wrong", "count", "expected a number"},
        {"scenes/Strange.json", "/Yard/Dangling", "target", "/Yard/Nowhere"},
        {"templates/loop.json", "", "template", "includes itself"},
    };
    expectExactly(report, expected);
    // Stops here on a wrong count, because the next line reads element 0.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("scenes/Missing.json"), std::string::npos);

    std::ostringstream out;
    EXPECT_EQ(runValidate(kData + "bad", out), 1);
    EXPECT_NE(out.str().find("scenes/Strange.json: object /Yard/Wrong: field "), std::string::npos) << out.str();
    // The total in the printed summary is the number of entries in the expected list above; a new
    // fault in the bad folder changes both.
    EXPECT_NE(out.str().find("has errors (6)"), std::string::npos) << out.str();
}

TEST(Validate, AGoodFolderPassesAndListedScenesWithoutAFileOnlyWarn) {
    log::setEchoToStderr(false);
    auto report = validateAssets(kData + "good");
    for (const auto& e : report.errors) ADD_FAILURE() << e.text();
    EXPECT_EQ(report.scenes, 1);
    EXPECT_EQ(report.templates, 1);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("Later"), std::string::npos);
    std::ostringstream out;
    EXPECT_EQ(runValidate(kData + "good", out), 0);
    EXPECT_NE(out.str().find(": ok"), std::string::npos) << out.str();
}

TEST(Validate, AMissingFolderOrBuildListIsAnError) {
    log::setEchoToStderr(false);
    // The folder itself is absent here, so there is nothing to read at all; the case below has a
    // folder but no build list.
    EXPECT_FALSE(validateAssets(kData + "no-such-folder").ok());
    // A folder without scenes/build.json.
    auto report = validateAssets(kData + "bad/templates");
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.errors.front().file, "scenes/build.json");
}

// Files a level designer (or a damaged disk) can produce: each is a file error naming the
// object and the field, never a crash, a wrapped value or gigabytes of copies.
TEST(Validate, BoundsOnDepthCopiesCountsAndEnumsAreFileErrors) {
    log::setEchoToStderr(false);
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("furrow-validate-bounds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // validator reads it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / name) << text; };
    // Nests objects one inside the other: chain(2) gives L0 whose children hold L1, whose children
    // are empty. Each level adds two brackets of depth, one object and one array.
    auto chain = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + close + "]}";
    };
    // The build list names no scene, yet faults are expected from the files below, so scene files
    // are checked whether listed or not.
    write("build.json", R"({"scenes": []})");
    write("Deep.json", chain(10000));
    // 70 levels make 142 nested brackets, below the JSON limit of 256, so this file reaches the
    // limit of 64 objects instead. Deep.json, with 10000 levels, already stops in the JSON reader.
    write("Nest.json", chain(70));
    write("Fine.json", chain(60));
    // A alone makes 1000 copies, which is allowed. With B it is 1000 x 1000 = 1000000, over the
    // limit of 100000, so the error names /A/B and not C.
    write("Cubes.json", R"({"objects": [{"name": "A", "repeat": {"count": 1000}, "children": [
        {"name": "B", "repeat": {"count": 1000}, "children": [{"name": "C", "repeat": {"count": 1000}}]}]}]})");
    // 4294967297 is 2^32 + 1 and would become a harmless-looking 1 if cut to 32 bits. The message
    // must therefore quote the full number.
    write("Wrap.json", R"({"objects": [{"name": "Row", "repeat": {"count": 4294967297}},
        {"name": "Grid", "repeat": {"count": [2, 4294967297, 1]}}]})");
    write("Crop.json", R"({"objects": [{"name": "Field", "components": [
        {"type": "Field_Manager", "fields": {"cropStatus": 42, "farmType": -1}}]}]})");

    auto report = validateAssets(dir);
    // Fine.json, at 60 levels, has no entry, so an error from it would make the count wrong and
    // fail the test.
    const std::vector<Expected> expected = {
        {"scenes/Deep.json", "", "", "nested deeper than 256 levels at line 1"},
        {"scenes/Nest.json", "/L0/L1/L2", "children", "objects nest deeper than 64 levels"},
        {"scenes/Cubes.json", "/A/B", "repeat", "more than 100000 copies in all"},
        {"scenes/Wrap.json", "/Row", "repeat", "a count is 1 to 100000, not 4294967297"},
        {"scenes/Wrap.json", "/Grid", "repeat", "a count is 1 to 100000, not 4294967297"},
        {"scenes/Crop.json", "/Field", "Field_Manager.cropStatus", "42 is not a value of CropStatus"},
        {"scenes/Crop.json", "/Field", "Field_Manager.farmType", "-1 is not a value of FarmType"},
    };
    expectExactly(report, expected);
    fs::remove_all(dir);
}
