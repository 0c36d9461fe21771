#pragma once
// Where the program finds its assets and where it puts what the player keeps.
//
// The assets folder is, in this order: $FURROW_ASSETS; the installed tree beside the
// executable (<prefix>/bin/furrow reads <prefix>/share/furrow, recognised by its
// scenes/build.json), so an installed or unpacked copy runs from wherever it lies; the
// source tree's assets folder, for runs from a build folder.
#include <filesystem>

namespace furrow {

// The folder of the running executable; empty when the system does not say.
std::filesystem::path executableDir();
std::filesystem::path defaultAssetsRoot();
// The installed assets folder for an executable in exeDir, when it exists there.
std::filesystem::path installedAssetsFor(const std::filesystem::path& exeDir);
// The user's pictures folder by the XDG user-dirs rules: $XDG_PICTURES_DIR, else the
// XDG_PICTURES_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset),
// else ~/Pictures. Not created here.
std::filesystem::path picturesDir();

}  // namespace furrow
