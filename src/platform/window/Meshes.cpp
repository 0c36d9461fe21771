/*
 * Generates vertex and index lists for a fixed set of shapes. buildShape() picks a builder:
 * flat-sided shapes are put together with addQuad(), the disc is a fan of its own, and the other
 * round ones turn a profile around the Y axis with revolve(), with cap() closing the cylinder. The
 * helpers append to the mesh they are given and offset their indices by its current vertex count,
 * so parts can be combined in one mesh. Parts share no vertices, which keeps their normals
 * separate at hard edges.
 */
#include "platform/window/Meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace furrow::window {
namespace {

// Corners run origin, +u, +u+v, +v, with texture v = 1 at the origin, so an image stands upright
// along the v edge. The normal alone decides the winding: plane() passes +X and +Z, whose cross
// product points to -Y, and still faces +Y through the second index order.
void addQuad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, normal, {0, 1}});
    m.vertices.push_back({origin + u, normal, {1, 1}});
    m.vertices.push_back({origin + u + v, normal, {1, 0}});
    m.vertices.push_back({origin + v, normal, {0, 0}});
    // u x v must point along the normal for the winding to face out.
    if (glm::dot(glm::cross(u, v), normal) >= 0.0f)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    addQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    addQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    addQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    addQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    addQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    return m;
}

MeshData plane(float size) {
    MeshData m;
    const float h = size * 0.5f;
    addQuad(m, {-h, 0, -h}, {size, 0, 0}, {0, 0, size}, {0, 1, 0});
    return m;
}

MeshData quad() {
    // Faces -Z (toward a viewer looking along +Z); used for billboards and blobs.
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

MeshData disc(int segments) {
    MeshData m;
    m.vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * float(i) / float(segments);
        glm::vec3 p{0.5f * std::cos(a), 0, 0.5f * std::sin(a)};
        m.vertices.push_back({p, {0, 1, 0}, {0.5f + p.x, 0.5f - p.z}});
    }
    for (int i = 0; i < segments; ++i) m.indices.insert(m.indices.end(), {0u, std::uint32_t(i + 2), std::uint32_t(i + 1)});
    return m;
}

// A surface of revolution about +Y from a profile of (radius, height, normal) points,
// bottom to top; flat caps where the profile starts or ends off the axis.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;   // (outward, up)
};

// Makes one ring of vertices per profile point and joins neighbouring rings. The profile needs at
// least two points, since the texture's v is divided by rings - 1.
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rings = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t r = 0; r < rings; ++r) {
        const auto& p = profile[r];
        // The seam column is made twice, with u = 0 and u = 1; a shared one would squeeze the
        // whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * float(s) / float(segments);
            glm::vec3 dir{std::cos(a), 0, std::sin(a)};
            m.vertices.push_back({dir * p.radius + glm::vec3(0, p.y, 0),
                                  glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                                  {float(s) / float(segments), 1.0f - float(r) / float(rings - 1)}});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings; ++r)
        for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
            // a and b are neighbours on the lower ring, c and d lie above them. With 24 segments
            // the stride is 25, so in an empty mesh the first two triangles are 0, 25, 1 and 1,
            // 25, 26.
            std::uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

void cap(MeshData& m, float y, float radius, bool up, int segments) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = glm::two_pi<float>() * float(s) / float(segments);
        glm::vec3 p{radius * std::cos(a), y, radius * std::sin(a)};
        m.vertices.push_back({p, n, {0.5f + p.x / (2 * radius), 0.5f - p.z / (2 * radius)}});
    }
    for (int s = 0; s < segments; ++s) {
        std::uint32_t a = base + 1 + std::uint32_t(s), b = a + 1;
        // Angles run from +X toward +Z, so taking b before a faces the triangle to +Y, and a
        // before b to -Y.
        if (up)
            m.indices.insert(m.indices.end(), {base, b, a});
        else
            m.indices.insert(m.indices.end(), {base, a, b});
    }
}

MeshData cylinder(int segments) {
    MeshData m;
    // The wall's normals are horizontal and each cap brings its own rim vertices with vertical
    // ones, so the edge shades sharply.
    revolve(m, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
    cap(m, 1.0f, 0.5f, true, segments);
    cap(m, -1.0f, 0.5f, false, segments);
    return m;
}

// Half-sphere rings of radius r centred at height cy, from the pole at the bottom
// (lower) or from the equator to the top pole.
void hemisphere(std::vector<ProfilePoint>& out, float r, float cy, bool lower, int rings) {
    for (int i = 0; i <= rings; ++i) {
        float t = float(i) / float(rings);
        // phi is the latitude: with 6 rings and r = 0.5, step 3 of the lower half is at -45
        // degrees, where the radius and the depth below cy are both about 0.354.
        float phi = lower ? -glm::half_pi<float>() + t * glm::half_pi<float>() : t * glm::half_pi<float>();
        out.push_back({r * std::cos(phi), cy + r * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
}

MeshData sphere(int segments) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    // 24 segments give 6 rings per half; the minimum of 2 keeps some curve when segments / 4 falls
    // to 0 or 1.
    int rings = std::max(2, segments / 4);
    hemisphere(profile, 0.5f, 0.0f, true, rings);
    profile.pop_back();   // the equator is shared
    hemisphere(profile, 0.5f, 0.0f, false, rings);
    revolve(m, profile, segments);
    return m;
}

MeshData capsule(int segments) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    int rings = std::max(2, segments / 4);
    // Both equators stay, at y = -0.5 and 0.5, and the strip revolve() puts between them is the
    // straight wall.
    hemisphere(profile, 0.5f, -0.5f, true, rings);
    hemisphere(profile, 0.5f, 0.5f, false, rings);
    revolve(m, profile, segments);
    return m;
}

}  // namespace

MeshData buildShape(Shape shape, int segments) {
    segments = std::max(3, segments);
    switch (shape) {
        case Shape::Box: return box();
        case Shape::Plane: return plane(10.0f);
        case Shape::Cylinder: return cylinder(segments);
        case Shape::Sphere: return sphere(segments);
        case Shape::Capsule: return capsule(segments);
        case Shape::Quad: return quad();
        case Shape::Disc: return disc(segments);
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return box();
}

}  // namespace furrow::window
