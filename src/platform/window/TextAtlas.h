#pragma once
// Glyphs rasterised once by SDL2_ttf and kept in 1024 x 1024 atlas pages (white RGB,
// coverage in alpha), per font file and pixel size. A missing or unreadable font is
// reported once and its text is not drawn; the default font is DejaVu Sans.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlResources.h"

typedef struct _TTF_Font TTF_Font;

namespace furrow::window {

struct Glyph {
    GLuint texture = 0;
    glm::vec4 uv{0.0f};     // u0, v0, u1, v1; v = 0 at the top
    glm::vec2 size{0.0f};   // pixels
    glm::vec2 offset{0.0f}; // from the pen position on the baseline to the glyph's top-left, +y up
    float advance = 0.0f;
};

struct FontMetrics {
    float ascent = 0.0f, descent = 0.0f, lineSkip = 0.0f;   // pixels; descent is negative
};

class TextAtlas {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit TextAtlas(std::filesystem::path defaultFont = kDefaultFont);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // False (with a reason) when SDL2_ttf cannot start; text is then not drawn.
    bool init(std::string& error);

    // Null when the font cannot be opened (reported once per path).
    const Glyph* glyph(const std::string& fontPath, int pixelSize, char32_t codepoint);
    bool metrics(const std::string& fontPath, int pixelSize, FontMetrics& out);
    float kerning(const std::string& fontPath, int pixelSize, char32_t left, char32_t right);
    std::size_t glyphCount() const { return glyphs_.size(); }
    std::size_t pageCount() const { return pages_.size(); }
    // A page that plain rectangles can be drawn from too (each page keeps a white block
    // in its corner), so that panels and their text share one draw: `preferred` when it
    // is a page, else the first page; 0 before any glyph exists.
    GLuint pageForPlainRects(GLuint preferred, glm::vec2& whiteUv) const;

private:
    struct Page {
        std::unique_ptr<GpuTexture> texture;
        int x = 0, y = 0, rowHeight = 0;
    };
    struct FontKey {
        std::string path;
        int size;
        bool operator<(const FontKey& o) const { return path != o.path ? path < o.path : size < o.size; }
    };
    TTF_Font* font(const std::string& fontPath, int pixelSize);
    bool place(int w, int h, Page*& page, int& x, int& y);

    std::filesystem::path defaultFont_;
    bool ready_ = false;
    std::map<FontKey, TTF_Font*> fonts_;
    std::map<std::string, bool> failed_;
    std::map<std::pair<TTF_Font*, char32_t>, Glyph> glyphs_;
    std::vector<Page> pages_;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace furrow::window
