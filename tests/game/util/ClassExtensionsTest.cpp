/*
 * Checks the free functions of _ClassExtensions against a live scene: collision masks, projection
 * onto a line, transform edits, child removal and moving, and the name, null and transparency
 * helpers. Objects come from the fixture's make, with or without a parent. Destruction takes hold
 * at the end of a frame, so tests run one before they expect an object to be gone. The line
 * projection needs no engine and runs as a table of cases instead.
 */
#include <glm/gtc/quaternion.hpp>

#include "UtilFixture.h"
#include "game/util/_ClassExtensions.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"

namespace ext = game::_ClassExtensions;
using game::test::UtilTest;
using game::test::expectVec;

namespace {

using ClassExtensionsTest = UtilTest;

TEST_F(ClassExtensionsTest, LayerMaskFollowsTheMatrixAndTheObjectsOwnLayer) {
    auto* o = make("Probe");
    EXPECT_EQ(ext::GetLayerCollisionMask(o, 4), -1) << "a layer that collides with everything";

    furrow::physics().setLayersCollide(3, 5, false);
    furrow::physics().setLayersCollide(3, 31, false);
    // Clearing bits 5 and 31 gives 0x7FFFFFDF. Shifting 1u rather than 1 keeps bit 31 out of a
    // signed shift.
    const auto expected = static_cast<std::int32_t>(~((1u << 5) | (1u << 31)));
    EXPECT_EQ(ext::GetLayerCollisionMask(o, 3), expected);
    o->setLayer(3);
    // A layer of -1 stands for the object's own, which has just been set to 3.
    EXPECT_EQ(ext::GetLayerCollisionMask(o, -1), expected);
    EXPECT_EQ(ext::GetLayerCollisionMask(o, 5) & (1 << 3), 0) << "the matrix is symmetric";

    // Layer 40 has no bit in a 32-bit mask: the result is an empty mask and a warning that names
    // the number.
    EXPECT_EQ(ext::GetLayerCollisionMask(o, 40), 0);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "40"));
}

struct LineCase {
    glm::vec3 direction, point, onLine;
    bool normalized;
    glm::vec3 expected;
};

class NearestPointOnLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(NearestPointOnLineTest, ProjectsOntoTheLine) {
    const LineCase& c = GetParam();
    expectVec(ext::NearestPointOnLine(c.direction, c.point, c.onLine, c.normalized), c.expected);
}

// The result is onLine + d * dot(point - onLine, d). In the first case d becomes (0, 0, 1), the
// dot is 5 and the answer is z = 5. With the flag set, d stays (0, 0, 2), the dot is 10 and the
// answer is z = 20.
INSTANTIATE_TEST_SUITE_P(Cases, NearestPointOnLineTest,
                         ::testing::Values(
                             // a long direction is normalised first
                             LineCase{{0, 0, 2}, {1, 1, 5}, {0, 0, 0}, false, {0, 0, 5}},
                             LineCase{{1, 0, 0}, {3, 4, 0}, {0, 1, 0}, true, {3, 1, 0}},
                             // a point behind pointOnLine lands behind it
                             LineCase{{0, 1, 0}, {2, -3, 0}, {0, 0, 0}, false, {0, -3, 0}},
                             // a caller that promises a unit direction is taken at its word
                             LineCase{{0, 0, 2}, {1, 1, 5}, {0, 0, 0}, true, {0, 0, 20}},
                             // no direction, no line: pointOnLine itself
                             LineCase{{0, 0, 0}, {1, 1, 5}, {2, 3, 4}, false, {2, 3, 4}}));

// Position is reset in world space, rotation and scale in local space. The child therefore lands
// on the world origin and not on the parent at (3, 4, 5), while its world scale is the parent's 2
// and its axes match the parent's.
TEST_F(ClassExtensionsTest, ResetTransformOnAChildReachesTheWorldOriginButResetsRelativeToItsParent) {
    auto* parent = make("Parent");
    parent->setPosition({3, 4, 5});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale(glm::vec3(2.0f));
    auto* child = make("Child", parent);
    child->setLocalPosition({1, 0, 0});
    child->setLocalEulerAngles({10, 30, 0});
    child->setLocalScale(glm::vec3(3.0f));

    ext::ResetTransform(child);
    expectVec(child->position(), {0, 0, 0});
    expectVec(child->localScale(), {1, 1, 1});
    expectVec(child->lossyScale(), {2, 2, 2});
    expectVec(child->forward(), parent->forward());
    expectVec(child->up(), parent->up());
}

// The parent is turned 45 degrees and moved, so writing the value into the child's local position
// would change the wrong world coordinates.
TEST_F(ClassExtensionsTest, SetPositionChangesOneWorldCoordinate) {
    auto* parent = make("Parent");
    parent->setEulerAngles({0, 45, 0});
    parent->setPosition({10, 0, 0});
    auto* child = make("Child", parent);
    child->setPosition({1, 2, 3});
    ext::SetPositionX(child, 7);
    expectVec(child->position(), {7, 2, 3});
    ext::SetPositionY(child, -1);
    expectVec(child->position(), {7, -1, 3});
    ext::SetPositionZ(child, 0.5f);
    expectVec(child->position(), {7, -1, 0.5f});
}

TEST_F(ClassExtensionsTest, DestroyChildrenTakesEveryDirectChildAtTheEndOfTheFrame) {
    auto* lonely = make("Lonely");
    // Counting the whole scene shows that an object without children loses nothing, itself
    // included.
    const std::size_t before = scene().objectCount();
    ext::DestroyChildren(lonely);
    engine.runFrames(1);
    EXPECT_EQ(scene().objectCount(), before);
    EXPECT_TRUE(furrow::log::captured().empty());

    auto* parent = make("Parent");
    for (const char* name : {"A", "B", "C"}) make(name, make(name, parent));   // each child has a grandchild
    ext::DestroyChildren(parent);
    EXPECT_EQ(parent->childCount(), 3u) << "destruction is deferred";
    engine.runFrames(1);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_NE(scene().find("/Parent"), nullptr);
}

TEST_F(ClassExtensionsTest, MoveChildrenKeepsTheirOrderAndWorldPose) {
    auto* from = make("From");
    from->setPosition({5, 0, 0});
    from->setEulerAngles({0, 30, 0});
    auto* to = make("To");
    to->setPosition({-2, 1, 0});
    // The target differs in place and scale, and the source in place and rotation, so world poses
    // survive only if the local ones are recomputed.
    to->setLocalScale(glm::vec3(2.0f));
    std::vector<furrow::SceneObject*> kids;
    for (const char* name : {"A", "B", "C"}) {
        kids.push_back(make(name, from));
        kids.back()->setLocalPosition({float(kids.size()), 0, 0});
    }
    std::vector<glm::vec3> worlds;
    for (auto* k : kids) worlds.push_back(k->position());

    ext::MoveChildren(from, to);
    EXPECT_EQ(from->childCount(), 0u);
    ASSERT_EQ(to->childCount(), 3u);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(to->child(i), kids[i]);
        expectVec(kids[i]->position(), worlds[i]);
    }
    expectVec(kids[0]->forward(), from->forward());
}

TEST_F(ClassExtensionsTest, NamesAndNullTests) {
    auto* o = make("Tractor");
    EXPECT_TRUE(ext::CompareName(o, "Tractor"));
    EXPECT_FALSE(ext::CompareName(o, "tractor"));
    EXPECT_FALSE(ext::CompareName(nullptr, "Tractor"));

    // The casts give nullptr a type, covering both an object pointer and a component pointer.
    EXPECT_TRUE(ext::IsNull(static_cast<furrow::SceneObject*>(nullptr)));
    EXPECT_TRUE(ext::IsNull(static_cast<furrow::Component*>(nullptr)));
    scene().destroy(o);   // takes effect at the end of the frame; until then o is still held
    EXPECT_FALSE(ext::IsNull(o)) << "a destroyed object still referenced is not null";
}

TEST_F(ClassExtensionsTest, SetTransparencyKeepsTheColourAndLeavesAGoneImage) {
    auto* o = make("Icon");
    auto* image = o->addComponent<furrow::ui::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    ext::SetTransparency(image, 0.25f);
    EXPECT_EQ(image->color, (furrow::Color{0.2f, 0.4f, 0.6f, 0.25f}));

    // A widget gone with its object is left alone: no touch of freed memory (which the
    // sanitizer builds would report) and nothing logged.
    furrow::Ref<furrow::ui::Image> gone = image;
    scene().destroy(o);
    engine.runFrames(1);
    ASSERT_FALSE(gone);
    // Clears earlier messages so that the empty log below speaks only for the two calls that
    // follow.
    furrow::log::clearCapture();
    ext::SetTransparency(gone, 0.5f);
    ext::SetTransparency(nullptr, 0.5f);
    EXPECT_TRUE(furrow::log::captured().empty());
}

}  // namespace
