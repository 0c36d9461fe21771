// The window drawing a tiny scene offscreen: known colours at known pixels. Skipped,
// with the reason, where no display or no OpenGL 3.3 is available.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <map>
#include <set>

#include <SDL.h>

#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/WidgetMaterial.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelPose.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/SceneDraw.h"
#include "platform/window/WindowHost.h"

namespace furrow::window {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct WindowFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowHost> host;
    std::shared_ptr<Material> red = Material::create("Red");

    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        EngineOptions o;
        // Its own store per test: ctest runs tests side by side, and a preset set by one
        // must not reach the next.
        o.dataDir = ::testing::TempDir() + "furrow-window-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(o.dataDir);
        o.headless = false;
        engine = std::make_unique<Engine>(o);
        WindowOptions w;
        w.width = kWidth;
        w.height = kHeight;
        w.hidden = true;
        w.vsync = false;
        std::string why;
        host = WindowHost::open(*engine, w, why);
        if (!host) GTEST_SKIP() << "no window to draw in: " << why;
        red->setMainColor({1, 0, 0, 1});
        // A camera 5 m behind the origin looking along +Z, 1 m up.
        SceneObject* cam = engine->scene().createObject("Camera");
        cam->setLocalPosition({0, 1, -5});
        cam->addComponent<Camera>();
    }
    void TearDown() override {
        host.reset();
        engine.reset();
    }

    SceneObject* box(glm::vec3 at, std::shared_ptr<Material> m, glm::vec3 size = glm::vec3(1.0f)) {
        SceneObject* o = engine->scene().createObject("Box");
        o->setLocalPosition(at);
        o->setLocalScale(size);
        o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(m));
        return o;
    }
    ui::Canvas* canvas() {
        auto* c = engine->scene().createObject("Canvas")->addComponent<ui::Canvas>();
        c->scaleMode = ui::CanvasScaleMode::ConstantPixelSize;
        return c;
    }
    template <class T>
    T* widget(SceneObject* parent, glm::vec2 min, glm::vec2 size) {
        auto* r = engine->scene().createObject("Widget", parent)->addComponent<ui::WidgetRect>();
        r->anchorAt({0, 0}, min, size);
        return r->object().addComponent<T>();
    }
    // sunAfterView: baked batches, and every view has the sun's shadow laid on after it.
    void usePreset(const char* name, bool sunAfterView = false) {
        engine->settings().setString(kGraphicsPresetKey, name);
        if (sunAfterView) {
            host->world().setBatching(Batching::Baked);
            host->world().setSunAfterViewFrom(0);
        }
    }
    // The camera 14 m up looking straight down on a grey yard as wide as a world, whose
    // corners lie far outside the shadow map's box.
    const Camera* overGreyYard() {
        SceneObject* cam = engine->scene().find("/Camera");
        cam->setLocalPosition({0, 14, 0});
        cam->setLocalEulerAngles({90, 0, 0});
        auto grey = Material::create("Grey");
        grey->setMainColor({0.6f, 0.6f, 0.6f, 1});
        box({0, -0.05f, 0}, grey, {400, 0.1f, 400});
        return cam->getComponent<Camera>();
    }
    // The green of the picture where `view` sees the world point.
    static int greenAt(const WindowHost::Frame& f, const Camera* view, glm::vec3 world) {
        const glm::vec3 s = view->worldToScreen(world);
        return int(f.at(int(s.x), int(s.y)).g);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host->pump());
    }
    void mouse(Uint32 type, int x, int yFromBottom) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = kHeight - yFromBottom;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = kHeight - yFromBottom;
        }
        host->handleEvent(e);
    }
};

bool reddish(glm::u8vec4 c) { return c.r > 120 && c.g < 50 && c.b < 50; }

TEST_F(WindowFixture, ARedBoxInFrontOfTheCameraOverGroundUnderSky) {
    box({0, 1, 0}, red);
    frames(2);
    WindowHost::Frame f = host->capture();
    ASSERT_EQ(f.width, kWidth);
    glm::u8vec4 centre = f.at(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(reddish(centre)) << "centre " << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
    glm::u8vec4 sky = f.at(kWidth / 2, kHeight - 3);
    EXPECT_GT(sky.b, sky.r) << "blue sky above";
    glm::u8vec4 ground = f.at(kWidth / 2, 3);
    EXPECT_GT(ground.g, ground.r) << "green ground below";
    EXPECT_GT(ground.g, ground.b);
    EXPECT_FALSE(reddish(f.at(10, kHeight / 2))) << "the box does not fill the screen";
}

TEST_F(WindowFixture, EveryEnabledCameraDrawsIntoItsViewportInDepthOrder) {
    box({0, 1, 0}, red);
    auto blue = Material::create("Blue");
    blue->setMainColor({0, 0, 1, 1});
    box({50, 1, 0}, blue, {3, 3, 3});
    // A small top-right inset, like the HUD's map, drawn after the main view.
    SceneObject* inset = engine->scene().createObject("Inset");
    inset->setLocalPosition({50, 12, 0});
    inset->setLocalEulerAngles({90, 0, 0});
    auto* camera = inset->addComponent<Camera>();
    camera->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    camera->depth = 1;
    frames(1);
    WindowHost::Frame f = host->capture();
    EXPECT_TRUE(reddish(f.at(kWidth / 2, kHeight / 2))) << "the main camera fills the screen";
    // The blue box lit has no green; the main view's sky there has plenty.
    const glm::u8vec4 corner = f.at(kWidth * 7 / 8, kHeight * 7 / 8);
    EXPECT_GT(corner.b, 100);
    EXPECT_LT(corner.g, 40) << "the inset shows what its own camera sees";
    camera->depth = -1;   // now drawn first, and the main view covers it
    frames(1);
    EXPECT_GT(host->capture().at(kWidth * 7 / 8, kHeight * 7 / 8).g, 80);
    camera->depth = 1;
    camera->setEnabled(false);
    frames(1);
    EXPECT_GT(host->capture().at(kWidth * 7 / 8, kHeight * 7 / 8).g, 80);
}

// On a software rasteriser an inset is drawn every other frame and copied back between.
TEST_F(WindowFixture, ABakedInsetIsDrawnEveryOtherFrameAndCopiedBackBetween) {
    host->world().setBatching(Batching::Baked);
    box({0, 1, 0}, red);
    auto blue = Material::create("Blue");
    blue->setMainColor({0, 0, 1, 1});
    SceneObject* seen = box({50, 1, 0}, blue, {3, 3, 3});
    SceneObject* inset = engine->scene().createObject("Inset");
    inset->setLocalPosition({50, 12, 0});
    inset->setLocalEulerAngles({90, 0, 0});
    inset->addComponent<Camera>()->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    // The blue box lit has no green; the far land round it has plenty.
    auto insetGreen = [&] { return int(host->capture().at(kWidth * 7 / 8, kHeight * 7 / 8).g); };
    frames(1);
    const std::size_t bothViews = host->trianglesLastFrame();
    ASSERT_LT(insetGreen(), 40) << "the inset sees the box";
    seen->setLocalPosition({50, 1, 100});
    frames(1);
    EXPECT_LT(host->trianglesLastFrame(), bothViews) << "the inset's view is not drawn";
    EXPECT_LT(insetGreen(), 40) << "the last picture is copied back";
    frames(1);
    EXPECT_GT(insetGreen(), 80) << "drawn again, without the box that left it";
}

TEST_F(WindowFixture, ADisabledRendererOrInactiveObjectIsNotDrawn) {
    SceneObject* hidden = box({0, 1, 0}, red);
    hidden->getComponent<MeshRenderer>()->setEnabled(false);
    frames(1);
    EXPECT_FALSE(reddish(host->capture().at(kWidth / 2, kHeight / 2)));
    hidden->getComponent<MeshRenderer>()->setEnabled(true);
    hidden->setActive(false);
    frames(1);
    EXPECT_FALSE(reddish(host->capture().at(kWidth / 2, kHeight / 2)));
}

TEST_F(WindowFixture, TenThousandTilesOfOneMaterialAreOneDrawCall) {
    usePreset("low");   // no shadow pass drawing the boxes a second time
    auto soil = Material::create("Soil");
    for (int i = 0; i < 10000; ++i) box({(i % 100) * 0.2f - 10.0f, 0.05f, (i / 100) * 0.2f}, soil, {0.18f, 0.1f, 0.18f});
    frames(1);
    const int base = host->drawCallsLastFrame();
    box({0, 1, 0}, red);
    box({1, 1, 0}, red);
    frames(1);
    EXPECT_EQ(host->drawCallsLastFrame(), base + 1) << "a second material is one more batch";
    EXPECT_LE(base, 3) << "the sky and the tiles' batch";
}

TEST_F(WindowFixture, AShineMaterialSweepsABrightBandOverItsWidget) {
    ui::Canvas* c = canvas();
    auto* image = widget<ui::Image>(&c->object(), {40, 40}, {200, 100});
    image->color = {0.4f, 0.4f, 0.4f, 1};
    auto shine = Material::create("Shine", "shine");
    shine->setFloat("_Width", 0.3f);
    shine->setFloat("_TimeController", 0.5f);
    image->object().addComponent<WidgetMaterial>()->material = shine;
    frames(1);
    WindowHost::Frame f = host->capture();
    const int centre = f.at(140, 90).r, corner = f.at(45, 45).r;
    EXPECT_GT(centre, corner + 60) << "the band crosses the middle of the widget";
    EXPECT_NEAR(corner, 102, 3) << "and leaves its corner plain";
    shine->setFloat("_Width", 0.0f);   // resting between sweeps
    frames(1);
    EXPECT_NEAR(int(host->capture().at(140, 90).r), 102, 3);
}

TEST_F(WindowFixture, WhiteTextIsDrawnOnItsPanel) {
    ui::Canvas* c = canvas();
    auto* panel = widget<ui::Image>(&c->object(), {20, 20}, {200, 60});
    panel->color = {0, 0, 0, 1};
    auto* text = widget<ui::Text>(&panel->object(), {0, 0}, {200, 60});
    text->object().getComponent<ui::WidgetRect>()->stretch();
    text->text = "HELLO";
    text->fontSize = 40;
    text->color = {1, 1, 1, 1};
    text->alignment = ui::TextAlignment::Center;
    frames(1);
    WindowHost::Frame f = host->capture();
    int white = 0, black = 0, other = 0;
    // Clear of the panel's rounded corners.
    for (int y = 21; y < 79; ++y)
        for (int x = 32; x < 208; ++x) {
            glm::u8vec4 p = f.at(x, y);
            if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
            else if (p.r < 10 && p.g < 10 && p.b < 10) ++black;
            else if (p.r != p.g || p.g != p.b) ++other;
        }
    EXPECT_GT(white, 300) << "the glyphs' strokes";
    EXPECT_GT(black, white) << "the panel around them";
    EXPECT_EQ(other, 0) << "white on black blends to greys only";
    EXPECT_TRUE(f.at(kWidth - 5, kHeight / 2).b > 0) << "outside the panel the scene shows";
}

// Tiles, turned and scaled shapes and a translucent pane: the mesh paths that differ
// between the two ways of drawing a batch.
void mixedScene(WindowFixture& t, std::vector<SceneObject*>& tiles) {
    auto soil = Material::create("Soil");
    soil->setMainColor({0.5f, 0.3f, 0.1f, 1});
    auto glass = Material::create("Glass");
    glass->setMainColor({0.2f, 0.4f, 1.0f, 0.5f});
    for (int i = 0; i < 400; ++i)
        tiles.push_back(t.box({(i % 20) * 0.3f - 3.0f, 0.05f, (i / 20) * 0.3f - 1.0f}, soil, {0.28f, 0.1f, 0.28f}));
    SceneObject* turned = t.box({-1.2f, 1.2f, 0}, t.red, {0.8f, 1.4f, 0.6f});
    turned->setLocalEulerAngles({20, 35, 10});
    turned->getComponent<MeshRenderer>()->mesh = MeshShape::Sphere;
    t.box({1.2f, 1.0f, 0}, t.red, {0.5f, 1.0f, 0.5f})->getComponent<MeshRenderer>()->mesh = MeshShape::Cylinder;
    t.box({0, 1.0f, -1.0f}, glass, {1.5f, 1.5f, 0.1f});
}

TEST_F(WindowFixture, AVehicleBlobShadowFollowsItsLengthAndHeading) {
    // The low preset's blob, on the engine's own ground; from straight above, a 0.5 m
    // wide, 4 m long body turned to face +X.
    usePreset("low");
    host->lighting().drawGround = true;
    SceneObject* cam = engine->scene().find("/Camera");
    cam->setLocalPosition({0, 12, 0});
    cam->setLocalEulerAngles({90, 0, 0});
    auto grey = Material::create("Grey");
    grey->setMainColor({0.5f, 0.5f, 0.5f, 1});
    SceneObject* vehicle = engine->scene().createObject("Vehicle");
    vehicle->setTag(window::kBlobShadowTag);
    vehicle->setLocalEulerAngles({0, 90, 0});
    SceneObject* body = box({0, 0.2f, 0}, grey, {0.5f, 0.4f, 4.0f});
    body->setParent(vehicle, false);
    frames(2);
    const Camera* view = cam->getComponent<Camera>();
    WindowHost::Frame f = host->capture();
    auto groundAt = [&](glm::vec3 world) {
        glm::vec3 s = view->worldToScreen(world);
        return f.at(int(s.x), int(s.y));
    };
    const glm::u8vec4 open = groundAt({-5, 0, 3});
    const glm::u8vec4 pastTheEnd = groundAt({2.4f, 0, 0});
    const glm::u8vec4 beside = groundAt({0, 0, 1.2f});
    ASSERT_GT(open.g, open.r) << "the camera sees the ground";
    EXPECT_LT(pastTheEnd.g + 10, open.g) << "the shadow reaches past the end of the body";
    EXPECT_NEAR(beside.g, open.g, 3) << "but not far to its side";
}

// A vehicle 3 m up over a grey yard, seen from above: the sun puts its shadow beside it,
// away from the blob a low preset draws right under it. Medium looks the shadow up in the
// view, or after it for a heavy view (here: however light).
struct ShadowCase {
    const char* name;
    const char* preset;
    bool shadowMap;
    bool afterView = false;
};

class SunShadow : public WindowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SunShadow, DarkensTheGroundOnlyWithAShadowMap) {
    usePreset(GetParam().preset, GetParam().afterView);
    const Camera* view = overGreyYard();
    SceneObject* vehicle = box({0, 3, 0}, red, {1.2f, 1, 1.2f});
    vehicle->setTag(kBlobShadowTag);
    frames(2);
    WindowHost::Frame f = host->capture();
    auto groundAt = [&](glm::vec3 world) { return greenAt(f, view, world); };
    // Where the sun's ray through the vehicle's centre meets the ground.
    const glm::vec3 sun = host->lighting().sunDirection;
    const glm::vec3 shadow = glm::vec3(0, 3, 0) + sun * (3.0f / -sun.y);
    const int open = groundAt({-shadow.x, 0, -shadow.z});
    const int under = groundAt(shadow);
    ASSERT_GT(open, 60) << "the camera sees the lit yard";
    EXPECT_EQ(host->world().hasShadowMap(), GetParam().shadowMap);
    EXPECT_EQ(host->world().shadowLookup({f.width, f.height}).has_value(), GetParam().afterView);
    if (GetParam().shadowMap) EXPECT_LT(under, open * 2 / 3) << "the shadow darkens the ground";
    else EXPECT_NEAR(under, open, 3) << "no shadow where the sun puts it";
}

INSTANTIATE_TEST_SUITE_P(Presets, SunShadow,
                         ::testing::Values(ShadowCase{"low", "low", false}, ShadowCase{"medium", "medium", true},
                                           ShadowCase{"mediumAfterTheView", "medium", true, true},
                                           ShadowCase{"high", "high", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A still scene keeps the sun's map from the frame before; a caster that moves has its
// shadow move with it in the same frame, not one late.
TEST_F(WindowFixture, TheSunsMapIsKeptOnlyWhileNothingItShowsMoves) {
    usePreset("medium");
    host->world().setBatching(Batching::Baked);
    const Camera* view = overGreyYard();
    SceneObject* vehicle = box({-2, 3, 0}, red, {1.2f, 1, 1.2f});
    frames(3);
    EXPECT_TRUE(host->world().shadowMapKept()) << "nothing moved: the map is kept";
    const glm::vec3 sun = host->lighting().sunDirection;
    const glm::vec3 drop = sun * (3.0f / -sun.y);   // from a point 3 m up to its shadow
    vehicle->setLocalPosition({2, 3, 0});
    frames(1);
    EXPECT_FALSE(host->world().shadowMapKept()) << "a caster moved: the map is drawn again";
    WindowHost::Frame f = host->capture();
    auto groundAt = [&](glm::vec3 world) { return greenAt(f, view, world); };
    const glm::vec3 now = glm::vec3(2, 0, 0) + glm::vec3(drop.x, 0, drop.z);
    const glm::vec3 before = glm::vec3(-2, 0, 0) + glm::vec3(drop.x, 0, drop.z);
    EXPECT_LT(groundAt(now), groundAt(before) * 2 / 3) << "the shadow lies under the caster's new place";
    frames(1);
    EXPECT_TRUE(host->world().shadowMapKept());
}

TEST_F(WindowFixture, ThePresetFollowsItsSettingsKeyFrameByFrame) {
    box({0, 1, 0}, red);
    box({0, -0.05f, 0}, red, {10, 0.1f, 10});
    frames(1);
    const GraphicsPreset automatic = host->preset();
    usePreset("low");
    frames(1);
    EXPECT_EQ(host->preset(), GraphicsPreset::Low);
    const std::size_t lowTriangles = host->trianglesLastFrame();
    usePreset("medium");
    frames(1);
    EXPECT_EQ(host->preset(), GraphicsPreset::Medium);
    EXPECT_GT(host->trianglesLastFrame(), lowTriangles) << "the shadow pass draws the standing box again";
    EXPECT_EQ(host->world().shadowTriangles(), host->trianglesLastFrame() - lowTriangles);
    usePreset("ultra");
    frames(2);
    EXPECT_EQ(host->preset(), automatic) << "a bad value falls back to the renderer's choice";
    EXPECT_EQ(log::count(log::Level::Warning), 1u) << "named once, not every frame";
    EXPECT_TRUE(log::contains(log::Level::Warning, "graphics.preset"));
}

// The game's own crop overlays, one per stage a worked tile passes through: each must
// be its own shape, not the same boxes in another colour.
TEST_F(WindowFixture, EveryCropStageDrawsItsOwnGeometry) {
    host.reset();
    engine.reset();
    EngineOptions o;
    o.assetsDir = FURROW_SOURCE_DIR "/assets";
    o.dataDir = ::testing::TempDir() + "furrow-window-crops";
    o.headless = false;
    engine = std::make_unique<Engine>(o);
    WindowOptions w;
    w.width = kWidth;
    w.height = kHeight;
    w.hidden = true;
    w.vsync = false;
    w.graphicsPreset = GraphicsPreset::Low;   // no shadow pass counting the shapes twice
    std::string why;
    host = WindowHost::open(*engine, w, why);
    ASSERT_TRUE(host) << why;
    const auto scene = std::filesystem::path(::testing::TempDir()) / "furrow-crop-stage.json";
    std::map<std::size_t, std::string> byTriangles;
    for (const char* stage : {"plowed", "seeded", "watered", "sprayed", "riped_wheat", "riped_corn", "cultivated"}) {
        std::ofstream(scene) << R"({"objects": [{"name": "Camera", "position": [0, 2, -3], "rotation": [30, 0, 0],)"
                             << R"( "components": [{"type": "Camera"}]}, {"name": "Tile", "template": "crops/)" << stage
                             << R"("}]})";
        ASSERT_TRUE(engine->loadSceneFileNow(scene, "Crop", -1)) << stage;
        frames(1);
        const std::size_t triangles = host->trianglesLastFrame();
        EXPECT_TRUE(byTriangles.emplace(triangles, stage).second)
            << stage << " draws " << triangles << " triangles, as many as " << byTriangles[triangles];
    }
}

// Pixels of two same-sized frames whose colour differs by more than rounding.
int pixelsDiffering(const WindowHost::Frame& a, const WindowHost::Frame& b) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.at(x, y)) - glm::ivec4(b.at(x, y)));
            if (std::max({d.r, d.g, d.b}) > 3) ++differing;
        }
    return differing;
}

TEST_F(WindowFixture, BakedAndInstancedBatchesDrawTheSamePicture) {
    std::vector<SceneObject*> tiles;
    mixedScene(*this, tiles);
    host->world().setBatching(Batching::Instanced);
    frames(1);
    WindowHost::Frame instanced = host->capture();
    host->world().setBatching(Batching::Baked);
    frames(1);
    WindowHost::Frame baked = host->capture();
    const int differing = pixelsDiffering(instanced, baked);
    // Rounding of the transformed corners may move a few edge pixels, nothing more.
    EXPECT_LT(differing, kWidth * kHeight / 200);
}

// A wide field round the camera, most of it behind the view: baked batches skip the
// runs outside it, with the same picture as drawing every instance.
TEST_F(WindowFixture, ABakedFieldDrawsOnlyTheRunsItsViewCanSee) {
    usePreset("low");
    auto soil = Material::create("Soil");
    soil->setMainColor({0.5f, 0.3f, 0.1f, 1});
    auto stalks = Material::create("Stalks");
    stalks->setMainColor({0.9f, 0.8f, 0.3f, 1});
    for (int i = 0; i < 3600; ++i) {
        const glm::vec3 at((i % 60) * 1.0f - 30.0f, 0.05f, (i / 60) * 1.0f - 57.0f);
        box(at, soil, {0.9f, 0.1f, 0.9f});
        if (i % 7 == 0) box(at + glm::vec3(0, 1.0f, 0), stalks, {0.1f, 2.0f, 0.1f});
    }
    host->world().setBatching(Batching::Instanced);
    frames(1);
    const std::size_t all = host->trianglesLastFrame();
    WindowHost::Frame instanced = host->capture();
    host->world().setBatching(Batching::Baked);
    frames(1);
    EXPECT_LT(host->trianglesLastFrame(), all / 2) << "most of the field is out of view";
    WindowHost::Frame baked = host->capture();
    const int differing = pixelsDiffering(instanced, baked);
    EXPECT_LT(differing, kWidth * kHeight / 200) << "nothing in view was left out";
}

TEST_F(WindowFixture, ABakedFieldIsRewrittenOnlyWhereItChanged) {
    std::vector<SceneObject*> tiles;
    mixedScene(*this, tiles);
    host->world().setBatching(Batching::Baked);
    frames(1);
    EXPECT_GE(host->world().instancesRebaked(), 400u);
    frames(1);
    EXPECT_EQ(host->world().instancesRebaked(), 0u) << "a still scene uploads nothing";

    // A tile in the middle of the screen changes its look: it leaves the soil batch.
    SceneObject* tile = nullptr;
    for (SceneObject* t : tiles)
        if (!tile || glm::length(t->position() - glm::vec3(0, 0, 1.0f)) < glm::length(tile->position() - glm::vec3(0, 0, 1.0f)))
            tile = t;
    tile->setLocalScale({0.4f, 0.1f, 0.28f});
    frames(1);
    EXPECT_EQ(host->world().instancesRebaked(), 1u) << "one tile grew";
    tile->getComponent<MeshRenderer>()->setSharedMaterial(red);
    frames(1);
    EXPECT_LT(host->world().instancesRebaked(), 400u);
    WindowHost::Frame after = host->capture();
    host->world().setBatching(Batching::Instanced);
    frames(1);
    WindowHost::Frame reference = host->capture();
    const int differing = pixelsDiffering(after, reference);
    EXPECT_LT(differing, kWidth * kHeight / 200) << "no stale tiles after the batches shifted";
}

struct LookCase {
    const char* name;
    bool interactable;
    bool hover, press;
    int expected;   // the button's white image, tinted, over a black backdrop
};

class ButtonLook : public WindowFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLook, StateTintsTheButton) {
    const LookCase& c = GetParam();
    ui::Canvas* cv = canvas();
    widget<ui::Image>(&cv->object(), {0, 0}, {float(kWidth), float(kHeight)})->color = {0, 0, 0, 1};
    auto* image = widget<ui::Image>(&cv->object(), {100, 100}, {80, 40});
    image->color = {1, 1, 1, 1};
    image->object().addComponent<ui::Button>()->interactable = c.interactable;
    if (c.hover || c.press) mouse(SDL_MOUSEMOTION, 140, 120);
    if (c.press) mouse(SDL_MOUSEBUTTONDOWN, 140, 120);
    frames(2);
    EXPECT_NEAR(int(host->capture().at(140, 120).r), c.expected, 3);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonLook,
                         ::testing::Values(LookCase{"normal", true, false, false, 255},
                                           LookCase{"hovered", true, true, false, 235},
                                           LookCase{"pressed", true, true, true, 189},
                                           LookCase{"not_interactable", false, true, true, 79}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFixture, ResizingUpdatesTheScreenSizeTheWidgetsAndCamerasRead) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // A hidden window keeps its size; the handler reads the real one, so set it first.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    host->handleEvent(e);
    EXPECT_EQ(host->drawableSize(), glm::ivec2(400, 300));
    EXPECT_EQ(ui::screenSize(), glm::vec2(400, 300));
    EXPECT_EQ(screen::width(), 400);
    frames(1);
    EXPECT_EQ(host->capture().width, 400);
}

TEST_F(WindowFixture, TheDisplayKeysChangeTheWindowAtTheNextFrame) {
    frames(1);
    EXPECT_EQ(host->drawableSize(), glm::ivec2(kWidth, kHeight)) << "the keys' absence changes nothing";
    SettingsStore& s = engine->settings();
    s.setInt("window.width", 400);
    s.setInt("window.height", 300);
    s.setInt("window.vsync", 1);
    frames(1);
    EXPECT_EQ(host->drawableSize(), glm::ivec2(400, 300));
    EXPECT_EQ(screen::width(), 400);
    EXPECT_TRUE(SDL_GL_GetSwapInterval() == 1 || log::contains(log::Level::Warning, "vsync is not available"))
        << "vsync asked for, or a warning that the driver has none";
    s.setInt("window.fullscreen", 1);
    frames(1);
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.setInt("window.fullscreen", 0);
    s.setInt("window.width", 99999);   // outside the range: ignored, as at start
    frames(1);
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(host->drawableSize(), glm::ivec2(400, 300));
}

TEST_F(WindowFixture, TheColourBlindPaletteRepaintsOnlyMaterialsThatHaveIt) {
    red->setPaletteColor("colourblind", {0, 0.2f, 1, 1});
    auto plain = Material::create("Plain");
    plain->setMainColor({1, 0, 0, 1});
    box({-1.2f, 1, 0}, red);
    box({1.2f, 1, 0}, plain);
    frames(2);
    const auto blueish = [](glm::u8vec4 c) { return c.b > 120 && c.r < 60; };
    WindowHost::Frame f = host->capture();
    EXPECT_TRUE(reddish(f.at(kWidth / 2 - 40, kHeight / 2)));
    engine->settings().setString(screen::kPaletteKey, "colourblind");
    frames(1);
    f = host->capture();
    EXPECT_TRUE(blueish(f.at(kWidth / 2 - 40, kHeight / 2))) << "the material's palette colour";
    EXPECT_TRUE(reddish(f.at(kWidth / 2 + 40, kHeight / 2))) << "a material without one keeps its colour";
}

TEST_F(WindowFixture, FocusLossHoldsTheGameAndTheSoundUntilFocusReturns) {
    frames(1);
    const auto before = engine->clock().frameCount;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    host->handleEvent(e);
    EXPECT_TRUE(host->paused());
    EXPECT_TRUE(AudioSystem::get().mixer().paused());
    frames(2);
    EXPECT_EQ(engine->clock().frameCount, before) << "no engine frames while inactive";
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    host->handleEvent(e);
    EXPECT_FALSE(AudioSystem::get().mixer().paused());
    frames(1);
    EXPECT_EQ(engine->clock().frameCount, before + 1);
}

TEST_F(WindowFixture, TheScreenSaverIsOffOnlyWhileTheGameKeepsTheScreenAwake) {
    frames(1);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the desktop's own setting stands by default";
    engine->setKeepScreenAwake(true);
    frames(1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    engine->setKeepScreenAwake(false);
    frames(1);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowFixture, F12WritesAPictureIntoThePicturesFolderAndSaysSo) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "furrow-pictures";
    std::filesystem::remove_all(folder);
    ::setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    frames(1);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    host->handleEvent(e);
    ::unsetenv("XDG_PICTURES_DIR");
    std::vector<std::filesystem::path> shots;
    for (const auto& f : std::filesystem::directory_iterator(folder)) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u) << "the folder is made when missing";
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(shots[0]), 100u);
    EXPECT_FALSE(engine->input().keyDown("F12")) << "the key is the window's, not the game's";
    frames(1);
    const auto top = host->capture().at(2, kHeight - 45);
    EXPECT_LT(int(top.r) + top.g + top.b, 200) << "the notice strip is drawn at the top";
}

TEST_F(WindowFixture, AShownAdCoversTheScreenUntilThePlayerClicksItsCloseButton) {
    AdNetworkConfig config;
    config.loadLatency = std::chrono::milliseconds(0);
    AdNetwork network(config);
    host->ads().watch(network);
    auto ad = network.createInterstitial("unit");
    ad->load(AdQueryBuilder().build());
    for (int i = 0; i < 200 && !ad->isLoaded(); ++i) SDL_Delay(5);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    ASSERT_TRUE(network.isShowingFullScreen());
    box({0, 1, 0}, red);
    frames(1);
    EXPECT_FALSE(reddish(host->capture().at(kWidth / 2, kHeight / 2))) << "the overlay covers the scene";

    mouse(SDL_MOUSEBUTTONDOWN, 20, 20);   // not on the close button
    mouse(SDL_MOUSEBUTTONUP, 20, 20);
    EXPECT_TRUE(network.isShowingFullScreen());
    PixelRect close = host->ads().closeButton(glm::vec2(kWidth, kHeight));
    glm::ivec2 at = glm::ivec2((close.min + close.max) * 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    mouse(SDL_MOUSEBUTTONUP, at.x, at.y);
    EXPECT_FALSE(network.isShowingFullScreen());
    frames(1);
    EXPECT_TRUE(reddish(host->capture().at(kWidth / 2, kHeight / 2)));
    host->ads().forget(&network);
}

TEST_F(WindowFixture, AScreenshotIsAPngOfTheLastFrame) {
    std::string error;
    auto path = std::filesystem::path(::testing::TempDir()) / "furrow-window-shot.png";
    EXPECT_FALSE(host->screenshot(path, error)) << "nothing drawn yet";
    box({0, 1, 0}, red);
    frames(1);
    ASSERT_TRUE(host->screenshot(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(host->screenshot("/no-such-folder/x.png", error));
    EXPECT_NE(error.find("/no-such-folder/x.png"), std::string::npos);
}

// Anti-aliasing: along the slanted edge of a turned red box on a flat grey wall, low
// draws only the two colours, medium (an edge blend) and high (multisampling) blend some
// pixels between them.
struct EdgeCase {
    const char* preset;
    const char* antiAliasing;
};

class EdgeLook : public WindowFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeLook, SlantedEdgesAreSmoothedFromMediumUp) {
    const bool smooth = std::string(GetParam().antiAliasing) != "none";
    usePreset(GetParam().preset);
    auto grey = Material::create("Grey");
    grey->setMainColor({0.5f, 0.5f, 0.5f, 1});
    box({0, 1, 3}, grey, {30, 30, 0.1f});
    box({0, 1, 0}, red, {2, 2, 0.2f})->setLocalEulerAngles({0, 0, 30});
    frames(2);
    EXPECT_EQ(host->antiAliasing(), GetParam().antiAliasing);
    WindowHost::Frame f = host->capture();
    const glm::u8vec4 wall = f.at(4, kHeight / 2), inside = f.at(kWidth / 2, kHeight / 2);
    ASSERT_GT(int(inside.r) - int(wall.r), 60) << "the box shows on the wall";
    int between = 0;
    for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 p = f.at(x, y);
            const bool isWall = std::abs(int(p.r) - int(wall.r)) <= 3 && std::abs(int(p.g) - int(wall.g)) <= 3;
            const bool isBox = std::abs(int(p.r) - int(inside.r)) <= 3 && std::abs(int(p.g) - int(inside.g)) <= 3;
            if (!isWall && !isBox) ++between;
        }
    if (smooth) EXPECT_GT(between, 40) << "edge pixels blend box and wall";
    else EXPECT_EQ(between, 0) << "every pixel is the box or the wall";
}

INSTANTIATE_TEST_SUITE_P(Presets, EdgeLook,
                         ::testing::Values(EdgeCase{"low", "none"}, EdgeCase{"medium", "edge blend"},
                                           EdgeCase{"high", "4x multisampling"}),
                         [](const auto& info) { return std::string(info.param.preset); });

// Plants bend in the wind by their material's "_Sway"; anything else stands still.
TEST_F(WindowFixture, MeshesOfASwayingMaterialMoveBetweenFramesAndOthersDoNot) {
    usePreset("low");
    auto wheat = Material::create("Wheat");
    wheat->setMainColor({0.9f, 0.8f, 0.3f, 1});
    wheat->setFloat(kSwayProperty, 0.2f);
    SceneObject* stalk = box({0, 1.5f, 0}, red, {0.2f, 3, 0.2f});
    auto columns = [&] {
        frames(1);
        WindowHost::Frame f = host->capture();
        // Where the stalk, in red or in wheat, crosses a row 2 m above the ground.
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 p = f.at(x, kHeight / 2 + 40);
            if (reddish(p) || (p.r > 150 && p.g > 120 && p.b < 90)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return std::pair{first, last};
    };
    const auto still = columns();
    ASSERT_GE(still.first, 0) << "the stalk reaches the row";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(columns(), still) << "red does not sway";

    stalk->getComponent<MeshRenderer>()->setSharedMaterial(wheat);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 20; ++i) {
        seen.insert(columns());
        engine->runSeconds(0.1);
    }
    EXPECT_GT(seen.size(), 3u) << "the wheat's top moves from frame to frame";
}

// The theme: a plain panel has rounded corners and a soft shadow below it.
TEST_F(WindowFixture, APlainPanelIsRoundedAndCastsASoftShadow) {
    ui::Canvas* c = canvas();
    widget<ui::Image>(&c->object(), {0, 0}, {float(kWidth), float(kHeight)})->color = {1, 1, 1, 1};
    widget<ui::Image>(&c->object(), {60, 60}, {200, 120})->color = {0.2f, 0.4f, 0.8f, 1};
    frames(1);
    WindowHost::Frame f = host->capture();
    EXPECT_EQ(f.at(160, 120), glm::u8vec4(51, 102, 204, 255)) << "the panel's middle";
    const glm::u8vec4 corner = f.at(60, 179);
    EXPECT_GT(int(corner.r), 150) << "its top-left corner is cut round, showing the backdrop";
    const glm::u8vec4 below = f.at(160, 57), far = f.at(160, 20);
    EXPECT_EQ(far, glm::u8vec4(255, 255, 255, 255));
    EXPECT_LT(int(below.r), 240) << "a shadow just under the panel";
    EXPECT_GT(int(below.r), 100) << "soft, not solid";
}

// What an opaque panel covers is not shaded by the 3D view or the edge blend; what shows
// beside it must come out as it does when the panel lets the view through. A red box
// stands across the panel's left edge, where the blend reads pixels under the panel. The
// panel is a bare graphic, a square-edged rectangle: its cover runs to its very edge.
class OpaqueCover : public WindowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(OpaqueCover, LeavesThePictureBesideThePanelAsItWas) {
    // After the view, the sun's mask reads the view's depth round the panel too.
    usePreset(GetParam().preset, GetParam().afterView);
    box({0, 1, 0}, red, {1.5f, 1.5f, 1.5f});
    box({0, -0.05f, 0}, red, {0.2f, 0.1f, 40});   // a stripe running off into the distance
    ui::Canvas* c = canvas();
    auto* panel = widget<ui::Graphic>(&c->object(), {float(kWidth / 2), 0}, {float(kWidth / 2), float(kHeight)});
    panel->color = {0.1f, 0.2f, 0.3f, 1};
    frames(2);
    const WindowHost::Frame covered = host->capture();
    panel->color.a = 0.99f;   // below full alpha: no cover, the view shades under it
    frames(2);
    const WindowHost::Frame open = host->capture();
    int compared = 0, reddish = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const glm::ivec4 a(covered.at(x, y)), d = glm::abs(a - glm::ivec4(open.at(x, y)));
            ASSERT_LE(std::max({d.r, d.g, d.b}), 2) << "at " << x << "," << y;
            ++compared;
            reddish += a.r > a.g + 60;
        }
    EXPECT_GT(reddish, 200) << "the box shows beside the panel";
    EXPECT_EQ(compared, kWidth / 2 * kHeight);
    EXPECT_EQ(glm::ivec3(covered.at(kWidth - 40, kHeight / 2)), glm::ivec3(26, 51, 76)) << "the panel itself";
}

INSTANTIATE_TEST_SUITE_P(Presets, OpaqueCover,
                         ::testing::Values(ShadowCase{"low", "low", false}, ShadowCase{"medium", "medium", true},
                                           ShadowCase{"mediumAfterTheView", "medium", true, true},
                                           ShadowCase{"high", "high", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wheel seen side-on by a camera riding with its vehicle: the red lug on its rim stands
// still on screen while the vehicle stands and moves round the axle while it drives.
TEST_F(WindowFixture, AWheelTurnsOnScreenWhileDrivingAndNotWhileStanding) {
    engine->scene().find("/Camera")->setActive(false);
    SceneObject* car = engine->scene().createObject("Car");
    car->addComponent<Body>();
    auto* controller = car->addComponent<VehicleController>();
    controller->maxSpeed = 8.0f;
    SceneObject* wheel = engine->scene().createObject("Wheel", car);
    wheel->setLocalPosition({1, 0.5f, 0});
    wheel->addComponent<WheelPose>()->radius = 0.5f;
    box({0, 0.4f, 0}, red, {0.3f, 0.2f, 0.3f})->setParent(wheel, false);
    SceneObject* cam = engine->scene().createObject("SideCamera", car);
    cam->setLocalPosition({4, 0.5f, 0});
    cam->setLocalEulerAngles({0, -90, 0});
    cam->addComponent<Camera>();
    // Where the lug is on screen: the mean of its red pixels.
    auto lug = [&] {
        WindowHost::Frame f = host->capture();
        glm::dvec2 sum(0.0);
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (reddish(f.at(x, y))) {
                    sum += glm::dvec2(x, y);
                    ++n;
                }
        EXPECT_GT(n, 20) << "the camera sees the lug";
        return n ? sum / double(n) : sum;
    };
    frames(5);
    const glm::dvec2 standing = lug();
    frames(5);
    EXPECT_LT(glm::distance(lug(), standing), 0.01) << "a standing vehicle's wheel stays put";

    engine->input().setAxis("Vertical", 1.0f);
    while (controller->speed() < 3.0f && engine->clock().time < 30.0) frames(1);
    const glm::dvec2 driving = lug();
    // A tenth of a second of driving, however fast the frames come: two fast frames
    // turned the wheel by less than a pixel.
    const double from = engine->clock().time;
    while (engine->clock().time < from + 0.1) frames(1);
    EXPECT_GT(glm::distance(lug(), driving), 1.0) << "driving turns the wheel between frames";
}

// What --stats prints follows the preset: no shadow pass and fewer triangles on low.
TEST_F(WindowFixture, ThePresetChangesTheFrameStatistics) {
    box({0, 1, 0}, red);
    box({0, -0.05f, 0}, red, {10, 0.1f, 10});
    usePreset("low");
    frames(6);
    const FrameSummary low = host->stats();
    EXPECT_EQ(low.shadowMedianMs, 0.0) << low.toString();
    // Three times as many frames on medium: its figures outweigh low's in the summary.
    usePreset("medium");
    frames(18);
    const FrameSummary both = host->stats();
    EXPECT_GT(both.shadowMedianMs, 0.0) << both.toString();
    EXPECT_GT(both.meanTriangles, low.meanTriangles) << both.toString();
    EXPECT_NE(both.toString().substr(both.toString().find("triangles")), low.toString().substr(low.toString().find("triangles")));
}

}  // namespace
}  // namespace furrow::window
