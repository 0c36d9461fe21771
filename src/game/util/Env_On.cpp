/*
 * Activates env from awake; an unset reference is logged and nothing else changes.
 */
#include "game/util/Env_On.h"

namespace game {

void Env_On::bind(furrow::Binder<Env_On>& b) { b.field("env", &Env_On::env); }

void Env_On::awake() {
    if (furrow::SceneObject* o = env.get()) {
        o->setActive(true);
        return;
    }
    furrow::log::warn("Env_On on ", object().path(), ": env is not set; nothing shown");
}

}  // namespace game
