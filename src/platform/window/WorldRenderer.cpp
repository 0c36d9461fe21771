#include "platform/window/WorldRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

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
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 vColor;
out vec2 vUv;
out vec3 vFromCamera;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale, no shear: dividing by the squared axis lengths gives the
    // inverse-transpose direction without a per-vertex inverse.
    vec3 axisLength2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(axisLength2, vec3(1e-8))));
    float diffuse = max(dot(n, uToSun), 0.0);
    // A little light from below the horizon keeps faces turned from the sun readable.
    float bounce = 0.15 * max(-n.y, 0.0);
    vColor = vec4(iColor.rgb * (uAmbient + uSunColor * diffuse + bounce), iColor.a);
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
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
    float fog = 1.0 - exp(-dot(vFromCamera, vFromCamera) * uFogDensity * uFogDensity);
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
}
)";

constexpr const char* kSkyVs = R"(
uniform mat4 uInverseViewProj;
out vec4 vFar;
void main() {
    // One triangle that covers the screen. The far-plane point is linear in clip space,
    // so it is interpolated rather than worked out per fragment.
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(up, 0.0, 1.0)));
    vec3 below = mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(up >= 0.0 ? sky : below, 1.0);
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
}

bool WorldRenderer::init(std::string& error) {
    if (!meshShader_.build(kMeshVs, kMeshFs, error)) return false;
    if (!texturedShader_.build(kMeshVs, std::string("#define TEXTURED\n") + kMeshFs, error)) return false;
    if (!skyShader_.build(kSkyVs, kSkyFs, error)) return false;
    if (!blobShader_.build(kMeshVs, kBlobFs, error)) return false;
    if (!particleShader_.build(kParticleVs, kParticleFs, error)) return false;

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = renderer ? renderer : "";
    batching_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos
                    ? Batching::Baked
                    : Batching::Instanced;
    if (const char* forced = std::getenv("FURROW_BATCHING")) {
        if (std::string_view(forced) == "baked") batching_ = Batching::Baked;
        else if (std::string_view(forced) == "instanced") batching_ = Batching::Instanced;
    }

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
        meshData_[s] = buildShape(Shape(s));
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
    glBindVertexArray(0);
    return true;
}

void WorldRenderer::beginFrame(const CameraView& camera, const Lighting& lighting) {
    camera_ = camera;
    lighting_ = lighting;
    for (auto& [key, batch] : batches_) batch->instances.clear();
    blobs_.clear();
    for (auto& [tex, list] : particles_) list.clear();
}

void WorldRenderer::addMesh(Shape shape, const void* materialKey, GLuint texture, const glm::mat4& model,
                       const glm::vec4& color) {
    auto& batch = batches_[BatchKey{shape, materialKey, texture, color.a < 0.999f}];
    if (!batch) batch = std::make_unique<Batch>();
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

void WorldRenderer::rebake(Shape shape, Batch& b) {
    const MeshData& mesh = meshData_[int(shape)];
    const std::size_t n = b.instances.size(), perVertex = mesh.vertices.size(), perIndex = mesh.indices.size();
    auto same = [&](std::size_t i) { return std::memcmp(&b.instances[i], &b.baked[i], sizeof(Instance)) == 0; };

    // The instances to rewrite, [lo, hi). Scene order is stable, so an unchanged field
    // compares equal and a changed tile rewrites only from itself on (or itself alone).
    std::size_t lo = 0, hi = n;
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
            for (const Vertex& v : mesh.vertices) {
                glm::vec3 n = normalMatrix * v.normal;
                float len = glm::length(n);
                *out++ = {glm::vec3(inst.model * glm::vec4(v.position, 1.0f)), len > 0.0f ? n / len : n, v.uv, colour};
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * perVertex * sizeof(BakedVertex)),
                        GLsizeiptr(b.scratch.size() * sizeof(BakedVertex)), b.scratch.data());
        rebaked_ += hi - lo;
    }
    b.baked.assign(b.instances.begin(), b.instances.end());
}

void WorldRenderer::drawBaked(const BatchKey& key, Batch& b) {
    rebake(key.shape, b);
    glBindVertexArray(b.vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture : white_.id());
    glDrawElements(GL_TRIANGLES, GLsizei(b.instances.size() * meshData_[int(key.shape)].indices.size()), GL_UNSIGNED_INT,
                   nullptr);
    ++drawCalls_;
}

void WorldRenderer::setMeshUniforms(const ShaderProgram& shader, const glm::mat4& viewProj) {
    shader.use();
    shader.set("uViewProj", viewProj);
    shader.set("uToSun", -glm::normalize(lighting_.sunDirection));
    shader.set("uSunColor", lighting_.sunColor);
    shader.set("uAmbient", lighting_.ambient);
    shader.set("uFogColor", lighting_.skyHorizon);
    shader.set("uFogDensity", lighting_.fogDensity);
    shader.set("uCameraPosition", camera_.position);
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
    rebaked_ = 0;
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
        if (!baked) staging_.insert(staging_.end(), list.begin(), list.end());
        instances_ += list.size();
    }
    // Untextured first, so the shader changes once.
    auto byShader = [](const Slice& a, const Slice& b) { return (a.texture != 0) < (b.texture != 0); };
    std::stable_sort(opaque.begin(), opaque.end(), byShader);
    std::size_t blobFirst = staging_.size();
    staging_.insert(staging_.end(), blobs_.begin(), blobs_.end());
    for (auto& [tex, list] : particles_) {
        if (list.empty()) continue;
        particles.push_back({Shape::Quad, tex, staging_.size(), list.size(), nullptr, nullptr});
        staging_.insert(staging_.end(), list.begin(), list.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(Instance)), staging_.data(), GL_STREAM_DRAW);

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(lighting_.skyHorizon.r, lighting_.skyHorizon.g, lighting_.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The Z flip into GL's view space mirrors the image, so outward faces wind clockwise.
    glFrontFace(GL_CW);

    setMeshUniforms(texturedShader_, viewProj);
    texturedShader_.set("uTexture", 0);
    setMeshUniforms(meshShader_, viewProj);
    const ShaderProgram* current = &meshShader_;
    auto drawSlice = [&](const Slice& s) {
        const ShaderProgram* wanted = &meshShaderFor(s.texture);
        if (wanted != current) {
            wanted->use();
            current = wanted;
        }
        if (baked) drawBaked(*s.key, *s.batch);
        else drawInstances(s.shape, staging_.data() + s.first, s.count, s.texture);
    };
    // Nearer things first and the wide backgrounds last, so that hidden fragments of the
    // ground and the sky fail the depth test instead of being shaded.
    for (const Slice& s : opaque) drawSlice(s);
    if (lighting_.drawGround) {
        if (current != &meshShader_) meshShader_.use();
        current = &meshShader_;
        drawInstances(Shape::Plane, staging_.data() + groundAt, 1, 0);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    drawSky(viewProj);
    glEnable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!blobs_.empty()) {
        blobShader_.use();
        blobShader_.set("uViewProj", viewProj);
        drawInstances(Shape::Disc, staging_.data() + blobFirst, blobs_.size(), 0);
    }
    meshShader_.use();
    current = &meshShader_;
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
    glBindVertexArray(0);
}

}  // namespace furrow::window
