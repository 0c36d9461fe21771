/*
 * Turns preset names into GraphicsPreset values and back, picks a starting preset from the
 * renderer's name and expands a preset into its PresetLooks switches. The functions share no
 * state, and a name that matches no preset comes back as nullopt, so the caller decides what to
 * use instead.
 */
#include "platform/window/GraphicsPreset.h"

namespace furrow::window {

std::optional<GraphicsPreset> parseGraphicsPreset(std::string_view name) {
    if (name == "low") return GraphicsPreset::Low;
    if (name == "medium") return GraphicsPreset::Medium;
    if (name == "high") return GraphicsPreset::High;
    return std::nullopt;
}

const char* graphicsPresetName(GraphicsPreset preset) {
    switch (preset) {
        case GraphicsPreset::Low: return "low";
        case GraphicsPreset::Medium: return "medium";
        case GraphicsPreset::High: return "high";
    }
    return "medium";
}

// A case-sensitive search anywhere in the name, so extra text around "llvmpipe" does not matter.
bool isSoftwareRenderer(std::string_view glRenderer) {
    return glRenderer.find("llvmpipe") != std::string_view::npos || glRenderer.find("softpipe") != std::string_view::npos ||
           glRenderer.find("SWR") != std::string_view::npos || glRenderer.find("Software") != std::string_view::npos;
}

GraphicsPreset defaultGraphicsPreset(std::string_view glRenderer) {
    return isSoftwareRenderer(glRenderer) ? GraphicsPreset::Medium : GraphicsPreset::High;
}

// Whatever a case leaves unset keeps the struct's default: Low has no shadow map because
// shadowMapSize stays 0, and High lights per pixel.
PresetLooks PresetLooks::of(GraphicsPreset preset) {
    PresetLooks l;
    switch (preset) {
        case GraphicsPreset::Low:
            l.perPixelLighting = false;
            l.blobShadows = true;
            l.particleCap = 200;
            break;
        case GraphicsPreset::Medium:
            // Flat faces are most of the world, and per-vertex light is exact on them;
            // only the shadow is looked up per pixel.
            l.perPixelLighting = false;
            l.shadowMapSize = 1024;
            l.shadowDistance = 60.0f;
            l.shadowTaps = 1;
            l.particleCap = 600;
            l.edgeSmoothing = true;
            break;
        case GraphicsPreset::High:
            l.shadowMapSize = 2048;
            l.shadowDistance = 120.0f;
            l.shadowTaps = 4;
            l.particleCap = 2000;
            l.msaaSamples = 4;
            break;
    }
    return l;
}

}  // namespace furrow::window
