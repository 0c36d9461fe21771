#include "game/util/instenciat.h"

namespace game {

void instenciat::bind(furrow::Binder<instenciat>& b) { b.field("env", &instenciat::env); }

void instenciat::start() {
    furrow::SceneObject* original = env.get();
    if (!original) {
        furrow::log::warn("instenciat on ", object().path(), ": env is not set; nothing placed");
        return;
    }
    // A copy of its own object or an ancestor holds another instenciat that would place
    // another copy, and so on without end (each copy's start runs in the same pass).
    if (original == &object() || object().isDescendantOf(original)) {
        furrow::log::warn("instenciat on ", object().path(), ": env ", original->path(),
                          " holds this instenciat; a copy would copy itself without end, nothing placed");
        return;
    }
    furrow::engine().scene().instantiate(*original, object().position(), object().rotation());
}

}  // namespace game
