/*
 * Holds the stage of one field, its progress and the hidden overlay copies that go with each
 * stage. Start-up introduces the field to its tiles, makes the copies and counts the children;
 * BeginStage then rearms the tiles, clears the progress and broadcasts the new stage. Each
 * TaskCompletion call raises the progress towards 100 percent of the child count. Overlays and
 * land settings are looked up by stage.
 */
#include "game/farming/Field_Manager.h"

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/farming/Crop_Entity.h"
#include "platform/log/Log.h"

namespace game {

namespace {
// The level whose fields count as done once they pass kShortcutThreshold percent.
constexpr int kShortcutLevel = 5;
// The comparison is strict. In a field of 40 tiles, 28 give 70 percent and stay as they are, while
// 29 give 72.5 and are raised to 100.
constexpr float kShortcutThreshold = 71.0f;
}  // namespace

void Field_Manager::bind(furrow::Binder<Field_Manager>& b) {
    b.field("farmType", &Field_Manager::farmType)
     .field("cropStatus", &Field_Manager::cropStatus)
     .field("fieldProperties", &Field_Manager::fieldProperties)
     .field("cultivatedObject_Clone", &Field_Manager::cultivatedObject_Clone)
     .field("ripedObject_Clone", &Field_Manager::ripedObject_Clone)
     .field("plainedObject_Clone", &Field_Manager::plainedObject_Clone)
     .field("plowedObject_Clone", &Field_Manager::plowedObject_Clone)
     .field("seededObject_Clone", &Field_Manager::seededObject_Clone)
     .field("wateredObject_Clone", &Field_Manager::wateredObject_Clone)
     .field("pesticideObject_Clone", &Field_Manager::pesticideObject_Clone)
     .field("CurrentProgress", &Field_Manager::CurrentProgress)
     .field("OnStart", &Field_Manager::OnStart)
     .field("triggerCounter", &Field_Manager::triggerCounter)
     .field("totalChild", &Field_Manager::totalChild)
     .method("SetStatus", static_cast<void (Field_Manager::*)(int)>(&Field_Manager::SetStatus))
     .method("TaskCompletion", &Field_Manager::TaskCompletion);
}

void Field_Manager::start() { startUpOnce(); }

void Field_Manager::startUpOnce() {
    // Guards against a second run, which would create another set of copies and lose the
    // references to the first.
    if (startedUp_) return;
    startedUp_ = true;
    furrow::SceneObject& self = object();
    // An empty field would also fail the broadcast's receiver check; one clear line instead.
    if (self.childCount() == 0) furrow::log::warn("Field_Manager on ", self.path(), " has no tiles; its progress stays 0");
    else if (OnStart) furrow::engine().broadcastMessage(&self, "SetParentRefernce", &self);
    // The copy is inactive from the start, so it does not show in the level. A stage without a
    // template keeps its reference as it was, which reportMissingOverlay treats as normal.
    auto copy = [&](const CropProperty& land, furrow::Ref<furrow::SceneObject>& into) {
        furrow::SceneObject* tmpl = land._object.get();
        if (!tmpl) return;
        furrow::SceneObject* c = furrow::engine().scene().instantiate(*tmpl);
        c->setActive(false);
        into = c;
    };
    if (const Field_Properties* p = fieldProperties.get()) {
        copy(p->cultivatedLand, cultivatedObject_Clone);
        copy(p->ripedLand, ripedObject_Clone);
        copy(p->clearedLand, plainedObject_Clone);
        copy(p->plowedLand, plowedObject_Clone);
        copy(p->seededLand, seededObject_Clone);
        copy(p->wateredLand, wateredObject_Clone);
        copy(p->sprayedLand, pesticideObject_Clone);
    } else {
        furrow::log::warn("Field_Manager on ", self.path(), " has no fieldProperties; its tiles keep their looks");
    }
    // Counts every direct child, with or without a Crop_Entity, so a child that is no tile would
    // keep the progress below 100 percent.
    totalChild = static_cast<float>(self.childCount());
}

void Field_Manager::SetStatus(CropStatus _status) {
    // Set before the broadcast, so that a receiver reading the field sees the new stage. Progress
    // is left alone here; BeginStage is the call that resets it.
    cropStatus = _status;
    furrow::engine().broadcastMessage(&object(), "InitilizeCrop", &object());
}

void Field_Manager::SetStatus(int _status) {
    // An unknown number cast to the enum would match no case in overlayFor, so it is turned away
    // before it can reach the field.
    if (!furrow::enumHasValue<CropStatus>(_status)) {
        furrow::log::warn("Field_Manager on ", object().path(), ": SetStatus(", _status,
                          ") is not a CropStatus (0 to 6); the field keeps its stage");
        return;
    }
    SetStatus(static_cast<CropStatus>(_status));
}

void Field_Manager::BeginStage(CropStatus _status) {
    // Tiles are rearmed and the counters cleared before SetStatus broadcasts, so the new stage
    // starts with no progress from the last one. Only direct children are visited.
    for (furrow::SceneObject* tile : object().children())
        if (auto* crop = tile->getComponent<Crop_Entity>()) crop->Rearm();
    triggerCounter = 0.0f;
    CurrentProgress = 0.0f;
    SetStatus(_status);
}

void Field_Manager::TaskCompletion() {
    // Counts calls, not distinct tiles: a tile has to report once per stage, or the share runs
    // ahead of the work done.
    triggerCounter += 1.0f;
    if (totalChild <= 0.0f) {
        // Only a tile pointed at a field that has none of its own gets here.
        if (!warnedEmpty_) furrow::log::warn("Field_Manager on ", object().path(), " counted a tile but has no tiles; progress stays ", CurrentProgress);
        warnedEmpty_ = true;
        return;
    }
    CurrentProgress = triggerCounter / totalChild * 100.0f;
    // The shortcut belongs to that story level: the open farm (no level table) keeps the
    // true share whatever level was played last.
    const Level_Manager* manager = Level_Manager::instance();
    // A scene without a Level_Manager still gets the shortcut; only a manager without a level
    // table rules it out.
    if (CurrentProgress > kShortcutThreshold && GameState::get().levels == kShortcutLevel && (!manager || manager->levelTable))
        CurrentProgress = 100.0f;
}

furrow::SceneObject* Field_Manager::overlayFor(CropStatus status) const {
    switch (status) {
        case CropStatus::Plained: return plainedObject_Clone.get();
        case CropStatus::Plowed: return plowedObject_Clone.get();
        case CropStatus::SowedSeeds: return seededObject_Clone.get();
        case CropStatus::Waterd: return wateredObject_Clone.get();
        case CropStatus::Pesticide_Sprayed: return pesticideObject_Clone.get();
        case CropStatus::Riped: return ripedObject_Clone.get();
        case CropStatus::Cultivated: return cultivatedObject_Clone.get();
    }
    // Reached only by a value outside the enum, as every named stage returns above.
    return nullptr;
}

const CropProperty* Field_Manager::landFor(CropStatus status) const {
    // Null without fieldProperties, which reportMissingOverlay takes as a stage with no overlay to
    // miss.
    return fieldProperties ? fieldProperties->forStatus(status) : nullptr;
}

void Field_Manager::reportMissingOverlay(CropStatus status) const {
    const CropProperty* land = landFor(status);
    if (!land || !land->_object) return;   // the stage never had an overlay
    // One bit per stage, so each is reported once per field: stage value 3 uses bit 8, and a
    // second report of it stops at the test below while the others can still be logged.
    auto bit = 1u << static_cast<unsigned>(status);
    if (warnedOverlays_ & bit) return;
    warnedOverlays_ |= bit;
    furrow::log::warn("Field_Manager on ", object().path(), ": the overlay copy of stage ",
                      furrow::FieldCodec<CropStatus>::write(status).get<std::string>(),
                      " was destroyed; tiles of that stage get no overlay");
}

}  // namespace game
