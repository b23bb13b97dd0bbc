#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

class Camera : public Behaviour {
  public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The first enabled camera tagged "MainCamera", in creation order.
    static Camera* main();
};

// A per-map placement of the follow camera.
class CameraState : public Asset {
  public:
    float distance = 6.0f;
    float height = 2.5f;
    float fieldOfView = 60.0f;
};

// A third-person camera that follows its target with the current state's distance and height.
class FreeLookCamera : public Script {
  public:
    Ref<Transform> target;
    std::shared_ptr<CameraState> state;

    void SetState(std::shared_ptr<CameraState> newState);
    void LateUpdate() override;
};

}  // namespace engine
