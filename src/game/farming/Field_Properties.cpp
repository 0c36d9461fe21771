#include "game/farming/Field_Properties.h"

#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneFile.h"

namespace game {

void CropProperty::bind(furrow::Binder<CropProperty>& b) {
    b.field("_material", &CropProperty::_material).field("_object", &CropProperty::_object);
}

void Field_Properties::bind(furrow::Binder<Field_Properties>& b) {
    b.field("clearedLand", &Field_Properties::clearedLand)
     .field("plowedLand", &Field_Properties::plowedLand)
     .field("seededLand", &Field_Properties::seededLand)
     .field("wateredLand", &Field_Properties::wateredLand)
     .field("sprayedLand", &Field_Properties::sprayedLand)
     .field("ripedLand", &Field_Properties::ripedLand)
     .field("cultivatedLand", &Field_Properties::cultivatedLand);
}

const CropProperty* Field_Properties::forStatus(CropStatus status) const {
    switch (status) {
        case CropStatus::Plained: return &clearedLand;
        case CropStatus::Plowed: return &plowedLand;
        case CropStatus::SowedSeeds: return &seededLand;
        case CropStatus::Waterd: return &wateredLand;
        case CropStatus::Pesticide_Sprayed: return &sprayedLand;
        case CropStatus::Riped: return &ripedLand;
        case CropStatus::Cultivated: return &cultivatedLand;
    }
    return nullptr;
}

std::shared_ptr<Field_Properties> Field_Properties::loadFile(const std::filesystem::path& file, std::string& error) {
    std::vector<furrow::LoadError> errors;
    auto doc = furrow::SceneLoader::parseFile(file, errors);
    if (!doc) {
        error = errors.empty() ? "cannot read '" + file.string() + "'" : errors.front().text();
        return nullptr;
    }
    // Materials bind through their own lazy loaders; make sure they are in place.
    furrow::registerRenderAssetLoaders(furrow::assetCache());
    auto asset = std::make_shared<Field_Properties>();
    furrow::LoadContext ctx(file.string());
    try {
        if (!doc->is_object()) throw furrow::BindError("expected a JSON object of land properties");
        furrow::FieldCodec<Field_Properties>::read(*doc, *asset, ctx);
    } catch (const furrow::BindError& e) {
        error = file.string() + ": " + e.what();
        return nullptr;
    }
    // Only template references ("@templates/...") mean something in an asset; a scene
    // path has no scene to resolve against and is reported as missing.
    ctx.resolve({});
    if (ctx.failed()) {
        error = ctx.errors().front().text();
        return nullptr;
    }
    return asset;
}

void Field_Properties::registerLoader(furrow::AssetCache& cache) {
    cache.registerLoader<Field_Properties>(
        [](const std::filesystem::path& p, std::string& e) { return Field_Properties::loadFile(p, e); });
}

}  // namespace game

void furrow::FieldCodec<std::shared_ptr<game::Field_Properties>>::read(
    const Json& j, std::shared_ptr<game::Field_Properties>& out, LoadContext&) {
    out.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) detail::throwBind("expected an asset path, got " + detail::jsonKind(j));
    game::Field_Properties::registerLoader(assetCache());
    std::string error;
    out = assetCache().load<game::Field_Properties>(j.get<std::string>(), error);
    if (!out) detail::throwBind(error.empty() ? "cannot load asset '" + j.get<std::string>() + "'" : error);
}

furrow::Json furrow::FieldCodec<std::shared_ptr<game::Field_Properties>>::write(
    const std::shared_ptr<game::Field_Properties>& a) {
    if (!a) return nullptr;
    std::string p = assetCache().pathOf(a.get());
    if (p.empty()) return nullptr;
    return p;
}

FURROW_RECORD(game::CropProperty)
FURROW_RECORD(game::Field_Properties)
