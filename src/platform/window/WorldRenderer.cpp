#include "platform/window/WorldRenderer.h"

#include <cstddef>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace furrow::window {
using namespace furrow::gl;

namespace {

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
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale, no shear: dividing by the squared axis lengths gives the
    // inverse-transpose direction without a per-vertex inverse.
    vec3 axisLength2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(axisLength2, vec3(1e-8)));
    vUv = aUv;
    vColor = iColor;
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToSun), 0.0);
    // A little light from below the horizon keeps faces turned from the sun readable.
    float bounce = 0.15 * max(-n.y, 0.0);
    vec3 lit = base.rgb * (uAmbient + uSunColor * diffuse + bounce);
    float d = length(vWorld - uCameraPosition) * uFogDensity;
    float fog = 1.0 - exp(-d * d);
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6));
    vec3 below = mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(up >= 0.0 ? sky : below, 1.0);
}
)";

constexpr const char* kBlobFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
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
    h ^= (std::size_t(k.shape) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k.texture) << 20) ^ std::size_t(k.translucent);
    return h;
}

WorldRenderer::WorldRenderer() = default;

WorldRenderer::~WorldRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool WorldRenderer::init(std::string& error) {
    if (!meshShader_.build(kMeshVs, kMeshFs, error)) return false;
    if (!skyShader_.build(kSkyVs, kSkyFs, error)) return false;
    if (!blobShader_.build(kMeshVs, kBlobFs, error)) return false;
    if (!particleShader_.build(kParticleVs, kParticleFs, error)) return false;

    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_.upload(1, 1, white, false);
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    for (int s = 0; s < kShapeCount; ++s) {
        MeshData data = buildShape(Shape(s));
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
    glBindVertexArray(0);
    return true;
}

void WorldRenderer::beginFrame(const CameraView& camera, const Lighting& lighting) {
    camera_ = camera;
    lighting_ = lighting;
    for (auto& [key, list] : batches_) list.clear();
    blobs_.clear();
    for (auto& [tex, list] : particles_) list.clear();
}

void WorldRenderer::addMesh(Shape shape, const void* materialKey, GLuint texture, const glm::mat4& model,
                       const glm::vec4& color) {
    batches_[BatchKey{shape, materialKey, texture, color.a < 0.999f}].push_back({model, color});
}

void WorldRenderer::addBlobShadow(glm::vec3 groundPoint, float radius) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), groundPoint + glm::vec3(0, 0.03f, 0));
    m = glm::scale(m, glm::vec3(radius * 2.0f, 1.0f, radius * 2.0f));
    blobs_.push_back({m, glm::vec4(0, 0, 0, 0.5f)});
}

void WorldRenderer::addParticle(glm::vec3 center, float size, const glm::vec4& color, GLuint texture) {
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
}

void WorldRenderer::drawSky(const glm::mat4& viewProj) {
    skyShader_.use();
    skyShader_.set("uInverseViewProj", glm::inverse(viewProj));
    skyShader_.set("uCameraPosition", camera_.position);
    skyShader_.set("uZenith", lighting_.skyZenith);
    skyShader_.set("uHorizon", lighting_.skyHorizon);
    skyShader_.set("uGround", lighting_.groundColor * 0.6f);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

void WorldRenderer::draw(int width, int height) {
    drawCalls_ = 0;
    instances_ = 0;
    if (width <= 0 || height <= 0) return;
    const glm::mat4 viewProj = camera_.projection * camera_.view;

    // Everything goes into one instance buffer, uploaded once; each batch reads its slice.
    staging_.clear();
    struct Slice {
        Shape shape;
        GLuint texture;
        std::size_t first, count;
    };
    std::vector<Slice> opaque, translucent, particles;
    if (lighting_.drawGround) {
        glm::mat4 g = glm::translate(glm::mat4(1.0f), glm::vec3(camera_.position.x, lighting_.groundHeight, camera_.position.z));
        staging_.push_back({glm::scale(g, glm::vec3(400.0f, 1.0f, 400.0f)), glm::vec4(lighting_.groundColor, 1.0f)});
        opaque.push_back({Shape::Plane, 0, 0, 1});
    }
    for (auto& [key, list] : batches_) {
        if (list.empty()) continue;
        (key.translucent ? translucent : opaque).push_back({key.shape, key.texture, staging_.size(), list.size()});
        staging_.insert(staging_.end(), list.begin(), list.end());
        instances_ += list.size();
    }
    std::size_t blobFirst = staging_.size();
    staging_.insert(staging_.end(), blobs_.begin(), blobs_.end());
    for (auto& [tex, list] : particles_) {
        if (list.empty()) continue;
        particles.push_back({Shape::Quad, tex, staging_.size(), list.size()});
        staging_.insert(staging_.end(), list.begin(), list.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(Instance)), staging_.data(), GL_STREAM_DRAW);

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(lighting_.skyHorizon.r, lighting_.skyHorizon.g, lighting_.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    drawSky(viewProj);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The Z flip into GL's view space mirrors the image, so outward faces wind clockwise.
    glFrontFace(GL_CW);

    meshShader_.use();
    meshShader_.set("uViewProj", viewProj);
    meshShader_.set("uTexture", 0);
    meshShader_.set("uToSun", -glm::normalize(lighting_.sunDirection));
    meshShader_.set("uSunColor", lighting_.sunColor);
    meshShader_.set("uAmbient", lighting_.ambient);
    meshShader_.set("uFogColor", lighting_.skyHorizon);
    meshShader_.set("uFogDensity", lighting_.fogDensity);
    meshShader_.set("uCameraPosition", camera_.position);
    for (const Slice& s : opaque) drawInstances(s.shape, staging_.data() + s.first, s.count, s.texture);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!blobs_.empty()) {
        blobShader_.use();
        blobShader_.set("uViewProj", viewProj);
        drawInstances(Shape::Disc, staging_.data() + blobFirst, blobs_.size(), 0);
        meshShader_.use();
    }
    for (const Slice& s : translucent) drawInstances(s.shape, staging_.data() + s.first, s.count, s.texture);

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
    glBindVertexArray(0);
}

}  // namespace furrow::window
