#pragma once
// Anti-aliasing after the fact: the 3D pass draws into a texture of its own, and one
// full-screen pass blends each pixel that sits on a contrast edge with its neighbours
// across the edge. Five texel reads a pixel, so it costs a software rasteriser about a
// millisecond at 720p, far less than multisampling, which shades and stores every
// sample. The widgets are painted afterwards, sharp.
#include <string>

#include <glm/glm.hpp>

#include "platform/window/GlResources.h"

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
    // Draws the smoothed picture into the frame buffer `into`, over all of it.
    void apply(GLuint into);
    void release();

private:
    ShaderProgram shader_;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, vao_ = 0;
    glm::ivec2 size_{0};
    bool refused_ = false;   // the driver would not make the target; not asked again
};

}  // namespace furrow::window
