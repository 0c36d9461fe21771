#pragma once
// From scene objects to the two passes.
//
// World: every MeshRenderer that is enabled on an active object, with the main colour
// and main texture of its first shared material (white, untextured without one);
// batches are keyed by that material, so tiles sharing one material stay one draw call
// however many there are. Model meshes, which this layer cannot read, draw as boxes
// (reported once per model). Every enabled Camera on an active object draws, in order
// of depth (scene order among equals), each into its viewport (an inset every other
// frame on software rasterisers: InsetRefresh); without one the view looks at the
// origin from behind and above. Meshes of a material with a "_Sway" float
// bend in the wind. On presets without a shadow map,
// blob shadows go under objects that carry a component named "VehicleController", or
// that are tagged kBlobShadowTag, sized from the meshes below them. Particles of active effects draw as billboards.
//
// Widgets: every entry of the widget layout in draw order, with its alpha (groups
// included): images (sprite or plain; plain ones rounded, and shadowed when solid), text, sliders and scroll bars with a built-in
// look, and the pressed / hovered / non-interactable tints of selectables. Children of
// a scroll view are clipped to it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/Painter2D.h"
#include "platform/window/TextureCache.h"
#include "platform/window/WorldRenderer.h"

namespace furrow {
class Camera;
class Scene;
class Sprite;
class Texture;
}  // namespace furrow

namespace furrow::window {

constexpr const char* kBlobShadowTag = "BlobShadow";
// A material's float property: how far its meshes bend in the wind (WorldRenderer::addMesh).
constexpr const char* kSwayProperty = "_Sway";

// Tints that multiply a selectable's graphic colour.
struct SelectableLook {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 hovered{0.92f, 0.92f, 0.92f, 1.0f};
    glm::vec4 pressed{0.74f, 0.74f, 0.74f, 1.0f};
    glm::vec4 disabled{0.62f, 0.62f, 0.62f, 0.5f};
    glm::vec4 focusRing{1.0f, 0.84f, 0.15f, 1.0f};   // not a tint: the keyboard focus ring
};

// The theme of plain panels and buttons: corner radius, and their shadow's softness,
// drop and darkness (pixels at a canvas scale of 1).
struct PanelLook {
    float cornerRadius = 9.0f;
    float shadowSoftness = 10.0f;
    float shadowDrop = 3.0f;
    float shadowAlpha = 0.35f;
};

class SceneDraw {
public:
    SceneDraw(WorldRenderer& world, Painter2D& painter, TextureCache& textures);

    // Fills the world pass for a drawable of `screen` pixels, seen by the first camera
    // (the default view without one); one walk serves every camera.
    void gatherWorld(const Scene& scene, glm::ivec2 screen, const Lighting& lighting);
    // The enabled cameras the last gather found, lowest depth first.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // A camera's view (null: the default one).
    CameraView viewOf(const Camera* camera, glm::ivec2 screen) const;
    // Paints the widgets of scene's live canvases.
    void paintWidgets(const Scene& scene, glm::ivec2 screen);

    SelectableLook look;
    // The colour palette materials are drawn in ("" or "default": their own colours).
    std::string palette;
    PanelLook panel;

private:
    GLuint textureOf(const std::shared_ptr<Texture>& texture);
    std::shared_ptr<Sprite> sprite(const std::string& path);

    WorldRenderer& world_;
    Painter2D& painter_;
    TextureCache& textures_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;   // null: failed to load
    std::set<std::string> reportedModels_;
    std::vector<Camera*> cameras_;
};

}  // namespace furrow::window
