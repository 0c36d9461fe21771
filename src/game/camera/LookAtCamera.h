#pragma once
// A billboard: its object faces the way the gameplay camera faces, with the camera's
// up. The camera is the one on the level manager's playerCamera; until there is one
// the billboard looks again every frame and stays as it is.
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

namespace game {

class LookAtCamera : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "LookAtCamera";
    static void bind(furrow::Binder<LookAtCamera>& b);

    furrow::Ref<furrow::Camera> m_Camera;

    void start() override;
    void update() override;

private:
    void fetchCamera();
};

}  // namespace game
