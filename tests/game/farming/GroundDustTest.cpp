// Dust behind wheels and machines: only over soil (crop tiles, lanes marked DirtGround),
// only while moving, more when faster.
#include "FarmingFixture.h"
#include "game/farming/DirtGround.h"
#include "game/farming/GroundDust.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"

namespace game::test {
namespace {

class GroundDustTest : public FarmingTest {
protected:
    furrow::SceneObject* car = nullptr;
    furrow::VehicleController* controller = nullptr;
    furrow::ParticleEffect* effect = nullptr;
    GroundDust* dust = nullptr;

    // A field of 12 tiles along +x from the origin, a dirt lane 6 m wide along z at
    // x = 40 (turned 90 degrees, so its long side lies along x in its own frame), and
    // grass everywhere else; the car faces +x with an emitter behind its rear axle.
    void SetUp() override {
        makeField(12, CropStatus::Plained);
        furrow::SceneObject* lane = engine.scene().createObject("Lane");
        lane->setPosition({40, 0.02f, 0});
        lane->setEulerAngles({0, 90, 0});
        lane->setLocalScale({60, 0.04f, 6});
        lane->addComponent<DirtGround>();
        car = engine.scene().createObject("Car");
        car->addComponent<furrow::Body>();
        car->addComponent<furrow::BoxCollider>()->size = {2, 1.5f, 4};
        controller = car->addComponent<furrow::VehicleController>();
        controller->acceptsInput = false;
        car->setEulerAngles({0, 90, 0});
        furrow::SceneObject* emitter = engine.scene().createObject("WheelDust", car);
        emitter->setLocalPosition({0, 0.15f, -1.5f});
        effect = emitter->addComponent<furrow::ParticleEffect>();
        effect->emissionRate = 0;
        effect->lifetime = 0.5f;
        dust = emitter->addComponent<GroundDust>();
        engine.runFrames(2);
    }
};

TEST_F(GroundDustTest, SoilIsTilesAndMarkedLanesNotGrassOrGaps) {
    struct Case { const char* where; glm::vec3 point; bool soil; };
    const Case cases[] = {
        {"on a tile", {4, 0.1f, 0}, true},
        {"on the last tile", {22, 0.1f, 0.4f}, true},
        {"on grass beside the field", {4, 0.1f, 5}, false},
        {"past the field's end", {26, 0.1f, 0}, false},
        {"on the lane, far along it", {40, 0.1f, 25}, true},
        {"on the lane's edge", {42.9f, 0.1f, -29}, true},
        {"just off the lane's side", {43.2f, 0.1f, 0}, false},
        {"beyond the lane's end", {40, 0.1f, 31}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(dust->soilUnder(c.point), c.soil) << c.where;
    // A worked tile switches its collider and crop off; the ground is still soil.
    find("/Field/Tile2").getComponent<furrow::BoxCollider>()->setEnabled(false);
    find("/Field/Tile2").getComponent<Crop_Entity>()->setEnabled(false);
    EXPECT_TRUE(dust->soilUnder({4, 0.1f, 0})) << "a worked tile";
    find("/Field").setActive(false);
    EXPECT_FALSE(dust->soilUnder({4, 0.1f, 0})) << "a hidden level's field";
    find("/Lane").setActive(false);
    EXPECT_FALSE(dust->soilUnder({40, 0.1f, 0})) << "a hidden lane is no longer there";
}

TEST_F(GroundDustTest, RateGrowsWithSpeedUpToFull) {
    EXPECT_EQ(dust->rateAt(0.0f), 0.0f);
    EXPECT_EQ(dust->rateAt(dust->minSpeed * 0.5f), 0.0f);
    EXPECT_NEAR(dust->rateAt(dust->fullSpeed / 2), dust->fullRate / 2, 1e-4f);
    EXPECT_NEAR(dust->rateAt(-dust->fullSpeed / 2), dust->fullRate / 2, 1e-4f) << "reversing raises dust too";
    EXPECT_EQ(dust->rateAt(dust->fullSpeed * 3), dust->fullRate);
}

// Whole frames: the emitter follows the car, so it raises dust on the field and stops
// on the grass past it.
TEST_F(GroundDustTest, DustRisesOnlyWhileDrivingOverSoil) {
    car->setPosition({3, 0, 0});
    engine.runSeconds(1.0);
    EXPECT_EQ(effect->particleCount(), 0) << "standing on the field";

    controller->setDriveInput(1.0f, 0.0f);
    engine.runSeconds(1.5);   // about 4.5 m along the field at 6 m/s
    EXPECT_GT(car->position().x, 6.0f);
    EXPECT_GT(effect->emissionRate, 0.0f);
    EXPECT_GT(effect->particleCount(), 0) << "driving over the tiles";

    car->setPosition({4, 0, 10});   // on grass, still driving
    engine.runSeconds(1.0);
    EXPECT_EQ(effect->emissionRate, 0.0f);
    EXPECT_EQ(effect->particleCount(), 0) << "the field's dust has settled and the grass raises none";
}

}  // namespace
}  // namespace game::test
