/*
 * Turns the pod towards its target, then sets the arrows from the current level number, on every
 * update. Nothing remembers the last level: the visibility is written again each frame, so a
 * change made elsewhere to an arrow lasts only until the next update whose level sets it.
 * setarowtarget changes what is faced, not which arrow shows.
 */
#include "game/guidance/TargetPod.h"

#include "game/core/Level_Manager.h"

namespace game {
namespace {

void show(const furrow::Ref<furrow::SceneObject>& o, bool shown) {
    if (furrow::SceneObject* p = o.get()) p->setActive(shown);
}

bool activeInScene(const furrow::Ref<furrow::SceneObject>& o) {
    furrow::SceneObject* p = o.get();
    return p && p->activeInScene();
}

}  // namespace

void TargetPod::bind(furrow::Binder<TargetPod>& b) {
    b.field("arrowTarget", &TargetPod::arrowTarget)
     .field("previousTarget", &TargetPod::previousTarget)
     .field("arrowTractor", &TargetPod::arrowTractor)
     .field("arrowHarvester", &TargetPod::arrowHarvester)
     .field("arrowCornHarvest", &TargetPod::arrowCornHarvest)
     .field("changeTarget", &TargetPod::changeTarget)
     .field("checkLevels", &TargetPod::checkLevels)
     .method("setarowtarget", &TargetPod::setarowtarget);
}

void TargetPod::setarowtarget(furrow::SceneObject* setarrow) { arrowTarget = setarrow; }

void TargetPod::update() {
    if (furrow::SceneObject* target = arrowTarget.get()) object().lookAt(target->position());
    // Runs after the turn, so a target swapped in by level 8 does not affect this frame's heading.
    if (Level_Manager* levels = checkLevels.get()) applyArrows(levels->LevelNo);
}

void TargetPod::applyArrows(int levelNo) {
    if (levelNo >= 0 && levelNo <= 4) {
        // Follows previousTarget both ways: the arrow goes away again if that object becomes
        // active.
        show(arrowTractor, !activeInScene(previousTarget));
        show(arrowHarvester, false);
        show(arrowCornHarvest, false);
        return;
    }
    switch (levelNo) {
        case 5:
            show(arrowTractor, false);
            show(arrowHarvester, true);
            show(arrowCornHarvest, false);
            show(previousTarget, false);
            break;
        case 6:
            show(arrowTractor, false);
            show(arrowHarvester, false);
            show(arrowCornHarvest, false);
            break;
        case 7:
            show(arrowTractor, false);
            show(arrowHarvester, false);
            show(arrowCornHarvest, true);
            show(previousTarget, false);
            break;
        case 8:
            // While previousTarget is still active, the tractor arrow and arrowTarget are left
            // untouched.
            if (!activeInScene(previousTarget)) {
                show(arrowTractor, true);
                // Clears the object's own active flag too, so it stays hidden even if only an
                // inactive parent was hiding it.
                show(previousTarget, false);
                // Repeated every frame from here on, so at level 8 a target given through
                // setarowtarget is replaced at the next update.
                arrowTarget = changeTarget;
            }
            show(arrowHarvester, false);
            show(arrowCornHarvest, false);
            break;
        case 9:
            show(arrowTractor, false);
            show(arrowHarvester, true);
            show(arrowCornHarvest, true);
            break;
        default:
            break;
    }
}

}  // namespace game
