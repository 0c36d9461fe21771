// Glyph rasterising for the browser build behind the SDL2_ttf calls of TextAtlas.cpp.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// The font info keeps a raw pointer into bytes, so once stbtt_InitFont has run the vector must not
// grow, shrink or be replaced while the font is in use.
struct _TTF_Font {
    std::vector<unsigned char> bytes;   // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    float scale = 1.0f;
    int ascent = 0, descent = 0, lineSkip = 0;   // pixels
};

namespace {
std::string lastError;
}

int TTF_Init(void) { return 0; }
void TTF_Quit(void) {}
const char* TTF_GetError(void) { return lastError.c_str(); }

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        lastError = std::string("cannot read ") + file;
        return nullptr;
    }
    auto font = std::make_unique<_TTF_Font>();
    font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
        lastError = std::string(file) + " is not a TrueType font";
        return nullptr;
    }
    // Pixels per font unit, applied to each metric below and to the glyph boxes. In a font of 2048
    // units per em, a size of 32 gives 32 / 2048 = 0.015625.
    font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, float(ptsize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
    // Rounded outwards, as SDL2_ttf does.
    font->ascent = int(std::ceil(float(ascent) * font->scale));
    // Descent is negative below the baseline, so floor rounds it away from the line: -6.3 becomes
    // -7.
    font->descent = int(std::floor(float(descent) * font->scale));
    font->lineSkip = int(std::ceil(float(ascent - descent + gap) * font->scale));
    // The caller owns the font from here and gives it back through TTF_CloseFont; on the failing
    // returns above, the unique_ptr frees it.
    return font.release();
}

void TTF_CloseFont(TTF_Font* font) { delete font; }
void TTF_SetFontHinting(TTF_Font*, int) {}
int TTF_FontAscent(const TTF_Font* font) { return font->ascent; }
int TTF_FontDescent(const TTF_Font* font) { return font->descent; }
int TTF_FontLineSkip(const TTF_Font* font) { return font->lineSkip; }

int TTF_GetFontKerningSizeGlyphs32(TTF_Font* font, Uint32 previous, Uint32 current) {
    return int(std::lround(float(stbtt_GetCodepointKernAdvance(&font->info, int(previous), int(current))) * font->scale));
}

int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance) {
    const int glyph = stbtt_FindGlyphIndex(&font->info, int(ch));
    // Glyph 0 is what stb_truetype returns for a character the font lacks, so it counts as a
    // failure except for character 0 itself.
    if (glyph == 0 && ch != 0) {
        lastError = "no glyph for the character";
        return -1;
    }
    int adv = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &adv, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, glyph, font->scale, font->scale, &x0, &y0, &x1, &y1);
    if (minx) *minx = x0;
    if (maxx) *maxx = x1;
    // Flipping the axis swaps the two ends: a box from y0 = -20 to y1 = 5 gives maxy = 20 and miny
    // = -5.
    if (miny) *miny = -y1;   // stb's box is y down
    if (maxy) *maxy = -y0;
    if (advance) *advance = int(std::lround(float(adv) * font->scale));
    return 0;
}

SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) {
    const int glyph = stbtt_FindGlyphIndex(&font->info, int(ch));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, glyph, font->scale, font->scale, &x0, &y0, &x1, &y1);
    int adv = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &adv, &bearing);
    // The box starts at the pen position and spans the line from the ascent to the descent;
    // a glyph reaching back behind the pen is clipped there.
    const int left = 0;
    // Wide enough for both the ink and the advance: ink ending at 14 with an advance of 12 gives
    // 14 pixels, and a space still gets its advance. The 1 keeps a glyph with neither from asking
    // for an empty surface.
    const int width = std::max({1, x1 - left, int(std::lround(float(adv) * font->scale)) - left});
    const int height = std::max(1, font->ascent - font->descent);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        lastError = SDL_GetError();
        return nullptr;
    }
    // Every pixel starts with the text colour at alpha 0, so only alpha varies over a glyph and
    // filtering or blending its edge brings in no other colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fg.r, fg.g, fg.b, 0));
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
        std::vector<unsigned char> coverage(std::size_t(gw) * std::size_t(gh));
        stbtt_MakeGlyphBitmap(&font->info, coverage.data(), gw, gh, gw, font->scale, font->scale, glyph);
        for (int row = 0; row < gh; ++row) {
            // The baseline lies ascent rows below the top. With an ascent of 24 and y0 = -18 the
            // first ink row is 6; rows falling outside the surface are dropped.
            const int y = font->ascent + y0 + row;
            if (y < 0 || y >= height) continue;
            // Pitch counts bytes and may include padding, so the row is found on a byte pointer
            // before the cast to pixels.
            auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int col = 0; col < gw; ++col) {
                const int x = x0 - left + col;
                if (x < 0 || x >= width) continue;
                // Coverage (0 to 255) becomes the alpha directly; the alpha in fg is not used.
                dst[x] = SDL_MapRGBA(surface->format, fg.r, fg.g, fg.b, coverage[std::size_t(row) * std::size_t(gw) + std::size_t(col)]);
            }
        }
    }
    return surface;
}
