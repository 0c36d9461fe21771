/*
 * Runs small physics scenes and checks body movement, ray casts, layer filtering, warnings about
 * bad input and the lifetime of a world. Scenes are built with the fixture's helpers and advanced
 * either by step(), which runs one physics step directly, or by engine.runSeconds(), which goes
 * through the engine's own frames. Results are read from object positions, ray hits, the shared
 * contact journal or the captured log. The fixture clears the journal and the log before each
 * test, so a count of warnings covers that test alone.
 */
#include <fstream>

#include "PhysicsFixture.h"

using namespace furrow;
using furrow::testing::contacts;
using furrow::testing::PhysicsFixture;

// ---- bodies ----

TEST_F(PhysicsFixture, AKinematicBodyIgnoresItsVelocityASimulatedOneFollowsIt) {
    auto* frozen = object("Frozen", {0, 0, 0});
    auto* a = frozen->addComponent<Body>();
    a->isKinematic = true;
    a->velocity = {0, 0, 5};
    auto* free = object("Free", {10, 0, 0});
    auto* b = free->addComponent<Body>();
    b->velocity = {0, 0, 5};
    engine.runSeconds(1.0);
    EXPECT_EQ(frozen->position(), glm::vec3(0, 0, 0));
    // 5 units per second for 1 s gives 5. A step of 0.02 s moves the body by 0.1, so the tolerance
    // allows for one step more or less.
    EXPECT_NEAR(free->position().z, 5.0f, 0.11f);   // whole fixed steps only
    a->isKinematic = false;   // released
    engine.runSeconds(1.0);
    EXPECT_NEAR(frozen->position().z, 5.0f, 0.11f);
}

TEST_F(PhysicsFixture, ASimulatedBodyStopsAtASolidWallAndSlidesAlongIt) {
    auto* wall = object("Wall", {0, 1, 10});
    box(wall, {20, 2, 1}, false);   // front face at z = 9.5
    auto* car = object("Car", {0, 1, 0});
    auto* body = car->addComponent<Body>();
    box(car, {2, 1, 4}, false);     // nose at z + 2
    body->velocity = {1, 0, 8};
    engine.runSeconds(3.0);
    // The car stops where its nose meets the wall: 9.5 - 2 = 7.5. Unblocked, it would have reached
    // 8 * 3 = 24.
    EXPECT_NEAR(car->position().z, 7.5f, 0.01f);
    EXPECT_NEAR(body->velocity.z, 0.0f, 1e-4f) << "the part driving into the wall is gone";
    EXPECT_NEAR(car->position().x, 3.0f, 0.2f) << "the part along the wall stays";
    EXPECT_NEAR(car->position().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsFixture, TriggersAndLayerIgnoredSolidsDoNotBlock) {
    auto* zone = object("Zone", {0, 0, 5});
    box(zone, {4, 4, 1}, true);
    auto* glass = object("Glass", {0, 0, 8});
    glass->setLayer(3);
    box(glass, {4, 4, 1}, false);
    auto* ball = object("Ball", {0, 0, 0});
    ball->setLayer(4);
    auto* s = ball->addComponent<SphereCollider>();
    auto* body = ball->addComponent<Body>();
    world().setLayersCollide(3, 4, false);
    body->velocity = {0, 0, 10};
    engine.runSeconds(1.5);
    // Free travel is 10 * 1.5 = 15. A ball stopped by the glass would stay short of its near face
    // at z = 7.5, so passing 12 shows that neither object blocked it.
    EXPECT_GT(ball->position().z, 12.0f);
    (void)s;
}

// ---- ray casts ----

namespace {
// One ray and its expected result. For a miss, expectHit is null and the distance and normal are
// not looked at.
struct RayCase {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    std::uint32_t mask;
    bool hitTriggers;
    const char* expectHit;   // object name, or null for a miss
    float distance;
    glm::vec3 normal;
};

// Along +Z: a 2 m crate at z 10 (layer 0), a trigger at z 4 (layer 0), a ball of
// radius 1 at z 20 (layer 5), and a crate at x 30 (layer 0) to hit sideways.
struct RayScene : PhysicsFixture, ::testing::WithParamInterface<RayCase> {
    void SetUp() override {
        PhysicsFixture::SetUp();
        box(object("Crate", {0, 0, 10}), {2, 2, 2}, false);
        box(object("Mist", {0, 0, 4}), {2, 2, 2}, true);
        auto* ball = object("Ball", {0, 0, 20});
        ball->setLayer(5);
        ball->addComponent<SphereCollider>()->radius = 1.0f;
        box(object("Side", {30, 0, 0}), {2, 2, 2}, false);
        // Eleven tiles from x = -15 to 15 with gaps of 2 between them, placed at y = -3 so that
        // the rays along the Z axis pass above them.
        for (int x = -5; x <= 5; ++x) box(object("Tile", {x * 3.0f, -3, 40}), {1, 1, 1}, false);
    }
};
}  // namespace

TEST_P(RayScene, HitsTheNearestColliderInReach) {
    const RayCase& c = GetParam();
    RayQuery q;
    q.origin = c.origin;
    q.direction = c.direction;
    q.maxDistance = c.maxDistance;
    q.layerMask = c.mask;
    q.hitTriggers = c.hitTriggers;
    auto hit = world().raycast(q);
    if (!c.expectHit) {
        // The streamed text is evaluated only when the expectation fails, which means there is a
        // hit to dereference.
        EXPECT_FALSE(hit) << "hit " << hit->collider->object().name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), c.expectHit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    // The direction is normalized here because the distance is in world units whatever the length
    // of the direction, as the case with {0, 0, 7} requires.
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
}

// Distances run to the near surface: the crate at z = 10 is 2 deep, so a ray from the origin meets
// it at 9. The downward ray starts at y = 10 and meets a tile's top at -2.5, which gives 12.5. The
// diagonal ray moves 19.7 along both x and z to reach x = -0.5, z = 39.7, on the left face of the
// middle tile, so its length is 19.7 times the square root of 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayScene,
    ::testing::Values(
        RayCase{"TriggerFirst", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, true, "Mist", 3, {0, 0, -1}},
        RayCase{"PastTriggersWhenAsked", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, false, "Crate", 9, {0, 0, -1}},
        RayCase{"DirectionNeedNotBeUnit", {0, 0, 0}, {0, 0, 7}, 100, kAllLayers, false, "Crate", 9, {0, 0, -1}},
        RayCase{"MissBeyondMaxDistance", {0, 0, 0}, {0, 0, 1}, 8.5f, kAllLayers, false, nullptr, 0, {}},
        RayCase{"ExactlyAtMaxDistance", {0, 0, 0}, {0, 0, 1}, 9.0f, kAllLayers, false, "Crate", 9, {0, 0, -1}},
        RayCase{"LayerMaskSkipsLayerZero", {0, 0, 0}, {0, 0, 1}, 100, 1u << 5, true, "Ball", 19, {0, 0, -1}},
        RayCase{"FromInsideTheCrateItIsNotHit", {0, 0, 10}, {0, 0, 1}, 100, kAllLayers, true, "Ball", 9, {0, 0, -1}},
        RayCase{"BackwardsFromTheBall", {0, 0, 25}, {0, 0, -1}, 100, kAllLayers, false, "Ball", 4, {0, 0, 1}},
        RayCase{"Sideways", {0, 0, 0}, {1, 0, 0}, 100, kAllLayers, true, "Side", 29, {-1, 0, 0}},
        RayCase{"DownOntoATile", {6, 10, 40}, {0, -1, 0}, 100, kAllLayers, true, "Tile", 12.5f, {0, 1, 0}},
        RayCase{"DiagonalFromOutsideTheGrid", {-20.2f, -3, 20}, {1, 0, 1}, 100, kAllLayers, true, "Tile", 19.7f * 1.41421356f, {-1, 0, 0}},
        RayCase{"Nothing", {0, 50, 0}, {0, 1, 0}, 1000, kAllLayers, true, nullptr, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ARayFindsAColliderMovedWithItsBody) {
    auto* cart = object("Cart", {0, 0, 0});
    cart->addComponent<Body>()->isKinematic = true;
    box(cart, {1, 1, 1}, false);
    // The result is not needed. Casting once before the move means that a position remembered from
    // this cast would make the next one fail.
    world().raycast({0, 0, -5}, {0, 0, 1});
    cart->setPosition({0, 0, 50});
    auto hit = world().raycast({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // No step runs after the move, yet the ray must find the new place: the near face is at 49.5,
    // and 49.5 + 5 = 54.5.
    EXPECT_NEAR(hit->distance, 54.5f, 1e-4f);
}

// ---- layers ----

TEST_F(PhysicsFixture, IgnoredLayersMakeNoContactAndShowInTheMask) {
    auto* cart = object("Cart", {0, 0, 0});
    cart->setLayer(9);
    cart->addComponent<Body>()->isKinematic = true;
    box(cart, {1, 1, 1}, true);
    auto* tile = object("Tile", {0, 0, 0});
    tile->setLayer(8);
    box(tile, {1, 1, 1}, true);
    probe(tile, "tile");

    EXPECT_EQ(world().layerCollisionMask(8), kAllLayers);
    // With all 32 bits set, the mask reads as -1 when taken as a signed integer.
    EXPECT_EQ(static_cast<std::int32_t>(world().layerCollisionMask(8)), -1);
    world().setLayersCollide(8, 9, false);
    // The pair was switched off as (8, 9) and is asked for as (9, 8): the setting holds in both
    // directions.
    EXPECT_FALSE(world().layersCollide(9, 8));
    EXPECT_EQ(world().layerCollisionMask(8), kAllLayers & ~(1u << 9));
    step();
    EXPECT_TRUE(contacts().empty());

    world().setLayersCollide(9, 8, true);
    step();
    // Nothing moved, so allowing the pair is enough to start the contact. Only the tile carries a
    // probe, hence a single line.
    EXPECT_EQ(contacts(), std::vector<std::string>{"tile.enter:Cart"});
    contacts().clear();
    cart->setLayer(8);   // moving objects' layers are read every step
    world().setLayersCollide(8, 8, false);
    step();
    // The boxes still overlap, but both are now on layer 8, which no longer collides with itself,
    // so the contact ends with an exit.
    EXPECT_EQ(contacts(), std::vector<std::string>{"tile.exit:Cart"});
}

TEST_F(PhysicsFixture, LayerSettingsComeFromPhysicsJsonAndBadEntriesAreNamed) {
    {
        // The enclosing block closes the stream, so the whole text is on disk before the next
        // engine is created with this assets folder.
        std::ofstream out(assets / "physics.json");
        out << R"({"layers": {"Tiles": 8, "Vehicles": 9, "Sky": 40},
                  "ignore": [["Tiles", "Tiles"], [9, 10], ["Tiles", "Nowhere"], [3]]})";
    }
    Engine other{EngineOptions{.assetsDir = assets, .dataDir = ::testing::TempDir() + "furrow-physics-2"}};
    PhysicsWorld& w = PhysicsWorld::of(other);
    EXPECT_FALSE(w.layersCollide(8, 8));
    EXPECT_FALSE(w.layersCollide(10, 9));
    EXPECT_TRUE(w.layersCollide(8, 9));
    EXPECT_EQ(w.layerNamed("Vehicles"), 9);
    EXPECT_TRUE(log::contains(log::Level::Warning, "layers.Sky"));
    // Entries are counted from 0: number 2 names an unknown layer and number 3 has one layer
    // instead of two. Number 1 uses plain layer numbers, which are accepted.
    EXPECT_TRUE(log::contains(log::Level::Warning, "ignore[2]"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "ignore[3]"));
    EXPECT_FALSE(log::contains(log::Level::Warning, "ignore[1]"));
    // The assets folder is shared by the tests of this fixture, so a file left here would give its
    // settings to engines created later.
    std::filesystem::remove(assets / "physics.json");

    std::ofstream(assets / "broken.json") << "{ not json";
    EXPECT_FALSE(w.loadSettings(assets / "broken.json"));
    // A file that cannot be parsed makes loadSettings return false, and layer 9 still collides
    // with itself.
    EXPECT_TRUE(w.layersCollide(9, 9));
}

// ---- bad input ----

TEST_F(PhysicsFixture, BadShapesAreReportedOnceAndTakePartInNothingUntilFixed) {
    auto* flat = object("Flat", {0, 0, 0});
    auto* flatBox = box(flat, {1, 0, 1}, true);
    auto* ghost = object("Ghost", {0, 0, 0});
    ghost->addComponent<SphereCollider>()->radius = -1.0f;
    auto* squashed = object("Squashed", {0, 0, 0});
    // The box itself has a valid size; the zero scale of its object is what flattens it.
    squashed->setLocalScale({1, 0, 1});
    box(squashed, {1, 1, 1}, true);
    auto* cart = object("Cart", {0, 0, 0});
    cart->addComponent<Body>()->isKinematic = true;
    box(cart, {2, 2, 2}, true);
    probe(cart, "cart");
    for (int i = 0; i < 5; ++i) step();
    EXPECT_TRUE(contacts().empty());
    // Three bad shapes over five steps give three warnings, not fifteen.
    EXPECT_EQ(log::count(log::Level::Warning), 3u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "BoxCollider on /Flat"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "SphereCollider on /Ghost"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "BoxCollider on /Squashed"));
    auto hit = world().raycast({0, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, cart->getComponent<BoxCollider>());

    flatBox->size = {1, 1, 1};
    flatBox->refresh();
    step();
    // After refresh() the corrected box takes part again. Ghost and Squashed overlap the cart as
    // well but are still bad, so they add no lines.
    EXPECT_EQ(contacts(), std::vector<std::string>{"cart.enter:Flat"});
}

TEST_F(PhysicsFixture, BadRaysAndVelocitiesWarnOnceAndChangeNothing) {
    box(object("Crate", {0, 0, 5}), {1, 1, 1}, false);
    RayQuery q;
    q.direction = {0, 0, 0};
    q.requester = "/Player/Probe";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(world().raycast(q));
    q.direction = {0, 0, 1};
    q.origin = {0, std::nanf(""), 0};
    q.requester = "/Player/Other";
    EXPECT_FALSE(world().raycast(q));
    // Repeats are counted per requester: three casts from the first give one warning, and the cast
    // from the second gives another.
    EXPECT_EQ(log::count(log::Level::Warning), 2u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "/Player/Probe"));

    auto* cart = object("Cart", {0, 0, 0});
    auto* body = cart->addComponent<Body>();
    body->velocity = {std::nanf(""), 0, 0};
    step();
    step();
    EXPECT_EQ(cart->position(), glm::vec3(0.0f));
    // The step does not carry the bad value into the position, and it resets the velocity to zero.
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    EXPECT_TRUE(log::contains(log::Level::Warning, "Body on /Cart"));
}

TEST_F(PhysicsFixture, AWorldEndsWithItsEngine) {
    {
        Engine first{EngineOptions{.assetsDir = assets, .dataDir = ::testing::TempDir() + "furrow-physics-3"}};
        box(first.scene().createObject("Crate"), {1, 1, 1}, false);
        EXPECT_EQ(PhysicsWorld::of(first).stats().statics, 1u);
    }
    Engine second{EngineOptions{.assetsDir = assets, .dataDir = ::testing::TempDir() + "furrow-physics-4"}};
    // An engine created after the first one has ended must start with an empty world and not
    // inherit the crate.
    EXPECT_EQ(PhysicsWorld::of(second).stats().statics, 0u);
}
