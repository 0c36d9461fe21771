/*
 * Moves the level manager's marker onto the zone when the zone is enabled, and hides both once a
 * derived zone reports it reached.
 */
#include "game/levels/ObjectiveZone.h"

#include "game/core/Level_Manager.h"

namespace game {

void ObjectiveZone::onEnable() {
    Level_Manager* manager = Level_Manager::instance();
    furrow::SceneObject* marker = manager ? manager->Elemental.get() : nullptr;
    // Without a manager or a marker, Elemental keeps its earlier value and the zone works
    // unmarked.
    if (!marker) return;
    Elemental = marker;
    marker->setPosition(object().position());
    marker->setActive(true);
}

// Unlike reach(), leaves the marker and the directional arrow as they are.
void ObjectiveZone::Check_Completed() {
    done = true;
    object().setActive(false);
}

void ObjectiveZone::reach() {
    done = true;
    object().setActive(false);
    if (auto* marker = Elemental.get()) marker->setActive(false);
    if (HasDirection) {
        if (auto* manager = Level_Manager::instance()) manager->DisableDirectionalArrow();
    }
}

}  // namespace game
