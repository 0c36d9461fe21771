/*
 * Checks the pixel box arithmetic behind screen covers: what is left of a target once the cover
 * boxes are taken out, how boxes shrink, and how boxes turn into triangles. The parameterised test
 * compares the returned boxes with a brute-force count over a 40 by 30 target, so it does not
 * depend on how the remainder is cut up. A box runs from x, y up to but not including z, w.
 */
#include "platform/window/ScreenCover.h"

#include <gtest/gtest.h>

#include <vector>

namespace furrow::window {
namespace {

// The uncovered boxes must take each pixel of the target exactly once when it is
// outside every cover box, and never when it is inside one: checked pixel by pixel.
struct CoverCase {
    const char* name;
    std::vector<PixelBox> cover;
};

class Uncovered : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Uncovered, TakesEveryPixelOutsideTheCoverOnce) {
    const glm::ivec2 size(40, 30);
    const std::vector<PixelBox> left = uncovered(GetParam().cover, size);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            bool inCover = false;
            for (const PixelBox& b : GetParam().cover) inCover |= x >= b.x && x < b.z && y >= b.y && y < b.w;
            int taken = 0;
            // Adds up rather than ors, so two returned boxes that overlap show as 2 and fail.
            for (const PixelBox& b : left) taken += x >= b.x && x < b.z && y >= b.y && y < b.w;
            ASSERT_EQ(taken, inCover ? 0 : 1) << "pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Covers, Uncovered,
    ::testing::Values(CoverCase{"none", {}}, CoverCase{"middle", {{10, 5, 20, 25}}},
                      CoverCase{"overlapping", {{5, 5, 20, 20}, {15, 10, 35, 28}}},
                      CoverCase{"touching", {{0, 0, 20, 30}, {20, 0, 40, 10}}},
                      CoverCase{"beyondTheEdges", {{-10, -10, 8, 50}, {30, 25, 99, 99}}},
                      CoverCase{"everything", {{0, 0, 40, 30}}}, CoverCase{"empty", {{10, 10, 10, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenCover, ShrinkingDropsWhatItEmptiesAndTrianglesSpanTheViewport) {
    // At 2 a side, 0..10 becomes 2..8, while the second box's 0..4 closes to 2..2.
    const std::vector<PixelBox> s = shrunk({{0, 0, 10, 10}, {0, 0, 4, 40}}, 2);
    ASSERT_EQ(s.size(), 1u) << "a box 4 wide is gone at 2 a side";
    EXPECT_EQ(s[0], PixelBox(2, 2, 8, 8));
    std::vector<glm::vec2> t;
    appendTriangles({{0, 0, 100, 50}}, {0, 0}, {100, 50}, t);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], glm::vec2(-1, -1));
    EXPECT_EQ(t[2], glm::vec2(1, 1)) << "the whole viewport is clip space's square";
}

}  // namespace
}  // namespace furrow::window
