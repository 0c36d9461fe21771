/*
 * Finds assets by type and path, runs the registered loader on a miss and shares the result until
 * clear(). Templates are cached apart, by name, and owned here, so callers only borrow the
 * pointer. A failure returns null with a text in error and is not cached, so the next call tries
 * again.
 */
#include "platform/scene/AssetCache.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

namespace furrow {

AssetCache::AssetCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
AssetCache::~AssetCache() { clear(); }

std::filesystem::path AssetCache::resolve(const std::string& relativePath) const { return assetsDir_ / relativePath; }

std::shared_ptr<void> AssetCache::loadAny(std::type_index type, const std::string& relativePath, std::string& error) {
    auto key = std::make_pair(type, relativePath);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        error = "no loader for assets of this kind ('" + relativePath + "')";
        return nullptr;
    }
    std::filesystem::path full = resolve(relativePath);
    // The test is on the text, so a name such as "a..b.png" is refused too. Absolute paths need
    // their own test because joining one to assetsDir_ would drop the folder.
    if (relativePath.find("..") != std::string::npos || std::filesystem::path(relativePath).is_absolute()) {
        error = "asset path '" + relativePath + "' must stay below the assets folder";
        return nullptr;
    }
    auto asset = loader->second(full, error);
    if (!asset) {
        if (error.empty()) error = "cannot load asset '" + relativePath + "'";
        return nullptr;
    }
    cache_[key] = asset;
    return asset;
}

// The cache is keyed the other way round, so this walks all of it.
std::string AssetCache::pathOf(const void* asset) const {
    for (auto& [k, v] : cache_)
        if (v.get() == asset) return k.second;
    return {};
}

SceneObject* AssetCache::templateObject(const std::string& templateName, std::string& error) {
    if (auto it = templates_.find(templateName); it != templates_.end()) return it->second.get();
    SceneLoader loader(assetsDir_);
    auto result = loader.loadTemplate(templateName);
    if (!result.ok()) {
        error.clear();
        for (auto& e : result.errors) error += (error.empty() ? "" : "; ") + e.text();
        return nullptr;
    }
    // The raw pointer is taken before the move, which leaves the front entry empty.
    SceneObject* t = result.roots.front().get();
    templates_[templateName] = std::move(result.roots.front());
    return t;
}

namespace detail {
std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path, std::string& error) {
    return assetCache().loadAny(type, path, error);
}
std::string assetPath(const void* asset) { return assetCache().pathOf(asset); }
}  // namespace detail

// Pointers handed out by templateObject() dangle after this, while an asset lives on as long as
// someone else shares it. Loaders stay registered.
void AssetCache::clear() {
    templates_.clear();
    cache_.clear();
}

}  // namespace furrow
