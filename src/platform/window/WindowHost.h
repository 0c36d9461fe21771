#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, the input
// back-end, and the drawing of the engine's scene and widgets.
//
// Use:
//   std::string why;
//   auto host = window::WindowHost::open(engine, options, why);
//   if (!host) { log::warn("no window: ", why); /* run headless */ }
//   while (host->pump()) {}
//
// open() fails, with a one-line reason and nothing left behind, when there is no
// display, no OpenGL 3.3 core context, or the shaders do not build; the caller then
// runs headless. A missing font only loses text (one error line); a missing or bad
// input table falls back to the built-in one.
//
// Each pump() is one frame: SDL events go to the virtual input (the engine samples them
// in its input phase), the engine runs one frame of the real time since the last one,
// its render phase draws the world and the widgets into an offscreen target, and the
// target is shown. While the window is minimised or has lost focus, sound is paused and
// engine frames are skipped (the game holds still); both resume when it returns, and
// the paused time is not counted as frame time. maxFps caps the frame rate by sleeping.
// While the engine's keep-awake flag is set the screen saver and display sleep are off;
// once it is cleared the desktop's own setting applies again. F12 writes the last frame
// into the pictures folder and says where on screen. The window's size, position and
// display are stored at close and reused at the next start.
//
// The settings keys of WindowOptions are watched every pump: a settings screen that
// writes window.width/height (the windowed size, kept inside the display), fullscreen,
// vsync or maxFps changes the window at once. The command line's values hold until a key
// changes. The widget layout follows the drawable size and the pixel density, so a move
// to a display of another scale keeps the interface sharp and the same size.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/AdOverlay.h"
#include "platform/window/FrameStats.h"
#include "platform/window/InputMap.h"
#include "platform/window/WindowOptions.h"
#include "platform/window/WorldRenderer.h"

namespace furrow {
class Engine;
}

namespace furrow::window {

class WindowHost {
public:
    static std::unique_ptr<WindowHost> open(Engine& engine, const WindowOptions& options, std::string& whyNot);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // One frame (or, while paused, a short wait). False once the window was closed or
    // the engine asked to quit.
    bool pump();
    // Draws the current scene without stepping the engine (tests, paused redraws).
    void redraw();

    // Writes the last drawn frame as a PNG; false with a reason.
    bool screenshot(const std::filesystem::path& png, std::string& error);
    // Writes one after the next drawn frame (a driver command); the result is logged.
    void requestScreenshot(std::filesystem::path png);
    // The last drawn frame, RGBA 0..255, bottom row first (pixel (x, y) at (y * width + x) * 4).
    struct Frame {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        glm::u8vec4 at(int x, int y) const;
    };
    Frame capture();

    FrameSummary stats() const { return stats_.summary(); }
    bool paused() const { return paused_; }
    glm::ivec2 drawableSize() const { return drawable_; }
    int drawCallsLastFrame() const { return drawCalls_; }
    // Triangles of the last frame's 3D pass, shadow map included.
    std::size_t trianglesLastFrame() const { return triangles_; }
    GraphicsPreset preset() const;
    std::size_t framesDrawn() const { return framesDrawn_; }

    Lighting& lighting() { return lighting_; }
    WorldRenderer& world();
    // How the last frame's edges were smoothed: "none", "edge blend" or "4x multisampling".
    std::string antiAliasing() const;
    AdOverlay& ads() { return ads_; }
    InputRouter& input();
    // Feeds an event as if SDL had delivered it (tests, replays).
    void handleEvent(const union SDL_Event& event);
    // Pauses or resumes as focus loss would.
    void setPaused(bool paused);

private:
    struct Impl;
    class FrameSystem;
    explicit WindowHost(Engine& engine, const WindowOptions& options);
    bool start(std::string& whyNot);
    void resizeTarget();
    // The frame buffer this frame draws into: the multisampled one when the preset asks
    // for anti-aliasing (made or remade to the size and sample count), else the target.
    unsigned int drawTarget();
    void releaseMultisample();
    void drawFrame();
    // Paints this frame's widgets, ads and notice into the painter, drawn at its end().
    void paintWidgets(glm::ivec2 size);
    GraphicsPreset wantedPreset();
    void applyPreset();
    void present();
    // The screen saver follows the engine's keep-awake flag; checked every pump.
    void applyKeepAwake();
    void applyBindings();
    struct DisplayChoice {
        int width = 0, height = 0, maxFps = 0;
        bool fullscreen = false, vsync = true;
        bool operator==(const DisplayChoice&) const = default;
    };
    DisplayChoice storedDisplay(const DisplayChoice& fallback) const;
    void applyDisplaySettings();
    void readSizes();
    glm::ivec2 placement() const;
    // Size, position and display into the settings store (at close; not for hidden,
    // full-screen, maximised or minimised windows).
    void rememberPlacement();
    // F12: the last frame into the pictures folder, with a notice on screen.
    void takeScreenshotToPictures();
    void showNotice(std::string text);

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<Impl> impl_;
    Lighting lighting_;
    AdOverlay ads_;
    FrameStats stats_;
    glm::ivec2 drawable_{0};
    glm::ivec2 windowSize_{0};
    bool paused_ = false;
    bool closed_ = false;
    bool pointerForAds_ = false;
    int drawCalls_ = 0;
    std::size_t triangles_ = 0;
    GraphicsPreset autoPreset_ = GraphicsPreset::Medium;
    bool presetApplied_ = false;
    std::string badPresetName_;
    std::size_t framesDrawn_ = 0;
    std::size_t framesRun_ = 0;
    std::filesystem::path pendingShot_;
    std::optional<bool> awakeApplied_;
    std::string notice_;
    std::string bindingsSeen_;
    DisplayChoice displaySeen_;
    std::chrono::steady_clock::time_point noticeUntil_{};
};

}  // namespace furrow::window
