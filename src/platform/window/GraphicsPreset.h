#pragma once
// Graphics presets: how much fragment work the 3D pass may spend. The frame is bound by
// shading on software rasterisers, so each step up buys its looks with fill rate.
//
//   Low     light worked out per vertex, blob shadows under vehicles, few particles,
//           no anti-aliasing;
//   Medium  light per vertex (exact on flat faces), a sun shadow map fitted to the near
//           view, looked up per pixel with one filtered tap; edges smoothed by one blend
//           pass (EdgeSmoother), since multisampling doubles a software frame;
//   High    light per pixel, a larger and farther map, four taps, more particles and
//           4x multisampling.
//
// The preset comes from --graphics, else the settings key kGraphicsPresetKey, else the
// renderer: software rasterisers start on Medium, hardware on High.
#include <optional>
#include <string>
#include <string_view>

namespace furrow::window {

enum class GraphicsPreset { Low, Medium, High };

// A string key: "low", "medium" or "high"; "auto" (like no key) lets the renderer choose.
inline constexpr const char* kGraphicsPresetKey = "graphics.preset";
inline constexpr const char* kGraphicsPresetAuto = "auto";

std::optional<GraphicsPreset> parseGraphicsPreset(std::string_view name);
const char* graphicsPresetName(GraphicsPreset preset);
// The preset a renderer named by GL_RENDERER starts on.
GraphicsPreset defaultGraphicsPreset(std::string_view glRenderer);
bool isSoftwareRenderer(std::string_view glRenderer);

// What a preset turns on.
struct PresetLooks {
    bool perPixelLighting = true;
    bool blobShadows = false;
    int shadowMapSize = 0;          // texels a side; 0: no shadow map
    float shadowDistance = 0.0f;    // metres of view the map covers
    int shadowTaps = 1;             // filtered taps per fragment
    int particleCap = 0;            // billboards a frame
    bool edgeSmoothing = false;     // anti-aliasing by one blend pass over the 3D picture
    int msaaSamples = 0;            // or by multisampling, samples a pixel; 0: none
    static PresetLooks of(GraphicsPreset preset);
};

}  // namespace furrow::window
