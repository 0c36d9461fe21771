#include "platform/window/EdgeSmoother.h"

namespace furrow::window {
using namespace furrow::gl;

namespace {

constexpr const char* kVs = R"(
void main() {
    // One triangle over the whole screen, from the vertex number alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A pixel on a contrast edge is blended with its two neighbours across the edge, in
// proportion to how far the contrast passes a threshold; flat areas come out unchanged.
// Five unfiltered reads and no branches: a software rasteriser runs both sides of every
// branch, so the longer searches along the edge cost it a third of a frame.
constexpr const char* kFs = R"(
uniform sampler2D uScene;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uScene, p, 0).rgb;
    vec3 n = texelFetch(uScene, p + ivec2(0, 1), 0).rgb;
    vec3 s = texelFetch(uScene, p + ivec2(0, -1), 0).rgb;
    vec3 e = texelFetch(uScene, p + ivec2(1, 0), 0).rgb;
    vec3 w = texelFetch(uScene, p + ivec2(-1, 0), 0).rgb;
    float lM = luma(m), lN = luma(n), lS = luma(s), lE = luma(e), lW = luma(w);
    float lo = min(lM, min(min(lN, lS), min(lE, lW)));
    float hi = max(lM, max(max(lN, lS), max(lE, lW)));
    float edge = clamp((hi - lo - max(0.04, hi * 0.125)) * 6.0, 0.0, 1.0);
    // An edge that runs across the screen changes fastest from north to south.
    vec3 across = abs(lN + lS - 2.0 * lM) >= abs(lE + lW - 2.0 * lM) ? n + s : e + w;
    fragColor = vec4(mix(m, 0.5 * m + 0.25 * across, edge), 1.0);
}
)";

}  // namespace

EdgeSmoother::~EdgeSmoother() {
    release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool EdgeSmoother::init(std::string& error) {
    if (!shader_.build(kVs, kFs, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void EdgeSmoother::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    size_ = glm::ivec2(0);
}

GLuint EdgeSmoother::target(glm::ivec2 size) {
    if (refused_ || !shader_.id()) return 0;
    if (fbo_ && size == size_) return fbo_;
    release();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    allocateColourTarget(colour_, size);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        refused_ = true;
        return 0;
    }
    size_ = size;
    return fbo_;
}

void EdgeSmoother::apply(GLuint into) {
    if (!fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    shader_.use();
    shader_.set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace furrow::window
