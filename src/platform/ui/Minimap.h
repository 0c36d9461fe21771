#pragma once
// The minimap of the gameplay scene. Every frame its target becomes the player object
// at the index the game's vehicle index hook returns (none when the index is outside
// playerObjects); only with a target and a minimap camera does it read its zoom input
// ("Mouse ScrollWheel": a positive scroll zooms in) and place the camera: height
// metres straight above the target, looking down, turned with the target's heading
// when rotateWithTarget. size is the half-height of the ground area shown, in metres;
// it is also written to an "orthographicSize" field of the camera object's components
// when one has that field.
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::ui {

class Minimap : public Behaviour {
public:
    static constexpr const char* kTypeName = "Minimap";
    static void bind(Binder<Minimap>& b);

    // The index of the vehicle the player drives; the game sets it. Empty reads as 0.
    static std::function<int()> vehicleIndex;

    std::vector<Ref<SceneObject>> playerObjects;
    Ref<SceneObject> minimapCamera;
    Ref<SceneObject> target;   // code-set every frame
    float height = 80.0f;
    float size = 40.0f;
    float minSize = 10.0f;
    float maxSize = 200.0f;
    float zoomSpeed = 20.0f;   // metres of size per scroll unit
    bool rotateWithTarget = true;

    void lateUpdate() override;

private:
    void pushSizeToCamera(SceneObject& camera);
    float pushedSize_ = -1.0f;
    const SceneObject* pushedTo_ = nullptr;
};

}  // namespace furrow::ui
