/*
 * Checks which links AppControl accepts, its simple flags, its asset paths and the start of the
 * external opener. The first two tests run headless, where accepted links are recorded and can be
 * compared as a list. The last one turns headless off and puts a script named xdg-open at the
 * front of PATH, which writes down what it was given for the test to read. Environment variables
 * are put back after use, because tests in one process share them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/system/AppControl.h"

namespace furrow {
namespace {

TEST(AppControl, OpensOnlyHttpAndHttpsLinksAndRecordsThemHeadless) {
    log::setEchoToStderr(false);
    log::clearCapture();
    AppControl app(AppControlConfig{true, "/opt/furrow/assets"});
    struct Case {
        const char* url;
        bool accepted;
    };
    // The accepted links show that the scheme may be in capitals and that a user, port and query
    // are allowed. The refused ones have another scheme or none, an empty host, or a space or
    // newline.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com/store?id=1", true},
        {"https://user@example.com:8443/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"https://", false},
        {"https:///path-only", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/;rm -rf ~", false},  // the space makes it refused; no shell would see it anyway
        {"", false},
    };
    // Collects the accepted links in call order, so the final comparison shows that refused links
    // left no entry and accepted ones were kept unchanged.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // Cleared for each link, so a warning from an earlier refusal cannot satisfy this one's
        // check.
        log::clearCapture();
        EXPECT_EQ(app.openUrl(c.url), c.accepted) << c.url;
        if (c.accepted) expected.emplace_back(c.url);
        else EXPECT_TRUE(log::contains(log::Level::Warning, "refused to open link")) << c.url;
    }
    EXPECT_EQ(app.openedUrls(), expected);
}

TEST(AppControl, FlagsPathsAndPlatform) {
    AppControl app(AppControlConfig{true, "/opt/furrow/assets"});
    EXPECT_FALSE(app.quitRequested());
    app.requestQuit();
    EXPECT_TRUE(app.quitRequested());
    app.setKeepScreenAwake(true);
    EXPECT_TRUE(app.keepScreenAwake());
    EXPECT_EQ(app.streamingAssetsPath(), std::filesystem::path("/opt/furrow/assets/StreamingAssets"));
    // A path set this way is used as given, while the folder from the config gets StreamingAssets
    // appended.
    app.setStreamingAssetsPath("/tmp/streamed");
    EXPECT_EQ(app.streamingAssetsPath(), std::filesystem::path("/tmp/streamed"));
    EXPECT_STREQ(AppControl::platformName(), "Linux");

    const char* before = std::getenv("FURROW_ASSETS");
    std::string saved = before ? before : "";
    ::setenv("FURROW_ASSETS", "/srv/assets", 1);
    // A default-built AppControl takes its assets folder from the environment, so it must be
    // constructed after the variable is set.
    EXPECT_EQ(AppControl().streamingAssetsPath(), std::filesystem::path("/srv/assets/StreamingAssets"));
    if (before) ::setenv("FURROW_ASSETS", saved.c_str(), 1);
    else ::unsetenv("FURROW_ASSETS");
}

// With a window, the link reaches the opener as one argument, untouched by any shell.
TEST(AppControl, WindowedLinkGoesToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("furrow-system-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes the argument count and the first argument to a temporary name, then
        // renames it. The wait below looks only for the final name, so it cannot read a
        // half-written file.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "args").string() << ".tmp\"\n"
               << "mv \"" << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string() << "\"\n";
    }
    // Without the execute bit the script could not be started as a program.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);

    // The link is full of shell syntax but has no space, so it still passes the link check. A
    // shell would run the touch command and create the file that is looked for at the end.
    const std::string link = "https://example.com/$(touch${IFS}" + (dir / "pwned").string() + ")&x=`id`";
    AppControl app(AppControlConfig{false, dir});
    EXPECT_TRUE(app.openUrl(link));
    ::setenv("PATH", path.c_str(), 1);

    // The script runs in a process of its own, so its result is polled for up to 500 x 10 ms = 5
    // s. If it never appears, the text read is empty and the comparison fails.
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "1|" + link);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace furrow
