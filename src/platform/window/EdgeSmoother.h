#pragma once
// Anti-aliasing after the fact: the 3D pass draws into a texture of its own, and one
// full-screen pass blends each pixel that sits on a contrast edge with its neighbour
// across the edge. Three texel reads a pixel, so it costs a software rasteriser about a
// millisecond at 720p, far less than multisampling, which shades and stores every
// sample. The widgets are painted afterwards, sharp. After a heavy view the same pass
// also lays the sun's shadow on (ShadowLookup), from a mask drawn at half the size out
// of the view's depth.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlResources.h"
#include "platform/window/ScreenCover.h"
#include "platform/window/WorldRenderer.h"

namespace furrow::window {

class EdgeSmoother {
public:
    EdgeSmoother() = default;
    EdgeSmoother(const EdgeSmoother&) = delete;
    EdgeSmoother& operator=(const EdgeSmoother&) = delete;
    ~EdgeSmoother();

    // Compiles the pass; needs a current GL context.
    bool init(std::string& error);
    // The frame buffer to draw the 3D pass into at this size (made or remade); 0 when
    // the driver cannot make one, so the caller draws without smoothing.
    GLuint target(glm::ivec2 size);
    // Draws the smoothed picture into the frame buffer `into`, over all of it but the
    // widgets' cover; with `sun`, also darkens what the sun's shadow covers (the view
    // wrote the sun's share in alpha).
    void apply(GLuint into, const ShadowLookup* sun = nullptr, const std::vector<PixelBox>& cover = {});
    // Whether apply() can lay the sun's shadow on at the current size.
    bool laysShadows() const { return maskFbo_ != 0; }
    void release();

private:
    void makeMask(glm::ivec2 size);

    ShaderProgram shader_, shadowShader_, maskShader_;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    ClipTriangles triangles_;
    std::vector<glm::vec2> vertices_;
    GLuint maskFbo_ = 0, mask_ = 0;   // the sun's share that reaches each pixel, at half size
    glm::ivec2 size_{0}, maskSize_{0};
    bool refused_ = false;   // the driver would not make the target; not asked again
};

}  // namespace furrow::window
