/*
 * Checks how a Minimap picks its target, places its camera and zooms. The fixture builds two
 * vehicles, a camera with a small lens component and the map; a test then sets vehicleIndex or the
 * scroll axis, runs a frame and reads the outcome from the map and the camera. vehicleIndex is
 * static and so outlives each test, which is why TearDown sets it back to return 0.
 */
#include "UiFixture.h"
#include "platform/ui/Minimap.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

// Stands in for the renderer's camera: only the field name matters.
class SizedLens : public Behaviour {
public:
    static constexpr const char* kTypeName = "MinimapTestLens";
    // The platform code cannot name this type, which is local to the tests, so the size arrives
    // through the bound field name. Renaming the string would break the zoom test.
    static void bind(Binder<SizedLens>& b) { b.field("orthographicSize", &SizedLens::orthographicSize); }
    float orthographicSize = 0.0f;
};

struct MinimapFixture : UiFixture {
    Minimap* map = nullptr;
    SceneObject* tractor = nullptr;
    SceneObject* harvester = nullptr;
    SceneObject* camera = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        tractor = engine.scene().createObject("Tractor");
        tractor->setPosition({10.0f, 0.0f, 5.0f});
        harvester = engine.scene().createObject("Harvester");
        // Raised and turned, unlike the tractor, so that height and heading errors show up in the
        // camera test.
        harvester->setPosition({-40.0f, 2.0f, 30.0f});
        harvester->setEulerAngles({0.0f, 90.0f, 0.0f});
        camera = engine.scene().createObject("MinimapCamera");
        camera->addComponent<SizedLens>();
        map = engine.scene().createObject("Minimap")->addComponent<Minimap>();
        // The order matters: index 0 is the tractor and index 1 the harvester.
        map->playerObjects = {tractor, harvester};
        map->minimapCamera = camera;
    }
    void TearDown() override {
        Minimap::vehicleIndex = [] { return 0; };
        UiFixture::TearDown();
    }
};

struct TargetCase {
    int index;
    const char* target;   // "" for none
};

class MinimapTarget : public MinimapFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MinimapTarget, FollowsTheVehicleIndexInsideItsList) {
    const int index = GetParam().index;
    // The index is captured by value because the static function lives on after this local is
    // gone.
    Minimap::vehicleIndex = [index] { return index; };
    engine.runFrames(1);
    EXPECT_EQ(map->target.get() ? map->target.get()->name() : std::string(), GetParam().target);
}

// Index 2 is one past the end of the two entries and -1 lies before the start; both give no
// target.
INSTANTIATE_TEST_SUITE_P(Cases, MinimapTarget,
                         ::testing::Values(TargetCase{0, "Tractor"}, TargetCase{1, "Harvester"}, TargetCase{2, ""}, TargetCase{-1, ""}));

TEST_F(MinimapFixture, PlacesItsCameraAboveTheTargetLookingDown) {
    Minimap::vehicleIndex = [] { return 1; };
    engine.runFrames(1);
    const glm::vec3 p = camera->position();
    EXPECT_NEAR(p.x, -40.0f, 1e-3f);
    // The height counts from the target, which stands at y = 2, not from the world's zero.
    EXPECT_NEAR(p.y, 2.0f + map->height, 1e-3f);
    EXPECT_NEAR(p.z, 30.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(camera->forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(camera->up(), harvester->forward()), 1.0f, 1e-4f);   // heading up on the map
    // The target changes with the index on the next frame.
    Minimap::vehicleIndex = [] { return 0; };
    engine.runFrames(1);
    EXPECT_NEAR(camera->position().x, 10.0f, 1e-3f);
}

TEST_F(MinimapFixture, ScrollZoomsWithinItsLimitsAndReachesTheCamera) {
    map->size = 40.0f;
    engine.input().setAxis("Mouse ScrollWheel", 0.5f);   // in
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(map->size, 30.0f);
    EXPECT_FLOAT_EQ(camera->getComponent<SizedLens>()->orthographicSize, 30.0f);
    // The axis stays at 0.5, so these frames go on zooming in until minSize stops them.
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(map->size, map->minSize);
}

TEST_F(MinimapFixture, WithoutTargetOrCameraNothingMovesAndInputIsIgnored) {
    engine.input().setAxis("Mouse ScrollWheel", 1.0f);
    map->minimapCamera = nullptr;
    engine.runFrames(1);
    // Nothing has set the size in this test, so 40 is the default, left alone by the scroll.
    EXPECT_FLOAT_EQ(map->size, 40.0f);
    EXPECT_EQ(camera->position(), glm::vec3(0.0f));

    map->minimapCamera = camera;
    Minimap::vehicleIndex = [] { return 7; };
    engine.runFrames(1);
    EXPECT_EQ(map->target.get(), nullptr);
    EXPECT_FLOAT_EQ(map->size, 40.0f);
    EXPECT_EQ(camera->position(), glm::vec3(0.0f));

    engine.scene().destroy(harvester);   // a destroyed entry reads as no target
    Minimap::vehicleIndex = [] { return 1; };
    engine.runFrames(2);
    EXPECT_EQ(map->target.get(), nullptr);
}

}  // namespace
