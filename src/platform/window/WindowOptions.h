#pragma once
// How the window opens. Defaults live here; the program's options and the settings
// store ("window.width", "window.height", "window.fullscreen", "window.vsync",
// "window.maxFps", integers) override them. The graphics preset is read from its key
// (kGraphicsPresetKey) every frame unless graphicsPreset fixes it, so a settings screen
// that writes the key changes the picture at once.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/window/GraphicsPreset.h"

namespace furrow {
class SettingsStore;
}

namespace furrow::window {

struct WindowOptions {
    int width = 1280;                 // drawable pixels (window units on high-DPI screens)
    int height = 720;
    bool fullscreen = false;          // desktop-sized, borderless
    bool vsync = true;
    int maxFps = 0;                   // frame-time cap; 0: none beyond vsync
    bool hidden = false;              // no visible window: offscreen runs, tests
    // Where the window was last ("window.x", "window.y" in desktop coordinates,
    // "window.display"): reused when that place still lies on a connected display.
    std::optional<int> x, y;
    int display = 0;
    std::string title = "Furrow";
    std::filesystem::path font;       // empty: DejaVu Sans
    std::filesystem::path inputTable; // empty: <assets>/input.json
    int screenshotAfterFrames = 0;    // with screenshotPath: one picture after that many frames
    std::filesystem::path screenshotPath;
    std::optional<GraphicsPreset> graphicsPreset;   // fixed for the run (--graphics); unset: the key, else automatic
    bool measurePasses = false;       // time the shadow pass for the statistics (--stats)
    // Game seconds each frame advances; 0: the real length of the frame. A fixed step
    // makes a scripted window run play the same however fast the machine draws.
    double fixedStep = 0.0;

    // Settings keys override the fields they name; values out of range are reported
    // (one warning each) and the default kept.
    static WindowOptions fromSettings(const SettingsStore& settings, WindowOptions defaults);
    static WindowOptions fromSettings(const SettingsStore& settings) { return fromSettings(settings, WindowOptions()); }
};

}  // namespace furrow::window
