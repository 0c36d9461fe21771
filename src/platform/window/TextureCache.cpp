/*
 * Uploads a picture when its asset is first asked for and again when the caller passes another
 * version number, so an unchanged picture costs one map lookup. sweep() walks the same map and
 * erases entries whose weak reference has expired.
 */
#include "platform/window/TextureCache.h"

namespace furrow::window {

GLuint TextureCache::get(const std::shared_ptr<const void>& asset, std::uint32_t version, int width, int height,
                         const std::uint8_t* rgba, std::size_t byteCount) {
    if (!asset || width <= 0 || height <= 0 || !rgba) return 0;
    // Widened to size_t before multiplying, so large sizes do not overflow int; a 2 x 2 picture
    // needs 16 bytes.
    if (byteCount < std::size_t(width) * std::size_t(height) * 4) return 0;
    auto it = entries_.find(asset.get());
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (e.asset.lock() == asset) {
            if (e.version != version) {
                e.texture->upload(width, height, rgba);
                e.version = version;
            }
            return e.texture->id();
        }
        entries_.erase(it);
    }
    auto texture = std::make_unique<GpuTexture>();
    texture->upload(width, height, rgba);
    GLuint id = texture->id();
    entries_[asset.get()] = Entry{asset, std::move(texture), version};
    return id;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.asset.expired() ? entries_.erase(it) : std::next(it);
}

}  // namespace furrow::window
