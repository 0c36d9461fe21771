#pragma once
// The direction pod on the player's vehicle: every frame it turns to face arrowTarget,
// then shows the arrow that belongs to the level number of checkLevels:
//   0-4  tractor arrow while previousTarget is not active in the scene
//   5    harvester arrow; previousTarget hidden
//   6    no arrow
//   7    corn harvester arrow; previousTarget hidden
//   8    tractor arrow once previousTarget is not active, which then hides it for
//        good and hands the pod over to changeTarget (faced from the next frame)
//   9    harvester and corn harvester arrows
//   any other number leaves the arrows as they are.
// Unset references are skipped (an unset previousTarget counts as not active).
#include "platform/runtime/Engine.h"

namespace game {

class Level_Manager;

class TargetPod : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "TargetPod";
    static void bind(furrow::Binder<TargetPod>& b);

    furrow::Ref<furrow::SceneObject> arrowTarget;
    furrow::Ref<furrow::SceneObject> previousTarget;
    furrow::Ref<furrow::SceneObject> arrowTractor;
    furrow::Ref<furrow::SceneObject> arrowHarvester;
    furrow::Ref<furrow::SceneObject> arrowCornHarvest;
    furrow::Ref<furrow::SceneObject> changeTarget;
    furrow::Ref<Level_Manager> checkLevels;   // supplies LevelNo

    void setarowtarget(furrow::SceneObject* setarrow);

    void update() override;

private:
    void applyArrows(int levelNo);
};

}  // namespace game
