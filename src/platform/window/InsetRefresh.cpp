/*
 * Saves a rectangle of a frame buffer in a private texture and copies it back on the following
 * frame. A caller tries restore() first; when that returns false it draws the inset and passes the
 * result to keep(). restore() leaves keptAt_ as it was, so one picture serves no later frame.
 */
#include "platform/window/InsetRefresh.h"

#include "platform/window/GlResources.h"

#include <utility>

namespace furrow::window {
using namespace furrow::gl;

InsetRefresh::InsetRefresh(InsetRefresh&& other) noexcept
    : fbo_(std::exchange(other.fbo_, 0)), colour_(std::exchange(other.colour_, 0)), rect_(other.rect_),
      keptAt_(other.keptAt_), kept_(std::exchange(other.kept_, false)) {}

InsetRefresh::~InsetRefresh() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
}

bool InsetRefresh::restore(GLuint target, glm::ivec4 rect, std::size_t frame) {
    // A picture kept at frame 10 is accepted at 11 and refused at 12, since 10 + 1 != 12.
    if (!kept_ || rect != rect_ || keptAt_ + 1 != frame) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, rect.z, rect.w, rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    return true;
}

void InsetRefresh::keep(GLuint target, glm::ivec4 rect, std::size_t frame) {
    if (rect.z <= 0 || rect.w <= 0) return;
    // rect_ still holds the last kept rectangle: one that only moved reuses the texture, one of a
    // new size gets new storage.
    if (!fbo_ || glm::ivec2(rect.z, rect.w) != glm::ivec2(rect_.z, rect_.w)) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &colour_);
        }
        allocateColourTarget(colour_, {rect.z, rect.w});
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        // With kept_ cleared, restore() refuses and the caller goes on drawing the inset.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            kept_ = false;
            return;
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, 0, 0, rect.z, rect.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    rect_ = rect;
    keptAt_ = frame;
    kept_ = true;
}

}  // namespace furrow::window
