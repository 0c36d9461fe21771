#include "game/util/instenciat.h"

namespace game {

void instenciat::bind(furrow::Binder<instenciat>& b) { b.field("env", &instenciat::env); }

void instenciat::start() {
    furrow::SceneObject* original = env.get();
    if (!original) {
        furrow::log::warn("instenciat on ", object().path(), ": env is not set; nothing placed");
        return;
    }
    furrow::engine().scene().instantiate(*original, object().position(), object().rotation());
}

}  // namespace game

FURROW_COMPONENT(game::instenciat)
