/*
 * Does stateless box arithmetic on whole pixels: finding what a set of boxes leaves open,
 * insetting boxes, and turning boxes into triangles. The functions share one box layout, x and y
 * for the low corner and z and w for the exclusive high one, so the output of the first two can go
 * straight into appendTriangles.
 */
#include "platform/window/ScreenCover.h"

#include <algorithm>

namespace furrow::window {

std::vector<PixelBox> uncovered(const std::vector<PixelBox>& cover, glm::ivec2 size) {
    std::vector<PixelBox> out;
    if (size.x <= 0 || size.y <= 0) return out;
    std::vector<int> ys{0, size.y};
    for (const PixelBox& b : cover) {
        ys.push_back(std::clamp(b.y, 0, size.y));
        ys.push_back(std::clamp(b.w, 0, size.y));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<glm::ivec2> spans;
    // Bands are cut at box edges, so a box fills a band's height or misses it. For a 10 x 10
    // target and the box (2, 3, 5, 7), the band 3 to 7 yields gaps 0 to 2 and 5 to 10.
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int lo = ys[i], hi = ys[i + 1];
        spans.clear();
        for (const PixelBox& b : cover)
            if (b.y <= lo && b.w >= hi && b.z > b.x) spans.emplace_back(std::max(b.x, 0), std::min(b.z, size.x));
        std::sort(spans.begin(), spans.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.x < b.x; });
        int x = 0;
        for (glm::ivec2 s : spans) {
            if (s.x > x) out.emplace_back(x, lo, s.x, hi);
            // The maximum matters when boxes overlap: a short span inside a longer one must not
            // move x back.
            x = std::max(x, s.y);
        }
        if (x < size.x) out.emplace_back(x, lo, size.x, hi);
    }
    return out;
}

std::vector<PixelBox> shrunk(const std::vector<PixelBox>& boxes, int by) {
    std::vector<PixelBox> out;
    for (const PixelBox& b : boxes) {
        const PixelBox s(b.x + by, b.y + by, b.z - by, b.w - by);
        if (s.z > s.x && s.w > s.y) out.push_back(s);
    }
    return out;
}

void appendTriangles(const std::vector<PixelBox>& boxes, glm::ivec2 origin, glm::ivec2 size, std::vector<glm::vec2>& out) {
    // The size is raised to at least 1 to avoid dividing by zero. The viewport's origin maps to -1
    // and its far edge to 1.
    const glm::vec2 scale = 2.0f / glm::vec2(glm::max(size, glm::ivec2(1)));
    auto clip = [&](int x, int y) { return (glm::vec2(x, y) - glm::vec2(origin)) * scale - 1.0f; };
    for (const PixelBox& b : boxes) {
        const glm::vec2 p0 = clip(b.x, b.y), p1 = clip(b.z, b.y), p2 = clip(b.z, b.w), p3 = clip(b.x, b.w);
        out.insert(out.end(), {p0, p1, p2, p0, p2, p3});
    }
}

}  // namespace furrow::window
