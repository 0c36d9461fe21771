#pragma once
// Checks the level data: every scene file directly under assets/scenes and every
// template below assets/templates is loaded as the game would load it, and every
// error is kept (not only the first per file).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/SceneFile.h"

namespace furrow::app {

struct ValidationReport {
    std::vector<LoadError> errors;       // file labels are relative to the assets folder
    std::vector<std::string> warnings;   // listed scenes without a file
    int scenes = 0;
    int templates = 0;
    bool ok() const { return errors.empty(); }
};

// Runs inside a temporary engine of its own (template references need one); the
// settings database is never opened.
ValidationReport validateAssets(const std::filesystem::path& assetsDir);
// Prints every error as "file: object PATH: field NAME: message", the warnings and a
// summary line ending in "ok" or "has errors (N)". Returns the exit status: 1 when
// any error, else 0.
int runValidate(const std::filesystem::path& assetsDir, std::ostream& out);

}  // namespace furrow::app
