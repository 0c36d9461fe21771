/*
 * Turns a parsed command line into one action and an exit status. The text commands print and
 * return, validation goes to its own checker, and a run goes either to the autopilot or to an
 * ordinary game run. The game run builds an engine and perhaps a window, loads the start scene,
 * then lets a CommandDriver play the script and the frames after it; the screenshot, statistics
 * and recording follow. The engine is declared before the window, recorder and driver that are
 * handed it, so it is destroyed after them.
 */
#include "app/Program.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/BuildList.h"
#include "app/CommandDriver.h"
#include "app/CommandTable.h"
#include "app/Validate.h"
#include "app/autopilot/InputTape.h"
#include "app/autopilot/Runs.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/InputBindings.h"
#include "platform/window/WindowHost.h"

namespace furrow::app {
namespace {

// A free run without script or length stops after this much headless real time.
constexpr double kFreeRunSeconds = 600.0;

// Starts from the stored settings and overrides only what the command line set: with a stored
// width of 1280 and just a height of 900 given, the window asks for 1280 by 900. A null result is
// not fatal; the caller carries on without a window.
std::unique_ptr<window::WindowHost> openWindow(Engine& engine, const Options& options, std::ostream& err) {
    window::WindowOptions wo = window::WindowOptions::fromSettings(engine.settings());
    if (options.width) wo.width = *options.width;
    if (options.height) wo.height = *options.height;
    if (options.fullscreen) wo.fullscreen = *options.fullscreen;
    if (options.vsync) wo.vsync = *options.vsync;
    if (options.maxFps) wo.maxFps = *options.maxFps;
    wo.hidden = options.hidden;
    wo.graphicsPreset = options.graphics;
    wo.measurePasses = options.stats;
    // frameTime holds 1/60 even when nobody asked for it, so the flag, not the value, decides
    // whether the window steps by a fixed time.
    if (options.frameTimeGiven) wo.fixedStep = options.frameTime;
    std::string why;
    auto host = window::WindowHost::open(engine, wo, why);
    if (!host) {
        err << "furrow: no window (" << why << "); running headless\n";
        return nullptr;
    }
    AudioSystem::get().openDevice();
    return host;
}

int runGame(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    // Checked before the engine exists, so a recording that cannot be written is refused at once
    // and not after the whole run has been played.
    if (!recordingWritable(options, err)) return 2;
    std::istream* script = nullptr;
    std::ifstream file;
    if (options.script) {
        if (*options.script == "-") {
            script = &in;
        } else {
            // Opening a folder as a stream succeeds on some platforms, hence the separate test.
            // With the error code a missing path does not throw here; it falls through to the
            // failed open below.
            std::error_code ec;
            if (std::filesystem::is_directory(*options.script, ec)) {
                err << "furrow: the script '" << *options.script << "' is a folder, not a file\n";
                return 2;
            }
            file.open(*options.script, std::ios::binary);
            if (!file) {
                err << "furrow: cannot open the script '" << *options.script << "'\n";
                return 2;
            }
            script = &file;
        }
    }
    Engine engine(EngineOptions{.assetsDir = options.assetsDir,
                                .dataDir = options.dataDir,
                                .headless = options.headless,
                                .headlessFrameTime = options.frameTime});
    // The settings screen and the hints read and change the bindings in every run.
    window::StoredBindings::install(engine);
    // From here on host, not options.headless, tells whether there is a window, because opening
    // one can fail.
    std::unique_ptr<window::WindowHost> host;
    if (!options.headless) host = openWindow(engine, options, err);
    std::string buildError;
    auto buildList = readBuildList(buildListPath(engine.options().assetsDir), buildError);
    // The list is essential only when it must supply the start scene. With a scene named on the
    // command line, an unreadable list costs a warning and the run goes on.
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
        // buildList holds a value here: an empty scene name with an unreadable list has already
        // returned above.
        if (buildList->empty()) {
            err << "furrow: the build list is empty: there is no startup scene\n";
            return 1;
        }
        start = buildList->front();
    }
    // The name must be a single path component, so "a/b", "a\b" and ".." are refused on every
    // platform. A name taken from the build list passes through the same test.
    if (start.find('/') != std::string::npos || start.find('\\') != std::string::npos || start == "..") {
        err << "furrow: '" << start << "' is not a scene name\n";
        return 2;
    }
    // A recording starts before the first scene loads, from the settings it will see.
    std::unique_ptr<RunWatcher> watcher;
    std::unique_ptr<TapeRecorder> recorder;
    if (options.record) {
        watcher = std::make_unique<RunWatcher>(engine);
        recorder = std::make_unique<TapeRecorder>(
            engine, nlohmann::json{{"mode", "scene"}, {"scene", start}, {"levels", game::GameState::get().levels},
                                   {"window", host != nullptr}});
    }
    if (!engine.loadSceneNow(start)) {
        err << "furrow: cannot load the scene '" << start << "' from " << engine.scenePath(start).string() << "\n";
        return 1;
    }

    // Widgets answer the pointer and the keys in headless runs too, so a script can
    // work the menus as a player would.
    ui::UiSystem::install(engine);
    CommandDriver driver(engine, out);
    // The callback holds a reference to recorder, which is declared before the driver and
    // therefore outlives it.
    if (recorder) driver.setClickObserver([&recorder](const std::string& path) { recorder->noteClick(path); });
    if (host) {
        driver.attachDisplay({[&host] { return host->pump(); },
                              [&host](const std::string& png, std::string& error) { return host->screenshot(png, error); }});
    }
    // The start scene was loaded before the driver existed, so it is reported explicitly.
    driver.reportSceneChange();
    // A file is checked whole before it runs; standard input runs each line as it comes,
    // so a bot can answer every reply.
    if (script == &in) driver.run(*script);
    else if (script) driver.runWhole(*script);
    // An explicit length runs after the script, and frames win over seconds. With neither, a
    // scripted run ends with its script, a windowed one goes on until the driver stops, and a
    // headless one also stops at 600 seconds, which is 36000 frames at 1/60.
    if (!driver.stopped()) {
        if (options.frames) {
            driver.advanceFrames(*options.frames);
        } else if (options.seconds) {
            // Rounding to the nearest frame absorbs the division's error: 2 seconds at 1/60 gives
            // 120 frames even if the quotient falls just short of it.
            driver.advanceFrames(std::llround(*options.seconds / options.frameTime));
        } else if (!script && host) {
            while (!driver.stopped()) driver.advanceFrames(1);   // until the player closes the window
        } else if (!script) {
            while (!driver.stopped() && engine.clock().unscaledTime < kFreeRunSeconds) driver.advanceFrames(1);
        }
    }
    // The steps below are tried even after a failed script. They only raise a 0 to 1 and never
    // clear an earlier failure.
    int status = driver.failed() ? 1 : 0;
    if (options.screenshot) {
        std::string why;
        if (!host) {
            err << "furrow: no screenshot: the run is headless\n";
            status = status ? status : 1;
        } else if (!host->screenshot(*options.screenshot, why)) {
            err << "furrow: no screenshot: " << why << "\n";
            status = status ? status : 1;
        }
    }
    if (options.stats && host)
        err << "furrow: " << host->stats().toString() << "  preset " << window::graphicsPresetName(host->preset())
            << "  anti-aliasing " << host->antiAliasing() << "\n";
    // Finished after the last frame, so the watcher's outcome covers the whole run.
    if (recorder) {
        std::string why;
        if (!recorder->finish(watcher->outcomeJson()).save(*options.record, why)) {
            err << "furrow: " << why << "\n";
            status = status ? status : 1;
        }
    }
    return status;
}

}  // namespace

int runProgram(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    switch (options.command) {
        case Command::Help:
            out << usageText();
            return 0;
        case Command::HelpScript:
            out << scriptGrammar();
            return 0;
        case Command::Version:
            out << "furrow " << FURROW_VERSION << "\n";
            return 0;
        case Command::Types:
            // The replace handler writes invalid UTF-8 as a replacement character, where the
            // default one would throw.
            out << TypeRegistry::get().describeAll().dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return 0;
        case Command::Validate: {
            std::filesystem::path assets = options.assetsDir;
            // The path is copied out and the probe engine is destroyed at the closing brace,
            // before runValidate sets up an engine of its own.
            if (assets.empty()) {
                // The same default as the engine's.
                Engine probe;
                assets = probe.options().assetsDir;
            }
            return runValidate(assets, out);
        }
        case Command::Run:
            // Autopilot runs and replays never reach runGame, and they are not given the input
            // stream.
            if (options.autopilot || options.replay) return runAutopilotProgram(options, out, err);
            return runGame(options, in, out, err);
    }
    // Reached only when command holds a value outside the enumerators, since each case returns.
    return 2;
}

int runCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseOptions(args);
    if (!parsed.ok()) {
        std::cerr << "furrow: " << parsed.error << "\nTry 'furrow --help'.\n";
        return 2;
    }
    // Anything derived from std::exception that escapes the run becomes a message and exit status
    // 1.
    try {
        return runProgram(parsed.options, std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "furrow: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace furrow::app
