/*
 * Rasterises glyphs on demand with SDL_ttf and packs them into shared texture pages. After init
 * succeeds, glyph fetches the open font for a path and size, asks place for a free slot, uploads
 * the pixels and caches the result. Fonts stay open until destruction, which matters because
 * cached glyphs are keyed by the font pointer. Uploads need a current GL context.
 */
#include "platform/window/TextAtlas.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/log/Log.h"

namespace furrow::window {
using namespace furrow::gl;

namespace {
constexpr int kPageSize = 1024;
constexpr int kPadding = 1;
constexpr int kWhiteBlock = 4;   // opaque white texels at the page's corner
}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. C3 A9
        // gives 3, then 3 << 6 | 0x29 = E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so the next is tried as a new start: C3 41 decodes to the
            // replacement character and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

TextAtlas::TextAtlas(std::filesystem::path defaultFont) : defaultFont_(std::move(defaultFont)) {}

TextAtlas::~TextAtlas() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

bool TextAtlas::init(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return false;
    }
    ready_ = true;
    return true;
}

TTF_Font* TextAtlas::font(const std::string& fontPath, int pixelSize) {
    if (!ready_ || pixelSize <= 0) return nullptr;
    std::string path = fontPath.empty() ? defaultFont_.string() : fontPath;
    FontKey key{path, pixelSize};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Failures are kept per path, not per size, so a bad file is reported once however many sizes
    // ask for it.
    if (failed_.count(path)) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        failed_[path] = true;
        log::error("font '", path, "' cannot be opened (", TTF_GetError(), "); its text is not drawn");
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

bool TextAtlas::metrics(const std::string& fontPath, int pixelSize, FontMetrics& out) {
    TTF_Font* f = font(fontPath, pixelSize);
    if (!f) return false;
    out.ascent = float(TTF_FontAscent(f));
    out.descent = float(TTF_FontDescent(f));
    out.lineSkip = float(TTF_FontLineSkip(f));
    return true;
}

float TextAtlas::kerning(const std::string& fontPath, int pixelSize, char32_t left, char32_t right) {
    TTF_Font* f = font(fontPath, pixelSize);
    if (!f) return 0.0f;
    return float(TTF_GetFontKerningSizeGlyphs32(f, Uint32(left), Uint32(right)));
}

// Fills rows from left to right on the newest page; space left on earlier pages is not revisited.
// Returns false for a glyph too large for an empty page.
bool TextAtlas::place(int w, int h, Page*& page, int& x, int& y) {
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    // The lambda also moves the page to its next row when the width does not fit: at x = 1000 a
    // 40-wide glyph needs 1041 of 1024. It returns true when the height no longer fits, which
    // starts a new page.
    if (pages_.empty() || [&] {
            Page& p = pages_.back();
            if (p.x + w + kPadding > kPageSize) {
                p.x = 0;
                p.y += p.rowHeight + kPadding;
                p.rowHeight = 0;
            }
            return p.y + h + kPadding > kPageSize;
        }()) {
        Page p;
        p.texture = std::make_unique<GpuTexture>();
        std::vector<std::uint8_t> clear(std::size_t(kPageSize) * kPageSize * 4, 0);
        for (int row = 0; row < kWhiteBlock; ++row)
            std::fill_n(clear.begin() + std::ptrdiff_t(row) * kPageSize * 4, kWhiteBlock * 4, std::uint8_t(255));
        p.texture->upload(kPageSize, kPageSize, clear.data(), true);
        // Starting at x = 5 with a row height of 4 keeps glyphs off the white block, both in this
        // row and in the one below.
        p.x = kWhiteBlock + kPadding;
        p.rowHeight = kWhiteBlock;
        pages_.push_back(std::move(p));
    }
    page = &pages_.back();
    x = page->x;
    y = page->y;
    page->x += w + kPadding;
    page->rowHeight = std::max(page->rowHeight, h);
    return true;
}

GLuint TextAtlas::pageForPlainRects(GLuint preferred, glm::vec2& whiteUv) const {
    if (pages_.empty()) return 0;
    // The middle of the white block, 2 texels in, so filtering reads white on all sides. Keeping
    // the preferred page lets a plain rectangle share a texture with text.
    whiteUv = glm::vec2(0.5f * kWhiteBlock / kPageSize);
    for (const Page& p : pages_)
        if (p.texture->id() == preferred) return preferred;
    return pages_.front().texture->id();
}

const Glyph* TextAtlas::glyph(const std::string& fontPath, int pixelSize, char32_t codepoint) {
    TTF_Font* f = font(fontPath, pixelSize);
    if (!f) return nullptr;
    auto key = std::make_pair(f, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A failed lookup gives a glyph of zero advance instead of an error.
    if (TTF_GlyphMetrics32(f, Uint32(codepoint), &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    g.advance = float(advance);
    // A rendered glyph is a box from the pen position at the ascent line, one line high.
    SDL_Surface* rendered = codepoint > 32 ? TTF_RenderGlyph32_Blended(f, Uint32(codepoint), SDL_Color{255, 255, 255, 255})
                                           : nullptr;
    // On little-endian machines this format stores bytes as R, G, B, A, so the copy below finds
    // coverage in byte 3.
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    Page* page = nullptr;
    int x = 0, y = 0;
    if (rgba && place(rgba->w, rgba->h, page, x, y)) {
        std::vector<std::uint8_t> pixels(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
        for (int row = 0; row < rgba->h; ++row) {
            // Surface rows may be padded, so they are stepped by pitch and copied into a tightly
            // packed buffer for the upload.
            const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch;
            for (int col = 0; col < rgba->w; ++col) {
                std::uint8_t* dst = &pixels[(std::size_t(row) * std::size_t(rgba->w) + std::size_t(col)) * 4];
                // Colour is white even where alpha is 0, so tinting works and filtered edges do
                // not darken.
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = src[col * 4 + 3];
            }
        }
        page->texture->bind();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        g.texture = page->texture->id();
        g.uv = {float(x) / kPageSize, float(y) / kPageSize, float(x + rgba->w) / kPageSize, float(y + rgba->h) / kPageSize};
        g.size = {float(rgba->w), float(rgba->h)};
        g.offset = {0.0f, float(TTF_FontAscent(f))};
    }
    if (rgba) SDL_FreeSurface(rgba);
    // Glyphs without a picture are cached as well, such as spaces or ones that did not fit, so
    // they are not rendered again.
    return &(glyphs_[key] = g);
}

}  // namespace furrow::window
