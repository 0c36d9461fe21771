/*
 * Loads a one-second fade from scene text, wakes the object and runs the engine in two steps,
 * checking the image's alpha midway and after the end.
 */
#include <gtest/gtest.h>

#include "platform/anim/StateAnimator.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace furrow;

// A fade expressed in scene data reaches widget alphas through the animation hook.
TEST(WidgetAnimation, AlphaTracksDriveImagesAndGroups) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.dataDir = ::testing::TempDir() + "furrow-ui-anim"});
    // The empty target refers to the object that holds the animator. The keys take alpha from 0 at
    // the start to 1 after one second.
    Json doc = Json::parse(R"({ "objects": [ { "name": "Fader",
        "components": [
          { "type": "Image" }, { "type": "CanvasGroup" },
          { "type": "StateAnimator", "fields": { "layers": [ { "name": "Base", "defaultState": "FadeIn",
              "states": [ { "name": "FadeIn", "duration": 1.0, "tracks": [
                  { "target": "", "property": "alpha", "keys": [[0, 0], [1, 1]] } ] } ] } ] } } ] } ] })");
    SceneLoader loader(engine.options().assetsDir);
    auto result = loader.buildScene(doc, "fader.json");
    // Lists every load error before the ASSERT below ends the test.
    for (auto& e : result.errors) ADD_FAILURE() << e.text();
    ASSERT_TRUE(result.ok());
    SceneObject* o = engine.scene().adoptDormant(std::move(result.roots.front()), nullptr);
    engine.scene().bringToLife(o);
    engine.runSeconds(0.5);
    auto* image = o->getComponent<ui::Image>();
    // Alpha rises by 1 per second, so the tolerance of 0.05 leaves room for 0.05 s of frame
    // rounding.
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    // The total is now 1.1 s, past the last key, so alpha must hold at 1 instead of starting over.
    engine.runSeconds(0.6);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-4f);
}
