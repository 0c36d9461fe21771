#pragma once
// A crop tile: a direct child of its field, with a box collider that the farming
// triggers touch and a mesh renderer (on the tile or below) for its ground. A tile is
// worked at most once per stage: ChangeCondition disables the behaviour and the
// collider, and only Rearm (the field's BeginStage) enables them again.
#include "game/farming/Field_Manager.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"

namespace game {

class Crop_Entity : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Crop_Entity";
    static void bind(furrow::Binder<Crop_Entity>& b);

    bool Interacted = false;
    furrow::Ref<Field_Manager> _fieldManager;
    // The current overlay, a child of the tile; owned by the tile.
    furrow::Ref<furrow::SceneObject> clone;
    furrow::Ref<furrow::MeshRenderer> _meshRenderer;

    void start() override;

    // Messages from the field carry the field's object; the Field_Manager on it is meant.
    void SetParentRefernce(furrow::SceneObject* fieldManager);
    void InitilizeCrop(furrow::SceneObject* fieldManager);
    // Dresses the tile in its field's stage, all within the frame it starts in.
    furrow::Routine Init();
    // Works the tile once: the next stage's look, then one count on the field.
    void ChangeCondition();
    // Untouched again: behaviour and collider enabled, Interacted cleared. The look is
    // left to the field's next SetStatus.
    void Rearm();

private:
    void putOverlay(furrow::SceneObject* overlayCopy);
    void putGround(const CropProperty* land);
    static Field_Manager* fieldOn(furrow::SceneObject* o);
    static bool isStage(CropStatus s);
    static furrow::SceneObject* overlayCopy(const Field_Manager& field, CropStatus s);
};

}  // namespace game
