/*
 * Checks materials, textures, sprites, cameras and particle effects against a small set of test
 * data. Each test gets its own engine and either loads the tiles scene or creates the objects it
 * needs in code. Bad input is expected to leave a usable state behind and a warning in the
 * captured log, which SetUp clears so that warnings from one test cannot satisfy another. The
 * screen size is shared by the whole process and camera results depend on it, so it is set to 1280
 * x 720 before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Screen.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Engine.h"

using namespace furrow;

namespace {

struct LooksFixture : ::testing::Test {
    // FURROW_SOURCE_DIR has to be a string literal, since the path is formed by joining adjacent
    // literals.
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/render/data",
                                .dataDir = ::testing::TempDir() + "furrow-render"}};
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        screen::setSize(1280, 720);
    }
    void TearDown() override { screen::setSize(1280, 720); }
    // Returns void because ASSERT_TRUE leaves the function with a plain return when it fails.
    void loadTiles() {
        ASSERT_TRUE(engine.loadSceneFileNow(FURROW_SOURCE_DIR "/tests/platform/render/data/scenes/tiles.json", "tiles", 0));
    }
    // Call it after loadTiles() and with a path that exists in the scene, as the found object is
    // dereferenced directly.
    MeshRenderer* rendererOn(const char* path) { return engine.scene().find(path)->getComponent<MeshRenderer>(); }
};

// ---------------------------------------------------------------------------------
// Materials

TEST_F(LooksFixture, OwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
    loadTiles();
    MeshRenderer* a = rendererOn("/TileA");
    MeshRenderer* b = rendererOn("/TileB");
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());   // one asset, loaded once
    // Held from before the first material() call, so the later checks compare with the original
    // asset and not with the copy.
    auto shared = a->sharedMaterial();

    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);   // the same copy on later calls
    EXPECT_TRUE(a->ownsMaterial());
    own->setFloat("_SliceAmount", 0.5f);
    // Setting a colour on the renderer goes to its own copy, which is why b still shows the shared
    // colour below.
    a->setColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(shared->getFloat("_SliceAmount"), 0.0f);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->getFloat("_SliceAmount"), 0.0f);
    EXPECT_EQ(b->color(), shared->mainColor());
    EXPECT_EQ(a->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(own->mainTexture(), shared->mainTexture());   // textures stay shared

    // Changing the shared material reaches everyone still using it.
    shared->setColor("_RimColor", {1, 1, 1, 1});
    EXPECT_EQ(b->sharedMaterial()->getColor("_RimColor"), (Color{1, 1, 1, 1}));
    // The copy was made before this change, so it keeps its own value; later edits to the shared
    // material do not reach it.
    EXPECT_EQ(own->getColor("_RimColor"), (Color{0, 0, 0, 1}));

    // A copy of the object shares its original's material until it takes its own.
    SceneObject* c = engine.scene().instantiate(a->object());
    auto* cr = c->getComponent<MeshRenderer>();
    EXPECT_EQ(cr->sharedMaterial(), own);
    EXPECT_FALSE(cr->ownsMaterial());
    // Asking for material() makes the new renderer take a copy of its own, apart from the one it
    // started with.
    EXPECT_NE(cr->material(), own);
}

TEST_F(LooksFixture, SetMaterialStoresACopyAndBadSlotsWarn) {
    loadTiles();
    MeshRenderer* a = rendererOn("/TileA");
    auto dissolve = Material::create("Dissolve", "dissolve");
    a->setMaterial(dissolve);
    // Written through the renderer, so the property would turn up in `dissolve` if setMaterial had
    // kept the same object.
    a->material()->setFloat("_SliceAmount", 0.3f);
    EXPECT_FALSE(dissolve->hasProperty("_SliceAmount"));
    EXPECT_EQ(a->sharedMaterial()->shader(), "dissolve");

    // A slot that does not exist gives null and a warning, so callers that pass a slot number have
    // to check the result.
    EXPECT_EQ(a->material(3), nullptr);
    EXPECT_TRUE(log::contains(log::Level::Warning, "MeshRenderer on /TileA: no material slot 3"));
}

TEST_F(LooksFixture, MaterialFileReadsEveryKindAndSkipsBadProperties) {
    auto m = loadMaterial("materials/rim.json");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), "rim");
    EXPECT_EQ(m->kindOf("_RimColor"), MaterialPropertyKind::Color);
    EXPECT_EQ(m->kindOf("_SliceAmount"), MaterialPropertyKind::Float);
    EXPECT_EQ(m->kindOf("Hitpoint"), MaterialPropertyKind::Vector);
    // A green of 128 out of 255 is read as about 0.502.
    EXPECT_NEAR(m->mainColor().g, 128 / 255.0f, 1e-6);
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_EQ(m->mainTexture()->width(), 4);
    // A bad property is left out altogether, while the rest of the file still loads.
    EXPECT_FALSE(m->hasProperty("_Width"));
    EXPECT_FALSE(m->hasProperty("_Noise"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "property '_Width' needs a number; skipped"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "property '_Noise'"));
    EXPECT_NEAR(m->mainColorIn("colourblind").b, 0xb2 / 255.0f, 1e-6) << "a palette's own colour";
    EXPECT_EQ(m->mainColorIn("default"), m->mainColor()) << "a palette without an entry keeps the colour";
    EXPECT_EQ(m->mainColorIn("odd"), m->mainColor());
    EXPECT_TRUE(log::contains(log::Level::Warning, "property 'palettes.odd'"));
    EXPECT_NEAR(m->clone()->mainColorIn("colourblind").b, 0xb2 / 255.0f, 1e-6) << "a copy keeps its palettes";

    EXPECT_EQ(loadMaterial("materials/none.json"), nullptr);
    EXPECT_TRUE(log::contains(log::Level::Warning, "materials/none.json"));
}

TEST_F(LooksFixture, WrongKindsAndNonFiniteValuesWarnAndChangeNothing) {
    auto m = Material::create("Body");
    m->setColor("_RimColor", {0, 0, 0, 1});
    m->setVector("Hitpoint", {1, 2, 3, 0});
    // Remembered to show that rejected writes do not count as changes to the material.
    const auto version = m->version();

    m->setFloat("_RimColor", 1.0f);
    m->setFloat("_RimColor", 1.0f);
    m->setVector("Hitpoint", {NAN, 0, 0, 0});
    EXPECT_EQ(m->getColor("_RimColor"), (Color{0, 0, 0, 1}));
    EXPECT_EQ(m->getVector("Hitpoint"), glm::vec4(1, 2, 3, 0));
    EXPECT_EQ(m->version(), version);
    // The repeated write to _RimColor is reported once, and Hitpoint adds the second warning. The
    // count is taken before the read of _TimeController, which logs a warning of its own.
    EXPECT_EQ(log::count(log::Level::Warning), 2u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "material 'Body': property '_RimColor' is a colour, not a float"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "'Hitpoint' is not finite"));

    // Reading a property that is not there gives 0 and a warning.
    EXPECT_FLOAT_EQ(m->getFloat("_TimeController"), 0.0f);
    EXPECT_TRUE(log::contains(log::Level::Warning, "no property '_TimeController'"));
}

// ---------------------------------------------------------------------------------
// Textures and sprites

TEST_F(LooksFixture, TexturesDecodePicturesAndKeepTheirContentOnBadData) {
    auto t = loadTexture("textures/strip.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixel(1, 0), (Color{0, 1, 0, 1}));   // top row
    EXPECT_EQ(t->pixel(1, 1), (Color{0, 0, 0, 0}));

    auto made = Texture::create(512, 512, {0, 0, 0, 1}, "Download");
    std::vector<std::uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_FALSE(made->loadImage(junk));
    // The picture is refused and the texture keeps the size it was created with.
    EXPECT_EQ(made->width(), 512);
    EXPECT_TRUE(log::contains(log::Level::Warning, "texture 'Download': cannot load picture: not a PNG or JPEG"));
    // A downloaded picture declaring 16384 x 16384 is refused before it is decoded.
    std::vector<std::uint8_t> forged = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(made->loadImage(forged));
    EXPECT_EQ(made->width(), 512);
    EXPECT_TRUE(log::contains(log::Level::Warning, "beyond 4096 pixels on a side"));

    auto s = loadSprite("sprites/icon.json");
    ASSERT_NE(s, nullptr);
    // Comparing pointers shows that the sprite file and the direct load lead to the same texture
    // object, not to two equal ones.
    EXPECT_EQ(s->texture(), t);   // the texture is shared through the cache
    EXPECT_EQ(s->rect(), (FloatRect{1, 1, 2, 1}));
    // The size is the pixel rect divided by 128, so 2 x 1 pixels become 0.015625 x 0.0078125.
    EXPECT_EQ(s->size(), glm::vec2(2 / 128.0f, 1 / 128.0f));
    // A picture loaded directly as a sprite covers the whole texture, here 4 x 2.
    EXPECT_EQ(loadSprite("textures/strip.png")->rect(), (FloatRect{0, 0, 4, 2}));

    auto clipped = Sprite::create(t, {2, 0, 8, 2});
    // The requested rect runs from x = 2 to 10, but the texture is 4 wide, so the width is cut
    // from 8 to 2.
    EXPECT_EQ(clipped->rect(), (FloatRect{2, 0, 2, 2}));
    EXPECT_TRUE(log::contains(log::Level::Warning, "reaches outside texture 'strip'"));
}

// ---------------------------------------------------------------------------------
// Cameras

struct ScreenCase {
    int width, height;
    bool orthographic;
    // Given in fractions of the screen: {0.5, 0.25, 0.5, 0.5} on 1920 x 1080 is an area of 960 x
    // 540 pixels starting at x = 960, y = 270.
    FloatRect viewport;
};

class CameraRoundTrip : public LooksFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBackAgree) {
    const ScreenCase& c = GetParam();
    screen::setSize(c.width, c.height);
    auto* o = engine.scene().createObject("Cam");
    o->setPosition({3, 2, -10});
    // With the camera moved, tilted and turned, a swapped axis or a missing rotation shows up in
    // the checks below.
    o->setEulerAngles({10, 20, 0});
    auto* cam = o->addComponent<Camera>();
    cam->orthographic = c.orthographic;
    cam->viewport = c.viewport;
    const FloatRect px = cam->pixelRect();

    // The centre of the view lands in the middle of the viewport; right is right, up is up.
    glm::vec3 ahead = o->position() + o->forward() * 7.0f;
    glm::vec3 s = cam->worldToScreen(ahead);
    EXPECT_NEAR(s.x, px.x + px.width / 2, 1e-3);
    EXPECT_NEAR(s.y, px.y + px.height / 2, 1e-3);
    // The z of a screen point is the distance in front of the camera in world units, and
    // screenToWorld needs it to find the way back.
    EXPECT_NEAR(s.z, 7.0f, 1e-4);
    EXPECT_GT(cam->worldToScreen(ahead + o->right()).x, s.x);
    EXPECT_GT(cam->worldToScreen(ahead + o->up()).y, s.y);

    const glm::mat4 pv = cam->projectionMatrix() * cam->viewMatrix();
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(5, 1, 4), glm::vec3(-2, 6, 20)}) {
        glm::vec3 sp = cam->worldToScreen(p);
        glm::vec3 back = cam->screenToWorld(sp);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3) << p.x << "," << p.y << "," << p.z;
        // Works out the screen position a second way. Dividing by w gives -1 to 1, and (v + 1) / 2
        // turns that into a fraction of the viewport, so 0 lands in the middle. Neither axis is
        // flipped, so screen y grows upwards.
        glm::vec4 clip = pv * glm::vec4(p, 1);
        EXPECT_NEAR(px.x + (clip.x / clip.w + 1) / 2 * px.width, sp.x, 1e-2);
        EXPECT_NEAR(px.y + (clip.y / clip.w + 1) / 2 * px.height, sp.y, 1e-2);
    }
    Ray ray = cam->screenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::dot(ray.direction, o->forward()), 1.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRoundTrip,
                         ::testing::Values(ScreenCase{1280, 720, false, {0, 0, 1, 1}},
                                           ScreenCase{800, 600, false, {0, 0, 1, 1}},
                                           ScreenCase{800, 600, true, {0, 0, 1, 1}},
                                           ScreenCase{1920, 1080, false, {0.5f, 0.25f, 0.5f, 0.5f}}));

TEST_F(LooksFixture, CameraPixelsFollowTheScreenAndBadFieldsAreClamped) {
    auto* o = engine.scene().createObject("Cam");
    auto* cam = o->addComponent<Camera>();
    glm::vec3 p(1, 1, 10);
    glm::vec3 small = cam->worldToScreen(p);
    screen::setSize(2560, 1440);
    glm::vec3 big = cam->worldToScreen(p);
    // Both sizes have the same aspect ratio, so doubling the screen doubles both coordinates.
    EXPECT_NEAR(big.x, small.x * 2, 1e-2);
    EXPECT_NEAR(big.y, small.y * 2, 1e-2);

    screen::setSize(0, 100);
    // A size with a zero side is refused as a whole, and the previous size stays.
    EXPECT_EQ(screen::width(), 2560);
    // These are plain fields, so writing them checks nothing; the bad values are met when the
    // camera is next used, in the calls below.
    cam->fieldOfView = 0.0f;
    cam->nearClip = -1.0f;
    // A point at the camera has no depth to divide by, and the result must still be finite.
    glm::vec3 s = cam->worldToScreen(o->position());   // on the camera itself
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_TRUE(std::isfinite(cam->projectionMatrix()[0][0]));
    EXPECT_TRUE(log::contains(log::Level::Warning, "Camera on /Cam: field 'fieldOfView'"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "field 'nearClip'"));
}

// ---------------------------------------------------------------------------------
// Particles

TEST_F(LooksFixture, ParticlesPlayWhenShownAndRunOutAfterStop) {
    loadTiles();
    SceneObject* smoke = engine.scene().find("/Smoke");
    auto* fx = smoke->getComponent<ParticleEffect>();
    EXPECT_FALSE(fx->isPlaying());
    engine.runSeconds(1.0);
    // The object is not active yet, so a second of frames emits nothing.
    EXPECT_EQ(fx->particleCount(), 0);

    smoke->setActive(true);   // plays on awake
    EXPECT_TRUE(fx->isPlaying());
    engine.runSeconds(1.0);
    // 20 a second living half a second: about 10 at a time.
    EXPECT_NEAR(fx->particleCount(), 10, 1);

    fx->stop();
    EXPECT_FALSE(fx->isEmitting());
    // Stopping ends only the emission. The effect counts as playing until its last particle has
    // died.
    EXPECT_TRUE(fx->isPlaying());
    engine.runSeconds(0.25);
    EXPECT_GT(fx->particleCount(), 0);
    // 0.25 + 0.3 = 0.55 s have now passed since stop(), longer than the half second a particle
    // lives, so even the youngest is gone.
    engine.runSeconds(0.3);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());

    // Emit works on a stopped effect too, and the five particles are there at once, without a
    // frame in between.
    engine.sendMessage(smoke, "Emit", 5);
    EXPECT_EQ(fx->particleCount(), 5);
    engine.sendMessage(smoke, "Clear");
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(LooksFixture, OneShotEffectEmitsForItsDurationAndBadFieldsWarn) {
    auto* o = engine.scene().createObject("Burst");
    auto* fx = o->addComponent<ParticleEffect>();
    fx->looping = false;
    fx->duration = 0.5f;
    fx->emissionRate = 40.0f;
    // Longer than the whole run, so no particle dies and the count shows how many were emitted.
    fx->lifetime = 10.0f;
    fx->maxParticles = 15;
    fx->restart();
    engine.runSeconds(1.0);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_EQ(fx->particleCount(), 15);   // 20 due, capped

    // The 15 particles would live for 10 s, so the count of 0 below also shows that restart()
    // removes them. With a rate that is not a number, no new ones follow.
    fx->restart();
    fx->emissionRate = NAN;
    engine.runSeconds(0.2);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_TRUE(log::contains(log::Level::Warning, "ParticleEffect on /Burst: field 'emissionRate'"));
}

}  // namespace
