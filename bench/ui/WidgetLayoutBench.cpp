// One frame of widget work on a busy screen: 500 widgets laid out and the pointer
// tested against them. Goal: at most 50 us per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetLayout.h"

using namespace furrow;
using namespace furrow::ui;

namespace {

// 20 panels of 24 widgets each (buttons with an image, labels, icons) under one
// canvas: 1 + 20 + 480 = 501 widgets, nested three deep.
struct BusyScreen {
    std::unique_ptr<Engine> engine;
    BusyScreen() {
        // Echo is switched off before the engine is built, so log lines from its construction or
        // from the timed loops don't go to stderr and cost time there.
        log::setEchoToStderr(false);
        engine = std::make_unique<Engine>(EngineOptions{.assetsDir = std::filesystem::temp_directory_path(),
                                                        .dataDir = std::filesystem::temp_directory_path() / "furrow-ui-bench"});
        Scene& scene = engine->scene();
        SceneObject* root = scene.createObject("Canvas");
        root->addComponent<Canvas>();
        for (int p = 0; p < 20; ++p) {
            SceneObject* panel = scene.createObject("Panel", root);
            auto* r = panel->addComponent<WidgetRect>();
            // The panels fill a grid of 5 columns and 4 rows given as fractions of the parent.
            // Panel 7 is column 2, row 1: anchorMin {0.4, 0.25}, anchorMax {0.6, 0.5}.
            r->anchorMin = {(p % 5) / 5.0f, (p / 5) / 4.0f};
            r->anchorMax = {(p % 5 + 1) / 5.0f, (p / 5 + 1) / 4.0f};
            r->sizeDelta = {-8.0f, -8.0f};
            panel->addComponent<Image>();
            if (p % 4 == 0) panel->addComponent<CanvasGroup>()->alpha = 0.8f;
            for (int w = 0; w < 24; ++w) {
                SceneObject* o = scene.createObject("Widget", panel);
                auto* wr = o->addComponent<WidgetRect>();
                wr->anchorMin = wr->anchorMax = wr->pivot = {0.0f, 1.0f};
                // Cells are 40 apart, 6 to a row, going down from the top left corner. Widget 8 is
                // column 2, row 1, at {84, -44}; its size of 36 leaves a gap of 4.
                wr->anchoredPosition = {4.0f + (w % 6) * 40.0f, -4.0f - (w / 6) * 40.0f};
                wr->sizeDelta = {36.0f, 36.0f};
                // The remainder splits each panel into 8 widgets of each kind.
                if (w % 3 == 0) {
                    o->addComponent<Image>();
                    o->addComponent<Button>();
                } else if (w % 3 == 1) {
                    o->addComponent<Text>()->text = "0300";
                } else {
                    o->addComponent<Image>()->raycastTarget = false;
                }
            }
        }
    }
};

void BM_LayoutAndHitTest500(benchmark::State& state) {
    BusyScreen screen;
    WidgetLayout layout;
    const glm::vec2 size = screenSize();
    glm::vec2 point{0.0f};
    for (auto _ : state) {
        // The layout is rebuilt inside the loop, so each timed iteration pays for one build and
        // one hit test.
        layout.build(screen.engine->scene(), size);
        // The point moves by a fixed step and wraps at the screen size, so successive tests land
        // on different widgets and runs are repeatable.
        point = {std::fmod(point.x + 37.0f, size.x), std::fmod(point.y + 23.0f, size.y)};
        WidgetHit hit = layout.hitTest(point);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["widgets"] = static_cast<double>(layout.entries().size());
}
BENCHMARK(BM_LayoutAndHitTest500)->Unit(benchmark::kMicrosecond);

void BM_HitTestOnly500(benchmark::State& state) {
    BusyScreen screen;
    WidgetLayout layout;
    // Built once before the loop, so the time measured is that of the hit test alone.
    layout.build(screen.engine->scene(), screenSize());
    glm::vec2 point{0.0f};
    for (auto _ : state) {
        // Wraps at 1280 by 720: the 35th step would put x at 1295 and gives 15 instead.
        point = {std::fmod(point.x + 37.0f, 1280.0f), std::fmod(point.y + 23.0f, 720.0f)};
        WidgetHit hit = layout.hitTest(point);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestOnly500)->Unit(benchmark::kMicrosecond);

}  // namespace
