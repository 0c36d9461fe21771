#pragma once
// The engine of one test on a folder of its own, with the log captured and muted.
// TestMain gives each test process its own temporary folder and removes it when the
// process ends, so the folders made below it need no cleaning.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace furrow::testing {

// A new empty folder below the process's temporary folder.
inline std::filesystem::path freshFolder(const std::string& stem) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make the folder " + tmpl);
    return tmpl;
}

// A base beside ::testing::Test: dir_ is the test's folder, and the engine keeps its
// settings in dir_/data (whatever dataDir the options give).
class EngineFolder {
protected:
    EngineFolder(const std::string& stem, EngineOptions options)
        : dir_(freshFolder(stem)), engine(inFolder(std::move(options), dir_)) {
        log::setEchoToStderr(false);
        log::clearCapture();
    }

    std::filesystem::path dir_;
    Engine engine;

private:
    static EngineOptions inFolder(EngineOptions options, const std::filesystem::path& dir) {
        options.dataDir = dir / "data";
        return options;
    }
};

}  // namespace furrow::testing
