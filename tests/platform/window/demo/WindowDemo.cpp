// Opens the window on a small farm scene: boxes, a tractor shape with a blob shadow, a
// field of crop tiles, a smoke puff, a camera, and a panel with text, a slider and
// buttons. For looking at the drawing and timing it:
//   window_demo [--frames N] [--tiles N] [--plane-tiles] [--screenshot out.png] [--stats] [--hidden]
//               [--width W] [--height H] [--novsync]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "platform/window/SceneDraw.h"
#include "platform/window/WindowHost.h"

using namespace furrow;

namespace {

// Each call makes a new material, even for a name used before. Objects share one only when the
// caller hands on the same pointer, as buildScene does for the tiles.
std::shared_ptr<Material> paint(const char* name, Color c) {
    auto m = Material::create(name);
    m->setMainColor(c);
    return m;
}

// Position and size are local, so with a parent they are measured in its space: the tractor's 30
// degree turn carries its body, cab and wheels round with it. The object is returned so that
// callers can turn it afterwards, as they do for wheels and bales.
SceneObject* box(Scene& s, const char* name, glm::vec3 at, glm::vec3 size, const std::shared_ptr<Material>& m,
                 SceneObject* parent = nullptr, MeshShape shape = MeshShape::Box) {
    SceneObject* o = s.createObject(name, parent);
    o->setLocalPosition(at);
    o->setLocalScale(size);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = shape;
    r->setSharedMaterial(m);
    return o;
}

// The offsets passed here point inwards from the anchored corner: anchor {0, 1} goes with {24,
// -24}, and {1, 1} with {-24, -24}.
ui::WidgetRect* widget(Scene& s, const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    auto* r = s.createObject(name, parent)->addComponent<ui::WidgetRect>();
    r->anchorAt(anchor, at, size);
    return r;
}

// The text gets a child object of its own, stretched over the parent with a margin of 8. A parent
// that carries an Image, such as a button, so keeps picture and text on separate objects.
ui::Text* label(Scene& s, SceneObject* parent, const char* text, int size, ui::TextAlignment align) {
    auto* r = s.createObject("Label", parent)->addComponent<ui::WidgetRect>();
    r->stretch(glm::vec4(8.0f));
    auto* t = r->object().addComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    return t;
}

void buildScene(Scene& s, int tiles, MeshShape tileShape) {
    auto red = paint("Red", {0.85f, 0.15f, 0.12f, 1});
    auto tyre = paint("Tyre", {0.12f, 0.12f, 0.13f, 1});
    auto barn = paint("Barn", {0.62f, 0.2f, 0.16f, 1});
    auto roof = paint("Roof", {0.35f, 0.35f, 0.38f, 1});
    auto soil = paint("Soil", {0.45f, 0.32f, 0.2f, 1});
    auto wheat = paint("Wheat", {0.86f, 0.74f, 0.3f, 1});
    auto hay = paint("Hay", {0.9f, 0.8f, 0.45f, 1});

    SceneObject* tractor = s.createObject("Tractor");
    tractor->setTag(window::kBlobShadowTag);
    tractor->setLocalPosition({0, 0, 0});
    tractor->setLocalEulerAngles({0, 30, 0});
    box(s, "Body", {0, 1.0f, 0.3f}, {1.4f, 0.9f, 2.6f}, red, tractor);
    box(s, "Cab", {0, 1.9f, -0.3f}, {1.2f, 1.1f, 1.2f}, red, tractor);
    // Each pass makes one side of the tractor, first x = -0.85, then 0.85.
    for (float x : {-0.85f, 0.85f}) {
        // A cylinder stands along its y axis, so the 0.25 is the tyre's narrow direction and the
        // 90 degree turn about z lays that axis along the axle. Each wheel's centre height is half
        // its diameter scale, 0.7 for 1.4 and 0.45 for 0.9; change both together to keep the
        // wheels on the ground.
        SceneObject* back = box(s, "RearWheel", {x, 0.7f, -0.5f}, {1.4f, 0.25f, 1.4f}, tyre, tractor, MeshShape::Cylinder);
        back->setLocalEulerAngles({0, 0, 90});
        SceneObject* front = box(s, "FrontWheel", {x, 0.45f, 1.3f}, {0.9f, 0.2f, 0.9f}, tyre, tractor, MeshShape::Cylinder);
        front->setLocalEulerAngles({0, 0, 90});
    }
    auto* smoke = s.createObject("Exhaust", tractor);
    smoke->setLocalPosition({0.4f, 2.6f, 1.0f});
    smoke->setLocalEulerAngles({-80, 0, 0});
    auto* fx = smoke->addComponent<ParticleEffect>();
    fx->color = {0.55f, 0.55f, 0.58f, 0.6f};
    fx->size = 0.35f;
    fx->emissionRate = 30;
    fx->startSpeed = 1.5f;
    fx->lifetime = 1.5f;

    box(s, "Barn", {-9, 2.5f, 8}, {6, 5, 8}, barn);
    box(s, "BarnRoof", {-9, 5.4f, 8}, {6.4f, 0.8f, 8.4f}, roof);
    box(s, "Silo", {-4.5f, 4, 11}, {2.5f, 4, 2.5f}, roof, nullptr, MeshShape::Cylinder);
    for (int i = 0; i < 4; ++i) box(s, "Bale", {4.0f + i * 1.3f, 0.6f, -2.0f}, {1.2f, 0.55f, 1.2f}, hay, nullptr, MeshShape::Cylinder)->setLocalEulerAngles({0, 0, 90});
    box(s, "Ball", {-3, 0.5f, -1}, {1, 1, 1}, hay, nullptr, MeshShape::Sphere);
    box(s, "Post", {-2, 1, -2}, {0.5f, 1, 0.5f}, roof, nullptr, MeshShape::Capsule);

    // The crop field: one shared material per stage, so each stage is one draw call.
    int side = 1;
    while (side * side < tiles) ++side;
    // By now side is the smallest whole number whose square holds all the tiles: 2500 gives 50,
    // while 2501 gives 51 and leaves the last used row short. With a count of 0 or less it stays 1
    // and the loop below adds nothing.
    SceneObject* field = s.createObject("Field");
    field->setLocalPosition({6, 0, 6});
    for (int i = 0; i < tiles; ++i) {
        int x = i % side, z = i / side;
        // The pattern is fixed, not random, so that runs can be compared. With side 50, x must be
        // above 16: tile (17, 4) adds up to 21, a multiple of 7, and stays soil, while (18, 4) is
        // ripe.
        bool ripe = (x + z) % 7 != 0 && x > side / 3;
        // A box is centred on its position, so it is raised by half of h to stand on the field; a
        // flat plane goes at h itself. Both are placed 0.4 apart, which leaves a gap of 0.02
        // between boxes 0.38 wide.
        float h = ripe ? 0.5f : 0.06f;
        if (tileShape == MeshShape::Plane)
            box(s, "Tile", {x * 0.4f, h, z * 0.4f}, {0.038f, 1, 0.038f}, ripe ? wheat : soil, field, MeshShape::Plane);
        else
            box(s, "Tile", {x * 0.4f, h * 0.5f, z * 0.4f}, {0.38f, h, 0.38f}, ripe ? wheat : soil, field);
    }

    SceneObject* cam = s.createObject("Main Camera");
    cam->setLocalPosition({6, 7, -12});
    // The direction depends on where the camera stands, so the position has to be set first.
    cam->lookAt({2, 0.5f, 4});
    cam->addComponent<Camera>()->fieldOfView = 55;

    auto* canvas = s.createObject("Canvas")->addComponent<ui::Canvas>();
    ui::WidgetRect* panel = widget(s, "Panel", &canvas->object(), {0, 1}, {24, -24}, {430, 210});
    panel->object().addComponent<ui::Image>()->color = {0.08f, 0.1f, 0.14f, 0.78f};
    auto* title = label(s, &panel->object(), "Level 3: plough the field", 30, ui::TextAlignment::TopLeft);
    title->color = {1, 1, 1, 1};
    ui::WidgetRect* hint = widget(s, "Hint", &panel->object(), {0, 1}, {8, -52}, {414, 60});
    auto* hintText = hint->object().addComponent<ui::Text>();
    hintText->text = "Drive onto the field and press M to mount the plough.";
    hintText->fontSize = 18;
    hintText->color = {0.85f, 0.9f, 1.0f, 1};
    ui::WidgetRect* bar = widget(s, "Progress", &panel->object(), {0, 0}, {12, 64}, {406, 22});
    auto* slider = bar->object().addComponent<ui::Slider>();
    slider->setValue(0.62f);
    for (int b = 0; b < 2; ++b) {
        // Mount starts at x = 12 and Pause at 218, which is the width of 196 plus a gap of 10
        // further on.
        ui::WidgetRect* br = widget(s, b ? "Pause" : "Mount", &panel->object(), {0, 0}, {12.0f + b * 206.0f, 12}, {196, 42});
        br->object().addComponent<ui::Image>()->color = b ? Color{0.85f, 0.3f, 0.25f, 1} : Color{0.3f, 0.62f, 0.3f, 1};
        auto* button = br->object().addComponent<ui::Button>();
        // Only Mount can be pressed, so the panel shows a button in both states.
        button->interactable = b == 0;
        label(s, &br->object(), b ? "Pause (off)" : "Mount", 22, ui::TextAlignment::Center)->color = {1, 1, 1, 1};
    }
    ui::WidgetRect* clock = widget(s, "Clock", &canvas->object(), {1, 1}, {-24, -24}, {160, 56});
    clock->object().addComponent<ui::Image>()->color = {0.08f, 0.1f, 0.14f, 0.78f};
    label(s, &clock->object(), "02:45", 34, ui::TextAlignment::Center)->color = {1, 0.9f, 0.5f, 1};
}

}  // namespace

// Returns 2 for an unknown option, 1 when no window can be opened and 0 otherwise, also when the
// loop ends early. Options are read before the engine is made, so a mistyped one costs no
// start-up.
int main(int argc, char** argv) {
    window::WindowOptions options;
    int frames = 120, tiles = 2500;
    MeshShape tileShape = MeshShape::Box;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // an option. At the end of the command line it gives an empty string, which atoi turns
        // into 0.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") frames = std::atoi(next());
        else if (a == "--tiles") tiles = std::atoi(next());
        else if (a == "--plane-tiles") tileShape = MeshShape::Plane;
        else if (a == "--screenshot") options.screenshotPath = next();
        else if (a == "--stats") stats = true;
        else if (a == "--hidden") options.hidden = true;
        else if (a == "--width") options.width = std::atoi(next());
        else if (a == "--height") options.height = std::atoi(next());
        else if (a == "--novsync") options.vsync = false;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    // Ties the picture to the end of the run, after 120 frames by default. Without a path the
    // count is 0. This has to come after the loop, because --frames may follow --screenshot.
    options.screenshotAfterFrames = options.screenshotPath.empty() ? 0 : frames;
    auto data = std::filesystem::temp_directory_path() / "furrow-window-demo";
    EngineOptions engineOptions;
    engineOptions.dataDir = data;
    engineOptions.headless = false;
    Engine engine(engineOptions);
    buildScene(engine.scene(), tiles, tileShape);

    std::string why;
    // The host is opened on the engine and declared after it, so it is destroyed first, while the
    // engine still exists.
    auto host = window::WindowHost::open(engine, options, why);
    if (!host) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    // All the work of a frame is done in pump(), hence the empty body. A false result ends the run
    // before the frame count is reached.
    for (int f = 0; f < frames && host->pump(); ++f) {
    }
    if (stats) std::printf("%s\n", host->stats().toString().c_str());
    return 0;
}
