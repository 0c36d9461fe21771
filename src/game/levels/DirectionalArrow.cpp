/*
 * Keeps an arrow turned toward the shared target in GameState, or toward the guide's aim point
 * when that target can't be used. start() registers the arrow so that other code can find it, and
 * UpdateTarget() replaces the target that lateUpdate() reads.
 */
#include "game/levels/DirectionalArrow.h"

#include <glm/gtx/norm.hpp>

#include "game/core/GameState.h"
#include "game/levels/ObjectiveGuide.h"
#include "platform/log/Log.h"

namespace game {

void DirectionalArrow::bind(furrow::Binder<DirectionalArrow>& b) {
    b.staticField("target", &GameState::arrowTarget).method("UpdateTarget", &DirectionalArrow::UpdateTarget);
}

void DirectionalArrow::start() { GameState::get().running<DirectionalArrow>() = this; }

void DirectionalArrow::lateUpdate() {
    glm::vec3 point;
    if (furrow::SceneObject* t = GameState::get().arrowTarget.get(); t && t->activeInScene()) point = t->position();
    else if (ObjectiveGuide* guide = GameState::get().running<ObjectiveGuide>().get(); guide && guide->target) point = guide->aimPoint;
    else return;
    const glm::vec3 self = object().position();
    // Taking the arrow's own height keeps it level: a target on a hill changes the heading but
    // doesn't tilt it.
    const glm::vec3 at{point.x, self.y, point.z};
    // Standing on the target there is no heading to turn to.
    if (glm::length2(at - self) < 1e-8f) return;
    object().lookAt(at);
}

void DirectionalArrow::UpdateTarget(furrow::SceneObject* _target) {
    if (furrow::SceneObject* previous = GameState::get().arrowTarget.get()) furrow::log::debug("Now Targtet ", previous->path());
    else furrow::log::debug("Now Targtet");
    GameState::get().arrowTarget = _target;
    object().setActive(true);
}

}  // namespace game
