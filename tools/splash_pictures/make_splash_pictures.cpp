// Draws the startup pictures: the splash and the two consent screens (box unticked and
// ticked), written as JPEG files named <game id><suffix> into a folder.
//
//   make_splash_pictures <out folder> <game id> <font.ttf> <bold font.ttf>
//
// Build (Debian: libstb-dev, fonts-dejavu-core):
//   g++ -std=c++20 -O2 -I/usr/include/stb make_splash_pictures.cpp -o make_splash_pictures
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// A font file held in memory with its parsed header. stb_truetype keeps a pointer to the bytes and
// copies nothing, so data must stay alive and unchanged while info is in use. Pass a Font by
// reference: a copy's info would still point into the first one's bytes.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool open(const char* file) {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be read leaves data empty, and that must be caught first, because
        // stb_truetype is given no length and would read the header regardless.
        return !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    }
};

// An RGB picture, three bytes a pixel, stored row by row from the top and black at first. The
// drawing methods all end in blend(), which does the clipping, so shapes may reach past the edges.
// Later drawing covers earlier drawing.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h * 3) {}

    // Moves each channel the fraction a of the way to c: from 100 towards 200 at 0.5 gives 150.
    // Keep a at 1 or below, as more would overshoot the colour and could leave the range of a
    // byte.
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        auto* p = &px_[(std::size_t(y) * w_ + x) * 3];
        p[0] = std::uint8_t(p[0] + (c.r - p[0]) * a);
        p[1] = std::uint8_t(p[1] + (c.g - p[1]) * a);
        p[2] = std::uint8_t(p[2] + (c.b - p[2]) * a);
    }
    // A vertical gradient from top to bottom.
    void gradient(Rgb top, Rgb bottom) {
        for (int y = 0; y < h_; ++y) {
            // Dividing by h_ - 1 lets the last row reach t = 1, the full bottom colour. The height
            // must be at least 2.
            float t = float(y) / float(h_ - 1);
            Rgb c{std::uint8_t(top.r + (bottom.r - top.r) * t), std::uint8_t(top.g + (bottom.g - top.g) * t),
                  std::uint8_t(top.b + (bottom.b - top.b) * t)};
            for (int x = 0; x < w_; ++x) blend(x, y, c, 1.0f);
        }
    }
    void rect(int x0, int y0, int x1, int y1, Rgb c, float a = 1.0f) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, c, a);
    }
    // The border lies inside the box. Its corners are painted twice, which does not show because
    // the colour is opaque; with an alpha they would come out stronger than the sides.
    void frame(int x0, int y0, int x1, int y1, int t, Rgb c) {
        rect(x0, y0, x1, y0 + t, c);
        rect(x0, y1 - t, x1, y1, c);
        rect(x0, y0, x0 + t, y1, c);
        rect(x1 - t, y0, x1, y1, c);
    }
    // A thick anti-aliased segment, for the tick mark.
    void line(float x0, float y0, float x1, float y1, float width, Rgb c) {
        // The margin of a whole width is more than the stroke needs: at width 6 it colours pixels
        // less than 3.5 from the segment.
        int minX = int(std::min(x0, x1) - width), maxX = int(std::max(x0, x1) + width);
        int minY = int(std::min(y0, y1) - width), maxY = int(std::max(y0, y1) + width);
        float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                // How far along the segment its nearest point to this pixel lies, from 0 to 1. The
                // clamp gives the stroke round ends. The two end points must differ, or len2 is 0.
                float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
                float ex = x0 + t * dx - x, ey = y0 + t * dy - y;
                float d = std::sqrt(ex * ex + ey * ey);
                // Turns distance into coverage: at width 6 a pixel is solid up to 2.5 from the
                // centre line, half covered at 3 and untouched from 3.5.
                blend(x, y, c, std::clamp(width / 2 - d + 0.5f, 0.0f, 1.0f));
            }
    }
    // Text centred on cx with its baseline at y; pixel height px.
    void text(const Font& f, const std::string& s, float px, int cx, int baseline, Rgb c) {
        float scale = stbtt_ScaleForPixelHeight(&f.info, px);
        int width = 0;
        // The first pass only measures and the second draws. Both round each advance and kerning
        // to whole pixels in the same way, so a change to one must be made in the other or the
        // text drifts off centre. Each char is used as a code point, so s has to be plain ASCII.
        for (std::size_t i = 0; i < s.size(); ++i) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&f.info, s[i], &adv, &lsb);
            width += int(adv * scale);
            if (i + 1 < s.size()) width += int(stbtt_GetCodepointKernAdvance(&f.info, s[i], s[i + 1]) * scale);
        }
        int x = cx - width / 2;
        for (std::size_t i = 0; i < s.size(); ++i) {
            int gw, gh, ox, oy;
            // ox and oy lead from the pen and baseline to the bitmap's top left corner; oy is
            // negative for glyphs that rise above the baseline. A space yields a zero size, so
            // nothing is drawn and only the pen moves. The bitmap is ours to free.
            unsigned char* g = stbtt_GetCodepointBitmap(&f.info, scale, scale, s[i], &gw, &gh, &ox, &oy);
            for (int yy = 0; yy < gh; ++yy)
                for (int xx = 0; xx < gw; ++xx) blend(x + ox + xx, baseline + oy + yy, c, g[yy * gw + xx] / 255.0f);
            stbtt_FreeBitmap(g, nullptr);
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&f.info, s[i], &adv, &lsb);
            x += int(adv * scale);
            if (i + 1 < s.size()) x += int(stbtt_GetCodepointKernAdvance(&f.info, s[i], s[i + 1]) * scale);
        }
    }
    bool writeJpeg(const std::string& file) const {
        return stbi_write_jpg(file.c_str(), w_, h_, 3, px_.data(), 90) != 0;
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

constexpr Rgb kSky{96, 160, 214}, kField{226, 196, 96}, kSoil{120, 84, 46}, kWhite{255, 255, 255},
    kInk{40, 40, 40}, kGreen{52, 132, 60}, kPanel{250, 248, 240};

// Rows of furrows across the lower part of the picture.
void landscape(Canvas& c) {
    c.gradient(kSky, {200, 226, 240});
    // The gradient spans the whole height, but the field hides it from here down, row 324 of 540,
    // so the sky never reaches its bottom colour.
    int horizon = c.height() * 3 / 5;
    // The field goes down before the furrows, which are blended over it. They grow towards the
    // viewer: 3, 4, 5 pixels high with tops at 332, 345 and 361, since row is raised before y
    // moves on.
    c.rect(0, horizon, c.width(), c.height(), kField);
    for (int row = 0, y = horizon + 8; y < c.height(); ++row, y += 10 + row * 3)
        c.rect(0, y, c.width(), y + 3 + row, kSoil, 0.55f);
}

Canvas splash(const Font& regular, const Font& bold) {
    Canvas c(960, 540);
    landscape(c);
    c.text(bold, "Furrow", 150, 480, 250, kInk);
    // Sits 4 pixels up and left of the dark copy, which must be drawn first to act as its shadow.
    c.text(bold, "Furrow", 150, 476, 246, kWhite);
    c.text(regular, "Drive. Plough. Sow. Harvest.", 34, 480, 310, kInk);
    return c;
}

// Both versions use the same coordinates for everything but the tick, so showing one in place of
// the other seems to change only the box.
Canvas consent(const Font& regular, const Font& bold, bool ticked) {
    Canvas c(960, 540);
    landscape(c);
    c.rect(90, 40, 870, 500, kPanel, 0.96f);
    c.frame(90, 40, 870, 500, 4, kGreen);
    c.text(bold, "Furrow", 64, 480, 115, kGreen);
    c.text(bold, "Your privacy, your choice", 34, 480, 170, kInk);
    c.text(regular, "Furrow is free to play because it shows ads.", 26, 480, 225, kInk);
    c.text(regular, "With your consent, the ads can be suited to you.", 26, 480, 262, kInk);
    c.text(regular, "You can withdraw your consent at any time.", 26, 480, 299, kInk);
    // The tick box and its label.
    c.rect(220, 330, 262, 372, kWhite);
    c.frame(220, 330, 262, 372, 3, kInk);
    if (ticked) {
        // The two strokes share the point (238, 364), where their round ends join without a notch.
        c.line(228, 352, 238, 364, 6, kGreen);
        c.line(238, 364, 256, 336, 6, kGreen);
    }
    c.text(regular, "I agree to personalised ads", 28, 445, 362, kInk);
    c.rect(400, 400, 560, 460, kGreen);
    c.text(bold, "OK", 36, 480, 443, kWhite);
    c.text(regular, "Privacy policy", 20, 480, 485, {60, 90, 170});
    return c;
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when a font or an output file fails. The output
// folder must already exist, as nothing here creates it.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <out folder> <game id> <font.ttf> <bold font.ttf>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], id = argv[2];
    Font regular, bold;
    if (!regular.open(argv[3]) || !bold.open(argv[4])) {
        std::fprintf(stderr, "cannot read the fonts %s and %s\n", argv[3], argv[4]);
        return 1;
    }
    struct Output {
        std::string suffix;
        Canvas picture;
    } outputs[] = {{"UserSplash.jpg", splash(regular, bold)},
                   {"ConsentS1.jpg", consent(regular, bold, false)},
                   {"ConsentS2.jpg", consent(regular, bold, true)}};
    for (const auto& o : outputs) {
        // The suffix follows the id directly, so the id "farm" gives farmUserSplash.jpg.
        const std::string file = out + "/" + id + o.suffix;
        // Stops at the first failure; pictures written before it stay in the folder.
        if (!o.picture.writeJpeg(file)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    return 0;
}
