#pragma once

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Turns its object to face a camera (the main camera when none is set), once or every frame.
class LookAtCamera : public engine::Script {
  public:
    LookAtCamera() = default;
    LookAtCamera(const LookAtCamera&) = default;

    engine::Ref<engine::Camera> lookAtCamera;
    bool lookOnlyOnAwake = false;

    void LookCam();

    void Start() override;
    void Update() override;
};

}  // namespace game
