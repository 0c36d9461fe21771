#include "app/Program.h"

#include <fstream>
#include <memory>

#include "app/BuildList.h"
#include "app/CommandDriver.h"
#include "app/Validate.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::app {
namespace {

// A free run without script or length stops after this much headless real time.
constexpr double kFreeRunSeconds = 600.0;

int runGame(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    std::istream* script = nullptr;
    std::ifstream file;
    if (options.script) {
        if (*options.script == "-") {
            script = &in;
        } else {
            file.open(*options.script, std::ios::binary);
            if (!file) {
                err << "furrow: cannot open the script '" << *options.script << "'\n";
                return 2;
            }
            script = &file;
        }
    }
    if (!options.headless) err << "furrow: the window is not available in this build; running headless\n";

    Engine engine(EngineOptions{.assetsDir = options.assetsDir,
                                .dataDir = options.dataDir,
                                .headless = true,
                                .headlessFrameTime = options.frameTime});
    std::string buildError;
    auto buildList = readBuildList(buildListPath(engine.options().assetsDir), buildError);
    if (buildList) {
        engine.setBuildList(*buildList);
    } else if (options.scene.empty()) {
        err << "furrow: " << buildError << "\n";
        return 1;
    } else {
        err << "furrow: warning: " << buildError << "; scenes have no build index\n";
    }
    std::string start = options.scene;
    if (start.empty()) {
        if (buildList->empty()) {
            err << "furrow: the build list is empty: there is no startup scene\n";
            return 1;
        }
        start = buildList->front();
    }
    if (start.find('/') != std::string::npos || start.find('\\') != std::string::npos || start == "..") {
        err << "furrow: '" << start << "' is not a scene name\n";
        return 2;
    }
    if (!engine.loadSceneNow(start)) {
        err << "furrow: cannot load the scene '" << start << "' from " << engine.scenePath(start).string() << "\n";
        return 1;
    }

    CommandDriver driver(engine, out);
    driver.reportSceneChange();
    if (script) driver.run(*script);
    if (!driver.stopped()) {
        if (options.frames) {
            driver.advanceFrames(*options.frames);
        } else if (options.seconds) {
            driver.advanceFrames(std::llround(*options.seconds / options.frameTime));
        } else if (!script) {
            while (!driver.stopped() && engine.clock().unscaledTime < kFreeRunSeconds) driver.advanceFrames(1);
        }
    }
    return driver.failed() ? 1 : 0;
}

}  // namespace

int runProgram(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    switch (options.command) {
        case Command::Help:
            out << usageText();
            return 0;
        case Command::Version:
            out << "furrow " << FURROW_VERSION << "\n";
            return 0;
        case Command::Types:
            out << TypeRegistry::get().describeAll().dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return 0;
        case Command::Validate: {
            std::filesystem::path assets = options.assetsDir;
            if (assets.empty()) {
                // The same default as the engine's.
                Engine probe;
                assets = probe.options().assetsDir;
            }
            return runValidate(assets, out);
        }
        case Command::Run:
            return runGame(options, in, out, err);
    }
    return 2;
}

}  // namespace furrow::app
