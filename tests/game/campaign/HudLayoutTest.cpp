// The shipped HUD laid out at the common window sizes: no two of its widgets overlap,
// each lies on the screen, and the minimap's viewport covers none of them. Widgets
// that are shown only at times (the machine indicators, the field and wait bars, the message
// slots) are shown, since they can be up together; the pulsing hints count at their
// largest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ShippedAssets.h"
#include "../core/CoreFixture.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/util/GrowAndShrink.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetLayout.h"

namespace game::test {
namespace {

// Every path here must exist in the shipped scene, or the test stops at the first one missing. The
// vehicle's icon, VehicleChoice, is left out on purpose: it lies inside the pod, so the pairwise
// check would report it as an overlap. It gets a containment check of its own at the end.
const char* const kWidgets[] = {
    "/HUD/Game/TopBar/Clock", "/HUD/Game/TopBar/Coins", "/HUD/Game/TopBar/Level",
    "/HUD/Game/Messages/Slot0", "/HUD/Game/Messages/Slot1", "/HUD/Game/Messages/Counter0",
    "/HUD/Game/MachineReady", "/HUD/Game/MachineMounted", "/HUD/Game/FieldProgress", "/HUD/Game/WaitProgress",
    "/HUD/Game/Pod", "/HUD/Game/Controls/PauseButton", "/HUD/Game/Controls/HelpButton",
    "/HUD/Game/Controls/MachineButton", "/HUD/Game/Controls/MountHint", "/HUD/Game/Controls/Joystick"};

struct Box {
    std::string name;
    furrow::ui::ScreenRect rect;
};

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 100 and one starting at x = 100 give 100 < 100, which is false.
bool overlap(const furrow::ui::ScreenRect& a, const furrow::ui::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class HudLayout : public ::testing::TestWithParam<glm::ivec2>, protected furrow::testing::EngineFolder {
protected:
    HudLayout()
        : EngineFolder("furrow-hud-layout", furrow::EngineOptions{.assetsDir = kAssets}) {}
};

TEST_P(HudLayout, NoTwoWidgetsOverlapAndAllAreOnScreen) {
    const glm::vec2 screen = GetParam();
    furrow::ui::setScreenSize(screen);
    engine.settings().setInt("CurrentLevel", 8);
    ASSERT_TRUE(engine.loadSceneFileNow(kAssets / "scenes" / "GamePlay.json", "GamePlay", 5));
    engine.runFrames(1);
    for (const char* path : kWidgets) {
        furrow::SceneObject* o = engine.scene().find(path);
        ASSERT_NE(o, nullptr) << path;
        // Only the widget itself is switched on, not its parents. No frame runs between here and
        // the measuring, so no per-frame update can hide a widget again.
        o->setActive(true);
    }
    furrow::ui::WidgetLayout layout;
    layout.build(engine.scene(), screen);

    std::vector<Box> boxes;
    for (const char* path : kWidgets) {
        furrow::SceneObject* o = engine.scene().find(path);
        // A negative index means the widget has no entry. It has to be ruled out before the cast
        // to size_t, which would turn -1 into a huge index.
        const std::int32_t i = layout.find(o);
        ASSERT_GE(i, 0) << path << " is not laid out";
        const furrow::ui::WidgetEntry& e = layout.entries()[static_cast<std::size_t>(i)];
        furrow::ui::ScreenRect r = e.screen;
        // The measured rectangle already carries the scale of the current pulse, so that scale is
        // divided out: with a bound of 1.2 and a current scale of 1.1, g is about 1.09. A bound
        // below 1 counts as 1, and the 1e-3 floor keeps a scale of zero from dividing by zero.
        if (auto* pulse = o->getComponent<GrowAndShrink>(); pulse && e.rect) {
            // At its largest the pulse scales the widget about its pivot.
            const float g = std::max(pulse->growthBound, 1.0f) / std::max(o->localScale().x, 1e-3f);
            // The pivot is a fraction of the rectangle and must be taken before either corner
            // moves. For x from 100 to 200, pivot 0.5 and g 1.2, the centre is 150 and the result
            // runs from 90 to 210.
            const glm::vec2 pivot = r.min + r.size() * e.rect->pivot;
            r.min = pivot + (r.min - pivot) * g;
            r.max = pivot + (r.max - pivot) * g;
        }
        if (std::getenv("FURROW_TEST_LOG"))
            std::printf("%s: %.0f %.0f - %.0f %.0f\n", path, r.min.x, r.min.y, r.max.x, r.max.y);
        EXPECT_GE(r.min.x, 0.0f) << path;
        EXPECT_GE(r.min.y, 0.0f) << path;
        EXPECT_LE(r.max.x, screen.x) << path;
        EXPECT_LE(r.max.y, screen.y) << path;
        boxes.push_back({path, r});
    }
    // The minimap is a camera viewport and not a widget, so its box is added by hand, and only
    // when the camera is active. The viewport is in fractions of the screen: x = 0.75 on a width
    // of 1280 starts at pixel 960.
    if (auto* map = engine.scene().find("/MinimapCamera"); map && map->activeInScene())
        if (auto* cam = map->getComponent<furrow::Camera>()) {
            const auto& v = cam->viewport;
            boxes.push_back({"minimap", {{v.x * screen.x, v.y * screen.y}, {(v.x + v.width) * screen.x, (v.y + v.height) * screen.y}}});
        }
    // Starting b at a + 1 compares each pair once and never a box with itself.
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(overlap(boxes[a].rect, boxes[b].rect)) << boxes[a].name << " overlaps " << boxes[b].name;
    // The vehicle's icon sits inside the direction pod's ring.
    const std::int32_t icon = layout.find(engine.scene().find("/HUD/Game/VehicleChoice"));
    const std::int32_t pod = layout.find(engine.scene().find("/HUD/Game/Pod"));
    ASSERT_TRUE(icon >= 0 && pod >= 0);
    const auto& in = layout.entries()[static_cast<std::size_t>(icon)].screen;
    const auto& ring = layout.entries()[static_cast<std::size_t>(pod)].screen;
    // Containment is not strict, so an icon that touches the ring's edge still passes.
    EXPECT_TRUE(in.min.x >= ring.min.x && in.min.y >= ring.min.y && in.max.x <= ring.max.x && in.max.y <= ring.max.y);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout, ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{1920, 1080}, glm::ivec2{800, 600}),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
}  // namespace game::test
