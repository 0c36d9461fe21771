/*
 * Plays one shared sound for a tagged trigger, then deactivates its object so it does not sound
 * again; a missing sound or emitter skips only the playing.
 */
#include "game/levels/New_CheckPoint.h"

#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"

namespace game {

void New_CheckPoint::bind(furrow::Binder<New_CheckPoint>& b) { b.field("sound", &New_CheckPoint::sound); }

void New_CheckPoint::onTriggerEnter(furrow::Collider& other) {
    if (!other.object().compareTag("newcheck")) return;
    if (furrow::SceneObject* s = sound.get()) {
        if (auto* emitter = s->getComponent<furrow::SoundEmitter>()) emitter->Play();
    }
    other.object().setActive(false);
}

}  // namespace game
