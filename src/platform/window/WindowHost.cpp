/*
 * Opens an SDL window with an OpenGL context and runs the engine one frame per pump() call. Each
 * call polls events, applies changed settings, runs engine_.frame(), which comes back through
 * FrameSystem to feed input and draw, and then shows the result. Drawing ends in an offscreen
 * target, sometimes by way of a multisampled or edge-blend one, and both presenting and
 * screenshots read that target. The GL objects live in Impl, are built in start() in dependency
 * order and are torn down while the context still exists.
 */
#include "platform/window/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <thread>
#include <vector>

#include <SDL.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include "platform/system/web/Browser.h"
#endif

#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"
#include "platform/log/Log.h"
#include "platform/paths/InstallPaths.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/EdgeSmoother.h"
#include "platform/window/InsetRefresh.h"
#include "platform/window/GlApi.h"
#include "platform/window/InputBindings.h"
#include "platform/window/Painter2D.h"
#include "platform/window/SceneDraw.h"
#include "platform/window/TextAtlas.h"
#include "platform/window/TextureCache.h"

namespace furrow::window {
using namespace furrow::gl;
using Clock = std::chrono::steady_clock;
// A hidden frame the GPU has not drawn in this long is given up on rather than hang.
constexpr GLuint64 kFrameWaitLimitNs = 5'000'000'000;

// Owned by Impl but handed to the engine as a raw pointer, so the destructor takes it out of the
// engine before Impl goes.
class WindowHost::FrameSystem final : public EngineSystem {
public:
    explicit FrameSystem(WindowHost& host) : host_(host) {}
    // Before the widget system reads the pointer and behaviours read the axes.
    int order() const override { return -100; }
    void beginFrame(Engine&) override;
    void render(Engine&) override { host_.drawFrame(); }

private:
    WindowHost& host_;
};

// Handles start at zero or null and the started flags at false, so the destructor can tell how far
// start() came and undo only that much.
struct WindowHost::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool padsStarted = false;
    // fbo holds the finished frame between calls: present() blits it, capture() reads it, and a
    // paused window shows it again.
    GLuint fbo = 0, colour = 0, depth = 0;
    glm::ivec2 targetSize{0};
    // The multisampled target the frame is drawn into on presets with anti-aliasing,
    // resolved into fbo at the end of the frame; samples 0: none made.
    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    int msaaSamples = 0;
    // Compared after the count is clamped to the driver's limit, so a different count is still
    // tried.
    int msaaRefused = 0;   // a sample count the driver would not make, not asked again
    glm::ivec2 msaaSize{0};
    // GL owners: made after the context, destroyed before it (see ~WindowHost).
    std::unique_ptr<TextAtlas> text;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<WorldRenderer> world;
    std::unique_ptr<Painter2D> painter;
    std::unique_ptr<EdgeSmoother> smoother;   // null: its pass does not build here
    std::unique_ptr<SceneDraw> draw;
    std::vector<InsetRefresh> insets;   // per camera after the first
    std::unique_ptr<InputRouter> router;
    InputMap table;   // the input table as the file gives it, before the player's bindings
    std::unique_ptr<FrameSystem> system;
    // Start of the last engine frame. It is read only while haveLastFrame is true; setPaused()
    // clears that flag so time spent held is not counted as game time.
    Clock::time_point lastFrame{};
    bool haveLastFrame = false;
    GLsync inFlight = nullptr;   // the last hidden frame, until the GPU has drawn it
};

void WindowHost::FrameSystem::beginFrame(Engine& engine) {
    // Unscaled time keeps the router's timing independent of the game's time scale.
    host_.impl_->router->beginFrame(engine.clock().unscaledDeltaTime);
}

WindowHost::WindowHost(Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options), impl_(std::make_unique<Impl>()) {}

// When start() fails, the half-built host is destroyed here and its destructor releases whatever
// was already made; the caller gets null and the reason in whyNot.
std::unique_ptr<WindowHost> WindowHost::open(Engine& engine, const WindowOptions& options, std::string& whyNot) {
    std::unique_ptr<WindowHost> host(new WindowHost(engine, options));
    if (!host->start(whyNot)) return nullptr;
    return host;
}

bool WindowHost::start(std::string& whyNot) {
    Impl& m = *impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    // Set only after SDL has started, so the destructor quits no subsystem that never came up.
    m.videoStarted = true;
    // SDL falls back to drivers that show nothing; they serve hidden (offscreen) runs only.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.hidden && (driver == "offscreen" || driver == "dummy")) {
        whyNot = "no display (only SDL's " + driver + " video driver started)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m.padsStarted = true;
    else
        log::warn("gamepads are not available: ", SDL_GetError());

#ifdef __EMSCRIPTEN__
    // WebGL2 is OpenGL ES 3.0, the subset the renderer keeps to.
    constexpr int kMinGl = 30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    constexpr int kMinGl = 33;
    // SDL reads these attributes when the window and the context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Drawing goes to an offscreen target with its own depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const glm::ivec2 at = placement();
    m.window = SDL_CreateWindow(options_.title.c_str(), at.x, at.y, options_.width, options_.height, flags);
    if (!m.window) {
        whyNot = std::string("no window (") + SDL_GetError() + ")";
        return false;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        whyNot = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return false;
    }
    if (!loadGl(whyNot)) return false;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The version is packed as major * 10 + minor: a 3.2 context gives 32 and is refused where 33
    // is the minimum, while 4.1 gives 41 and passes.
    if (major * 10 + minor < kMinGl) {
        whyNot = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is older than " +
                 std::to_string(kMinGl / 10) + "." + std::to_string(kMinGl % 10);
        return false;
    }
    if (SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0) != 0 && options_.vsync)
        log::warn("vsync is not available: ", SDL_GetError());

    std::string error;
    m.text = std::make_unique<TextAtlas>(options_.font.empty() ? std::filesystem::path(TextAtlas::kDefaultFont) : options_.font);
    if (!m.text->init(error)) log::error(error, "; text is not drawn");
    FontMetrics probe;
    m.text->metrics({}, 16, probe);   // a missing default font is reported now, once
    m.textures = std::make_unique<TextureCache>();
    m.world = std::make_unique<WorldRenderer>();
    if (!m.world->init(error)) {
        whyNot = "the 3D shaders do not build: " + error;
        return false;
    }
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Must be known before applyPreset(), because wantedPreset() falls back to it when neither the
    // options nor the settings name a usable preset.
    autoPreset_ = defaultGraphicsPreset(glRenderer ? glRenderer : "");
    m.world->setMeasurePasses(options_.measurePasses);
    applyPreset();
    // The painter is built on the text atlas, and SceneDraw below on the world, painter and
    // texture cache, so this order of construction matters.
    m.painter = std::make_unique<Painter2D>(*m.text);
    if (!m.painter->init(error)) {
        whyNot = "the widget shaders do not build: " + error;
        return false;
    }
    m.smoother = std::make_unique<EdgeSmoother>();
    if (!m.smoother->init(error)) {
        log::warn("the edge-smoothing pass does not build (", error, "); edges are drawn unsmoothed");
        // A null smoother is a valid state: drawTarget() and antiAliasing() test for it and go on
        // to multisampling or plain drawing.
        m.smoother.reset();
    }
    m.draw = std::make_unique<SceneDraw>(*m.world, *m.painter, *m.textures);

    std::filesystem::path table = options_.inputTable.empty() ? engine_.assets().assetsDir() / "input.json" : options_.inputTable;
    // Kept without the player's bindings, so applyBindings() can lay a new set over the plain
    // table instead of over an older set.
    m.table = InputMap::loadOrBuiltIn(table);
    // Noted now so that the first applyBindings() call does not rebuild the map the router is
    // about to receive.
    bindingsSeen_ = engine_.settings().getString(kBindingsKey);
    m.router = std::make_unique<InputRouter>(engine_.input(), withStoredBindings(m.table, engine_.settings()));

    // Runs resizeTarget(), which makes the offscreen target and leaves fbo at zero if the driver
    // refuses it; that is what the next test looks at.
    readSizes();
    if (!m.fbo) {
        whyNot = "the offscreen frame buffer cannot be made";
        return false;
    }
    // SDL turns the screen saver off for as long as video runs; the desktop's own
    // choice stands unless the game asks to keep the screen awake.
    applyKeepAwake();
    // The baseline for applyDisplaySettings(): in-range stored values, with the options filling
    // the gaps. Only a later difference from it changes the window.
    displaySeen_ = storedDisplay({options_.width, options_.height, options_.maxFps, options_.fullscreen, options_.vsync});
    ui::UiSystem::install(engine_);
    m.system = std::make_unique<FrameSystem>(*this);
    engine_.addSystem(m.system.get());
    log::debug("window ", drawable_.x, "x", drawable_.y, " through ", SDL_GetCurrentVideoDriver(), " on ",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// The remembered place when its display is still there and the window's title bar lands
// on it; else centred on the remembered display (or the first).
glm::ivec2 WindowHost::placement() const {
    const int displays = SDL_GetNumVideoDisplays();
    // A display number past the current count means that screen has gone, so the first one is
    // used.
    const int display = options_.display < displays ? options_.display : 0;
    if (options_.x && options_.y) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            // Tests a point 16 units in from the window's top-left corner. On a display spanning 0
            // to 1919, a stored x of 1900 gives 1916 and is kept, while 1910 gives 1926 and the
            // window is centred instead.
            SDL_Point corner{*options_.x + 16, *options_.y + 16};
            if (SDL_PointInRect(&corner, &bounds)) return {*options_.x, *options_.y};
        }
    }
    return glm::ivec2(int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
}

void WindowHost::rememberPlacement() {
    Impl& m = *impl_;
    if (!m.window || options_.hidden) return;
    const Uint32 flags = SDL_GetWindowFlags(m.window);
    // In these states the position and size are not the ones the player chose for a normal window,
    // so the values stored earlier are left alone.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m.window, &x, &y);
    SDL_GetWindowSize(m.window, &w, &h);
    SettingsStore& settings = engine_.settings();
    // The same lower bounds as in storedDisplay(), which would ignore anything smaller. The
    // position is stored either way.
    if (w >= 160 && h >= 120) {
        settings.setInt("window.width", w);
        settings.setInt("window.height", h);
    }
    settings.setInt("window.x", x);
    settings.setInt("window.y", y);
    // SDL returns a negative index on failure; that is stored as display 0.
    settings.setInt("window.display", std::max(0, SDL_GetWindowDisplayIndex(m.window)));
}

void WindowHost::takeScreenshotToPictures() {
    namespace fs = std::filesystem;
    const fs::path folder = picturesDir();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    fs::path file = folder / ("Furrow " + std::string(stamp) + ".png");
    // The stamp has a resolution of one second, so a second shot within the same second gets "
    // (2)" before the extension, and the next one " (3)".
    for (int n = 2; fs::exists(file, ec) && n < 100; ++n)
        file = folder / ("Furrow " + std::string(stamp) + " (" + std::to_string(n) + ").png");
    std::string error;
    // The pixels are read before showNotice() runs, so a shot does not contain its own notice. F12
    // arrives while events are polled, so the picture is the last frame drawn.
    if (screenshot(file, error)) {
        log::debug("screenshot saved to ", file.string());
        showNotice("Screenshot saved to " + file.string());
    } else {
        log::error("screenshot ", file.string(), " failed: ", error);
        showNotice("No screenshot: " + error);
    }
}

void WindowHost::showNotice(std::string text) {
    notice_ = std::move(text);
    // paintWidgets() compares this with the steady clock, so changes to the system time do not
    // affect how long the notice stays.
    noticeUntil_ = Clock::now() + std::chrono::seconds(4);
}

WindowHost::~WindowHost() {
    Impl& m = *impl_;
    // Comes first because it asks SDL about the window, which is destroyed further down.
    rememberPlacement();
    if (m.system) engine_.removeSystem(m.system.get());
    if (m.context) {
        // GL deletions act on the current context, so this one is made current before any GL owner
        // is released.
        SDL_GL_MakeCurrent(m.window, m.context);
        if (m.inFlight) glDeleteSync(m.inFlight);
        // Users go before what they were built on: draw before painter, world and textures, and
        // painter before text.
        m.draw.reset();
        m.insets.clear();
        m.smoother.reset();
        m.painter.reset();
        m.world.reset();
        m.textures.reset();
        m.text.reset();
        if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
        if (m.colour) glDeleteRenderbuffers(1, &m.colour);
        if (m.depth) glDeleteRenderbuffers(1, &m.depth);
        releaseMultisample();
        SDL_GL_DeleteContext(m.context);
    }
    m.router.reset();   // closes the pads
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

InputRouter& WindowHost::input() { return *impl_->router; }
WorldRenderer& WindowHost::world() { return *impl_->world; }
// Reports what the last drawTarget() call set up rather than what the preset asks for, so a
// refused or clamped sample count shows correctly.
std::string WindowHost::antiAliasing() const {
    const Impl& m = *impl_;
    if (m.msaaFbo) return std::to_string(m.msaaSamples) + "x multisampling";
    if (m.world->looks().edgeSmoothing && m.smoother) return "edge blend";
    return "none";
}

void WindowHost::resizeTarget() {
    Impl& m = *impl_;
    // A drawable size of zero becomes 1 x 1, because a frame buffer with empty attachments is not
    // complete.
    glm::ivec2 size = glm::max(drawable_, glm::ivec2(1));
    if (m.fbo && size == m.targetSize) return;
    if (!m.fbo) {
        glGenFramebuffers(1, &m.fbo);
        glGenRenderbuffers(1, &m.colour);
        glGenRenderbuffers(1, &m.depth);
    }
    // On a resize the names stay and only the storage is replaced, so the attachments are set
    // again and completeness is checked for the new size.
    glBindRenderbuffer(GL_RENDERBUFFER, m.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &m.fbo);
        m.fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.targetSize = size;
    // The one screen size the widget layout and the cameras read.
    screen::setSize(size.x, size.y);
}

// Zeroes the names after deleting, so calling it twice does nothing more, and drawTarget() takes a
// zero msaaFbo as the sign to build anew.
void WindowHost::releaseMultisample() {
    Impl& m = *impl_;
    if (m.msaaFbo) glDeleteFramebuffers(1, &m.msaaFbo);
    if (m.msaaColour) glDeleteRenderbuffers(1, &m.msaaColour);
    if (m.msaaDepth) glDeleteRenderbuffers(1, &m.msaaDepth);
    m.msaaFbo = m.msaaColour = m.msaaDepth = 0;
    m.msaaSamples = 0;
}

// Picks where this frame's 3D picture goes: the smoother's texture, the multisampled buffer or fbo
// itself. drawFrame() later tells the three apart by comparing the result with fbo and msaaFbo.
// Targets the current preset does not use are freed here, so switching presets does not keep both
// sets in memory.
GLuint WindowHost::drawTarget() {
    Impl& m = *impl_;
    if (m.world->looks().edgeSmoothing && m.smoother) {
        if (m.msaaFbo) releaseMultisample();
        // If the smoother cannot supply a target, control falls through to the multisampling
        // choice below.
        if (GLuint scene = m.smoother->target(m.targetSize)) return scene;
    } else if (m.smoother) {
        m.smoother->release();
    }
    int samples = m.world->looks().msaaSamples;
    if (samples > 0) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // With 8 samples asked for and a limit of 4, the rest of the function works with 4.
        samples = std::min(samples, int(most));
    }
    // One sample is no anti-aliasing. A refused count also ends here, which avoids building and
    // failing again on every frame.
    if (samples <= 1 || samples == m.msaaRefused) {
        if (m.msaaFbo) releaseMultisample();
        return m.fbo;
    }
    // The size is part of the test, so after a window resize the next frame rebuilds the buffer to
    // match fbo; the resolve needs both to have equal sizes.
    if (m.msaaFbo && samples == m.msaaSamples && m.msaaSize == m.targetSize) return m.msaaFbo;
    releaseMultisample();
    glGenFramebuffers(1, &m.msaaFbo);
    glGenRenderbuffers(1, &m.msaaColour);
    glGenRenderbuffers(1, &m.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m.msaaColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, m.targetSize.x, m.targetSize.y);
    glBindRenderbuffer(GL_RENDERBUFFER, m.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, m.targetSize.x, m.targetSize.y);
    glBindFramebuffer(GL_FRAMEBUFFER, m.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.msaaColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.msaaDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Drawn without anti-aliasing rather than not at all, and said once.
        releaseMultisample();
        log::warn("no ", samples, "x multisampled frame buffer; drawing without anti-aliasing");
        m.msaaRefused = samples;
        return m.fbo;
    }
    m.msaaSamples = samples;
    m.msaaSize = m.targetSize;
    return m.msaaFbo;
}

void WindowHost::setPaused(bool paused) {
    // Minimising can bring both a minimised and a focus-lost event; the second finds the state
    // already set and does nothing.
    if (paused == paused_) return;
    paused_ = paused;
    AudioSystem::get().setPaused(paused);
    // Key and button releases may go to another window while this one is inactive, so held input
    // is dropped now instead of staying down after the return.
    if (paused) impl_->router->releaseAll();
    impl_->haveLastFrame = false;
    log::debug(paused ? "window inactive: game held" : "window active: game resumed");
}

// Window events, the F12 press and pointer events claimed by an ad are used up here and return
// early; everything else reaches the router at the end.
void WindowHost::handleEvent(const SDL_Event& e) {
    Impl& m = *impl_;
    switch (e.type) {
        case SDL_QUIT: closed_ = true; return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: readSizes(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                default: break;
            }
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F12) {
                // Holding the key takes one picture; its repeats are swallowed as well.
                if (!e.key.repeat) takeScreenshotToPictures();
                return;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // A shown full-screen ad takes the pointer; its close button acts on release.
            bool down = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
            if (down && ads_.fullScreenShowing()) {
                pointerForAds_ = true;
                // The release that follows goes to the ad, so the router must let go of anything
                // it already holds.
                m.router->releaseAll();
                return;
            }
            // Tests the flag set by the press, not whether an ad is showing now, so press and
            // release stay paired even if the ad closes between them.
            if (!down && pointerForAds_) {
                pointerForAds_ = false;
                // Both kinds of position become drawable pixels with y up. Fingers come as
                // fractions from 0 to 1, the mouse in window units. In an 800 x 600 window with a
                // 1600 x 1200 drawable, a mouse at (100, 150) gives (200, 900), and a finger at
                // (0.25, 0.25) gives (400, 900).
                glm::vec2 at = e.type == SDL_FINGERUP
                                   ? glm::vec2(e.tfinger.x * float(drawable_.x), (1.0f - e.tfinger.y) * float(drawable_.y))
                                   : glm::vec2(float(e.button.x) * float(drawable_.x) / float(std::max(1, windowSize_.x)),
                                               float(drawable_.y) - float(e.button.y) * float(drawable_.y) /
                                                                        float(std::max(1, windowSize_.y)));
                ads_.click(at, glm::vec2(drawable_));
                return;
            }
            break;
        }
        default: break;
    }
    m.router->handle(e, windowSize_, drawable_);
}

// An option given at start wins over the stored setting, and the setting over the preset chosen
// from the renderer's name.
GraphicsPreset WindowHost::wantedPreset() {
    if (options_.graphicsPreset) return *options_.graphicsPreset;
    const SettingsStore& settings = engine_.settings();
    if (!settings.hasKey(kGraphicsPresetKey)) return autoPreset_;
    const std::string name = settings.getString(kGraphicsPresetKey);
    if (auto p = parseGraphicsPreset(name)) return *p;
    if (name == kGraphicsPresetAuto) return autoPreset_;
    // This runs for every frame drawn, so a bad name is warned about once and again only when it
    // changes to another bad one.
    if (name != badPresetName_) {
        log::warn("setting ", kGraphicsPresetKey, " = '", name, "' is not low, medium or high; using ",
                  graphicsPresetName(autoPreset_));
        badPresetName_ = name;
    }
    return autoPreset_;
}

void WindowHost::applyPreset() {
    const GraphicsPreset want = wantedPreset();
    // presetApplied_ lets the first call through even when the world already reports the wanted
    // preset, so setPreset() runs at least once.
    if (presetApplied_ && want == impl_->world->preset()) return;
    impl_->world->setPreset(want);
    presetApplied_ = true;
    log::debug("graphics preset ", graphicsPresetName(impl_->world->preset()));
}

GraphicsPreset WindowHost::preset() const { return impl_->world->preset(); }

// Called by the engine through FrameSystem::render() and directly by redraw(). It leaves the
// finished picture in fbo and shows nothing itself; present() does that.
void WindowHost::drawFrame() {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.context);
    // Comes before drawTarget(), which reads the sample count and edge smoothing that the preset
    // sets.
    applyPreset();
    m.draw->palette = engine_.settings().getString(screen::kPaletteKey);
    const GLuint target = drawTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    const glm::ivec2 size = m.targetSize;
    m.draw->gatherWorld(engine_.scene(), size, lighting_);
    // Wrapping each hour keeps the float fine-grained: 3725 s becomes 125 s. Near 100,000 s a
    // float moves in steps of about 0.008 s, but below 3600 s they stay under 0.0003 s.
    m.world->setTime(float(std::fmod(engine_.clock().time, 3600.0)));
    // The widgets are painted first and drawn last: what they cover opaque is not shaded
    // by the 3D view (but for a ring of two pixels that the edge blend and the sun's mask
    // read round it) nor by the blend.
    paintWidgets(size);
    m.world->setCover(shrunk(m.painter->cover(), 2));
    // The 3D picture goes into the smoother's texture; its edge blend reads the picture and
    // its depth, so it can lay the sun's shadow on.
    const bool smoothed = target != m.fbo && target != m.msaaFbo;
    m.world->allowSunAfterView(smoothed && m.smoother->laysShadows());
    const std::vector<Camera*>& cameras = m.draw->cameras();
    // Without cameras the world is still drawn once over the whole target.
    if (cameras.empty()) m.world->draw(size.x, size.y);
    // Insets at half rate where a second view costs the serial vertex stage again; a
    // multisampled target cannot take a copy back.
    const bool halfRateInsets = m.world->batching() == Batching::Baked && target != m.msaaFbo;
    // Camera i uses entry i - 1, as the first camera is never an inset. The list grows and does
    // not shrink, so kept entries survive a camera that comes and goes.
    if (m.insets.size() + 1 < cameras.size()) m.insets.resize(cameras.size() - 1);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const FloatRect r = cameras[i]->pixelRect();
        const glm::ivec4 rect(std::lround(r.x), std::lround(r.y), std::lround(r.width), std::lround(r.height));
        // A later camera that fills the whole target is not treated as an inset and is drawn every
        // frame.
        const bool inset = i > 0 && halfRateInsets && rect != glm::ivec4(0, 0, size.x, size.y);
        // True means the kept picture was put back, and this camera's drawing is skipped.
        // Otherwise the view is drawn below and handed to keep() for a later frame.
        if (inset && m.insets[i - 1].restore(target, rect, framesDrawn_)) continue;
        if (i > 0) m.world->setCamera(m.draw->viewOf(cameras[i], size));
        m.world->draw(rect, i == 0);
        if (inset) m.insets[i - 1].keep(target, rect, framesDrawn_);
    }
    if (smoothed) {
        // Blend the picture's edges into the target.
        const std::optional<ShadowLookup> sun = m.world->shadowLookup(size);
        m.smoother->apply(m.fbo, sun ? &*sun : nullptr, m.painter->cover());
    }
    // The widgets go on after the edge blend, so their text is not blurred by it, and before the
    // resolve, so they are in the multisampled target when it is copied.
    m.painter->end();
    if (target == m.msaaFbo && target != m.fbo) {
        // Resolve the samples into the target that is shown, read and saved.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.fbo);
        // A multisampled blit cannot scale, so source and destination are the same rectangle.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    }
    drawCalls_ = m.world->drawCalls() + m.painter->drawCalls();
    triangles_ = m.world->triangles() + m.world->shadowTriangles();
    // Counts redraw() calls too, unlike framesRun_, which counts engine frames in pump().
    // screenshot() uses it to know that a picture exists.
    ++framesDrawn_;
}

// Opens the painter's frame, which drawFrame() closes with end() once the 3D picture is ready. Ads
// come after the scene's widgets and the notice comes last, so it lies on top.
void WindowHost::paintWidgets(glm::ivec2 size) {
    Impl& m = *impl_;
    m.painter->begin(size.x, size.y);
    m.draw->paintWidgets(engine_.scene(), size);
    ads_.paint(*m.painter, glm::vec2(size));
    if (!notice_.empty() && Clock::now() < noticeUntil_) {
        // A one-line strip at the top centre, scaled with the window's height.
        const float unit = std::max(1.0f, float(size.y) / 720.0f);
        // With y up, a 1440 pixel high target gives a unit of 2: the strip is 1680 wide, runs from
        // y 1300 to 1400 and has 40 pixel text. Below 720 pixels the unit stays at 1 so the text
        // remains readable.
        const PixelRect strip{{size.x * 0.5f - 420.0f * unit, size.y - 70.0f * unit}, {size.x * 0.5f + 420.0f * unit, size.y - 20.0f * unit}};
        m.painter->rect(strip, glm::vec4(0.05f, 0.07f, 0.1f, 0.85f));
        m.painter->text(strip, notice_, int(std::lround(20.0f * unit)), glm::vec4(1.0f), HAlign::Center, VAlign::Middle);
    }
}

void WindowHost::redraw() { drawFrame(); }

// Draws nothing new, so pump() can call it while paused to keep the last picture on screen.
void WindowHost::present() {
    Impl& m = *impl_;
    if (options_.hidden) {
        // Nothing is swapped, so nothing waits for the drawing. One frame may be in flight
        // while the next is built (a software rasteriser shades it on its own threads
        // meanwhile); waiting for the one before keeps frames from queueing up and puts
        // the drawing into the frame time.
        if (m.inFlight) {
            glClientWaitSync(m.inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
            glDeleteSync(m.inFlight);
        }
        // The fence goes in after this frame's commands, and the flush sends both to the GPU, so
        // the next call has something that will be signalled.
        m.inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_.x, drawable_.y);
    // Both sizes are equal except when the drawable is empty and the target was held at 1 x 1.
    glBlitFramebuffer(0, 0, m.targetSize.x, m.targetSize.y, 0, 0, drawable_.x, drawable_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(m.window);
}

// A rebinding stored by the settings screen or the driver works from the next frame.
void WindowHost::applyBindings() {
    const std::string now = engine_.settings().getString(kBindingsKey);
    // Compares the stored text each frame; the map is rebuilt only when that text has changed.
    if (now == bindingsSeen_) return;
    bindingsSeen_ = now;
    impl_->router->setMap(withStoredBindings(impl_->table, engine_.settings()));
}

// Window size is in the units mouse events use, drawable size in real pixels. A window 800 wide
// with a drawable 1600 wide gives a density of 2. resizeTarget() reads drawable_, so it must come
// last.
void WindowHost::readSizes() {
    Impl& m = *impl_;
    SDL_GetWindowSize(m.window, &windowSize_.x, &windowSize_.y);
    SDL_GL_GetDrawableSize(m.window, &drawable_.x, &drawable_.y);
    if (windowSize_.x > 0) screen::setPixelDensity(float(drawable_.x) / float(windowSize_.x));
    resizeTarget();
}

WindowHost::DisplayChoice WindowHost::storedDisplay(const DisplayChoice& fallback) const {
    const SettingsStore& s = engine_.settings();
    // Out-of-range values were reported once when the window opened; here they are skipped.
    auto read = [&](const char* key, int current, int lo, int hi) {
        // A missing key or an out-of-range value keeps the current one: a stored maxFps of 2000
        // changes nothing, while 0 is accepted and means no cap.
        if (!s.hasKey(key)) return current;
        const int v = s.getInt(key, current);
        return v >= lo && v <= hi ? v : current;
    };
    DisplayChoice d;
    d.width = read("window.width", fallback.width, 160, 16384);
    d.height = read("window.height", fallback.height, 120, 16384);
    d.maxFps = read("window.maxFps", fallback.maxFps, 0, 1000);
    d.fullscreen = read("window.fullscreen", fallback.fullscreen ? 1 : 0, 0, 1) != 0;
    d.vsync = read("window.vsync", fallback.vsync ? 1 : 0, 0, 1) != 0;
    return d;
}

void WindowHost::applyDisplaySettings() {
    Impl& m = *impl_;
    const DisplayChoice now = storedDisplay(displaySeen_);
    if (now == displaySeen_) return;
    const DisplayChoice was = displaySeen_;
    // Recorded before anything is tried, so a change that SDL refuses is warned about once and not
    // repeated every frame.
    displaySeen_ = now;
    // The mode changes before the size, so that on leaving full screen the size below is given to
    // a normal window.
    if (now.fullscreen != was.fullscreen) {
        options_.fullscreen = now.fullscreen;
        if (SDL_SetWindowFullscreen(m.window, now.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            log::warn("the window mode cannot change: ", SDL_GetError());
    }
    // Leaving full screen also sets the size when width and height did not change; in full screen
    // a new size is only noted.
    if ((now.width != was.width || now.height != was.height || now.fullscreen != was.fullscreen) && !now.fullscreen) {
        // The windowed size, kept inside the usable part of the window's display.
        int w = now.width, h = now.height;
        SDL_Rect usable;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m.window));
        if (!options_.hidden && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // A stored 2560 x 1440 on a display with 1920 x 1040 usable becomes 1920 x 1040, so
            // the window does not reach under panels or off the screen.
            w = std::min(w, usable.w);
            h = std::min(h, usable.h);
        }
        options_.width = w;
        options_.height = h;
        SDL_SetWindowSize(m.window, w, h);
        if (!options_.hidden)
            SDL_SetWindowPosition(m.window, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    }
    if (now.vsync != was.vsync) {
        options_.vsync = now.vsync;
        if (SDL_GL_SetSwapInterval(now.vsync ? 1 : 0) != 0 && now.vsync) log::warn("vsync is not available: ", SDL_GetError());
    }
    options_.maxFps = now.maxFps;
    // Reads the sizes at once instead of waiting for SDL's resize event, so the frame about to run
    // already uses the new ones.
    readSizes();
    log::debug("display settings: ", now.fullscreen ? "full screen" : "windowed ", now.width, "x", now.height,
               now.vsync ? ", vsync" : ", no vsync", ", frame cap ", now.maxFps);
}

void WindowHost::applyKeepAwake() {
    const bool awake = engine_.keepScreenAwake();
    // awakeApplied_ is empty until the first call, so that call always reaches SDL; later ones do
    // so only on a change.
    if (awakeApplied_ && *awakeApplied_ == awake) return;
    awakeApplied_ = awake;
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// One turn of the main loop; false tells the caller to stop. Settings are applied after the events
// and before the engine frame, so what they change is in place when that frame is drawn.
bool WindowHost::pump() {
    Impl& m = *impl_;
    // Taken before the events are polled, so frame times run from start to start and include event
    // handling.
    const auto start = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    applyKeepAwake();
    applyBindings();
    applyDisplaySettings();
    if (closed_ || engine_.quitRequested()) return false;
    // The engine does not run while held: the last picture is shown again and the loop sleeps,
    // which still polls events about 20 times a second.
    if (paused_) {
        present();
#ifdef __EMSCRIPTEN__
        web::waitForAnimationFrame();
#else
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
#endif
        return true;
    }
    // The first frame after a start or a pause runs one nominal frame rather than the gap.
    double delta = m.haveLastFrame ? std::chrono::duration<double>(start - m.lastFrame).count() : 1.0 / 60.0;
    if (options_.fixedStep > 0.0) delta = options_.fixedStep;
    m.lastFrame = start;
    m.haveLastFrame = true;
    // Capped so that a long stall does not become one huge step: after 3 seconds the game advances
    // by 0.25. Input, updates and drawing all happen inside this call.
    engine_.frame(std::min(delta, 0.25));
    // Asked again because the game may have changed its wish during the frame.
    applyKeepAwake();
    ++framesRun_;
    present();

    // framesRun_ has already been raised, so a value of 1 means the picture after the first frame.
    // The equality makes the request happen once.
    if (options_.screenshotAfterFrames > 0 && framesRun_ == std::size_t(options_.screenshotAfterFrames) &&
        !options_.screenshotPath.empty())
        requestScreenshot(options_.screenshotPath);
    if (!pendingShot_.empty()) {
        std::string error;
        if (screenshot(pendingShot_, error))
            log::debug("screenshot written to ", pendingShot_.string());
        else
            log::error("screenshot ", pendingShot_.string(), " failed: ", error);
        // Cleared after a failure too, so a path that cannot be written is not tried again every
        // frame.
        pendingShot_.clear();
    }
    // Recorded before the frame cap's wait, so the statistics show the work done and not the idle
    // time.
    stats_.record(std::chrono::duration<double>(Clock::now() - start).count(), drawCalls_, triangles_,
                  m.world->takeShadowMs());
#ifdef __EMSCRIPTEN__
    // The browser shows the frame once control returns to it; the next one starts at
    // its next animation frame, which also paces the loop.
    web::waitForAnimationFrame();
#else
    if (options_.maxFps > 0) {
        // The deadline counts from the start of the frame. At a cap of 50 the frame is due after
        // 20 ms, so 12 ms of work leaves about 8 ms of sleep; a frame that is already late does
        // not wait.
        auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.maxFps));
        std::this_thread::sleep_until(due);
    }
#endif
    // Checked again because the engine may have been asked to quit during this frame.
    return !closed_ && !engine_.quitRequested();
}

void WindowHost::requestScreenshot(std::filesystem::path png) { pendingShot_ = std::move(png); }

// Row 0 is the bottom one, as GL delivers it. Outside the picture the result is transparent black.
// In a frame 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
glm::u8vec4 WindowHost::Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

WindowHost::Frame WindowHost::capture() {
    Impl& m = *impl_;
    Frame f;
    f.width = m.targetSize.x;
    f.height = m.targetSize.y;
    f.rgba.resize(std::size_t(f.width) * std::size_t(f.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading into client memory waits until the GPU has finished the frame, so no fence is needed
    // here, but the call can stall.
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return f;
}

// Writes the last drawn frame without drawing a new one, which is why it fails before the first.
bool WindowHost::screenshot(const std::filesystem::path& png, std::string& error) {
    if (framesDrawn_ == 0) {
        error = "nothing has been drawn yet";
        return false;
    }
    Frame frame = capture();
    const int w = frame.width, h = frame.height;
    const std::vector<std::uint8_t>& rows = frame.rgba;
    // GL reads bottom row first; PNG wants the top row first, fully opaque.
    std::vector<std::uint8_t> flipped(rows.size());
    const std::size_t stride = std::size_t(w) * 4;
    // Output row 0 takes the last GL row: with a height of 3, rows 0, 1, 2 come from 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + std::size_t(h - 1 - y) * stride, stride, flipped.data() + std::size_t(y) * stride);
    // Alpha is every fourth byte, starting at 3. Blending can leave it below 255 in the target,
    // which would make parts of the PNG see-through.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(png.string().c_str(), w, h, 4, flipped.data(), int(stride))) {
        error = "cannot write " + png.string();
        return false;
    }
    return true;
}

}  // namespace furrow::window
