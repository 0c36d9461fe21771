/*
 * Batches 2D quads on the CPU and draws them together. After one init(), a frame goes begin(),
 * painting calls, end(). Rectangles, rounded panels and glyphs all pass through quad(), which
 * clips them, appends six vertices and closes the current run when the texture or the kind of
 * shader changes. Runs keep the painting order, because later quads must blend over earlier ones.
 * Along the way, opaque areas are noted in cover_, which stays readable until the next begin().
 */
#include "platform/window/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

namespace furrow::window {
using namespace furrow::gl;

namespace {
// Serves both fragment shaders; the plain one reads only the uv and the colour. The locations must
// match the attribute pointers set in init().
constexpr const char* kPainterVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aShine;
layout(location = 4) in vec4 aBox;
layout(location = 5) in vec2 aRound;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vShine;
out vec4 vBox;
out vec2 vRound;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShine = aShine;
    vBox = aBox;
    vRound = aRound;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";
// d is negative inside the shape and 0 on its edge. For a half size of 50 x 20 and radius 10, the
// point (50, 0) gives q = (10, -10) and d = 10 + 0 - 10 = 0, so alpha is halved there; with a
// softness of 1 it is full half a pixel further in. The shine is strongest on its centre line, 65%
// of the way to white, and fades out at half its width on either side.
constexpr const char* kPainterFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vShine;
in vec4 vBox;
in vec2 vRound;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (vRound.x > 0.0) {
        // Distance outside the rounded rectangle, faded over vRound.y pixels: one for a
        // crisp edge, more for a soft shadow.
        vec2 q = abs(vBox.xy) - (vBox.zw - vec2(vRound.x));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRound.x;
        c.a *= clamp(0.5 - d / vRound.y, 0.0, 1.0);
    }
    if (vShine.y > 0.0) {
        float band = 1.0 - smoothstep(0.0, vShine.y * 0.5, abs(vShine.z - vShine.x));
        c.rgb = mix(c.rgb, vec3(1.0), band * 0.65);
    }
    fragColor = c;
}
)";

constexpr const char* kPlainFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

struct Line {
    std::u32string text;
    float width = 0.0f;
};
}  // namespace

Painter2D::Painter2D(TextAtlas& text) : text_(text) {}

Painter2D::~Painter2D() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Painter2D::init(std::string& error) {
    if (!shader_.build(kPainterVs, kPainterFs, error)) return false;
    if (!plainShader_.build(kPainterVs, kPlainFs, error)) return false;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A solid colour is this white texel times the vertex colour, so it needs no shader of its
    // own.
    white_.upload(1, 1, white, false);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so the vertex
    // buffer has to be bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, shine)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, box)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, round)));
    glBindVertexArray(0);
    return true;
}

void Painter2D::begin(int width, int height) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    vertices_.clear();
    runs_.clear();
    runFirst_ = 0;
    cover_.clear();
    clips_.clear();
    // No quad is drawn with texture 0, so the first quad of a frame starts a run of its own.
    currentTexture_ = 0;
    currentShaped_ = false;
}

void Painter2D::pushClip(const PixelRect& clip) {
    PixelRect c = clip;
    if (!clips_.empty()) {
        c.min = glm::max(c.min, clips_.back().min);
        c.max = glm::min(c.max, clips_.back().max);
    }
    clips_.push_back(c);
}

void Painter2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Painter2D::addCover(const PixelRect& r, float inset) {
    PixelRect c{r.min + glm::vec2(inset), r.max - glm::vec2(inset)};
    if (!clips_.empty()) {
        c.min = glm::max(c.min, clips_.back().min);
        c.max = glm::min(c.max, clips_.back().max);
    }
    // Rounding inward counts only pixels covered completely: 10.3 to 29.7 becomes 11 to 29.
    const glm::ivec2 lo(glm::ceil(c.min)), hi(glm::floor(c.max));
    // Slivers save little.
    constexpr int kLeast = 8;
    if (hi.x - lo.x >= kLeast && hi.y - lo.y >= kLeast) cover_.emplace_back(lo, hi);
}

void Painter2D::rect(const PixelRect& r, const glm::vec4& color, GLuint texture, glm::vec4 uv, glm::vec2 shine) {
    if (color.a <= 0.0f) return;
    // Textured rectangles are left out, since their texels may be transparent whatever the tint's
    // alpha.
    if (!texture && color.a >= 0.999f) addCover(r, 0.0f);
    glm::vec2 white;
    if (!texture) {
        // When the atlas offers a page, all four corners take the single uv point it returns. A
        // solid rectangle can then join a run of text that uses the same page, instead of breaking
        // it with a change to white_.
        if (GLuint page = text_.pageForPlainRects(currentTexture_, white)) {
            quad(r, {white.x, white.y, white.x, white.y}, color, page, shine);
            return;
        }
    }
    quad(r, uv, color, texture ? texture : white_.id(), shine);
}

void Painter2D::roundedRect(const PixelRect& r, const glm::vec4& color, float radius, float softness, glm::vec2 shine,
                            const PixelRect* hidden) {
    if (color.a <= 0.0f) return;
    // The floor of zero matters for an inverted rectangle: std::clamp is undefined when its upper
    // bound is below its lower one. The limit itself turns radius 30 on a 100 x 20 panel into 10.
    const glm::vec2 half = glm::max(0.5f * (r.max - r.min), glm::vec2(0.0f));
    const float rounding = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    glm::vec2 white;
    GLuint page = text_.pageForPlainRects(currentTexture_, white);
    const glm::vec4 uv = page ? glm::vec4(white.x, white.y, white.x, white.y) : glm::vec4(0, 0, 1, 1);
    // A corner radius of zero would switch the rounding off; a hair keeps the soft edge.
    const glm::vec2 round{std::max(rounding, 1e-3f), std::max(softness, 1.0f)};
    const GLuint texture = page ? page : white_.id();
    // A crisp edge is opaque from half a pixel inside it; the rectangle 0.3 radius in
    // from the corners lies inside the rounding.
    if (color.a >= 0.999f && softness <= 1.0f) addCover(r, 0.5f + 0.3f * rounding);
    auto wide = [](const PixelRect& p) { return p.max.x - p.min.x >= 16.0f && p.max.y - p.min.y >= 16.0f; };
    // A shining rectangle is not cut here. The covered part is first limited to r; if what is left
    // is under 16 pixels either way, or there is no overlap, the hidden part is ignored.
    if (hidden && shine.y <= 0.0f) {
        // Only the band showing round the cover is blended.
        const PixelRect covered{glm::max(r.min, hidden->min), glm::min(r.max, hidden->max)};
        if (wide(covered)) {
            frame(r, covered, uv, color, texture, shine, round);
            return;
        }
    }
    // A crisp panel's inside, clear of its corners and edge, is plain; only the frame
    // round it is shaped.
    const float margin = round.x + round.y;
    // For radius 10 and softness 1 the margin is 11 pixels, past which the shaped program would
    // give full alpha anyway.
    const PixelRect inside{r.min + glm::vec2(margin), r.max - glm::vec2(margin)};
    if (shine.y > 0.0f || round.y > 1.5f || !wide(inside)) {
        quad(r, uv, color, texture, shine, round);
        return;
    }
    frame(r, inside, uv, color, texture, shine, round);
    // Without rounding or shine this piece goes to the plain program. It touches the frame's
    // pieces but doesn't overlap them, so a translucent panel is blended once per pixel.
    quad(inside, uv, color, texture);
}

// The bottom and top bands take the full width and the side bands only the height between them, so
// no pixel is blended twice. Every piece is given the whole uv window, which suits only solid
// fills such as those of roundedRect(). Where `inside` reaches an edge of r, that band has no size
// and quad() drops it.
void Painter2D::frame(const PixelRect& r, const PixelRect& inside, glm::vec4 uv, const glm::vec4& color, GLuint texture,
                      glm::vec2 shine, glm::vec2 round) {
    quad({r.min, {r.max.x, inside.min.y}}, uv, color, texture, shine, round, &r);
    quad({{r.min.x, inside.max.y}, r.max}, uv, color, texture, shine, round, &r);
    quad({{r.min.x, inside.min.y}, {inside.min.x, inside.max.y}}, uv, color, texture, shine, round, &r);
    quad({{inside.max.x, inside.min.y}, {r.max.x, inside.max.y}}, uv, color, texture, shine, round, &r);
}

void Painter2D::quad(PixelRect r, glm::vec4 uv, const glm::vec4& color, GLuint texture, glm::vec2 shine, glm::vec2 round,
                     const PixelRect* shapeOf) {
    // Each corner's place on the diagonal of the whole rectangle, before any clipping.
    const PixelRect whole = shapeOf ? *shapeOf : r;
    // Rounding and shine are measured on the whole rectangle, so they run on unbroken across the
    // pieces of a frame and don't shift when a clip cuts the quad.
    const glm::vec2 centre = 0.5f * (whole.min + whole.max), half = 0.5f * (whole.max - whole.min);
    auto box = [&](glm::vec2 p) { return glm::vec4(p - centre, half); };
    auto diagonal = [&](glm::vec2 p) {
        const glm::vec2 size = glm::max(whole.max - whole.min, glm::vec2(1e-6f));
        const glm::vec2 t = (p - whole.min) / size;
        return glm::vec3(shine, 0.5f * (t.x + t.y));
    };
    if (!clips_.empty()) {
        // Clip on the CPU, shrinking the texture window with the rectangle.
        const PixelRect& c = clips_.back();
        glm::vec2 size = r.max - r.min;
        if (size.x <= 0 || size.y <= 0) return;
        glm::vec2 lo = glm::max(r.min, c.min), hi = glm::min(r.max, c.max);
        if (lo.x >= hi.x || lo.y >= hi.y) return;
        // t0 and t1 are the fractions of the rectangle where the clipped part begins and ends.
        // Keeping the upper half of a quad with v from 0 to 1 gives t0.y = 0.5 and t1.y = 1, so v1
        // = 0.5 and v0 = 0: the top half of the image.
        glm::vec2 t0 = (lo - r.min) / size, t1 = (hi - r.min) / size;
        float u0 = uv.x + (uv.z - uv.x) * t0.x, u1 = uv.x + (uv.z - uv.x) * t1.x;
        // v runs top-down while y runs bottom-up.
        float v1 = uv.w + (uv.y - uv.w) * t0.y, v0 = uv.w + (uv.y - uv.w) * t1.y;
        uv = {u0, v0, u1, v1};
        r = {lo, hi};
    }
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    const bool shaped = round.x > 0.0f || shine.y > 0.0f;
    // The old run is closed before the two fields change, because endRun() stores them with the
    // vertices gathered so far.
    if (texture != currentTexture_ || shaped != currentShaped_) {
        endRun();
        currentTexture_ = texture;
        currentShaped_ = shaped;
    }
    const glm::vec2 pb{r.max.x, r.min.y}, pd{r.min.x, r.max.y};
    V a{r.min, {uv.x, uv.w}, color, diagonal(r.min), box(r.min), round};
    V b{pb, {uv.z, uv.w}, color, diagonal(pb), box(pb), round};
    V c{r.max, {uv.z, uv.y}, color, diagonal(r.max), box(r.max), round};
    V d{pd, {uv.x, uv.y}, color, diagonal(pd), box(pd), round};
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void Painter2D::text(const PixelRect& r, std::string_view utf8, int pixelSize, const glm::vec4& color, HAlign h,
                     VAlign v, const std::string& fontPath) {
    FontMetrics fm;
    // Nothing is drawn if the font's metrics can't be had, as the layout below depends on them.
    if (utf8.empty() || color.a <= 0.0f || !text_.metrics(fontPath, pixelSize, fm)) return;
    const std::u32string all = decodeUtf8(utf8);
    const float maxWidth = r.max.x - r.min.x;

    auto advanceOf = [&](char32_t prev, char32_t c) {
        const Glyph* g = text_.glyph(fontPath, pixelSize, c);
        return (g ? g->advance : 0.0f) + (prev ? text_.kerning(fontPath, pixelSize, prev, c) : 0.0f);
    };
    // Greedy word wrap: a line breaks at the last space that keeps it inside the width;
    // a single word wider than the box stays whole on its own line.
    std::vector<Line> lines(1);
    std::size_t i = 0;
    while (i < all.size()) {
        if (all[i] == U'\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        // The word is empty when i stands on a space, as at the start of an indented line. That
        // space is consumed further down, so each pass moves i forward.
        std::size_t end = i;
        while (end < all.size() && all[end] != U' ' && all[end] != U'\n') ++end;
        std::u32string word = all.substr(i, end - i);
        float wordWidth = 0.0f;
        for (std::size_t k = 0; k < word.size(); ++k) wordWidth += advanceOf(k ? word[k - 1] : 0, word[k]);
        Line& line = lines.back();
        float space = line.text.empty() ? 0.0f : advanceOf(0, U' ');
        // Half a pixel of slack absorbs rounding: 60 + 4 + 36.4 still fits a width of 100. A width
        // of zero or less turns wrapping off, leaving only the text's own line breaks.
        if (!line.text.empty() && maxWidth > 0 && line.width + space + wordWidth > maxWidth + 0.5f) {
            lines.push_back({word, wordWidth});
        } else {
            if (!line.text.empty()) line.text.push_back(U' ');
            line.text += word;
            line.width += space + wordWidth;
        }
        i = end;
        if (i < all.size() && all[i] == U' ') {
            ++i;
            // Runs of spaces are kept inside a line.
            while (i < all.size() && all[i] == U' ') {
                lines.back().text.push_back(U' ');
                lines.back().width += advanceOf(0, U' ');
                ++i;
            }
        }
    }

    const float lineHeight = fm.lineSkip;
    // The descent is subtracted, so it counts as negative below the baseline. Three lines with
    // ascent 12, descent -4 and line skip 18 are 2 * 18 + 16 = 52 high; centred in a box from 0 to
    // 100, their top is at 76 and the first baseline at 64.
    const float blockHeight = lineHeight * float(lines.size() - 1) + (fm.ascent - fm.descent);
    float top = v == VAlign::Top      ? r.max.y
                : v == VAlign::Bottom ? r.min.y + blockHeight
                                      : (r.min.y + r.max.y) * 0.5f + blockHeight * 0.5f;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = h == HAlign::Left ? r.min.x : h == HAlign::Right ? r.max.x - line.width : (r.min.x + r.max.x - line.width) * 0.5f;
        // Starting on whole pixels keeps the glyph images from being smeared across two pixel rows
        // or columns.
        float baseline = std::round(top - fm.ascent - lineHeight * float(l));
        x = std::round(x);
        char32_t prev = 0;
        for (char32_t c : line.text) {
            if (prev) x += text_.kerning(fontPath, pixelSize, prev, c);
            const Glyph* g = text_.glyph(fontPath, pixelSize, c);
            if (!g) break;
            // A glyph without a texture draws nothing but still moves x on.
            if (g->texture) {
                glm::vec2 topLeft{x + g->offset.x, baseline + g->offset.y};
                quad({{topLeft.x, topLeft.y - g->size.y}, {topLeft.x + g->size.x, topLeft.y}}, g->uv, color, g->texture);
            }
            x += g->advance;
            prev = c;
        }
    }
}

void Painter2D::endRun() {
    // Skips the push when no vertices were added, so a run is never empty.
    if (vertices_.size() > runFirst_) runs_.push_back({runFirst_, vertices_.size() - runFirst_, currentTexture_, currentShaped_});
    runFirst_ = vertices_.size();
}

void Painter2D::end() {
    endRun();
    if (!runs_.empty()) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's alpha builds up as coverage. Painting 0.5
        // over an opaque 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
        // 0.75 and leave a hole in the target.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, width_, height_);
        const glm::mat4 projection = glm::ortho(0.0f, float(width_), 0.0f, float(height_), -1.0f, 1.0f);
        // plainShader_ comes last and so stays in use, which is what inUse below starts from;
        // swapping the two would draw the first plain runs with the wrong program.
        for (const ShaderProgram* program : {&shader_, &plainShader_}) {
            program->use();
            program->set("uProjection", projection);
            program->set("uTexture", 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        // A vertex array doesn't remember this binding, so the upload needs it set again.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // One upload holds the whole frame, and each run then draws its own range of it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(V)), vertices_.data(), GL_STREAM_DRAW);
        const ShaderProgram* inUse = &plainShader_;
        for (const Run& run : runs_) {
            const ShaderProgram* wanted = run.shaped ? &shader_ : &plainShader_;
            if (wanted != inUse) {
                wanted->use();
                inUse = wanted;
            }
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
            ++drawCalls_;
        }
    }
    vertices_.clear();
    runs_.clear();
    runFirst_ = 0;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace furrow::window
