#pragma once
// Primitive meshes built in code, in object space: unit size, centred on the origin
// (the plane is 10 x 10 in XZ facing +Y, the capsule 1 wide and 2 tall, the cylinder
// 1 wide and 2 tall, so that scale 1 matches the sizes scene data is written for).
//
// Triangles wind counter-clockwise around their outward normal in the right-handed
// sense of the cross product: (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace furrow::window {

enum class Shape { Box, Plane, Cylinder, Sphere, Capsule, Quad, Disc };
constexpr int kShapeCount = 7;

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;   // v = 0 at the top row of a texture
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// segments: around the axis for round shapes (at least 3).
MeshData buildShape(Shape shape, int segments = 24);

}  // namespace furrow::window
