/*
 * Runs a scene load behind a screen object and reports how it ended. show builds or copies that
 * object, marks it to outlive the scene change and calls Load; Load starts the run coroutine,
 * which polls the load once a frame, moves the slider and decides when activation may happen. The
 * options go onto the component before Load, because run reads them from there. A screen started
 * through Load alone keeps removeWhenDone_ false, so run does not destroy it.
 */
#include "platform/ui/LoadingScreen.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

namespace {
// The progress a load reports once the file is read, while activation is held back.
constexpr float kReadProgress = 0.9f;

SceneObject* buildDefaultScreen(Scene& scene, int sortOrder) {
    SceneObject* root = scene.createObject("LoadingScreen");
    // The root is returned still inactive; Load is what switches it on.
    root->setActive(false);   // parts are wired before anything wakes
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    auto* backdrop = root->addComponent<Image>();
    backdrop->color = {0.08f, 0.1f, 0.08f, 1.0f};   // also catches every press beneath

    SceneObject* bar = scene.createObject("Bar", root);
    auto* rect = bar->addComponent<WidgetRect>();
    rect->anchorMin = {0.2f, 0.1f};
    rect->anchorMax = {0.8f, 0.1f};
    rect->sizeDelta = {0.0f, 24.0f};
    bar->addComponent<Image>()->color = {0.25f, 0.25f, 0.25f, 1.0f};
    auto* slider = bar->addComponent<Slider>();
    // This stops the pointer from moving the bar; setBar still can, since setNormalizedValue does
    // not ask isInteractable.
    slider->interactable = false;

    SceneObject* fill = scene.createObject("Fill", bar);
    auto* fillRect = fill->addComponent<WidgetRect>();
    fillRect->stretch({2.0f, 2.0f, 2.0f, 2.0f});
    auto* fillImage = fill->addComponent<Image>();
    fillImage->color = {0.9f, 0.75f, 0.2f, 1.0f};
    fillImage->fillAmount = 0.0f;
    fillImage->raycastTarget = false;
    auto* screen = root->addComponent<LoadingScreen>();
    screen->slider = slider;
    return root;
}
}  // namespace

void LoadingScreen::bind(Binder<LoadingScreen>& b) {
    b.field("slider", &LoadingScreen::slider)
     .field("minimumSeconds", &LoadingScreen::minimumSeconds)
     .method("Load", &LoadingScreen::Load);
}

LoadingScreen* LoadingScreen::show(const std::string& sceneName, LoadingScreenOptions options) {
    Engine& engine = Engine::get();
    Scene& scene = engine.scene();
    SceneObject* root = nullptr;
    if (options.templateName.empty()) {
        root = buildDefaultScreen(scene, options.sortOrder);
    } else {
        std::string error;
        SceneObject* original = engine.assets().templateObject(options.templateName, error);
        if (!original) {
            log::error("loading screen for scene '", sceneName, "': template '", options.templateName, "' cannot be used: ", error);
            return nullptr;
        }
        // Checked on the original, before instantiate, so an unusable template leaves no copy
        // behind in the scene.
        if (!original->getComponent<LoadingScreen>()) {
            log::error("loading screen for scene '", sceneName, "': template '", options.templateName, "' has no LoadingScreen on its root");
            return nullptr;
        }
        root = scene.instantiate(*original, nullptr, false);
    }
    scene.keepAcrossLoads(root);
    auto* screen = root->getComponent<LoadingScreen>();
    if (!screen->slider) screen->slider = root->getComponentInChildren<Slider>(true);
    // The longer time wins: a template with 2 seconds and an option of 0.5 shows for at least 2.
    screen->minimumSeconds = std::max(screen->minimumSeconds, options.minimumSeconds);
    screen->onFinished_ = std::move(options.onFinished);
    screen->removeWhenDone_ = true;
    screen->Load(sceneName);
    return screen;
}

void LoadingScreen::Load(std::string sceneName) {
    // A second call leaves the running load, its callback and its bar as they are.
    if (busy_) {
        log::warn("LoadingScreen on ", object().path(), ": already loading; '", sceneName, "' ignored");
        return;
    }
    object().setActive(true);
    if (!enabled()) setEnabled(true);
    startRoutine(run(std::move(sceneName)));
}

// A missing slider is allowed: the load then runs on without a bar.
void LoadingScreen::setBar(float share) {
    if (auto* s = slider.get()) s->setNormalizedValue(std::clamp(share, 0.0f, 1.0f));
}

Routine LoadingScreen::run(std::string sceneName) {
    Engine& engine = Engine::get();
    busy_ = true;
    setBar(0.0f);
    operation_ = engine.loadSceneAsync(sceneName);
    auto op = operation_;
    // Held back before the first wait, so the new scene cannot go live until the loop below
    // permits it.
    op->allowSceneActivation = false;
    const double shownAt = engine.clock().unscaledTime;
    while (!op->isDone()) {
        // Reading ends at 0.9, so the bar is scaled to be full there: a progress of 0.45 shows as
        // 0.5.
        setBar(op->progress() / kReadProgress);
        const bool read = op->progress() >= kReadProgress;
        // Both conditions must hold, and permission is not withdrawn once given. The loop keeps
        // going afterwards until the load reports that it is done.
        if (read && engine.clock().unscaledTime - shownAt >= minimumSeconds) op->allowSceneActivation = true;
        co_await wait::NextFrame();
    }
    // A load that ends short of 1 failed (missing or broken file); the engine has
    // logged why, and the current scene stays.
    const bool loaded = op->progress() >= 1.0f;
    if (loaded) setBar(1.0f);
    else log::error("loading screen: scene '", sceneName, "' did not load");
    // The state is cleared and the callback moved to a local before destroy, so nothing after it
    // touches this component's members. The callback runs last and gets false for a failed load.
    busy_ = false;
    operation_.reset();
    auto done = std::move(onFinished_);
    if (removeWhenDone_) engine.scene().destroy(&object());
    if (done) done(loaded);
}

}  // namespace furrow::ui
