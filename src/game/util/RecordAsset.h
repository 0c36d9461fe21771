#pragma once
// Data assets that are plain bound records: one JSON object of the record's fields in
// a file below assets/, read through the engine's asset cache and shared by every
// field that names the same path. Object-template fields take "@templates/..." paths;
// a scene path has no scene to resolve against in an asset and is reported.
//
// A record T becomes an asset type with
//   template <> struct furrow::FieldCodec<std::shared_ptr<T>> : game::RecordAssetCodec<T> {};
// beside T's declaration, so that every field of that type registers the loader first.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/RenderAssets.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/SceneFile.h"

namespace game {

template <class T>
std::shared_ptr<T> loadRecordAsset(const std::filesystem::path& file, std::string& error) {
    std::vector<furrow::LoadError> errors;
    auto doc = furrow::SceneLoader::parseFile(file, errors);
    if (!doc) {
        error = errors.empty() ? "cannot read '" + file.string() + "'" : errors.front().text();
        return nullptr;
    }
    // Sound, material and other asset fields inside bind through their own loaders.
    furrow::registerRenderAssetLoaders(furrow::assetCache());
    auto asset = std::make_shared<T>();
    furrow::LoadContext ctx(file.string());
    try {
        if (!doc->is_object()) throw furrow::BindError(std::string("expected a JSON object of ") + T::kTypeName);
        furrow::FieldCodec<T>::read(*doc, *asset, ctx);
    } catch (const furrow::BindError& e) {
        error = file.string() + ": " + e.what();
        return nullptr;
    }
    ctx.resolve({});
    if (ctx.failed()) {
        error = ctx.errors().front().text();
        return nullptr;
    }
    return asset;
}

template <class T>
void registerRecordAsset(furrow::AssetCache& cache) {
    cache.registerLoader<T>([](const std::filesystem::path& p, std::string& e) { return loadRecordAsset<T>(p, e); });
}

template <class T>
struct RecordAssetCodec {
    static std::string typeName() { return std::string("asset ") + T::kTypeName; }
    static void read(const furrow::Json& j, std::shared_ptr<T>& out, furrow::LoadContext&) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) furrow::detail::throwBind("expected an asset path, got " + furrow::detail::jsonKind(j));
        registerRecordAsset<T>(furrow::assetCache());
        std::string error;
        out = furrow::assetCache().load<T>(j.get<std::string>(), error);
        if (!out) furrow::detail::throwBind(error.empty() ? "cannot load asset '" + j.get<std::string>() + "'" : error);
    }
    static furrow::Json write(const std::shared_ptr<T>& a) {
        if (!a) return nullptr;
        std::string p = furrow::assetCache().pathOf(a.get());
        if (p.empty()) return nullptr;
        return p;
    }
};

}  // namespace game
