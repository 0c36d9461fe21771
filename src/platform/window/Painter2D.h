#pragma once
// Screen-space drawing for widgets and overlays: tinted rectangles, textured or
// solid, and text, in pixels with the origin at the bottom left. Quads are gathered
// in submission order and drawn at end() as one draw call per run of the same texture,
// so a screen of solid panels and text costs a handful of calls. Since nothing is drawn
// before end(), a frame can be painted first and the 3D pass told what the opaque
// widgets will cover (cover()), so it does not shade pixels nobody sees.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlResources.h"
#include "platform/window/ScreenCover.h"
#include "platform/window/TextAtlas.h"

namespace furrow::window {

struct PixelRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Painter2D {
public:
    explicit Painter2D(TextAtlas& text);
    ~Painter2D();
    bool init(std::string& error);

    // Starts a frame for a viewport of width x height pixels.
    void begin(int width, int height);
    // uv: (u0, v0, u1, v1) with v = 0 at the texture's top row. texture 0: solid colour.
    // shine: a bright diagonal band, (centre, width) along the rectangle's diagonal from
    // 0 at the bottom-left corner to 1 at the top-right; width 0 for none.
    void rect(const PixelRect& r, const glm::vec4& color, GLuint texture = 0, glm::vec4 uv = {0, 0, 1, 1},
              glm::vec2 shine = {0, 0});
    // A solid rectangle with corners rounded to `radius` pixels, its edge faded over
    // `softness` pixels (1: crisp; more: a soft shadow). hidden: a part of it that an
    // opaque rectangle drawn next will cover, left undrawn (a panel over its shadow).
    void roundedRect(const PixelRect& r, const glm::vec4& color, float radius, float softness = 1.0f,
                     glm::vec2 shine = {0, 0}, const PixelRect* hidden = nullptr);
    // Only what falls inside clip is drawn; the clip is a rectangle stack.
    void pushClip(const PixelRect& clip);
    void popClip();
    // Text wrapped at word boundaries to the rectangle's width, aligned inside it.
    // pixelSize is the font's size in pixels; an empty font path uses the default font.
    void text(const PixelRect& r, std::string_view utf8, int pixelSize, const glm::vec4& color, HAlign h, VAlign v,
              const std::string& fontPath = {});
    // Draws what was painted since begin() and restores the GL state the 3D pass expects.
    void end();
    // Whole pixels that this frame's widgets paint opaque, so far: solid panels and
    // rectangles at full alpha, inside their rounded corners and clips.
    const std::vector<PixelBox>& cover() const { return cover_; }

    int drawCalls() const { return drawCalls_; }

private:
    struct V {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec3 shine;   // band centre, band width, this corner's place on the diagonal
        glm::vec4 box;     // this corner from the whole rectangle's centre, and its half size
        glm::vec2 round;   // corner radius (0: square), edge softness, in pixels
    };
    // The band of r round `inside`, as four shaped quads measured on r.
    void frame(const PixelRect& r, const PixelRect& inside, glm::vec4 uv, const glm::vec4& color, GLuint texture,
               glm::vec2 shine, glm::vec2 round);
    // shapeOf: the rectangle the rounding and the shine are measured on (default: r).
    void quad(PixelRect r, glm::vec4 uv, const glm::vec4& color, GLuint texture, glm::vec2 shine = {0, 0},
              glm::vec2 round = {0, 0}, const PixelRect* shapeOf = nullptr);

    // A run of quads drawn with one texture and one program.
    struct Run {
        std::size_t first = 0, count = 0;
        GLuint texture = 0;
        bool shaped = false;
    };
    // Closes the run being gathered.
    void endRun();
    // Adds r, shrunk by inset and cut to the clip, to the cover if a useful part is left.
    void addCover(const PixelRect& r, float inset);

    TextAtlas& text_;
    // Rounded or shining quads need the shaped program; text, images and the inside of
    // panels the plain one. A software rasteriser runs every branch of a shader, so one
    // program for both would shade each glyph's pixels as a rounded corner.
    ShaderProgram shader_, plainShader_;
    bool currentShaped_ = false;
    GpuTexture white_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<V> vertices_;
    std::vector<Run> runs_;
    std::size_t runFirst_ = 0;   // where the run being gathered starts in vertices_
    std::vector<PixelBox> cover_;
    GLuint currentTexture_ = 0;
    std::vector<PixelRect> clips_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
};

}  // namespace furrow::window
