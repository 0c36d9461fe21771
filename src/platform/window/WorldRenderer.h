#pragma once
// The 3D pass: a sun shadow map, lit primitive meshes drawn instanced, a sky above the
// horizon, blob shadows and camera-facing particles. It knows nothing of scene objects:
// the scene walk (SceneDraw) fills a frame's lists, then draw() issues them.
//
// Batching: instances that share a shape, a material key and a texture are one draw
// call. The shadow map is drawn first from the sun, over a box fitted to the near part of
// the view; then opaque batches, the wide planes (the world's ground) last, then the sky
// where nothing covers it, then translucent ones (alpha < 1) without depth writes. The
// sky is a box over the camera from the horizon up, so pixels below the horizon never
// shade it; they keep the clear colour, a far-land tint, where no ground reaches.
// A batch is drawn one of two ways, with the same pixels:
//   Instanced  the mesh once, one model matrix per instance (hardware GPUs);
//   Baked      the instances transformed on the CPU into one vertex buffer that is kept
//              between frames and rewritten only over the instances that changed.
//              Software rasterisers pay per instance and per frame for vertex work, so a
//              field of unchanging tiles costs them one plain draw. The buffer is cut
//              into runs of consecutive instances with a bounding box each, and a view
//              draws only the runs inside it (the camera's, a minimap's, the sun's box):
//              the software vertex stage then shades what can be seen, not the world.
// The mode follows GL_RENDERER (Baked on llvmpipe and softpipe); FURROW_BATCHING=
// instanced|baked overrides it.
// Lighting: a sun and an ambient blended from the sky colour (faces turned up) to the
// ground colour (faces turned down), per pixel with the shadow map on Medium and High,
// per vertex on Low; distance fog per fragment. What each preset draws: GraphicsPreset.h.
// Coordinates are the scene's (+X right, +Y up, +Z forward); the view flips Z for GL.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/window/GlResources.h"
#include "platform/window/GpuTimer.h"
#include "platform/window/GraphicsPreset.h"
#include "platform/window/Meshes.h"
#include "platform/window/ScreenCover.h"

namespace furrow::window {

// The sun's shadow map and how to reach it from a pixel of the frame's first view: a
// pixel's place in the map is origin + ray * its view depth, the ray interpolated over
// the one triangle that covers the target (the map's projection is affine).
struct ShadowLookup {
    GLuint map = 0;              // depth, compared (sampler2DShadow)
    glm::vec3 origin{0.0f};      // the camera's place in map coordinates (0..1)
    glm::vec3 rays[3]{};         // at the covering triangle's corners, per unit of view depth
    glm::vec2 depthToView{0.0f}; // view depth = x / (2 * stored depth + y)
    float bias = 0.0f;           // in the map's depth units
};

// The view to draw from, in GL conventions (the view looks down -Z, clip space -1..1).
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0};   // world axes of the camera, for billboards

    // A perspective view from a pose in scene coordinates (forward +Z), fovY in degrees.
    static CameraView fromPose(glm::vec3 position, const glm::quat& rotation, float fovY, float aspect,
                               float nearClip = 0.3f, float farClip = 1000.0f);
    // The view used when the scene has no enabled camera: from behind and above the origin.
    static CameraView lookingAt(glm::vec3 position, glm::vec3 target, float aspect, float fovY = 60.0f);
};

struct Lighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f));   // the way light travels
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    glm::vec3 skyAmbient{0.42f, 0.46f, 0.54f};      // light on faces turned up
    glm::vec3 groundAmbient{0.30f, 0.29f, 0.25f};   // and on faces turned down
    glm::vec3 skyZenith{0.27f, 0.50f, 0.86f};
    glm::vec3 skyHorizon{0.78f, 0.87f, 0.96f};
    glm::vec3 groundColor{0.36f, 0.55f, 0.24f};
    // The engine's own ground plane, for scenes that bring none. Off: every world brings
    // its own, and a hidden plane costs a screenful of fragments.
    bool drawGround = false;
    float groundHeight = -0.01f;   // just under y = 0 so scene planes at 0 win the depth test
    float fogDensity = 0.0025f;    // per metre: haze x / (1 + x) of x = 1.25 (distance * density)^2
};

enum class Batching { Instanced, Baked };

class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Compiles the shaders and builds the meshes; needs a current GL context.
    bool init(std::string& error);

    void setPreset(GraphicsPreset preset);
    GraphicsPreset preset() const { return preset_; }
    const PresetLooks& looks() const { return looks_; }
    // The caller can look the sun's shadow up after the view (shadowLookup()), in a pass
    // that reads the view's picture and depth; a heavy view then only writes the sun's
    // share of each opaque pixel's light in alpha. A light view is better off looking it
    // up itself: the pass after it costs more than the wait it saves.
    void allowSunAfterView(bool on) { sunAfterAllowed_ = on; }
    // Heavy: the frame before drew at least this many triangles (shadow map included).
    void setSunAfterViewFrom(std::size_t triangles) { sunAfterFrom_ = triangles; }
    // What that lookup needs, when the frame's first view wrote the share; target: the
    // size of the frame buffer it was drawn into.
    std::optional<ShadowLookup> shadowLookup(glm::ivec2 target) const;
    // Pixels the frame's widgets will paint opaque, in the first view's target: that
    // view fills their depth at the near plane first and shades nothing under them.
    // Kept until replaced.
    void setCover(std::vector<PixelBox> cover);
    // Without GPU timer queries, waits for the GPU round the shadow pass so its time can
    // be reported (--stats).
    void setMeasurePasses(bool on) { measurePasses_ = on; }

    void beginFrame(const CameraView& camera, const Lighting& lighting);
    // Changes the view for the next draw, keeping the frame's lists.
    void setCamera(const CameraView& camera) { camera_ = camera; }
    // materialKey groups instances into batches (a material's address); texture 0: none.
    // sway: how far the mesh bends in the wind, metres per metre above the ground, the
    // same for every mesh of one material.
    void addMesh(Shape shape, const void* materialKey, GLuint texture, const glm::mat4& model, const glm::vec4& color,
                 bool castShadows = true, float sway = 0.0f);
    // Seconds of scene time the wind's gusts follow.
    void setTime(float seconds) { time_ = seconds; }
    // A soft dark ellipse on the ground: its centre and its two half axes (metres, in XZ).
    void addBlobShadow(glm::vec3 groundCentre, glm::vec3 halfRight, glm::vec3 halfForward);
    // A camera-facing square of `size` metres; past the preset's cap a frame's extra
    // particles are dropped.
    void addParticle(glm::vec3 center, float size, const glm::vec4& color, GLuint texture = 0);
    // Draws into the bound framebuffer at width x height pixels. A later camera of the
    // same frame (first = false) draws into its own rectangle (pixels, origin bottom
    // left) over what is there, reuses the first camera's shadow map and adds to the
    // frame's counts.
    void draw(int width, int height);
    void draw(glm::ivec4 viewport, bool first);

    int drawCalls() const { return drawCalls_; }
    // Triangles submitted by the last draw, the shadow pass's counted apart.
    std::size_t triangles() const { return triangles_; }
    std::size_t shadowTriangles() const { return shadowTriangles_; }
    // Milliseconds of the newest shadow pass the GPU has timed since the last call; 0
    // when no answer came (the answer to a pass comes a frame or two after it).
    double takeShadowMs() { return shadowTimer_.takeMs(); }
    // Whether the last frame's view had a sun shadow map, drawn for it or kept from the
    // frame before (nothing it shows had moved).
    bool hasShadowMap() const { return shadowReady_; }
    bool shadowMapKept() const { return shadowReady_ && !shadowDrawn_; }
    std::size_t instanceCount() const { return instances_; }
    // Instances whose baked vertices were rewritten in the last draw (Baked mode).
    std::size_t instancesRebaked() const { return rebaked_; }
    Batching batching() const { return batching_; }
    // Rebuilds the mesh shaders for the mode (baked vertices need no instance transform).
    void setBatching(Batching b);

private:
    static constexpr float kWideMetres = 30.0f;
    static constexpr float kCasterMetres = 0.25f;
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    struct BatchKey {
        Shape shape;
        const void* material;
        GLuint texture;
        bool translucent;
        bool castShadows;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const;
    };
    struct Bounds {
        glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
        void add(const Bounds& b) { lo = glm::min(lo, b.lo), hi = glm::max(hi, b.hi); }
    };
    struct BakedVertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
        glm::u8vec4 color;
    };
    // One batch's instances this frame and, in Baked mode, what its buffers hold.
    struct Batch {
        std::vector<Instance> instances;
        std::vector<Instance> baked;   // the instances the vertex buffer was built from
        std::vector<BakedVertex> scratch;
        std::vector<Bounds> bounds;     // per baked instance, sway included
        std::vector<Bounds> runs;       // per run of runLength instances
        std::size_t runLength = 1;
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::size_t capacity = 0;   // instances the buffers have room for
        std::size_t stagingFirst = 0;   // Instanced mode: where this frame's instances start
        float sway = 0.0f;
        std::uint64_t stamp = 0;   // new whenever its baked vertices change
        bool wide = false;   // an instance spans kWideMetres or more: ground, drawn last
        bool tall = false;   // an instance stands kCasterMetres or more: casts a shadow
        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();
    };

    void drawSky(const glm::mat4& viewProj);
    void drawCover(glm::ivec4 viewport);
    bool buildShaders(std::string& error);
    void fitShadow();
    // Draws the sun's map for this frame's box, unless it would come out as it is.
    void drawShadowMap(const std::vector<const BatchKey*>& casters);
    bool keepsShadowMap(const std::vector<const BatchKey*>& casters);
    void ensureShadowTarget(int size);
    void drawInstances(Shape shape, const Instance* data, std::size_t count, GLuint texture);
    void bindInstanceAttributes(std::size_t byteOffset);
    // Draws the batch's runs that viewProj can see; the triangles drawn go into `into`.
    void drawBaked(const BatchKey& key, Batch& batch, const glm::mat4& viewProj, std::size_t& into);
    void rebake(Shape shape, Batch& batch);
    const ShaderProgram& meshShaderFor(GLuint texture) const {
        if (sharing_) return texture ? sunShareTexturedShader_ : sunShareShader_;
        return texture ? texturedShader_ : meshShader_;
    }
    void countTriangles(Shape shape, std::size_t instances, std::size_t& into) const;
    void setMeshUniforms(const ShaderProgram& shader, const glm::mat4& viewProj);

    ShaderProgram meshShader_, texturedShader_, skyShader_, blobShader_, particleShader_, depthShader_;
    // Baked, one-tap preset: the mesh shaders that write the sun's share in alpha.
    ShaderProgram sunShareShader_, sunShareTexturedShader_;
    bool sunShareBuilt_ = false;
    bool sunAfterAllowed_ = false;   // the host can look the shadow up after the view
    std::size_t sunAfterFrom_ = 24000;
    bool sunAfterHeavy_ = false;
    bool sharing_ = false;           // this view writes the share
    bool sunShadowReady_ = false;    // the first view of the frame did
    CameraView firstCamera_;
    glm::ivec4 firstViewport_{0};
    float shadowDepthMetres_ = 1.0f;   // the shadow map's depth range
    GraphicsPreset preset_ = GraphicsPreset::Medium;
    PresetLooks looks_ = PresetLooks::of(GraphicsPreset::Medium);
    bool shadersBuilt_ = false;
    bool measurePasses_ = false;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 0;
    glm::mat4 shadowViewProj_{1.0f};
    bool shadowReady_ = false;   // this frame's view has the map
    bool shadowDrawn_ = false;   // and it was drawn this frame
    // What the map holds: its box and each caster batch's stamp.
    struct KeptMap {
        bool valid = false;
        glm::mat4 viewProj{1.0f};
        std::vector<std::pair<const Batch*, std::uint64_t>> casters;
    };
    KeptMap keptMap_;
    std::uint64_t bakeStamp_ = 0;
    float shadowTexelMetres_ = 0.1f;
    GpuTimer shadowTimer_;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    ShaderProgram coverShader_;
    ClipTriangles coverTriangles_;
    std::vector<PixelBox> cover_;
    std::vector<glm::vec2> coverVertices_;
    std::size_t particleCount_ = 0;
    std::size_t triangles_ = 0, shadowTriangles_ = 0;
    Mesh meshes_[kShapeCount];
    MeshData meshData_[kShapeCount];
    GLuint instanceBuffer_ = 0;
    GLuint identityBuffer_ = 0;
    GLuint emptyVao_ = 0;
    GpuTexture white_;
    GpuTexture clouds_;   // the sky's cloud cover, rows of p.y by columns of p.x
    Batching batching_ = Batching::Instanced;
    std::size_t rebaked_ = 0;
    std::unordered_map<BatchKey, std::unique_ptr<Batch>, BatchKeyHash> batches_;
    std::vector<Instance> blobs_;
    // Billboards reuse the instance layout: the first column holds the centre and size.
    std::unordered_map<GLuint, std::vector<Instance>> particles_;
    std::vector<Instance> staging_;
    CameraView camera_;
    Lighting lighting_;
    int drawCalls_ = 0;
    std::size_t instances_ = 0;
    float time_ = 0.0f;
};

}  // namespace furrow::window
