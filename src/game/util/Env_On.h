#pragma once
// Shows env when its own object is first active.
#include "platform/runtime/Engine.h"

namespace game {

class Env_On : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Env_On";
    static void bind(furrow::Binder<Env_On>& b);

    furrow::Ref<furrow::SceneObject> env;

    void awake() override;
};

}  // namespace game
