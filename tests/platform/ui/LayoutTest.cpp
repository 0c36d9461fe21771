#include "UiFixture.h"
#include "platform/ui/WidgetLayout.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

struct ScaleCase {
    glm::vec2 screen;
    float match;
    float scale;
};

class CanvasScale : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheReferenceResolution) {
    auto* c = canvas("Canvas");
    c->matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(c->scaleAt(GetParam().screen), GetParam().scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.0f, 1.0f}, ScaleCase{{2560, 1440}, 0.0f, 2.0f},
                                           ScaleCase{{640, 720}, 0.0f, 0.5f}, ScaleCase{{2560, 720}, 1.0f, 1.0f},
                                           // twice as wide, half as high: the geometric blend stays at 1
                                           ScaleCase{{2560, 360}, 0.5f, 1.0f}));

TEST_F(UiFixture, UnusableCanvasSettingsScaleByOneWithOneError) {
    auto* c = canvas("Canvas");
    c->referenceResolution = {0.0f, 720.0f};
    EXPECT_FLOAT_EQ(c->scaleAt({1280, 720}), 1.0f);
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
    corner->anchorAt({1.0f, 1.0f}, {-10.0f, -10.0f}, {100.0f, 50.0f});   // top right, 10 in
    auto* panel = widget("Panel", &c->object(), {0, 0}, {0, 0});
    panel->stretch({20.0f, 20.0f, 20.0f, 20.0f});
    auto* child = widget("Dot", &panel->object(), {0, 0}, {0, 0});
    child->anchorAt({0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f});
    child->pivot = {0.0f, 0.0f};   // its corner, not its centre, sits on the panel's centre

    setScreenSize(k.screen);
    expectRect(corner->screenRect(), k.corner.min, k.corner.max);
    expectRect(panel->screenRect(), k.panel.min, k.panel.max);
    expectRect(child->screenRect(), k.child.min, k.child.max);

    // The batch pass agrees with the per-widget computation.
    WidgetLayout layout;
    layout.build(engine.scene(), k.screen);
    const auto i = layout.find(&child->object());
    ASSERT_GE(i, 0);
    expectRect(layout.entries()[i].screen, k.child.min, k.child.max);
}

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
    slide->pivot = {0.5f, 0.5f};   // centre at (200, 100)
    auto* blur = widget("Blur", &slide->object(), {0, 0}, {0, 0});
    blur->stretch();
    slide->object().setLocalScale({1.5f, 1.5f, 1.0f});
    expectRect(slide->screenRect(), {125, 25}, {275, 175});
    expectRect(blur->screenRect(), {125, 25}, {275, 175});
}

TEST_F(UiFixture, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    auto* c = canvas("Canvas");
    auto* content = widget("Content", &c->object(), {0, 0}, {0, 0});
    content->anchorAt({0.0f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f});   // left middle, pivot too
    auto* slide = widget("Slide", &content->object(), {0, 0}, {0, 0});
    slide->anchorAt({0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 200.0f});
    slide->setLocalPosition({225.0f, 0.0f});
    EXPECT_NEAR(slide->localPosition().x, 225.0f, 1e-3f);
    // The content's pivot is its left edge at x = 0, so the slide's centre is at 225.
    expectRect(slide->screenRect(), {150, 260}, {300, 460});
}

TEST_F(UiFixture, ObjectsWithoutARectPassTheirParentsRectangleThrough) {
    auto* c = canvas("Canvas");
    auto* panel = widget("Panel", &c->object(), {100, 100}, {200, 200});
    SceneObject* group = engine.scene().createObject("Group", &panel->object());
    auto* leaf = widget("Leaf", group, {0, 0}, {0, 0});
    leaf->stretch();
    expectRect(leaf->screenRect(), {100, 100}, {300, 300});
}

}  // namespace
