#pragma once
// The program's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/GraphicsPreset.h"

namespace furrow::app {

enum class Command { Run, Validate, Types, Help, HelpScript, Version };

// The most frames a run counts exactly (2^53: every frame number still fits a double);
// seconds over a frame time beyond it are refused before they are rounded.
constexpr double kMaxFrameCount = 9007199254740992.0;

struct Options {
    Command command = Command::Run;
    bool headless = false;
    std::optional<int> frames;                // frames to run after the script
    std::optional<double> seconds;            // or seconds of headless real time
    std::filesystem::path dataDir;            // empty: the engine's default
    std::filesystem::path assetsDir;          // empty: the engine's default
    std::string scene;                        // empty: build index 0
    std::optional<std::string> script;        // a file, or "-" for standard input
    double frameTime = 1.0 / 60.0;            // headless real seconds per frame
    // The window; a value left unset keeps the stored setting or the default.
    std::optional<int> width, height, maxFps;
    std::optional<bool> fullscreen, vsync;
    bool hidden = false;                      // an offscreen window: screenshots without a display
    std::optional<std::filesystem::path> screenshot;   // a PNG of the last frame at exit
    bool stats = false;                       // frame-time statistics at exit
    std::optional<window::GraphicsPreset> graphics;   // unset: the stored key, else automatic
    bool frameTimeGiven = false;              // --frame-time was on the command line
    // The autopilot plays one level (level) or the whole campaign; idle only starts the
    // level and leaves the controls alone.
    bool autopilot = false;
    std::optional<int> level;
    bool campaign = false;
    bool idle = false;
    bool careful = false;   // the autopilot drives as the careful profile
    // The open farm: field number free (1-based) through its crop year, or only
    // freeStages of its stage changes.
    std::optional<int> free;
    std::optional<int> freeStages;
    std::optional<std::filesystem::path> record;   // the run's input, written at exit
    std::optional<std::filesystem::path> replay;   // a recording to play back headless
};

struct ParseResult {
    Options options;
    std::string error;   // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// args excludes the program name. Accepts "--name value" and "--name=value".
ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace furrow::app
