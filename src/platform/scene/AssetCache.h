#pragma once
// Assets by path below the assets folder, loaded once and shared. Facilities register
// a loader per asset type; a field of type std::shared_ptr<T> then binds from a path.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/scene/TypeRegistry.h"

namespace furrow {

class SceneObject;

class AssetCache {
public:
    explicit AssetCache(std::filesystem::path assetsDir);
    ~AssetCache();

    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    std::filesystem::path resolve(const std::string& relativePath) const;

    // A loader turns a file into an asset; it returns null and fills error on failure.
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string& error)>;
    template <class T>
    void registerLoader(std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string&)> loader) {
        loaders_[std::type_index(typeid(T))] = [loader](const std::filesystem::path& p, std::string& e) {
            return std::static_pointer_cast<void>(loader(p, e));
        };
    }
    template <class T>
    std::shared_ptr<T> load(const std::string& relativePath, std::string& error) {
        return std::static_pointer_cast<T>(loadAny(std::type_index(typeid(T)), relativePath, error));
    }
    std::shared_ptr<void> loadAny(std::type_index type, const std::string& relativePath, std::string& error);
    std::string pathOf(const void* asset) const;

    // A dormant template instance used as the original of run-time copies.
    SceneObject* templateObject(const std::string& templateName, std::string& error);
    void clear();

private:
    std::filesystem::path assetsDir_;
    std::map<std::type_index, Loader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::string, std::unique_ptr<SceneObject>> templates_;
};

AssetCache& assetCache();

}  // namespace furrow
