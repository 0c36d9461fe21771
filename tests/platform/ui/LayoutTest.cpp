/*
 * Checks the scale a canvas picks for a screen and the rectangles widgets get from anchors,
 * pivots, insets and local scale. The origin is at the bottom left, and screen pixels are canvas
 * units times the scale. The parameter tables pair screen sizes with expected results, against a
 * reference of 1280 x 720. The interface scale and pixel density live in the screen namespace
 * rather than in a canvas, so tests that change them must set them back to 1.
 */
#include "UiFixture.h"
#include "platform/runtime/Screen.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/WidgetLayout.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

struct ScaleCase {
    glm::vec2 screen;
    // At 0 the scale follows the width, at 1 the height, and values between blend the two.
    float match;
    float scale;
};

class CanvasScale : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheReferenceResolution) {
    auto* c = canvas("Canvas");
    c->matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(c->scaleAt(GetParam().screen), GetParam().scale, 1e-4f);
}

// A width of 640 against 1280 gives 0.5, with the height ignored at match 0. In the last case the
// ratios are 2 and 0.5: the root of their product is 1, where a plain average would give 1.25.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.0f, 1.0f}, ScaleCase{{2560, 1440}, 0.0f, 2.0f},
                                           ScaleCase{{640, 720}, 0.0f, 0.5f}, ScaleCase{{2560, 720}, 1.0f, 1.0f},
                                           // twice as wide, half as high: the geometric blend stays at 1
                                           ScaleCase{{2560, 360}, 0.5f, 1.0f}));

// The player's interface scale and the screen's pixel density on top of the canvas's own scale.
struct InterfaceCase {
    const char* name;
    CanvasScaleMode mode;
    float interface, density;
    // The smallest layout size, in canvas units, that must still fit after growing; zero sets no
    // limit.
    glm::vec2 minimumSize;
    float scale;
};

class InterfaceScale : public UiFixture, public ::testing::WithParamInterface<InterfaceCase> {
protected:
    // Runs after a failed check as well, so one bad case does not pass its scale on to the next
    // test.
    void TearDown() override {
        screen::setInterfaceScale(1.0f);
        screen::setPixelDensity(1.0f);
        UiFixture::TearDown();
    }
};

TEST_P(InterfaceScale, GrowsUntilTheMinimumSizeNoLongerFits) {
    const InterfaceCase& k = GetParam();
    auto* c = canvas("Canvas");
    c->scaleMode = k.mode;
    c->minimumSize = k.minimumSize;
    screen::setInterfaceScale(k.interface);
    screen::setPixelDensity(k.density);
    EXPECT_NEAR(c->scaleAt({1280, 720}), k.scale, 1e-4f);
}

// The minimum size limits growth only. In the 1600 x 900 case it would allow just 720 / 900 = 0.8,
// but a request to grow never ends below 1. In the Shrunk case 0.75 is used as asked, although the
// minimum size no longer fits. A request of 5 is first cut to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceScale,
    ::testing::Values(InterfaceCase{"Doubled", CanvasScaleMode::ScaleWithScreenSize, 2.0f, 1.0f, {0, 0}, 2.0f},
                      InterfaceCase{"Shrunk", CanvasScaleMode::ScaleWithScreenSize, 0.75f, 1.0f, {1280, 660}, 0.75f},
                      // 720 / 480 = 1.5: a 640 x 480 layout still fits
                      InterfaceCase{"StopsAtTheMinimum", CanvasScaleMode::ScaleWithScreenSize, 2.0f, 1.0f, {640, 480}, 1.5f},
                      InterfaceCase{"NeverBelowOneWhenGrowing", CanvasScaleMode::ScaleWithScreenSize, 2.0f, 1.0f, {1600, 900}, 1.0f},
                      InterfaceCase{"OutOfRangeIsClamped", CanvasScaleMode::ScaleWithScreenSize, 5.0f, 1.0f, {0, 0}, 2.0f},
                      // pixel units follow the density, so a 200 % display keeps the size
                      InterfaceCase{"PixelsFollowTheDensity", CanvasScaleMode::ConstantPixelSize, 1.0f, 2.0f, {0, 0}, 2.0f},
                      InterfaceCase{"ScreenSizeIgnoresTheDensity", CanvasScaleMode::ScaleWithScreenSize, 1.0f, 2.0f, {0, 0}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, TheInterfaceScaleKeyIsReadEveryFrame) {
    auto* c = canvas("Canvas");
    // The setting is a percentage, so 150 means a scale of 1.5. It takes effect only when a frame
    // runs.
    engine.settings().setInt(screen::kInterfaceScaleKey, 150);
    engine.runFrames(1);
    EXPECT_NEAR(c->scaleAt({1280, 720}), 1.5f, 1e-4f);
    // Going back to 100 also leaves the shared scale at 1 for later tests.
    engine.settings().setInt(screen::kInterfaceScaleKey, 100);
    engine.runFrames(1);
    EXPECT_NEAR(c->scaleAt({1280, 720}), 1.0f, 1e-4f);
}

TEST_F(UiFixture, UnusableCanvasSettingsScaleByOneWithOneError) {
    auto* c = canvas("Canvas");
    // A width of zero would make the width ratio a division by zero.
    c->referenceResolution = {0.0f, 720.0f};
    EXPECT_FLOAT_EQ(c->scaleAt({1280, 720}), 1.0f);
    // The second call must give the same fallback without logging again, as the count of one error
    // below shows.
    EXPECT_FLOAT_EQ(c->scaleAt({1280, 720}), 1.0f);
    EXPECT_EQ(log::count(log::Level::Error), 1u);
    EXPECT_TRUE(log::contains(log::Level::Error, "/Canvas: referenceResolution"));
}

// A corner badge, a stretched panel with insets and a pivoted child inside the panel,
// on the same canvas at two window sizes.
struct LayoutCase {
    const char* name;
    glm::vec2 screen;
    float match;
    ScreenRect corner, panel, child;
};

class LayoutAtWindowSize : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutAtWindowSize, AnchorsStretchAndPivotsFollowTheScreen) {
    const LayoutCase& k = GetParam();
    auto* c = canvas("Canvas");
    c->matchWidthOrHeight = k.match;
    auto* corner = widget("Coins", &c->object(), {0, 0}, {0, 0});
    // The anchor point also becomes the pivot, so the badge's top right corner sits at (1280 - 10,
    // 720 - 10) = (1270, 710), and its size puts the other corner at (1170, 660).
    corner->anchorAt({1.0f, 1.0f}, {-10.0f, -10.0f}, {100.0f, 50.0f});   // top right, 10 in
    auto* panel = widget("Panel", &c->object(), {0, 0}, {0, 0});
    // Insets of 20 on each side leave (20, 20) to (1260, 700) on the reference screen.
    panel->stretch({20.0f, 20.0f, 20.0f, 20.0f});
    auto* child = widget("Dot", &panel->object(), {0, 0}, {0, 0});
    child->anchorAt({0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f});
    // Must follow anchorAt, which sets the pivot itself. With the pivot left at the middle, the
    // dot would span 635 to 645 across instead of 640 to 650.
    child->pivot = {0.0f, 0.0f};   // its corner, not its centre, sits on the panel's centre

    // The size changes after the widgets are built, so their rectangles have to follow the current
    // screen.
    setScreenSize(k.screen);
    expectRect(corner->screenRect(), k.corner.min, k.corner.max);
    expectRect(panel->screenRect(), k.panel.min, k.panel.max);
    expectRect(child->screenRect(), k.child.min, k.child.max);

    // The batch pass agrees with the per-widget computation.
    WidgetLayout layout;
    layout.build(engine.scene(), k.screen);
    const auto i = layout.find(&child->object());
    // A negative index means that the object has no entry, so this must hold before the entry is
    // read.
    ASSERT_GE(i, 0);
    expectRect(layout.entries()[i].screen, k.child.min, k.child.max);
}

// In the Double case the dot's 10 units become 20 pixels. In the Wide case the badge starts at
// 2560 - 10 - 100 = 2450, and the panel's centre moves to x = 1280.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutAtWindowSize,
    ::testing::Values(LayoutCase{"Reference", {1280, 720}, 0.0f, {{1170, 660}, {1270, 710}}, {{20, 20}, {1260, 700}}, {{640, 360}, {650, 370}}},
                      // same shape, twice the pixels: everything doubles
                      LayoutCase{"Double", {2560, 1440}, 0.0f, {{2340, 1320}, {2540, 1420}}, {{40, 40}, {2520, 1400}}, {{1280, 720}, {1300, 740}}},
                      // wider screen matched on height: scale 1, the canvas is wider
                      LayoutCase{"Wide", {2560, 720}, 1.0f, {{2450, 660}, {2550, 710}}, {{20, 20}, {2540, 700}}, {{1280, 360}, {1290, 370}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, LocalScaleGrowsAWidgetAndItsChildrenAboutThePivot) {
    auto* c = canvas("Canvas");
    auto* slide = widget("Slide", &c->object(), {0, 0}, {0, 0});
    slide->anchorAt({0.0f, 0.0f}, {200.0f, 100.0f}, {100.0f, 100.0f});
    // Moving the pivot to the middle makes the slide span (150, 50) to (250, 150) before it is
    // scaled.
    slide->pivot = {0.5f, 0.5f};   // centre at (200, 100)
    auto* blur = widget("Blur", &slide->object(), {0, 0}, {0, 0});
    blur->stretch();
    // A side of 100 grows to 150, so each edge lies 75 from the pivot: 200 - 75 = 125 and 200 + 75
    // = 275 across, 25 and 175 up. The stretched child follows without a scale of its own.
    slide->object().setLocalScale({1.5f, 1.5f, 1.0f});
    expectRect(slide->screenRect(), {125, 25}, {275, 175});
    expectRect(blur->screenRect(), {125, 25}, {275, 175});
}

TEST_F(UiFixture, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    auto* c = canvas("Canvas");
    auto* content = widget("Content", &c->object(), {0, 0}, {0, 0});
    // Content covers x from 0 to 900 and y from 260 to 460, centred on half the height of 720.
    content->anchorAt({0.0f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f});   // left middle, pivot too
    auto* slide = widget("Slide", &content->object(), {0, 0}, {0, 0});
    slide->anchorAt({0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 200.0f});
    // The slide is anchored to the content's centre at x = 450, while a local position counts from
    // the content's pivot at x = 0. The call has to convert between them: 225 here is an offset of
    // -225 from the anchor.
    slide->setLocalPosition({225.0f, 0.0f});
    EXPECT_NEAR(slide->localPosition().x, 225.0f, 1e-3f);
    // The content's pivot is its left edge at x = 0, so the slide's centre is at 225.
    expectRect(slide->screenRect(), {150, 260}, {300, 460});
}

TEST_F(UiFixture, ObjectsWithoutARectPassTheirParentsRectangleThrough) {
    auto* c = canvas("Canvas");
    auto* panel = widget("Panel", &c->object(), {100, 100}, {200, 200});
    // A plain object with no rectangle stands between the panel and the leaf. The leaf must
    // stretch over the panel's (100, 100) to (300, 300), not over an empty area or the whole
    // canvas.
    SceneObject* group = engine.scene().createObject("Group", &panel->object());
    auto* leaf = widget("Leaf", group, {0, 0}, {0, 0});
    leaf->stretch();
    expectRect(leaf->screenRect(), {100, 100}, {300, 300});
}

}  // namespace
