#include "platform/window/EdgeSmoother.h"

#include <string>

namespace furrow::window {
using namespace furrow::gl;

namespace {

constexpr const char* kVs = R"(
layout(location = 0) in vec2 aClip;
#ifdef SUN_SHADOW
uniform vec3 uRays[3];
out vec3 vRay;
#endif
void main() {
    gl_Position = vec4(aClip, 0.0, 1.0);
#ifdef SUN_SHADOW
    // The ray is affine over the screen: from its values at the corners of the one
    // triangle over the whole of it, (-1, -1), (3, -1) and (-1, 3).
    vec2 t = (aClip + 1.0) * 0.25;
    vRay = uRays[0] + (uRays[1] - uRays[0]) * t.x + (uRays[2] - uRays[0]) * t.y;
#endif
}
)";

// A pixel on a contrast edge with its north or east neighbour is blended with that
// neighbour, in proportion to how far the contrast passes a threshold; flat areas come
// out unchanged. An edge so gets one pixel of its two colours mixed. Three unfiltered
// reads and no branches: a software rasteriser runs both sides of every branch (the
// longer searches along the edge cost it a third of a frame), and each read costs it
// about a fifth of a plain copy of the picture.
constexpr const char* kFs = R"(
uniform sampler2D uScene;
#ifdef SUN_SHADOW
uniform sampler2D uSunMask;
uniform vec2 uMaskUv;
#endif
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 m = texelFetch(uScene, p, 0);
    vec3 n = texelFetch(uScene, p + ivec2(0, 1), 0).rgb;
    vec3 e = texelFetch(uScene, p + ivec2(1, 0), 0).rgb;
    float lM = luma(m.rgb), lN = luma(n), lE = luma(e);
    float dN = abs(lN - lM), dE = abs(lE - lM);
    float hi = max(lM, max(lN, lE));
    float edge = clamp((max(dN, dE) - max(0.04, hi * 0.125)) * 6.0, 0.0, 1.0);
    vec3 c = mix(m.rgb, dN >= dE ? n : e, 0.5 * edge);
#ifdef SUN_SHADOW
    // The view left the sun's share of each opaque pixel's light in alpha; the mask, at
    // half the size, says how much of the sun reaches it.
    float lit = texture(uSunMask, gl_FragCoord.xy * uMaskUv).r;
    c *= 1.0 - m.a * (1.0 - lit);
#endif
    fragColor = vec4(c, 1.0);
}
)";

// The sun's mask at half the picture's size: each texel takes one depth of the four
// pixels it covers, finds its place in the world along the view's ray and looks it up
// in the shadow map. A quarter of the lookups; the blend reads it filtered.
constexpr const char* kMaskFs = R"(
uniform sampler2D uDepth;
uniform sampler2DShadow uShadowMap;
uniform vec3 uOrigin;
uniform vec2 uDepthToView;
uniform float uBias;
in vec3 vRay;
out vec4 fragColor;
void main() {
    float depth = uDepthToView.x / (2.0 * texelFetch(uDepth, ivec2(gl_FragCoord.xy) * 2, 0).r + uDepthToView.y);
    vec3 at = uOrigin + vRay * depth;
    fragColor = vec4(texture(uShadowMap, vec3(at.xy, min(at.z - uBias, 1.0))));
}
)";

}  // namespace

EdgeSmoother::~EdgeSmoother() {
    release();
}

bool EdgeSmoother::init(std::string& error) {
    if (!shader_.build(kVs, kFs, error)) return false;
    if (!shadowShader_.build(kVs, std::string("#define SUN_SHADOW\n") + kFs, error)) return false;
    if (!maskShader_.build(std::string("#define SUN_SHADOW\n") + kVs, kMaskFs, error)) return false;
    triangles_.init();
    return true;
}

void EdgeSmoother::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (maskFbo_) glDeleteFramebuffers(1, &maskFbo_);
    if (mask_) glDeleteTextures(1, &mask_);
    fbo_ = colour_ = depth_ = maskFbo_ = mask_ = 0;
    size_ = glm::ivec2(0);
}

GLuint EdgeSmoother::target(glm::ivec2 size) {
    if (refused_ || !shader_.id()) return 0;
    if (fbo_ && size == size_) return fbo_;
    release();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colour_);
    glGenTextures(1, &depth_);
    allocateColourTarget(colour_, size);
    // Depth as a texture: the sun's shadow is looked up from it.
    allocateTarget(depth_, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        refused_ = true;
        return 0;
    }
    size_ = size;
    makeMask((size + 1) / 2);
    return fbo_;
}

void EdgeSmoother::makeMask(glm::ivec2 size) {
    glGenFramebuffers(1, &maskFbo_);
    glGenTextures(1, &mask_);
    allocateTarget(mask_, size, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mask_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The view then looks the shadow up itself (laysShadows()).
        glDeleteFramebuffers(1, &maskFbo_);
        glDeleteTextures(1, &mask_);
        maskFbo_ = mask_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    maskSize_ = size;
}

void EdgeSmoother::apply(GLuint into, const ShadowLookup* sun, const std::vector<PixelBox>& cover) {
    if (!fbo_) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // First the one triangle over the whole picture, then the parts the cover leaves.
    vertices_.assign({{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}});
    if (!cover.empty()) appendTriangles(uncovered(cover, size_), {0, 0}, size_, vertices_);
    triangles_.bind(vertices_);
    if (sun && maskFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
        glViewport(0, 0, maskSize_.x, maskSize_.y);
        maskShader_.use();
        maskShader_.set("uDepth", 2);
        maskShader_.set("uShadowMap", 1);
        maskShader_.set("uOrigin", sun->origin);
        maskShader_.set("uDepthToView", sun->depthToView);
        glUniform3fv(maskShader_.uniform("uRays"), 3, &sun->rays[0].x);
        maskShader_.set("uBias", sun->bias);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sun->map);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Not left bound: the next frame's view draws into it.
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        sun = nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, size_.x, size_.y);
    const ShaderProgram& program = sun ? shadowShader_ : shader_;
    program.use();
    program.set("uScene", 0);
    if (sun) {
        program.set("uSunMask", 1);
        program.set("uMaskUv", 0.5f / glm::vec2(maskSize_));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask_);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    if (cover.empty()) glDrawArrays(GL_TRIANGLES, 0, 3);
    else glDrawArrays(GL_TRIANGLES, 3, GLsizei(vertices_.size() - 3));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace furrow::window
