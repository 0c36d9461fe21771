/*
 * Starts loads with LoadingScreen::show and steps the engine by hand until they end, covering a
 * plain screen, one built from a template, loads that fail and a template that is not found. The
 * onFinished callback writes to locals of the test captured by reference, so those locals must
 * stay in scope until the load has finished. The tests then check which scene is live and, where
 * they hold a reference to the screen's root, that it is gone one frame later.
 */
#include <chrono>
#include <thread>

#include "UiFixture.h"
#include "platform/ui/LoadingScreen.h"
#include "platform/ui/Slider.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

struct LoadingFixture : UiFixture {
    // Frames until the screen has finished; the file is read on a worker thread.
    bool runUntil(const bool& finished) {
        // The callback sets the caller's flag during runFrames, so the reference shows the change
        // on the next check. At most 3000 passes keep a load that never ends from hanging the
        // test.
        for (int i = 0; i < 3000 && !finished; ++i) {
            engine.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return finished;
    }
};

TEST_F(LoadingFixture, ShowsABarWhileLoadingThenLeavesTheNewSceneAlone) {
    engine.scene().createObject("Menu");
    engine.clock().timeScale = 0.0f;   // a paused game still loads
    bool finished = false, loaded = false;
    float barAtEnd = 0.0f;
    // Captured by reference before it is filled. The callback dereferences it, so it must be set
    // before the first frame runs.
    Ref<Slider> bar;
    LoadingScreen* screen = LoadingScreen::show("Fields", {.minimumSeconds = 0.5f, .onFinished = [&](bool ok) {
                                                               finished = true;
                                                               loaded = ok;
                                                               barAtEnd = bar->normalizedValue();
                                                           }});
    ASSERT_NE(screen, nullptr);
    // The reference turns false when the object is destroyed, whereas the raw screen pointer would
    // dangle.
    Ref<SceneObject> root(&screen->object());
    bar = screen->slider.get();
    ASSERT_TRUE(bar);
    engine.runFrames(10);   // under the minimum time the old scene stays
    EXPECT_NE(engine.scene().find("/Menu"), nullptr);
    EXPECT_TRUE(root);
    // It covers the screen on top, so presses do not reach the menu beneath.
    const WidgetHit hit = ui.hitTest(engine.scene(), {640, 600});
    ASSERT_TRUE(hit);
    EXPECT_EQ(ui.layout().entries()[hit.entry].object, root.get());

    ASSERT_TRUE(runUntil(finished));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(engine.scene().name(), "Fields");
    EXPECT_NE(engine.scene().find("/Arrived"), nullptr);
    EXPECT_EQ(engine.scene().find("/Menu"), nullptr);
    EXPECT_FLOAT_EQ(barAtEnd, 1.0f);
    engine.runFrames(1);
    EXPECT_FALSE(root);   // gone once the new scene is live
}

TEST_F(LoadingFixture, ATemplateScreenFillsItsOwnSlider) {
    bool finished = false;
    LoadingScreen* screen = LoadingScreen::show("Fields", {.templateName = "ui/loading", .onFinished = [&](bool) { finished = true; }});
    ASSERT_NE(screen, nullptr);
    Slider* bar = screen->slider.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->object().name(), "Bar");
    float highest = 0.0f;
    // The screen is destroyed once the new scene is live: read it only while alive.
    const furrow::Ref<LoadingScreen> live(screen);
    // Steps frames itself instead of calling runUntil, because the slider has to be sampled after
    // every frame.
    for (int i = 0; i < 3000 && !finished; ++i) {
        engine.runFrames(1);
        LoadingScreen* now = live.get();
        if (Slider* s = now ? now->slider.get() : nullptr; s && !finished) highest = std::max(highest, s->value());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(finished);
    EXPECT_FLOAT_EQ(highest, 100.0f);   // read in full on the 0..100 bar before activation
    EXPECT_EQ(engine.scene().name(), "Fields");
}

TEST_F(LoadingFixture, AFailedLoadKeepsTheSceneAndRemovesTheScreen) {
    engine.scene().createObject("Menu");
    for (const char* scene : {"NoSuchScene", "Broken"}) {
        // loaded starts as true, so only the callback can make the check for false pass.
        bool finished = false, loaded = true;
        LoadingScreen* screen = LoadingScreen::show(scene, {.onFinished = [&](bool ok) {
                                                        finished = true;
                                                        loaded = ok;
                                                    }});
        ASSERT_NE(screen, nullptr);
        Ref<SceneObject> root(&screen->object());
        ASSERT_TRUE(runUntil(finished)) << scene;
        EXPECT_FALSE(loaded);
        engine.runFrames(1);
        EXPECT_FALSE(root);
        EXPECT_NE(engine.scene().find("/Menu"), nullptr);
        EXPECT_TRUE(log::contains(log::Level::Error, std::string("scene '") + scene + "' did not load"));
    }
}

TEST_F(LoadingFixture, AMissingTemplateIsAnErrorAndStartsNoLoad) {
    EXPECT_EQ(LoadingScreen::show("Fields", {.templateName = "ui/nothing"}), nullptr);
    EXPECT_TRUE(log::contains(log::Level::Error, "template 'ui/nothing'"));
    // With no screen there is no callback to wait for, so a few frames run and the scene must not
    // have become Fields.
    engine.runFrames(5);
    EXPECT_NE(engine.scene().name(), "Fields");
}

}  // namespace
