// Draws the application icon: a red tractor on a ploughed field under a pale sky, in a
// rounded square. One PNG per size, each drawn at that size (4x4 samples per pixel)
// rather than scaled, so the small ones stay sharp.
//
//   make_icons <out folder> <size>...      writes <out folder>/<size>x<size>/furrow.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgba {
    float r, g, b, a;
};

// The picture as a function of a point in the unit square (0,0 top-left): colour and
// coverage of the shape the point falls in, topmost first.
bool inRoundedSquare(float x, float y, float radius) {
    float dx = std::max({radius - x, 0.0f, x - (1.0f - radius)});
    float dy = std::max({radius - y, 0.0f, y - (1.0f - radius)});
    return dx * dx + dy * dy <= radius * radius;
}

bool inCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

bool inBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

Rgba sample(float x, float y) {
    if (!inRoundedSquare(x, y, 0.18f)) return {0, 0, 0, 0};
    const Rgba tyre{0.12f, 0.12f, 0.13f, 1}, hub{0.95f, 0.78f, 0.20f, 1}, body{0.80f, 0.13f, 0.10f, 1},
        glass{0.72f, 0.88f, 0.96f, 1}, stack{0.25f, 0.25f, 0.27f, 1};
    // Tractor: big rear wheel left, small front wheel right, cab over the rear wheel.
    if (inCircle(x, y, 0.34f, 0.66f, 0.085f)) return hub;
    if (inCircle(x, y, 0.34f, 0.66f, 0.17f)) return tyre;
    if (inCircle(x, y, 0.72f, 0.74f, 0.045f)) return hub;
    if (inCircle(x, y, 0.72f, 0.74f, 0.095f)) return tyre;
    if (inBox(x, y, 0.28f, 0.30f, 0.46f, 0.44f)) return glass;
    if (inBox(x, y, 0.24f, 0.26f, 0.50f, 0.52f)) return body;   // cab
    if (inBox(x, y, 0.46f, 0.46f, 0.84f, 0.64f)) return body;   // bonnet
    if (inBox(x, y, 0.66f, 0.32f, 0.70f, 0.46f)) return stack;  // exhaust
    // Field: brown furrows below the horizon, sky above.
    if (y > 0.58f) {
        bool furrow = std::fmod((y - 0.58f) * 12.0f + 0.25f * x, 1.0f) < 0.45f;
        return furrow ? Rgba{0.45f, 0.30f, 0.17f, 1} : Rgba{0.60f, 0.43f, 0.25f, 1};
    }
    if (y > 0.52f) return {0.42f, 0.66f, 0.26f, 1};   // a green strip of meadow
    float t = y / 0.52f;
    return {0.55f + 0.25f * t, 0.78f + 0.12f * t, 0.95f, 1};
}

std::vector<unsigned char> draw(int size) {
    constexpr int kSub = 4;
    std::vector<unsigned char> px(std::size_t(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int pxl = 0; pxl < size; ++pxl) {
            Rgba acc{0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgba c = sample((pxl + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
                    acc.r += c.r * c.a;
                    acc.g += c.g * c.a;
                    acc.b += c.b * c.a;
                    acc.a += c.a;
                }
            unsigned char* p = &px[(std::size_t(py) * size + pxl) * 4];
            float a = acc.a / (kSub * kSub);
            auto channel = [&](float premultiplied) {
                return (unsigned char)std::lround(std::clamp(acc.a > 0 ? premultiplied / acc.a : 0.0f, 0.0f, 1.0f) * 255);
            };
            p[0] = channel(acc.r);
            p[1] = channel(acc.g);
            p[2] = channel(acc.b);
            p[3] = (unsigned char)std::lround(a * 255);
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons <out folder> <size>...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icons: size %s is not 8..1024\n", argv[i]);
            return 2;
        }
        auto dir = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(dir);
        auto file = (dir / "furrow.png").string();
        auto px = draw(size);
        if (!stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
