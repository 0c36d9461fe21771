/*
 * Turns asset paths into textures, sprites and materials through an AssetCache.
 * registerRenderAssetLoaders installs one loader per type, and the load helpers call it on the
 * engine's cache before they load. The sprite loader asks the same cache for its texture, so it
 * needs the Texture loader registered too. A failure travels up as null plus an error text, which
 * loadLogged puts in its warning.
 */
#include "platform/render/RenderAssets.h"

#include <fstream>

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneFile.h"

namespace furrow {
namespace {

std::shared_ptr<Sprite> loadSpriteFile(AssetCache& cache, const std::filesystem::path& file, std::string& error) {
    const std::string ext = file.extension().string();
    if (ext != ".json") {
        // The cache gets the path relative to the assets directory, with forward slashes on every
        // platform, the same form as the "texture" entry of a .json sprite.
        auto t = cache.load<Texture>(std::filesystem::relative(file, cache.assetsDir()).generic_string(), error);
        return t ? Sprite::whole(t, file.stem().string()) : nullptr;
    }
    std::vector<LoadError> errors;
    auto doc = SceneLoader::parseFile(file, errors);
    if (!doc) {
        error = errors.empty() ? "cannot read sprite '" + file.string() + "'" : errors.front().text();
        return nullptr;
    }
    const Json& j = *doc;
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
        error = "sprite '" + file.string() + "': needs \"texture\", a texture path";
        return nullptr;
    }
    auto t = cache.load<Texture>(j["texture"].get<std::string>(), error);
    if (!t) return nullptr;
    // Defaults for the optional entries below. The texture has to be loaded first, because the
    // default rectangle is its full size.
    FloatRect rect{0, 0, float(t->width()), float(t->height())};
    glm::vec2 pivot(0.5f);
    float ppu = 100.0f;
    LoadContext ctx(file.string());
    // A codec reports a malformed entry by throwing BindError; it is turned into an error text
    // here, as the other failures are.
    try {
        if (j.contains("rect")) {
            glm::vec4 r;
            FieldCodec<glm::vec4>::read(j["rect"], r, ctx);
            rect = {r.x, r.y, r.z, r.w};
        }
        if (j.contains("pivot")) FieldCodec<glm::vec2>::read(j["pivot"], pivot, ctx);
        if (j.contains("pixelsPerUnit")) FieldCodec<float>::read(j["pixelsPerUnit"], ppu, ctx);
    } catch (const BindError& e) {
        error = "sprite '" + file.string() + "': " + e.what();
        return nullptr;
    }
    return Sprite::create(t, rect, pivot, ppu, file.stem().string());
}

template <class T>
std::shared_ptr<T> loadLogged(const std::string& path, const char* what) {
    registerRenderAssetLoaders(assetCache());
    std::string error;
    auto a = assetCache().load<T>(path, error);
    if (!a) log::warn("cannot load ", what, " '", path, "': ", error);
    return a;
}

}  // namespace

void registerRenderAssetLoaders(AssetCache& cache) {
    cache.registerLoader<Texture>([](const std::filesystem::path& p, std::string& e) { return Texture::loadFile(p, e); });
    // The lambda holds the cache by reference, so the cache must outlive this loader.
    cache.registerLoader<Sprite>([&cache](const std::filesystem::path& p, std::string& e) { return loadSpriteFile(cache, p, e); });
    cache.registerLoader<Material>([&cache](const std::filesystem::path& p, std::string& e) { return Material::loadFile(p, cache, e); });
}

std::shared_ptr<Texture> loadTexture(const std::string& path) { return loadLogged<Texture>(path, "texture"); }
std::shared_ptr<Sprite> loadSprite(const std::string& path) { return loadLogged<Sprite>(path, "sprite"); }
std::shared_ptr<Material> loadMaterial(const std::string& path) { return loadLogged<Material>(path, "material"); }

}  // namespace furrow
