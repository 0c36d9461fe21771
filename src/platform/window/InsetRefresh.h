#pragma once
// An inset camera (a minimap in a corner of the HUD) at half the frame rate on software
// rasterisers: every other frame its rectangle is copied back from the picture kept
// the frame before, instead of drawing the world a second time. A copy is a memory
// move; a second view costs such a rasteriser its whole vertex stage again.
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/window/GlApi.h"

namespace furrow::window {

class InsetRefresh {
public:
    InsetRefresh() = default;
    InsetRefresh(const InsetRefresh&) = delete;
    InsetRefresh& operator=(const InsetRefresh&) = delete;
    InsetRefresh(InsetRefresh&& other) noexcept;
    InsetRefresh& operator=(InsetRefresh&&) = delete;
    ~InsetRefresh();

    // Puts the picture kept at the frame before back into `rect` (pixels, origin bottom
    // left) of the bound frame buffer `target`, when there is one of that rectangle and
    // it was not itself a copy; false: draw the inset this frame, then keep() it.
    bool restore(GLuint target, glm::ivec4 rect, std::size_t frame);
    void keep(GLuint target, glm::ivec4 rect, std::size_t frame);

private:
    GLuint fbo_ = 0, colour_ = 0;
    glm::ivec4 rect_{0};
    std::size_t keptAt_ = 0;
    bool kept_ = false;
};

}  // namespace furrow::window
