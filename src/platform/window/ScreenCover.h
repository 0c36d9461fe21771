#pragma once
// What the widgets of a frame paint opaque, in whole pixels of the target, and the
// geometry that goes with it: the 3D view fills the cover's depth first so it shades
// nothing there, and the edge blend draws only what is left uncovered.
#include <vector>

#include <glm/glm.hpp>

namespace furrow::window {

// Pixels [x0, x1) x [y0, y1) of a target, the origin at the bottom left.
using PixelBox = glm::ivec4;

// The parts of a target of `size` that no box of `cover` takes, as boxes: bands from
// the bottom up, gaps from left to right.
std::vector<PixelBox> uncovered(const std::vector<PixelBox>& cover, glm::ivec2 size);

// Each box shrunk by `by` pixels on every side; boxes left empty are dropped.
std::vector<PixelBox> shrunk(const std::vector<PixelBox>& boxes, int by);

// Two triangles per box, in the clip space of the viewport (origin, size).
void appendTriangles(const std::vector<PixelBox>& boxes, glm::ivec2 origin, glm::ivec2 size, std::vector<glm::vec2>& out);

}  // namespace furrow::window
