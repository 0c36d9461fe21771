#include "PhysicsFixture.h"

using namespace furrow;
using furrow::testing::contacts;
using furrow::testing::PhysicsFixture;
using furrow::testing::Probe;
using Lines = std::vector<std::string>;

namespace {

class Order : public Behaviour {
public:
    static constexpr const char* kTypeName = "Order";
    void fixedUpdate() override { contacts().push_back("fixedUpdate"); }
    void update() override { contacts().push_back("update"); }
};

// A car: a kinematic body on the root, a trigger box on a child, probes on both; a
// zone: a static trigger box with its own probe, 10 m ahead.
struct TriggerScene : PhysicsFixture {
    SceneObject* car = nullptr;
    SceneObject* plough = nullptr;
    SceneObject* zone = nullptr;
    Body* body = nullptr;
    BoxCollider* ploughBox = nullptr;
    BoxCollider* zoneBox = nullptr;

    void SetUp() override {
        PhysicsFixture::SetUp();
        car = object("Car", {0, 0, 0});
        body = car->addComponent<Body>();
        body->isKinematic = true;
        probe(car, "car");
        plough = object("Plough", {0, 0, -2}, car);
        ploughBox = box(plough, {2, 1, 1}, true);
        probe(plough, "plough");
        zone = object("Zone", {0, 0, 10});
        zoneBox = box(zone, {4, 2, 4}, true);
        probe(zone, "zone");
        step();
        contacts().clear();
    }
    void driveTo(float z) { car->setPosition({0, 0, z}); }
};

}  // namespace

TEST_F(TriggerScene, EnterAndExitReachBothObjectsAndTheBodyObjectAfterTheStep) {
    driveTo(12);   // plough at z = 10, inside the zone
    EXPECT_TRUE(contacts().empty()) << "nothing is delivered before a step";
    step();
    EXPECT_EQ(contacts(), (Lines{"plough.enter:Zone", "car.enter:Zone", "zone.enter:Plough"}));
    contacts().clear();
    step();
    EXPECT_TRUE(contacts().empty()) << "a lasting contact is not re-entered";
    driveTo(30);
    step();
    EXPECT_EQ(contacts(), (Lines{"plough.exit:Zone", "car.exit:Zone", "zone.exit:Plough"}));
}

TEST_F(TriggerScene, EnterIsDeliveredInTheFrameAfterFixedUpdateAndBeforeUpdate) {
    zone->addComponent<Order>();
    engine.runFrames(1);   // start
    driveTo(12);
    contacts().clear();
    engine.runFrames(1);   // 2/60 s so far: the first fixed step of 0.02 s
    EXPECT_EQ(contacts(), (Lines{"fixedUpdate", "plough.enter:Zone", "car.enter:Zone", "zone.enter:Plough", "update"}));
}

TEST_F(TriggerScene, TeleportingBetweenZonesExitsTheOldBeforeEnteringTheNew) {
    auto* other = object("Other", {0, 0, 40});
    box(other, {4, 2, 4}, true);
    driveTo(12);
    step();
    contacts().clear();
    driveTo(42);
    step();
    ASSERT_EQ(contacts().size(), 5u);
    EXPECT_EQ(contacts()[0], "plough.exit:Zone");
    EXPECT_EQ(contacts()[3], "plough.enter:Other");
}

// Leaving while touching: disabled or deactivated colliders end their contacts with
// exits after the next step, to the sides still active; destroyed ones end silently.
struct LeaveCase {
    const char* name;
    void (*leave)(TriggerScene&);
    Lines expected;
};

struct LeavingWhileTouching : TriggerScene, ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingWhileTouching, DeliversTheDocumentedExits) {
    driveTo(12);
    step();
    contacts().clear();
    GetParam().leave(*this);
    EXPECT_TRUE(contacts().empty()) << "exits wait for the next step";
    engine.scene().runEndOfFrame(engine.clock().time);   // a destruction takes effect
    contacts().clear();
    step();
    EXPECT_EQ(contacts(), GetParam().expected);
    contacts().clear();
    step();
    EXPECT_TRUE(contacts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingWhileTouching,
    ::testing::Values(
        LeaveCase{"ZoneColliderDisabled", [](TriggerScene& s) { s.zoneBox->setEnabled(false); },
                  {"plough.exit:Zone", "car.exit:Zone", "zone.exit:Plough"}},
        LeaveCase{"PloughDeactivated", [](TriggerScene& s) { s.plough->setActive(false); },
                  {"car.exit:Zone", "zone.exit:Plough"}},   // the car is still active
        LeaveCase{"ZoneDestroyed", [](TriggerScene& s) { s.engine.scene().destroy(s.zone); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerScene, AReenabledColliderEntersAgain) {
    driveTo(12);
    step();
    zoneBox->setEnabled(false);
    step();
    contacts().clear();
    zoneBox->setEnabled(true);
    step();
    EXPECT_EQ(contacts(), (Lines{"plough.enter:Zone", "car.enter:Zone", "zone.enter:Plough"}));
}

TEST_F(TriggerScene, DisabledBehavioursStillHearContacts) {
    zone->getComponent<Probe>()->setEnabled(false);
    driveTo(12);
    step();
    EXPECT_EQ(zone->getComponent<Probe>()->enters, 1);
}

TEST_F(TriggerScene, CollidersOfTheSameBodyNeverTouchEachOther) {
    auto* hull = object("Hull", {0, 0, 0}, car);
    box(hull, {3, 1, 6}, false);   // overlaps the plough trigger for good
    step();
    step();
    EXPECT_TRUE(contacts().empty());
}

TEST_F(TriggerScene, SolidAgainstSolidMakesNoTriggerContact) {
    ploughBox->isTrigger = false;
    zoneBox->isTrigger = false;
    driveTo(12);
    step();
    EXPECT_TRUE(contacts().empty());
}

TEST_F(TriggerScene, AStaticZoneMovedByCodeAwayFromTheCarEndsTheContact) {
    driveTo(12);
    step();
    contacts().clear();
    zone->setPosition({50, 0, 10});   // no body: the world has to notice by itself
    step();
    EXPECT_EQ(contacts(), (Lines{"plough.exit:Zone", "car.exit:Zone", "zone.exit:Plough"}));
    contacts().clear();
    driveTo(12);
    zone->setPosition({0, 0, 10});
    step();
    EXPECT_EQ(contacts().size(), 3u);
}

TEST_F(TriggerScene, RotatedBoxesUseTheirTrueShapeNotTheirBounds) {
    // A 45-degree zone whose bounds reach the plough but whose box does not.
    zone->setPosition({0, 0, 0});
    zone->setEulerAngles({0, 45, 0});
    zoneBox->size = {1, 1, 1};
    zoneBox->refresh();
    driveTo(3.0f);   // plough spans x 0.5..2.5, z 0.5..1.5: in the diamond's bounds, outside |x| + |z| <= 0.707
    plough->setLocalPosition({1.5f, 0, -2});
    step();
    EXPECT_TRUE(contacts().empty());
    plough->setLocalPosition({0, 0, -2});
    step();
    EXPECT_FALSE(contacts().empty());
}

TEST_F(TriggerScene, SpheresTouchBoxesAndSpheres) {
    auto* ball = object("Ball", {0, 0, 30});
    auto* sphere = ball->addComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1.0f;
    probe(ball, "ball");
    driveTo(30.6f);   // the plough's front face at z 29.1, 0.9 m from the ball's centre
    step();
    EXPECT_EQ(contacts().front(), "plough.enter:Ball");
    contacts().clear();
    driveTo(30.4f);
    step();
    EXPECT_EQ(contacts().front(), "plough.exit:Ball");
}

TEST_F(PhysicsFixture, AMovingTriggerCrossingAFieldEntersEveryTileOnce) {
    // 12 x 12 tiles of 1 m, edge to edge, plus one large ground box under them all.
    std::vector<Probe*> tiles;
    for (int z = 0; z < 12; ++z)
        for (int x = 0; x < 12; ++x) {
            auto* t = object("Tile", {float(x), 0, float(z)});
            box(t, {1, 1, 1}, true);
            tiles.push_back(probe(t, "tile"));
        }
    auto* ground = object("Ground", {5.5f, -5, 5.5f});
    box(ground, {200, 1, 200}, false);
    auto* cart = object("Cart", {-3, 0, 1});
    auto* body = cart->addComponent<Body>();
    body->isKinematic = true;
    box(cart, {1.5f, 1, 2.9f}, true);   // covers rows 0..2 and x within 0.75 of its centre
    for (int pass = 0; pass < 4; ++pass) {
        float z = 1.0f + 3.0f * pass;
        for (float x = -3.0f; x <= 15.0f; x += 0.1f) {
            cart->setPosition({x, 0, z});
            step();
        }
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->enters, 1) << "tile " << i;
    EXPECT_EQ(world().stats().moving, 1u);
    EXPECT_EQ(world().stats().statics, 145u);
}
