#pragma once
// GPU copies of picture assets, made on first use and dropped once the asset itself is
// gone. Keyed by the asset's address, checked against a weak reference so a new asset
// at a reused address is never served the old picture.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/window/GlResources.h"

namespace furrow::window {

class TextureCache {
public:
    // The texture for an asset of width x height RGBA8 pixels, rows top first; 0 when
    // the picture is empty or its sizes do not fit its bytes.
    // A new version sends the pixels again.
    GLuint get(const std::shared_ptr<const void>& asset, std::uint32_t version, int width, int height,
               const std::uint8_t* rgba, std::size_t byteCount);
    // Frees the textures of assets that no longer exist.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const void> asset;
        std::unique_ptr<GpuTexture> texture;
        std::uint32_t version = 0;
    };
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace furrow::window
