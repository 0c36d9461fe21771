#include "game/farming/Crop_Entity.h"

#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"

namespace game {

void Crop_Entity::bind(furrow::Binder<Crop_Entity>& b) {
    b.field("Interacted", &Crop_Entity::Interacted)
     .field("_fieldManager", &Crop_Entity::_fieldManager)
     .field("clone", &Crop_Entity::clone)
     .field("_meshRenderer", &Crop_Entity::_meshRenderer)
     .method("SetParentRefernce", &Crop_Entity::SetParentRefernce)
     .method("InitilizeCrop", &Crop_Entity::InitilizeCrop)
     .method("Init", &Crop_Entity::Init)
     .method("ChangeCondition", &Crop_Entity::ChangeCondition);
}

Field_Manager* Crop_Entity::fieldOn(furrow::SceneObject* o) {
    return o ? o->getComponent<Field_Manager>() : nullptr;
}

bool Crop_Entity::isStage(CropStatus s) {
    return static_cast<int>(s) >= static_cast<int>(CropStatus::Plained) && static_cast<int>(s) <= static_cast<int>(CropStatus::Cultivated);
}

// The field's copy to instance for a stage; a copy destroyed since start-up is
// reported once by the field and gives no overlay.
furrow::SceneObject* Crop_Entity::overlayCopy(const Field_Manager& field, CropStatus s) {
    furrow::SceneObject* o = field.overlayFor(s);
    if (!o) field.reportMissingOverlay(s);
    return o;
}

void Crop_Entity::start() {
    _meshRenderer = object().getComponentInChildren<furrow::MeshRenderer>();
    // Pull the field's start-up ahead of this tile's own (see Field_Manager.h). The
    // field is the scene-set one, else the parent; its start-up broadcast may set
    // _fieldManager here.
    Field_Manager* field = _fieldManager ? _fieldManager.get() : fieldOn(object().parent());
    if (field && field->isActiveAndEnabled()) field->startUpOnce();
    if (_fieldManager && _fieldManager->OnStart) startRoutine(Init());
}

void Crop_Entity::SetParentRefernce(furrow::SceneObject* fieldManager) { _fieldManager = fieldOn(fieldManager); }

void Crop_Entity::InitilizeCrop(furrow::SceneObject* fieldManager) {
    _fieldManager = fieldOn(fieldManager);
    startRoutine(Init());
}

furrow::Routine Crop_Entity::Init() {
    if (Field_Manager* field = _fieldManager.get()) {
        const CropStatus status = field->cropStatus;
        if (isStage(status)) {
            // The new stage's overlay replaces the earlier one: Init runs again on every
            // SetStatus, and an overlay left behind would outlive the work that changes
            // clone, so a worked tile would still look untouched.
            putOverlay(overlayCopy(*field, status));
            putGround(field->landFor(status));
        }
    }
    if (furrow::SceneObject* c = clone.get()) c->setActive(true);
    co_await furrow::wait::NextFrame{};
}

void Crop_Entity::ChangeCondition() {
    if (!enabled()) return;
    Field_Manager* field = _fieldManager.get();
    if (!field) {
        furrow::log::warn("Crop_Entity on ", object().path(), " was worked without a field; nothing changes");
        return;
    }
    const Field_Properties* looks = field->fieldProperties.get();
    auto land = [&](CropProperty Field_Properties::*p) { return looks ? &(looks->*p) : nullptr; };
    switch (field->cropStatus) {
        case CropStatus::Plained:
            putOverlay(nullptr);
            putGround(land(&Field_Properties::plowedLand));
            break;
        case CropStatus::Plowed:
            putOverlay(overlayCopy(*field, CropStatus::SowedSeeds));
            putGround(land(&Field_Properties::seededLand));
            break;
        case CropStatus::SowedSeeds:
            putOverlay(overlayCopy(*field, CropStatus::Waterd));
            putGround(land(&Field_Properties::wateredLand));
            break;
        case CropStatus::Waterd:
            putOverlay(overlayCopy(*field, CropStatus::Pesticide_Sprayed));
            break;
        case CropStatus::Pesticide_Sprayed:
            break;
        case CropStatus::Riped:
            putOverlay(overlayCopy(*field, CropStatus::Cultivated));
            break;
        case CropStatus::Cultivated:
            putOverlay(nullptr);
            putGround(land(&Field_Properties::clearedLand));
            break;
    }
    field->TaskCompletion();
    Interacted = true;
    setEnabled(false);
    if (auto* box = object().getComponent<furrow::BoxCollider>()) box->setEnabled(false);
}

void Crop_Entity::Rearm() {
    Interacted = false;
    setEnabled(true);
    if (auto* box = object().getComponent<furrow::BoxCollider>()) box->setEnabled(true);
}

// Replaces the current overlay with a shown copy of overlayCopy (none for null).
void Crop_Entity::putOverlay(furrow::SceneObject* overlayCopy) {
    if (furrow::SceneObject* old = clone.get()) furrow::engine().scene().destroy(old);
    clone = nullptr;
    if (!overlayCopy) return;
    furrow::SceneObject* c = furrow::engine().scene().instantiate(*overlayCopy, object().position(), object().rotation(), &object());
    c->setActive(true);
    clone = c;
}

// The land's material on the tile's ground mesh, shared: every tile of a stage uses
// the same material, so no per-tile copy is made. No renderer or no material: the
// ground stays as it is.
void Crop_Entity::putGround(const CropProperty* land) {
    furrow::MeshRenderer* renderer = _meshRenderer.get();
    if (!renderer || !land || !land->_material) return;
    renderer->setSharedMaterial(land->_material, 0);
}

}  // namespace game
