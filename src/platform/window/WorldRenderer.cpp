#include "platform/window/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log/Log.h"

namespace furrow::window {
using namespace furrow::gl;

namespace {

// Plants bend with the wind: the higher a vertex stands above the ground, the farther
// it moves, in slow gusts that travel across the field. uSway is metres per metre.
constexpr const char* kSwayGlsl = R"(
vec2 sway(vec3 world) {
    if (uSway <= 0.0) return vec2(0.0);
    float phase = uTime * 1.7 + world.x * 0.37 + world.z * 0.23;
    return uSway * max(world.y, 0.0) * vec2(sin(phase), 0.6 * sin(phase * 0.8 + 1.3));
}
)";

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform float uSway;
uniform float uTime;
out vec4 vColor;   // per pixel: the colour; per vertex: lit by the sky and ground alone
out vec2 vUv;
out vec3 vFromCamera;
#ifdef PER_PIXEL
out vec3 vNormal;
#else
out vec3 vSunLit;   // what the sun adds where it reaches
#endif
#ifdef SHADOWS
uniform mat4 uShadowViewProj;
uniform float uNormalOffset;
out vec3 vShadow;
#endif
SWAY
void main() {
#ifdef BAKED
    // Baked vertices are in the world already, with unit normals.
    vec4 world = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#else
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale, no shear: dividing by the squared axis lengths gives the
    // inverse-transpose direction without a per-vertex inverse.
    vec3 axisLength2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(axisLength2, vec3(1e-8))));
#endif
    world.xz += sway(world.xyz);
#ifdef PER_PIXEL
    vColor = iColor;
    vNormal = n;
#else
    // The colour times each light here, so a pixel interpolates two colours, not three.
    vColor = vec4(iColor.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5), iColor.a);
    vSunLit = iColor.rgb * uSunColor * max(dot(n, uToSun), 0.0);
#endif
#ifdef SHADOWS
    // Looking the map up a little off the surface keeps lit faces from shadowing themselves.
    vShadow = (uShadowViewProj * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
#endif
    vUv = aUv;
    vFromCamera = world.xyz - uCameraPosition;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFs = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vFromCamera;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
#ifdef PER_PIXEL
in vec3 vNormal;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#else
in vec3 vSunLit;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float sunVisible() {
    // Outside the map's box, without a branch: beside it, the lookup clamps to the map's
    // outer ring of texels, which holds the far depth (nothing is drawn there); beyond
    // its far side lies behind every caster in it.
    vec3 at = vec3(vShadow.xy, min(vShadow.z, 1.0));
#if SHADOW_TAPS > 1
    float d = uShadowTexel * 0.75;
    return 0.25 * (texture(uShadowMap, at + vec3(-d, -d, 0.0)) + texture(uShadowMap, at + vec3(d, -d, 0.0)) +
                   texture(uShadowMap, at + vec3(-d, d, 0.0)) + texture(uShadowMap, at + vec3(d, d, 0.0)));
#else
    return texture(uShadowMap, at);
#endif
}
#endif
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
#ifdef PER_PIXEL
    vec3 n = normalize(vNormal);
    vec3 lit = vColor.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 sun = vColor.rgb * uSunColor * max(dot(n, uToSun), 0.0);
#else
    vec3 lit = vColor.rgb, sun = vSunLit;
#endif
#ifdef SUN_SHARE
    const vec3 kLuma = vec3(0.299, 0.587, 0.114);
    float share = dot(sun, kLuma) / max(dot(lit + sun, kLuma), 1e-4);
#endif
#ifdef SHADOWS
    sun *= sunVisible();
#endif
    vec4 c = vec4(lit + sun, vColor.a);
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
    // Haze rising with the squared distance toward 1: x / (1 + x) has the shape of
    // 1 - exp(-x) without the exponential a software rasteriser pays for every pixel.
    float haze = dot(vFromCamera, vFromCamera) * uFogDensity * uFogDensity * 1.25;
    float fog = haze / (1.0 + haze);
#ifdef SUN_SHARE
    // Opaque: the sun's share of the light in alpha, for the pass that looks the shadow
    // up afterwards (translucent surfaces blend and leave alpha alone).
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a < 0.999 ? c.a : share * (1.0 - fog));
#else
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
#endif
}
)";

constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
uniform float uSway;
uniform float uTime;
SWAY
void main() {
#ifdef BAKED
    vec4 world = vec4(aPosition, 1.0);
#else
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
#endif
    world.xz += sway(world.xyz);
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kDepthFs = R"(
void main() {}
)";

// The widgets' cover, at the near plane: nothing of the view passes the depth test there.
constexpr const char* kCoverVs = R"(
layout(location = 0) in vec2 aClip;
void main() { gl_Position = vec4(aClip, -1.0, 1.0); }
)";

constexpr const char* kSkyVs = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
    // A box from the horizon up, centred on the camera and pinned to the far plane, so
    // it covers exactly the directions above the horizon that nothing else covers.
    vDirection = aPosition;
    gl_Position = uViewProj * vec4(uCameraPosition + aPosition * 500.0, 1.0);
    gl_Position.z = gl_Position.w;
}
)";

constexpr const char* kSkyFs = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform sampler2D uClouds;
uniform float uSkyAlpha;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    // Soft bands of cloud (cloudCover, looked up), thinning toward the horizon, and a
    // glow round the sun.
    vec2 p = dir.xz / (up + 0.15);
    float cloud = texture(uClouds, p * (0.5 / CLOUD_REACH) + 0.5).r * smoothstep(0.02, 0.25, up);
    sky = mix(sky, vec3(1.0), cloud * 0.55);
    // The 48th power by squaring: a software rasteriser's pow is a logarithm and an
    // exponential per pixel.
    float g2 = max(dot(dir, uToSun), 0.0);
    g2 *= g2;
    float g16 = g2 * g2;
    g16 *= g16;
    g16 *= g16;
    sky += vec3(1.0, 0.9, 0.7) * (g16 * g16 * g16) * 0.5;
    fragColor = vec4(sky, uSkyAlpha);
}
)";

constexpr const char* kBlobFs = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vFromCamera;
out vec4 fragColor;
void main() {
    float r = length(vUv - vec2(0.5)) * 2.0;
    fragColor = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
}
)";

constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iCenterSize;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = iCenterSize.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * iCenterSize.w;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uRound;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    // Untextured particles are soft round puffs rather than squares.
    float r = length(vUv - vec2(0.5)) * 2.0;
    c.a *= mix(1.0, 1.0 - smoothstep(0.3, 1.0, r), uRound);
    fragColor = c;
}
)";

// The sky's cloud cover at p, a direction's horizontal part over its height: a table
// of it, filtered, costs a software rasteriser far less than four sines a pixel.
constexpr float kCloudReach = 7.0f;   // |p| at the horizon: 1 / 0.15
constexpr int kCloudTexels = 256;
float cloudCover(float x, float y) {
    const float c = std::sin(x * 1.7f + std::sin(y * 0.9f)) * std::sin(y * 1.3f + std::sin(x * 0.7f) * 1.5f);
    const float t = std::clamp((c - 0.35f) / 0.5f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A vertex shader's source with the sway function in place of its SWAY line.
std::string withSway(std::string_view vs) {
    std::string out(vs);
    const std::size_t at = out.find("SWAY\n");
    if (at != std::string::npos) out.replace(at, 5, kSwayGlsl);
    return out;
}

}  // namespace

CameraView CameraView::fromPose(glm::vec3 position, const glm::quat& rotation, float fovY, float aspect,
                                float nearClip, float farClip) {
    CameraView v;
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // Scene forward is +Z; GL's view looks down -Z.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
    v.projection = glm::perspective(glm::radians(fovY), aspect, nearClip, farClip);
    v.position = position;
    v.right = rotation * glm::vec3(1, 0, 0);
    v.up = rotation * glm::vec3(0, 1, 0);
    return v;
}

CameraView CameraView::lookingAt(glm::vec3 position, glm::vec3 target, float aspect, float fovY) {
    glm::vec3 forward = glm::normalize(target - position);
    glm::vec3 worldUp = std::abs(forward.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // In the scene's left-handed frame, right = up x forward.
    glm::vec3 right = glm::normalize(glm::cross(worldUp, forward));
    glm::vec3 up = glm::cross(forward, right);
    return fromPose(position, glm::quat_cast(glm::mat3(right, up, forward)), fovY, aspect);
}

std::size_t WorldRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.material);
    h ^= (std::size_t(k.shape) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k.texture) << 20) ^ std::size_t(k.translucent) ^
         (std::size_t(k.castShadows) << 1);
    return h;
}

WorldRenderer::Batch::~Batch() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

WorldRenderer::WorldRenderer() = default;

WorldRenderer::~WorldRenderer() {
    batches_.clear();
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (identityBuffer_) glDeleteBuffers(1, &identityBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
}

bool WorldRenderer::buildShaders(std::string& error) {
    std::string defines;
    if (looks_.perPixelLighting) defines += "#define PER_PIXEL\n";
    if (looks_.shadowMapSize > 0)
        defines += "#define SHADOWS\n#define SHADOW_TAPS " + std::to_string(looks_.shadowTaps) + "\n";
    // The vertex stage is a software rasteriser's serial part: baked batches skip the
    // instance transform.
    const std::string vertexDefines = defines + (batching_ == Batching::Baked ? "#define BAKED\n" : "");
    const std::string vs = withSway(kMeshVs);
    if (!meshShader_.build(vertexDefines + vs, defines + kMeshFs, error)) return false;
    if (!texturedShader_.build(vertexDefines + vs, defines + "#define TEXTURED\n" + kMeshFs, error)) return false;
    if (!depthShader_.build(vertexDefines + withSway(kDepthVs), kDepthFs, error)) return false;
    // The sun's shadow looked up after the view, in the edge blend, on the one-tap preset
    // of a software rasteriser: there a view that reads the shadow map waits until every
    // pass queued before it is drawn (the map, and the frame before behind it), and the
    // shading threads then stand idle while the view's triangles are set up.
    sunShareBuilt_ = false;
    if (looks_.shadowMapSize > 0 && looks_.shadowTaps <= 1 && batching_ == Batching::Baked) {
        const std::string share = (looks_.perPixelLighting ? "#define PER_PIXEL\n" : "") + std::string("#define SUN_SHARE\n");
        if (!sunShareShader_.build(vertexDefines + vs, share + kMeshFs, error)) return false;
        if (!sunShareTexturedShader_.build(vertexDefines + vs, share + "#define TEXTURED\n" + kMeshFs, error)) return false;
        sunShareBuilt_ = true;
    }
    shadersBuilt_ = true;
    return true;
}

void WorldRenderer::setPreset(GraphicsPreset preset) {
    if (shadersBuilt_ && preset == preset_) return;
    preset_ = preset;
    looks_ = PresetLooks::of(preset);
    keptMap_.valid = false;   // the first frame on a preset draws its own map
    std::string error;
    if (!buildShaders(error)) {
        // The Low shaders are the ones init() proved; fall back to them.
        preset_ = GraphicsPreset::Low;
        looks_ = PresetLooks::of(preset_);
        buildShaders(error);
    }
}

void WorldRenderer::setBatching(Batching b) {
    if (b == batching_) return;
    batching_ = b;
    std::string error;
    if (shadersBuilt_ && !buildShaders(error))
        log::error("the ", b == Batching::Baked ? "baked" : "instanced", " mesh shaders do not build: ", error);
}

bool WorldRenderer::init(std::string& error) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = renderer ? renderer : "";
    batching_ = isSoftwareRenderer(name) ? Batching::Baked : Batching::Instanced;
    if (const char* forced = std::getenv("FURROW_BATCHING")) {
        if (std::string_view(forced) == "baked") batching_ = Batching::Baked;
        else if (std::string_view(forced) == "instanced") batching_ = Batching::Instanced;
    }
    looks_ = PresetLooks::of(GraphicsPreset::Low);
    if (!buildShaders(error)) return false;
    looks_ = PresetLooks::of(preset_);
    if (!buildShaders(error)) return false;
    if (!skyShader_.build(kSkyVs, "#define CLOUD_REACH " + std::to_string(kCloudReach) + "\n" + kSkyFs, error))
        return false;
    std::vector<std::uint8_t> cover(std::size_t(kCloudTexels) * kCloudTexels * 4, 255);
    for (int row = 0; row < kCloudTexels; ++row)
        for (int col = 0; col < kCloudTexels; ++col) {
            const float x = ((float(col) + 0.5f) / kCloudTexels - 0.5f) * 2.0f * kCloudReach;
            const float y = ((float(row) + 0.5f) / kCloudTexels - 0.5f) * 2.0f * kCloudReach;
            cover[(std::size_t(row) * kCloudTexels + col) * 4] = std::uint8_t(std::lround(cloudCover(x, y) * 255.0f));
        }
    clouds_.upload(kCloudTexels, kCloudTexels, cover.data(), true);
    if (!blobShader_.build(withSway(kMeshVs), kBlobFs, error)) return false;
    if (!particleShader_.build(kParticleVs, kParticleFs, error)) return false;
    if (!coverShader_.build(kCoverVs, kDepthFs, error)) return false;
    coverTriangles_.init();


    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_.upload(1, 1, white, false);
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    // Baked vertices are in world space: their one "instance" is the identity.
    const glm::mat4 identity(1.0f);
    glGenBuffers(1, &identityBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, identityBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);

    for (int s = 0; s < kShapeCount; ++s) {
        // Spheres (tree crowns, bushes) in twelve facets round: the low-poly look, and a
        // quarter of the triangles of the smooth default.
        meshData_[s] = buildShape(Shape(s), Shape(s) == Shape::Sphere ? 12 : 24);
        const MeshData& data = meshData_[s];
        Mesh& m = meshes_[s];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        m.indexCount = GLsizei(data.indices.size());
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // The sky box: four sides from the horizon (y = 0) up and a lid, around the origin.
    const glm::vec3 c[8] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    const int faces[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    std::vector<glm::vec3> sky;
    for (const auto& f : faces)
        for (int k : {0, 1, 2, 0, 2, 3}) sky.push_back(c[f[k]]);
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sky.size() * sizeof(glm::vec3)), sky.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
    return true;
}

void WorldRenderer::beginFrame(const CameraView& camera, const Lighting& lighting) {
    camera_ = camera;
    lighting_ = lighting;
    for (auto& [key, batch] : batches_) batch->instances.clear();
    blobs_.clear();
    for (auto& [tex, list] : particles_) list.clear();
    particleCount_ = 0;
}

void WorldRenderer::addMesh(Shape shape, const void* materialKey, GLuint texture, const glm::mat4& model,
                            const glm::vec4& color, bool castShadows, float sway) {
    auto& batch = batches_[BatchKey{shape, materialKey, texture, color.a < 0.999f, castShadows}];
    if (!batch) batch = std::make_unique<Batch>();
    batch->sway = sway;
    if (batch->instances.empty()) batch->wide = batch->tall = false;
    // The base plane is 10 m a side, every other shape 1 m.
    const float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2]))) *
                         (shape == Shape::Plane ? 10.0f : 1.0f);
    batch->wide = batch->wide || across >= kWideMetres;
    // Planes have no height; every other base shape stands 1 m (a cylinder 2).
    batch->tall = batch->tall || (shape != Shape::Plane && glm::length(glm::vec3(model[1])) >= kCasterMetres);
    batch->instances.push_back({model, color});
}

void WorldRenderer::addBlobShadow(glm::vec3 groundCentre, glm::vec3 halfRight, glm::vec3 halfForward) {
    // The disc mesh has radius 0.5; the soft edge fades out half the footprint past it.
    constexpr float kSpread = 2.0f * 1.5f;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(halfRight * kSpread, 0.0f);
    m[2] = glm::vec4(halfForward * kSpread, 0.0f);
    m[3] = glm::vec4(groundCentre.x, groundCentre.y + 0.03f, groundCentre.z, 1.0f);
    blobs_.push_back({m, glm::vec4(0, 0, 0, 0.5f)});
}

void WorldRenderer::addParticle(glm::vec3 center, float size, const glm::vec4& color, GLuint texture) {
    if (looks_.particleCap > 0 && particleCount_ >= std::size_t(looks_.particleCap)) return;
    ++particleCount_;
    Instance i{glm::mat4(1.0f), color};
    i.model[0] = glm::vec4(center, size);
    particles_[texture].push_back(i);
}

void WorldRenderer::bindInstanceAttributes(std::size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(byteOffset + c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(byteOffset + offsetof(Instance, color)));
}

void WorldRenderer::drawInstances(Shape shape, const Instance* data, std::size_t count, GLuint texture) {
    if (count == 0) return;
    const Mesh& m = meshes_[int(shape)];
    glBindVertexArray(m.vao);
    bindInstanceAttributes(std::size_t(data - staging_.data()) * sizeof(Instance));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_.id());
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++drawCalls_;
    countTriangles(shape, count, triangles_);
}

void WorldRenderer::countTriangles(Shape shape, std::size_t instances, std::size_t& into) const {
    into += meshData_[int(shape)].indices.size() / 3 * instances;
}

void WorldRenderer::rebake(Shape shape, Batch& b) {
    const MeshData& mesh = meshData_[int(shape)];
    const std::size_t n = b.instances.size(), perVertex = mesh.vertices.size(), perIndex = mesh.indices.size();
    auto same = [&](std::size_t i) { return std::memcmp(&b.instances[i], &b.baked[i], sizeof(Instance)) == 0; };

    // The instances to rewrite, [lo, hi). Scene order is stable, so an unchanged field
    // compares equal and a changed tile rewrites only from itself on (or itself alone).
    std::size_t lo = 0, hi = n;
    // Runs of about kRunTriangles, so a view's test is cheap and its draws few.
    constexpr std::size_t kRunTriangles = 1536;
    b.runLength = std::max<std::size_t>(1, kRunTriangles / std::max<std::size_t>(1, perIndex / 3));
    if (n > b.capacity) {
        b.capacity = std::max({n, b.capacity + b.capacity / 2, std::size_t(16)});
        if (!b.vao) {
            glGenVertexArrays(1, &b.vao);
            glGenBuffers(1, &b.vbo);
            glGenBuffers(1, &b.ibo);
        }
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.capacity * perVertex * sizeof(BakedVertex)), nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BakedVertex), reinterpret_cast<void*>(offsetof(BakedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BakedVertex), reinterpret_cast<void*>(offsetof(BakedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BakedVertex), reinterpret_cast<void*>(offsetof(BakedVertex, uv)));
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BakedVertex), reinterpret_cast<void*>(offsetof(BakedVertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, identityBuffer_);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(3 + c);
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(c * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + c, 1);
        }
        std::vector<std::uint32_t> indices(b.capacity * perIndex);
        for (std::size_t i = 0; i < b.capacity; ++i)
            for (std::size_t k = 0; k < perIndex; ++k) indices[i * perIndex + k] = std::uint32_t(i * perVertex + mesh.indices[k]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    } else {
        const std::size_t common = std::min(n, b.baked.size());
        while (lo < common && same(lo)) ++lo;
        if (n == b.baked.size()) {
            if (lo == n) return;
            while (hi > lo && same(hi - 1)) --hi;
        }
    }
    b.stamp = ++bakeStamp_;
    const std::size_t runs = (n + b.runLength - 1) / b.runLength;
    const bool resized = b.bounds.size() != n;
    b.bounds.resize(n);
    if (hi > lo) {
        b.scratch.resize((hi - lo) * perVertex);
        BakedVertex* out = b.scratch.data();
        for (std::size_t i = lo; i < hi; ++i) {
            const Instance& inst = b.instances[i];
            const glm::mat3 linear(inst.model);
            const glm::vec3 inverseLength2 =
                1.0f / glm::max(glm::vec3(glm::dot(linear[0], linear[0]), glm::dot(linear[1], linear[1]),
                                          glm::dot(linear[2], linear[2])),
                                glm::vec3(1e-8f));
            const glm::mat3 normalMatrix(linear[0] * inverseLength2.x, linear[1] * inverseLength2.y, linear[2] * inverseLength2.z);
            const glm::u8vec4 colour(glm::round(glm::clamp(inst.color, 0.0f, 1.0f) * 255.0f));
            Bounds box;
            for (const Vertex& v : mesh.vertices) {
                glm::vec3 n = normalMatrix * v.normal;
                float len = glm::length(n);
                const glm::vec3 p(inst.model * glm::vec4(v.position, 1.0f));
                box.lo = glm::min(box.lo, p);
                box.hi = glm::max(box.hi, p);
                *out++ = {p, len > 0.0f ? n / len : n, v.uv, colour};
            }
            // The wind moves a vertex sideways by at most sway times its height.
            const float reach = b.sway * std::max(box.hi.y, 0.0f);
            box.lo -= glm::vec3(reach, 0.0f, reach);
            box.hi += glm::vec3(reach, 0.0f, reach);
            b.bounds[i] = box;
        }
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * perVertex * sizeof(BakedVertex)),
                        GLsizeiptr(b.scratch.size() * sizeof(BakedVertex)), b.scratch.data());
        rebaked_ += hi - lo;
    }
    b.runs.resize(runs);
    auto boundRun = [&](std::size_t r) {
        Bounds run;
        for (std::size_t i = r * b.runLength; i < std::min(n, (r + 1) * b.runLength); ++i) run.add(b.bounds[i]);
        b.runs[r] = run;
    };
    if (hi > lo)
        for (std::size_t r = lo / b.runLength; r <= (hi - 1) / b.runLength; ++r) boundRun(r);
    if (resized && runs > 0) boundRun(runs - 1);   // the last run ends elsewhere now
    b.baked.assign(b.instances.begin(), b.instances.end());
}

namespace {

// The six planes of a view's clip volume, each as (normal, distance), inside >= 0.
struct ViewVolume {
    glm::vec4 planes[6];
    explicit ViewVolume(const glm::mat4& m) {
        const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                                  {m[0][1], m[1][1], m[2][1], m[3][1]},
                                  {m[0][2], m[1][2], m[2][2], m[3][2]},
                                  {m[0][3], m[1][3], m[2][3], m[3][3]}};
        for (int axis = 0; axis < 3; ++axis) {
            planes[axis * 2] = row[3] + row[axis];
            planes[axis * 2 + 1] = row[3] - row[axis];
        }
    }
    // False only when the box lies wholly outside one plane.
    bool mayContain(glm::vec3 lo, glm::vec3 hi) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z);
            if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
        }
        return true;
    }
};

}  // namespace

void WorldRenderer::drawBaked(const BatchKey& key, Batch& b, const glm::mat4& viewProj, std::size_t& into) {
    rebake(key.shape, b);
    glBindVertexArray(b.vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture : white_.id());
    const std::size_t perIndex = meshData_[int(key.shape)].indices.size(), n = b.instances.size();
    const ViewVolume view(viewProj);
    // Neighbouring visible runs are one draw.
    std::size_t from = 0, to = 0;
    auto flush = [&] {
        if (to <= from) return;
        glDrawElements(GL_TRIANGLES, GLsizei((to - from) * perIndex), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(from * perIndex * sizeof(std::uint32_t)));
        ++drawCalls_;
        countTriangles(key.shape, to - from, into);
    };
    for (std::size_t r = 0; r < b.runs.size(); ++r) {
        if (!view.mayContain(b.runs[r].lo, b.runs[r].hi)) continue;
        const std::size_t first = r * b.runLength, last = std::min(n, first + b.runLength);
        if (first != to) {
            flush();
            from = first;
        }
        to = last;
    }
    flush();
}

void WorldRenderer::setMeshUniforms(const ShaderProgram& shader, const glm::mat4& viewProj) {
    shader.use();
    shader.set("uViewProj", viewProj);
    shader.set("uToSun", -glm::normalize(lighting_.sunDirection));
    shader.set("uSunColor", lighting_.sunColor);
    shader.set("uSkyAmbient", lighting_.skyAmbient);
    shader.set("uGroundAmbient", lighting_.groundAmbient);
    shader.set("uFogColor", lighting_.skyHorizon);
    shader.set("uFogDensity", lighting_.fogDensity);
    shader.set("uCameraPosition", camera_.position);
    shader.set("uTime", time_);
    shader.set("uSway", 0.0f);
    if (looks_.shadowMapSize > 0) {
        shader.set("uShadowViewProj", shadowViewProj_);
        shader.set("uShadowMap", 1);
        shader.set("uShadowTexel", 1.0f / float(std::max(shadowSize_, 1)));
        shader.set("uNormalOffset", shadowTexelMetres_ * 1.5f);
    }
}

void WorldRenderer::drawSky(const glm::mat4& viewProj) {
    skyShader_.use();
    skyShader_.set("uViewProj", viewProj);
    skyShader_.set("uCameraPosition", camera_.position);
    skyShader_.set("uZenith", lighting_.skyZenith);
    skyShader_.set("uHorizon", lighting_.skyHorizon);
    skyShader_.set("uToSun", -glm::normalize(lighting_.sunDirection));
    skyShader_.set("uClouds", 0);
    skyShader_.set("uSkyAlpha", sharing_ ? 0.0f : 1.0f);
    clouds_.bind(0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 30);
    ++drawCalls_;
    triangles_ += 10;
}

void WorldRenderer::ensureShadowTarget(int size) {
    if (shadowFbo_ && size == shadowSize_) return;
    keptMap_.valid = false;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowDepth_);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    shadowSize_ = complete ? size : 0;
}

void WorldRenderer::fitShadow() {
    // The near part of the view, from the near plane out to the preset's distance: its
    // corners bound the map, seen from the sun, with room toward the sun for casters
    // outside the view (a tree behind the camera).
    const glm::vec3 forward = glm::cross(camera_.right, camera_.up);
    const glm::mat4& p = camera_.projection;
    const bool ortho = p[3][3] == 1.0f;
    const float tanX = p[0][0] != 0.0f ? 1.0f / p[0][0] : 1.0f, tanY = p[1][1] != 0.0f ? 1.0f / p[1][1] : 1.0f;
    const glm::vec3 toSun = -glm::normalize(lighting_.sunDirection);
    const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The sun's frame is fixed to the world, not to the camera: the box snaps to whole
    // texels of it, so a moving camera does not make the map crawl, and a still one
    // fits the same box each frame (the map can be kept, drawShadowMap()).
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), -toSun, up);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (float d : {0.3f, looks_.shadowDistance}) {
        const float sx = ortho ? tanX : d * tanX, sy = ortho ? tanY : d * tanY;
        for (int corner = 0; corner < 4; ++corner) {
            glm::vec3 w = camera_.position + forward * d + camera_.right * ((corner & 1) ? sx : -sx) +
                          camera_.up * ((corner & 2) ? sy : -sy);
            glm::vec3 l(lightView * glm::vec4(w, 1.0f));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
    }
    // The side in whole metres and the depth range in whole metres too, so a camera
    // that turns or rises a little keeps the box.
    const float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y));
    const float texel = side / float(std::max(shadowSize_, 1));
    if (texel > 0.0f) {
        lo.x = std::floor(lo.x / texel) * texel;
        lo.y = std::floor(lo.y / texel) * texel;
        hi.x = lo.x + texel * float(shadowSize_);
        hi.y = lo.y + texel * float(shadowSize_);
    }
    shadowTexelMetres_ = texel;
    const float nearPlane = std::floor(-hi.z) - 80.0f, farPlane = std::ceil(-lo.z) + 5.0f;
    const glm::mat4 lightProj = glm::ortho(lo.x, hi.x, lo.y, hi.y, nearPlane, farPlane);
    shadowDepthMetres_ = farPlane - nearPlane;
    shadowViewProj_ = lightProj * lightView;
}

bool WorldRenderer::keepsShadowMap(const std::vector<const BatchKey*>& casters) {
    // Baked batches carry a stamp of their vertices: the same box over the same stamps
    // draws the same map. Swaying casters move every frame; instanced ones are not
    // compared (hardware draws the map in a fraction of a millisecond).
    std::vector<std::pair<const Batch*, std::uint64_t>> now;
    bool comparable = batching_ == Batching::Baked;
    for (const BatchKey* key : casters) {
        if (!comparable) break;
        Batch& b = *batches_.at(*key);
        rebake(key->shape, b);
        comparable = b.sway == 0.0f;
        now.emplace_back(&b, b.stamp);
    }
    const bool same = comparable && keptMap_.valid && keptMap_.viewProj == shadowViewProj_ && keptMap_.casters == now;
    keptMap_ = {comparable, shadowViewProj_, std::move(now)};
    return same;
}

void WorldRenderer::drawShadowMap(const std::vector<const BatchKey*>& casters) {
    shadowReady_ = true;
    shadowDrawn_ = !keepsShadowMap(casters);
    if (!shadowDrawn_) return;
    shadowTimer_.begin(measurePasses_);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The outer ring of texels stays at the far depth: lookups outside the box clamp to it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, shadowSize_ - 2, shadowSize_ - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides: thin parts (a plough share, a roof) must cast from either face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depthShader_.use();
    depthShader_.set("uViewProj", shadowViewProj_);
    const bool baked = batching_ == Batching::Baked;
    depthShader_.set("uTime", time_);
    for (const BatchKey* key : casters) {
        Batch& b = *batches_.at(*key);
        const std::size_t count = b.instances.size();
        depthShader_.set("uSway", b.sway);
        if (baked) {
            drawBaked(*key, b, shadowViewProj_, shadowTriangles_);
            continue;
        }
        const Mesh& m = meshes_[int(key->shape)];
        glBindVertexArray(m.vao);
        bindInstanceAttributes(b.stagingFirst * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++drawCalls_;
        countTriangles(key->shape, count, shadowTriangles_);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    shadowTimer_.end();
}

void WorldRenderer::draw(int width, int height) { draw(glm::ivec4(0, 0, width, height), true); }

void WorldRenderer::draw(glm::ivec4 viewport, bool first) {
    if (first) {
        // Heavy views look the sun up after them, light ones in them (setSunAfterViewFrom);
        // halfway down before turning back, so a view near the mark does not flicker
        // between the two.
        const std::size_t drawn = triangles_ + shadowTriangles_;
        if (drawn >= sunAfterFrom_) sunAfterHeavy_ = true;
        else if (drawn < sunAfterFrom_ / 2) sunAfterHeavy_ = false;
        drawCalls_ = 0;
        instances_ = 0;
        rebaked_ = 0;
        triangles_ = 0;
        shadowTriangles_ = 0;
        shadowDrawn_ = shadowReady_ = false;
    }
    const int width = viewport.z, height = viewport.w;
    if (width <= 0 || height <= 0) return;
    const glm::mat4 viewProj = camera_.projection * camera_.view;

    // Batches left empty (a scene change, a material no longer used) give back their buffers.
    for (auto it = batches_.begin(); it != batches_.end();)
        it = it->second->instances.empty() ? batches_.erase(it) : std::next(it);

    // Instanced data goes into one instance buffer, uploaded once; each draw reads its slice.
    staging_.clear();
    struct Slice {
        Shape shape;
        GLuint texture;
        std::size_t first, count;
        const BatchKey* key;
        Batch* batch;
    };
    std::vector<Slice> opaque, translucent, particles;
    std::vector<const BatchKey*> casters;
    std::size_t groundAt = 0;
    if (lighting_.drawGround) {
        glm::mat4 g = glm::translate(glm::mat4(1.0f), glm::vec3(camera_.position.x, lighting_.groundHeight, camera_.position.z));
        groundAt = staging_.size();
        staging_.push_back({glm::scale(g, glm::vec3(400.0f, 1.0f, 400.0f)), glm::vec4(lighting_.groundColor, 1.0f)});
    }
    const bool baked = batching_ == Batching::Baked;
    for (auto& [key, batch] : batches_) {
        const auto& list = batch->instances;
        Slice slice{key.shape, key.texture, staging_.size(), list.size(), &key, batch.get()};
        (key.translucent ? translucent : opaque).push_back(slice);
        batch->stagingFirst = staging_.size();
        if (!baked) staging_.insert(staging_.end(), list.begin(), list.end());
        instances_ += list.size();
        // Flat things (planes, soil tiles) lie on the ground and shade nothing else; they
        // are the costliest casters.
        if (!key.translucent && key.castShadows && batch->tall) casters.push_back(&key);
    }
    // Untextured first, so the shader changes once; wide batches (the ground, as a plane
    // or a flat box) after everything that stands on them, so their hidden fragments
    // fail the depth test.
    auto order = [](const Slice& a, const Slice& b) {
        const bool pa = a.batch->wide, pb = b.batch->wide;
        if (pa != pb) return pb;
        return (a.texture != 0) < (b.texture != 0);
    };
    std::stable_sort(opaque.begin(), opaque.end(), order);
    std::size_t blobFirst = staging_.size();
    if (looks_.blobShadows) staging_.insert(staging_.end(), blobs_.begin(), blobs_.end());
    for (auto& [tex, list] : particles_) {
        if (list.empty()) continue;
        particles.push_back({Shape::Quad, tex, staging_.size(), list.size(), nullptr, nullptr});
        staging_.insert(staging_.end(), list.begin(), list.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(Instance)), staging_.data(), GL_STREAM_DRAW);

    if (first && looks_.shadowMapSize > 0) {
        ensureShadowTarget(looks_.shadowMapSize);
        if (shadowSize_ > 0) {
            fitShadow();
            drawShadowMap(casters);
        }
    }
    // Sharing: the view writes the sun's share of its light in alpha and reads no shadow
    // map; the edge blend looks the shadow up (shadowLookup()). A later view (the HUD map)
    // keeps alpha 0, so nothing is looked up over it, and goes without the sun's shadow.
    sharing_ = sunAfterAllowed_ && sunAfterHeavy_ && sunShareBuilt_ && shadowReady_;
    if (first) {
        sunShadowReady_ = sharing_;
        firstCamera_ = camera_;
        firstViewport_ = viewport;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sharing_ ? 0 : shadowDepth_);
    glActiveTexture(GL_TEXTURE0);

    glViewport(viewport.x, viewport.y, width, height);
    glDepthMask(GL_TRUE);
    // Below the horizon, where no ground reaches: far land seen through the haze.
    const glm::vec3 farLand = glm::mix(lighting_.skyHorizon, lighting_.groundColor * 0.6f, 0.4f);
    glClearColor(farLand.r, farLand.g, farLand.b, sharing_ ? 0.0f : 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (first && !cover_.empty()) drawCover(viewport);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The Z flip into GL's view space mirrors the image, so outward faces wind clockwise.
    glFrontFace(GL_CW);

    // Only the pair this view draws with (sharing or not) is given the view.
    const ShaderProgram& textured = meshShaderFor(1);   // any texture
    setMeshUniforms(textured, viewProj);
    textured.set("uTexture", 0);
    const ShaderProgram& untextured = meshShaderFor(0);
    setMeshUniforms(untextured, viewProj);   // and leaves it in use
    const ShaderProgram* current = &untextured;
    // A later view leaves alpha alone: the share in it is the first view's.
    if (sharing_ && !first) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    float sway = 0.0f;
    auto drawSlice = [&](const Slice& s) {
        const ShaderProgram* wanted = &meshShaderFor(s.texture);
        if (wanted != current) {
            wanted->use();
            current = wanted;
            current->set("uSway", sway);
        }
        if (s.batch->sway != sway) {
            sway = s.batch->sway;
            current->set("uSway", sway);
        }
        if (baked) drawBaked(*s.key, *s.batch, viewProj, triangles_);
        else drawInstances(s.shape, staging_.data() + s.first, s.count, s.texture);
    };
    for (const Slice& s : opaque) drawSlice(s);
    if (lighting_.drawGround) {
        if (current != &untextured) untextured.use();
        current = &untextured;
        drawInstances(Shape::Plane, staging_.data() + groundAt, 1, 0);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    drawSky(viewProj);
    // Nothing after the sky writes alpha: the blended things.
    if (sharing_) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (looks_.blobShadows && !blobs_.empty()) {
        blobShader_.use();
        blobShader_.set("uViewProj", viewProj);
        drawInstances(Shape::Disc, staging_.data() + blobFirst, blobs_.size(), 0);
    }
    untextured.use();
    current = &untextured;
    current->set("uSway", sway);
    for (const Slice& s : translucent) drawSlice(s);

    if (!particles.empty()) {
        glDisable(GL_CULL_FACE);
        particleShader_.use();
        particleShader_.set("uViewProj", viewProj);
        particleShader_.set("uTexture", 0);
        particleShader_.set("uCameraRight", camera_.right);
        particleShader_.set("uCameraUp", camera_.up);
        for (const Slice& s : particles) {
            particleShader_.set("uRound", s.texture ? 0.0f : 1.0f);
            drawInstances(s.shape, staging_.data() + s.first, s.count, s.texture);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    sharing_ = false;
}

void WorldRenderer::setCover(std::vector<PixelBox> cover) { cover_ = std::move(cover); }

void WorldRenderer::drawCover(glm::ivec4 viewport) {
    coverVertices_.clear();
    appendTriangles(cover_, {viewport.x, viewport.y}, {viewport.z, viewport.w}, coverVertices_);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    coverShader_.use();
    coverTriangles_.bind(coverVertices_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(coverVertices_.size()));
    ++drawCalls_;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

std::optional<ShadowLookup> WorldRenderer::shadowLookup(glm::ivec2 target) const {
    if (!sunShadowReady_) return std::nullopt;
    ShadowLookup sun;
    sun.map = shadowDepth_;
    // Lit faces lie on their own texels of the map: a depth margin of four texels' width
    // keeps them from shadowing themselves without the surface normal the mesh shaders use.
    sun.bias = 4.0f * shadowTexelMetres_ / std::max(shadowDepthMetres_, 1.0f);
    const glm::mat4& proj = firstCamera_.projection;
    sun.depthToView = {proj[3][2], proj[2][2] - 1.0f};
    const glm::mat4 toMap = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * shadowViewProj_;
    sun.origin = glm::vec3(toMap * glm::vec4(firstCamera_.position, 1.0f));
    const glm::mat3 linear(toMap);
    const glm::mat4 invProj = glm::inverse(proj);
    const glm::mat3 toWorld(glm::inverse(firstCamera_.view));
    const glm::vec2 corners[3] = {{-1, -1}, {3, -1}, {-1, 3}};
    const glm::vec4 vp(firstViewport_);
    for (int i = 0; i < 3; ++i) {
        // The corner in the target's pixels, then in the first view's clip space.
        const glm::vec2 pixel = (corners[i] * 0.5f + 0.5f) * glm::vec2(target);
        const glm::vec2 ndc = (pixel - glm::vec2(vp.x, vp.y)) / glm::vec2(vp.z, vp.w) * 2.0f - 1.0f;
        const glm::vec4 q = invProj * glm::vec4(ndc, 0.0f, 1.0f);
        const glm::vec3 ray = glm::vec3(q) / (-q.z);   // view space, one unit deep
        sun.rays[i] = linear * (toWorld * ray);
    }
    return sun;
}

}  // namespace furrow::window
