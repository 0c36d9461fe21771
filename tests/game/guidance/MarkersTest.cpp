/*
 * Checks several small helpers: the surface point written into the ground's material, the timed
 * row of stars, the reticle's colour and the loading of enemy data from JSON. The scene tests
 * build their objects first and then run frames, because the results come from start, updates and
 * timed routines. The data test needs no scene objects; it reads assets through the field codec,
 * then writes its own files into dir_ and loads them with loadRecordAsset.
 */
#include <fstream>

#include "GuidanceFixture.h"
#include "game/guidance/Aim_Manager.h"
#include "game/guidance/ChangeTexture.h"
#include "game/guidance/Zombie_AnimationSpeed.h"
#include "game/guidance/Zombie_Roar.h"
#include "game/guidance/Zombie_bloodTemplates.h"
#include "game/guidance/starFxController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetRect.h"

using furrow::log::Level;
using game::test::GuidanceTest;

namespace {

// ---- surface point ----

class SurfacePointTest : public GuidanceTest {
protected:
    SurfacePointTest() {
        auto* ground = make("Ground");
        ground->setPosition({0, -0.5f, 0});   // top face at y = 0
        ground->addComponent<furrow::BoxCollider>()->size = {40, 1, 40};
        groundRenderer = ground->addComponent<furrow::MeshRenderer>();
        // The material starts without a Hitpoint property, so hasProperty tells whether a point
        // has been written.
        groundRenderer->setSharedMaterial(furrow::Material::create("soil", "marks"));
    }
    // The ground's top is at 0, so height is also the distance to it. x = 2 and z = 3 lie well
    // inside the 40 by 40 box.
    game::ChangeTexture* placeAt(float height) {
        auto* o = make("Plough");
        o->setPosition({2, height, 3});
        return o->addComponent<game::ChangeTexture>();
    }
    furrow::MeshRenderer* groundRenderer = nullptr;
};

TEST_F(SurfacePointTest, TooHighAboveTheGroundNothingIsHit) {
    // A height of 12 is out of reach while 5, used in the other tests, is within it.
    auto* marker = placeAt(12.0f);
    engine.runFrames(5);
    EXPECT_EQ(marker->_material, nullptr);
    EXPECT_FALSE(groundRenderer->sharedMaterial(0)->hasProperty("Hitpoint"));
}

TEST_F(SurfacePointTest, TheFirstHitPicksTheMaterialAndTheNextWritesThePoint) {
    auto* marker = placeAt(5.0f);
    engine.runFrames(1);   // start; the first update runs on this frame
    ASSERT_NE(marker->_material, nullptr);
    EXPECT_EQ(marker->_material, groundRenderer->sharedMaterial(0)) << "the ground's own first material";
    // The frame that finds the material does not write to it yet; the point follows on the next
    // update.
    EXPECT_FALSE(marker->_material->hasProperty("Hitpoint"));
    EXPECT_EQ(marker->hitInfo.collider->object().name(), "Ground");

    engine.runFrames(1);
    const glm::vec4 hit = marker->_material->getVector("Hitpoint");
    EXPECT_NEAR(hit.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.z, 3.0f, 1e-4f);
    EXPECT_EQ(hit.w, 0.0f);
    EXPECT_TRUE(furrow::log::contains(Level::Debug, "(2, 0, 3)"));
}

TEST_F(SurfacePointTest, ASurfaceWithoutAMaterialIsReportedOnce) {
    groundRenderer->object().getComponent<furrow::MeshRenderer>()->setEnabled(false);
    // The collider stays, so the surface can still be hit but has no renderer to take a material
    // from.
    scene().destroy(groundRenderer);
    engine.runFrames(1);
    auto* marker = placeAt(5.0f);
    // Five updates meet the same bare surface, yet one warning is expected, so the report must not
    // repeat per frame.
    engine.runFrames(5);
    EXPECT_EQ(marker->_material, nullptr);
    EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
    EXPECT_TRUE(furrow::log::contains(Level::Warning, "/Ground"));
}

// ---- stars ----

class StarsTest : public GuidanceTest {
protected:
    // Activates the panel but runs no frame, so a test can still change starFX before the row
    // starts.
    game::starFxController* makeStars(int count) {
        auto* panel = make("WinPanel");
        panel->setActive(false);
        auto* c = panel->addComponent<game::starFxController>();
        for (int i = 0; i < count; ++i) {
            auto* star = make(("Star" + std::to_string(i)).c_str(), panel);
            star->setActive(false);
            stars.push_back(star);
            c->starFX.emplace_back(star);
        }
        panel->setActive(true);
        return c;
    }
    int shown() const {
        int n = 0;
        for (auto* s : stars) n += s->activeSelf();
        return n;
    }
    std::vector<furrow::SceneObject*> stars;
};

TEST_F(StarsTest, StarsAppearHalfASecondApartInOrder) {
    makeStars(3);
    std::vector<std::pair<int, double>> changes;   // stars shown, seconds
    for (int f = 0; f < 120; ++f) {
        engine.runFrames(1);
        // Stores a time only when the count changes. The first entry is 0 stars on the first
        // frame, so three stars give 4 entries.
        if (changes.empty() || changes.back().first != shown()) changes.push_back({shown(), engine.clock().time});
    }
    ASSERT_EQ(changes.size(), 4u);
    // The clock is read after the frame has run, so one frame is taken off to get the time at
    // which it began.
    const double t0 = changes[0].second - 1.0 / 60.0;   // the start frame
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(changes[k].first, k);
        // The stars are due at 0.5, 1.0 and 1.5 s, all inside the 120 frames (2 s) sampled above.
        EXPECT_NEAR(changes[k].second - t0, 0.5 * k, 1.5 / 60.0) << "star " << k;
        EXPECT_TRUE(stars[k - 1]->activeSelf());
    }
}

TEST_F(StarsTest, AnEmptyRowWaitsHalfASecondAndEnds) {
    makeStars(0);
    engine.runFrames(1);
    EXPECT_EQ(engine.routines().count(), 1u);
    // With the first frame this makes about 0.47 s, just short of the half second; the next 0.1 s
    // passes it.
    engine.runSeconds(0.45);
    EXPECT_EQ(engine.routines().count(), 1u);
    engine.runSeconds(0.1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(StarsTest, AMissingStarKeepsTheRhythm) {
    auto* c = makeStars(3);
    // Cleared before the first frame, so the row meets the gap while it is running.
    c->starFX[1] = nullptr;
    // 1.3 s is past the empty slot at 1.0 s and before the third at 1.5 s. If the gap were skipped
    // without waiting, star 2 would already be visible here.
    engine.runSeconds(1.3);
    EXPECT_TRUE(stars[0]->activeSelf());
    EXPECT_FALSE(stars[1]->activeSelf());
    EXPECT_FALSE(stars[2]->activeSelf()) << "the third star waits for its own time";
    engine.runSeconds(0.5);
    EXPECT_TRUE(stars[2]->activeSelf());
    EXPECT_TRUE(furrow::log::contains(Level::Warning, "starFX index 1"));
}

// ---- aim marker ----

TEST_F(GuidanceTest, TheReticleTurnsRedWhileATargetIsDetected) {
    auto* reticle = make("Reticle");
    auto* rect = reticle->addComponent<furrow::ui::WidgetRect>();
    auto* image = reticle->addComponent<furrow::ui::Image>();
    auto* aim = make("Aim")->addComponent<game::Aim_Manager>();
    // Just the rect is assigned; the check below shows that the component finds the Image on the
    // same object by itself.
    aim->horizontalAim = rect;
    engine.runFrames(1);
    ASSERT_EQ(aim->aimImage.get(), image);

    ASSERT_TRUE(engine.invoke(*aim, "TargetDetect", true));
    EXPECT_EQ(image->color, (furrow::Color{1, 0, 0, 1}));
    aim->TargetDetect(false);
    EXPECT_EQ(image->color, (furrow::Color{1, 1, 1, 1}));
}

// ---- enemy data assets ----

TEST_F(GuidanceTest, EnemyDataAssetsLoadSharedAndReportBadValues) {
    furrow::LoadContext ctx("test");
    std::shared_ptr<game::Zombie_Roar> roar, again;
    furrow::FieldCodec<std::shared_ptr<game::Zombie_Roar>>::read("guidance/zombie_roar.json", roar, ctx);
    furrow::FieldCodec<std::shared_ptr<game::Zombie_Roar>>::read("guidance/zombie_roar.json", again, ctx);
    ASSERT_NE(roar, nullptr);
    // The pointers are equal, not merely the contents: a second read of the same path shares the
    // loaded object, so a change through one holder would show in the other.
    EXPECT_EQ(roar, again);
    EXPECT_NE(roar->_roarSounds, nullptr) << "the nested asset is read too";

    std::shared_ptr<game::Zombie_AnimationSpeed> speeds;
    furrow::FieldCodec<std::shared_ptr<game::Zombie_AnimationSpeed>>::read("guidance/zombie_animation_speed.json",
                                                                           speeds, ctx);
    ASSERT_NE(speeds, nullptr);
    std::shared_ptr<game::Zombie_bloodTemplates> blood;
    furrow::FieldCodec<std::shared_ptr<game::Zombie_bloodTemplates>>::read("guidance/zombie_blood_templates.json",
                                                                           blood, ctx);
    ASSERT_NE(blood, nullptr);

    // What a designer writes is what the game reads; a field left out keeps its default.
    const auto own = dir_ / "speed.json";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. idle is left out on purpose to check its default.
    std::ofstream(own) << R"({ "walk": 0.75, "follow": 1.25, "eat": 3 })";
    std::string error;
    auto written = game::loadRecordAsset<game::Zombie_AnimationSpeed>(own, error);
    ASSERT_NE(written, nullptr) << error;
    EXPECT_FLOAT_EQ(written->walk, 0.75f);
    EXPECT_FLOAT_EQ(written->follow, 1.25f);
    EXPECT_FLOAT_EQ(written->eat, 3.0f);
    EXPECT_FLOAT_EQ(written->idle, game::Zombie_AnimationSpeed{}.idle);

    const auto bad = dir_ / "bad_speed.json";
    std::ofstream(bad) << R"({ "idle": "slow" })";
    // A value of the wrong type rejects the whole record: the result is null and the error names
    // the field.
    EXPECT_EQ(game::loadRecordAsset<game::Zombie_AnimationSpeed>(bad, error), nullptr);
    EXPECT_NE(error.find("idle"), std::string::npos) << error;
    // Opening the stream again replaces the old content. Here idle is valid and run is not a known
    // field, which is enough to refuse the file.
    std::ofstream(bad) << R"({ "idle": 1, "run": 2 })";
    EXPECT_EQ(game::loadRecordAsset<game::Zombie_AnimationSpeed>(bad, error), nullptr);
    EXPECT_NE(error.find("run"), std::string::npos) << error;
}

}  // namespace
