#pragma once
// A crop field: the object whose direct children are its crop tiles. It holds the
// stage of the whole field, hidden copies of the seven stage overlays (tiles copy from
// these, so an overlay template is read once per field rather than once per tile) and
// the share of tiles worked so far.
//
// Start-up order: tiles need their field's start-up (field reference broadcast,
// overlay copies made, tiles counted) before their own. The field's start-up runs
// once, whichever comes first: the field's own start, or the start of one of its
// tiles, which pulls it (Crop_Entity::start). So the order holds however the scene
// orders starts, including tiles started in a later frame than the field.
#include <memory>

#include "game/farming/CropStatus.h"
#include "game/farming/FarmType.h"
#include "game/farming/Field_Properties.h"
#include "platform/runtime/Engine.h"

namespace game {

class Field_Manager : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Field_Manager";
    static void bind(furrow::Binder<Field_Manager>& b);

    FarmType farmType = FarmType::Wheat;
    // Changes only through SetStatus; working tiles leaves it alone.
    CropStatus cropStatus = CropStatus::Plained;
    std::shared_ptr<Field_Properties> fieldProperties;
    // Hidden, parentless copies of the overlay templates, made at start-up; they live
    // with the scene. Empty where the stage has no overlay.
    furrow::Ref<furrow::SceneObject> cultivatedObject_Clone;
    furrow::Ref<furrow::SceneObject> ripedObject_Clone;
    furrow::Ref<furrow::SceneObject> plainedObject_Clone;
    furrow::Ref<furrow::SceneObject> plowedObject_Clone;
    furrow::Ref<furrow::SceneObject> seededObject_Clone;
    furrow::Ref<furrow::SceneObject> wateredObject_Clone;
    furrow::Ref<furrow::SceneObject> pesticideObject_Clone;
    // Worked tiles in percent of totalChild, 0..100.
    float CurrentProgress = 0.0f;
    // Tiles take the look of the scene's cropStatus at start-up.
    bool OnStart = false;
    float triggerCounter = 0.0f;
    // Direct children at start-up; every one of them counts as a tile.
    float totalChild = 0.0f;

    void start() override;

    // Sets the stage and re-dresses every active tile ("InitilizeCrop"). Worked tiles
    // change their look but are never counted again.
    void SetStatus(CropStatus _status);
    void SetStatus(int _status);
    // A new working of the field in stage _status: every tile untouched again and the
    // count back to 0, then SetStatus. Story levels never call it (their tiles are
    // worked once per scene); the open farm works each field once per stage of its year.
    void BeginStage(CropStatus _status);
    // One worked tile; called by Crop_Entity::ChangeCondition only.
    void TaskCompletion();

    // The field's start-up, run once; see the order note above.
    void startUpOnce();
    bool startedUp() const { return startedUp_; }

    // The overlay copy and the land property of a stage (either may be null).
    furrow::SceneObject* overlayFor(CropStatus status) const;
    const CropProperty* landFor(CropStatus status) const;
    // Logs one warning per field and stage for a missing overlay copy that the stage
    // should have had (destroyed after start-up).
    void reportMissingOverlay(CropStatus status) const;

private:
    bool startedUp_ = false;
    bool warnedEmpty_ = false;
    mutable std::uint32_t warnedOverlays_ = 0;   // bit per stage
};

}  // namespace game
