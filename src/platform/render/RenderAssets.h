#pragma once
// Loaders for the looks' assets (textures, sprites, materials).
//
// Registration is lazy: an asset field of one of these types registers the loaders on
// the engine's cache before it reads its path, and so do the load helpers below. Code
// that calls AssetCache::load<T> directly, before any such field was read, calls
// registerRenderAssetLoaders first. Registering again is harmless.
#include <memory>
#include <string>

#include "platform/scene/AssetCache.h"

namespace furrow {

class Texture;
class Sprite;
class Material;

void registerRenderAssetLoaders(AssetCache& cache);

// Loads through the engine's cache; null, with one warning naming the path, on failure.
std::shared_ptr<Texture> loadTexture(const std::string& path);
std::shared_ptr<Sprite> loadSprite(const std::string& path);
std::shared_ptr<Material> loadMaterial(const std::string& path);

// An asset field that registers the loaders before reading its path.
template <class T>
struct LazyAssetCodec {
    static void read(const Json& j, std::shared_ptr<T>& out, LoadContext&) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) detail::throwBind("expected an asset path, got " + detail::jsonKind(j));
        registerRenderAssetLoaders(assetCache());
        std::string error;
        out = assetCache().load<T>(j.get<std::string>(), error);
        if (!out) detail::throwBind(error.empty() ? "cannot load asset '" + j.get<std::string>() + "'" : error);
    }
    static Json write(const std::shared_ptr<T>& a) {
        if (!a) return nullptr;
        std::string p = assetCache().pathOf(a.get());
        if (p.empty()) return nullptr;   // made in code: no path to write
        return p;
    }
};

}  // namespace furrow
