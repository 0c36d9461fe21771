#include <gtest/gtest.h>

#include <sstream>

#include "app/Validate.h"
#include "platform/log/Log.h"

using namespace furrow;
using furrow::app::runValidate;
using furrow::app::validateAssets;

namespace {
const std::string kData = FURROW_SOURCE_DIR "/tests/app/data/";

struct Expected {
    std::string file, objectPath, field, fragment;
};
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
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& got : report.errors)
            found |= got.file == e.file && got.objectPath.find(e.objectPath) != std::string::npos &&
                     got.field.find(e.field) != std::string::npos && got.text().find(e.fragment) != std::string::npos;
        EXPECT_TRUE(found) << "no error for " << e.file << " " << e.objectPath << " " << e.field << " " << e.fragment;
    }
    EXPECT_EQ(report.errors.size(), expected.size());
    if (report.errors.size() != expected.size())
        for (const auto& got : report.errors) ADD_FAILURE() << got.text();
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("scenes/Missing.json"), std::string::npos);

    std::ostringstream out;
    EXPECT_EQ(runValidate(kData + "bad", out), 1);
    EXPECT_NE(out.str().find("scenes/Strange.json: object /Yard/Wrong: field "), std::string::npos) << out.str();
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
    EXPECT_FALSE(validateAssets(kData + "no-such-folder").ok());
    // A folder without scenes/build.json.
    auto report = validateAssets(kData + "bad/templates");
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.errors.front().file, "scenes/build.json");
}
