#pragma once
// Places one copy of the env template at its own object's world position and
// rotation, as a root of the scene, before its first frame.
#include "platform/runtime/Engine.h"

namespace game {

class instenciat : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "instenciat";
    static void bind(furrow::Binder<instenciat>& b);

    furrow::Ref<furrow::SceneObject> env;   // a template ("@templates/...") or a scene object

    void start() override;
};

}  // namespace game
