#pragma once
// How a field looks in each stage: a shared, read-only data asset, one JSON file below
// the assets folder with the seven land properties, for example
//   { "clearedLand": { "_material": "materials/ground_cleared.json",
//                      "_object": "@templates/crops/cleared" }, ... }
// A property left out has no material and no overlay; fields and tiles then leave
// that part of the look as it was.
#include <filesystem>
#include <memory>
#include <string>

#include "game/farming/CropStatus.h"
#include "game/util/RecordAsset.h"
#include "platform/render/Material.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/SceneObject.h"

namespace game {

struct CropProperty {
    static constexpr const char* kTypeName = "CropProperty";
    static void bind(furrow::Binder<CropProperty>& b);

    // The ground material of the tile's own mesh; shared by every tile in the stage.
    std::shared_ptr<furrow::Material> _material;
    // A dormant template laid over the tile; never live itself.
    furrow::Ref<furrow::SceneObject> _object;
};

class Field_Properties {
public:
    static constexpr const char* kTypeName = "Field_Properties";
    static void bind(furrow::Binder<Field_Properties>& b);

    CropProperty clearedLand;
    CropProperty plowedLand;
    CropProperty seededLand;
    CropProperty wateredLand;
    CropProperty sprayedLand;
    CropProperty ripedLand;
    CropProperty cultivatedLand;

    // The property of a stage; null for a value outside the seven.
    const CropProperty* forStatus(CropStatus status) const;

    // Reads an asset file; null with error filled on a malformed file or a bad value.
    static std::shared_ptr<Field_Properties> loadFile(const std::filesystem::path& file, std::string& error);
    // Harmless to call again; asset fields call it before reading their path.
    static void registerLoader(furrow::AssetCache& cache);
};

}  // namespace game

// Binds a Field_Properties field from an asset path, registering the loader first.
template <>
struct furrow::FieldCodec<std::shared_ptr<game::Field_Properties>> : game::RecordAssetCodec<game::Field_Properties> {};
