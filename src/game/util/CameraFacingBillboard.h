#pragma once
// Turns its object every frame to face the same way as m_Camera (forward and up
// taken from the camera's rotation), so a flat sprite always shows its face.
#include "platform/runtime/Engine.h"

namespace furrow {
class Camera;
}

namespace game {

class CameraFacingBillboard : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraFacingBillboard";
    static void bind(furrow::Binder<CameraFacingBillboard>& b);

    furrow::Ref<furrow::Camera> m_Camera;

    void update() override;

private:
    bool warned_ = false;
};

}  // namespace game
