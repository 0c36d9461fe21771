// Where an installed program finds its assets, and where screenshots go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/paths/InstallPaths.h"

namespace furrow {
namespace {
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // Passing std::nullopt removes the variable for the test, which is not the same as setting it
    // to an empty string.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string first, because the pointer from getenv may stop
        // being valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Stays empty when the variable was not set before, which tells the destructor to unset it.
    std::optional<std::string> old_;
};

// Empties the folder on each call, so files left by an earlier run cannot change a result.
fs::path scratch(const char* name) {
    fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(InstallPaths, AnInstalledTreeIsFoundBesideTheProgramOnlyWhenItHoldsTheBuildList) {
    fs::path prefix = scratch("furrow-prefix");
    fs::create_directories(prefix / "bin");
    EXPECT_TRUE(installedAssetsFor(prefix / "bin").empty()) << "no share/furrow";
    fs::create_directories(prefix / "share" / "furrow" / "scenes");
    EXPECT_TRUE(installedAssetsFor(prefix / "bin").empty()) << "a folder without the build list is not the game's";
    std::ofstream(prefix / "share" / "furrow" / "scenes" / "build.json") << R"({"scenes": []})";
    EXPECT_EQ(installedAssetsFor(prefix / "bin"), prefix / "share" / "furrow");
    EXPECT_TRUE(installedAssetsFor({}).empty());
}

TEST(InstallPaths, TheEnvironmentWinsOverEveryOtherAssetsFolder) {
    EnvVar assets("FURROW_ASSETS", "/somewhere/assets");
    EXPECT_EQ(defaultAssetsRoot(), fs::path("/somewhere/assets"));
}

TEST(InstallPaths, PicturesFolderFollowsTheUserDirsRules) {
    fs::path home = scratch("furrow-home");
    EnvVar h("HOME", home.string());
    EnvVar config("XDG_CONFIG_HOME", std::nullopt);
    EnvVar pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(picturesDir(), home / "Pictures") << "no user-dirs file";

    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(picturesDir(), home / "Bilder");

    // Opening the file again truncates it, so the Bilder entry is gone. The temporary stream
    // closes at the end of the statement, before picturesDir() reads the file.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"relative/not/allowed\"\n";
    EXPECT_EQ(picturesDir(), home / "Pictures") << "a relative entry is ignored";

    // Destroyed before `pictures`, so it first puts back the unset state and `pictures` then
    // restores the value from before the test.
    EnvVar set("XDG_PICTURES_DIR", "/media/shots");
    EXPECT_EQ(picturesDir(), fs::path("/media/shots"));
}

}  // namespace
}  // namespace furrow
