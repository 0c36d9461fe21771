/*
 * Finds the program's assets and the user's pictures folder by trying one source after another and
 * taking the first that answers. Inside the search an empty path means "not found" and moves it on
 * to the next source. Only the installed assets folder is checked on disk; the other answers are
 * returned as they are.
 */
#include "platform/paths/InstallPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace furrow {
namespace fs = std::filesystem;

namespace {

fs::path homeDir() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    // With neither HOME nor a user record to go by, the working directory stands in.
    return fs::path(home && *home ? home : ".");
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Bilder". Only $HOME is expanded,
// as the file's own rules allow nothing else.
fs::path picturesFromUserDirs(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // relative_path() drops the slash left by substr(5): joining "/Bilder" as it is would
        // replace the home folder, not extend it.
        if (value.rfind("$HOME", 0) == 0) return homeDir() / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path installedAssetsFor(const fs::path& exeDir) {
    if (exeDir.empty()) return {};
    // "/usr/bin" leads to "/usr/share/furrow", which counts only if it holds scenes/build.json.
    fs::path candidate = exeDir.parent_path() / "share" / "furrow";
    std::error_code ec;
    return fs::is_regular_file(candidate / "scenes" / "build.json", ec) ? candidate : fs::path();
}

fs::path defaultAssetsRoot() {
    if (const char* env = std::getenv("FURROW_ASSETS"); env && *env) return env;
    if (fs::path installed = installedAssetsFor(executableDir()); !installed.empty()) return installed;
    return fs::path(FURROW_SOURCE_DIR) / "assets";
}

fs::path picturesDir() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') return env;
    fs::path config;
    // A relative value is ignored, and testing the first character rules out an empty one as well.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = homeDir() / ".config";
    if (fs::path p = picturesFromUserDirs(config / "user-dirs.dirs"); !p.empty()) return p;
    return homeDir() / "Pictures";
}

}  // namespace furrow
