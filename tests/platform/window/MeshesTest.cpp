// Primitive meshes: closed, outward-facing, unit-sized, so culling and lighting hold.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/Meshes.h"

namespace furrow::window {
namespace {

// Builds seven primitive shapes and checks each against its expected bounding box, unit normals,
// texture coordinates and outward winding. One test body serves them all: it walks the vertices to
// gather the bounds, then the triangles, comparing each face's direction with its vertex normals
// and, for solid shapes, with the direction away from the centre.
struct ShapeCase {
    const char* name;
    Shape shape;
    glm::vec3 halfExtent;   // of the bounding box
};

class PrimitiveShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShape, FacesPointOutAndFitTheUnitSize) {
    const ShapeCase& c = GetParam();
    MeshData m = buildShape(c.shape, 16);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.y, 1.0f);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], -c.halfExtent[a], 1e-4f) << c.name << " axis " << a;
        EXPECT_NEAR(hi[a], c.halfExtent[a], 1e-4f) << c.name << " axis " << a;
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area.
        glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-6f) continue;   // zero-area slivers at the poles
        // The sum is not divided by three, since only the sign of the dot product matters.
        glm::vec3 averageNormal = a.normal + b.normal + d.normal;
        EXPECT_GT(glm::dot(face, averageNormal), 0.0f) << c.name << " triangle " << i / 3 << " winds inward";
        // Flat shapes pass through the origin, so their face direction is at right angles to every
        // centroid and the dot product is 0, not positive. On a solid centred on the origin, an
        // outward face gives a positive one.
        if (c.shape != Shape::Plane && c.shape != Shape::Quad && c.shape != Shape::Disc) {
            glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << c.name << " triangle " << i / 3 << " faces the centre";
        }
    }
}

// Half extents are half the full size: the plane is 10 by 10, the cylinder and capsule are 2 tall
// and 1 wide, and a zero marks the axis on which a shape is flat.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveShape,
                         ::testing::Values(ShapeCase{"box", Shape::Box, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{"plane", Shape::Plane, {5.0f, 0.0f, 5.0f}},
                                           ShapeCase{"cylinder", Shape::Cylinder, {0.5f, 1.0f, 0.5f}},
                                           ShapeCase{"sphere", Shape::Sphere, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{"capsule", Shape::Capsule, {0.5f, 1.0f, 0.5f}},
                                           ShapeCase{"quad", Shape::Quad, {0.5f, 0.5f, 0.0f}},
                                           ShapeCase{"disc", Shape::Disc, {0.5f, 0.0f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace furrow::window
