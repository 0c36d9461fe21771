/*
 * Gives the binder the field names of the land properties and picks the property that belongs to a
 * stage. Reading an asset file and registering its loader are both left to the shared record-asset
 * helpers, so only the names and the stage mapping live here.
 */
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

// The pointer aims into this object, so it is good only while the asset is alive. Stage and field
// names differ in places: Plained gives clearedLand, SowedSeeds gives seededLand.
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
    // Reached when a number outside the enumerators was cast to CropStatus; callers must test for
    // null.
    return nullptr;
}

std::shared_ptr<Field_Properties> Field_Properties::loadFile(const std::filesystem::path& file, std::string& error) {
    return loadRecordAsset<Field_Properties>(file, error);
}

void Field_Properties::registerLoader(furrow::AssetCache& cache) { registerRecordAsset<Field_Properties>(cache); }

}  // namespace game
