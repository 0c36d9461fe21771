/*
 * Base fixture of the ui tests: every test gets a fresh Engine with a UiSystem installed on it, a
 * cleared log and a 1280 x 720 screen. The helpers create objects in the engine's scene and return
 * plain component pointers, which are good only as long as those objects exist. A derived fixture
 * that overrides SetUp or TearDown has to call the one here as well.
 */
#pragma once
// A tiny engine with helpers that build widgets in code.
#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui::testing {

struct UiFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/ui/data",
                                .dataDir = ::testing::TempDir() + "furrow-ui"}};
    // Must stay below engine: members are built in the order they are declared, and install needs
    // a finished engine.
    UiSystem& ui = UiSystem::install(engine);

    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        setScreenSize({1280.0f, 720.0f});
    }
    // The screen size is not part of the engine object, so a test that changed it would otherwise
    // pass it on to the next.
    void TearDown() override { setScreenSize({1280.0f, 720.0f}); }

    Canvas* canvas(const std::string& name, int sortOrder = 0) {
        auto* c = engine.scene().createObject(name)->addComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // A widget pinned by its bottom-left corner at min in canvas units.
    WidgetRect* widget(const std::string& name, SceneObject* parent, glm::vec2 min, glm::vec2 size) {
        auto* r = engine.scene().createObject(name, parent)->addComponent<WidgetRect>();
        r->anchorAt({0.0f, 0.0f}, min, size);
        return r;
    }
    Button* button(const std::string& name, SceneObject* parent, glm::vec2 min, glm::vec2 size) {
        auto* r = widget(name, parent, min, size);
        r->object().addComponent<Image>();
        return r->object().addComponent<Button>();
    }
    static void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
        EXPECT_NEAR(r.min.x, min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, max.y, 1e-3f);
    }
};

}  // namespace furrow::ui::testing
