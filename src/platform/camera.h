#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/registry_slot.h"

namespace engine {

// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking down its transform's forward axis over the whole screen.
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; screen points in
// pixels the same way; z is the distance in front of the camera along its forward axis.
class Camera : public Behaviour {
  public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Layers whose renderers this camera can see.
    int cullingMask = ~0;

    // The first enabled camera tagged "MainCamera", in creation order.
    static Camera* main();

    // Width over height: the screen's unless set (1 while the screen has no height).
    float aspect() const;
    void SetAspect(float value) { aspectOverride_ = value; }
    void ResetAspect() { aspectOverride_ = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane through the pixel (z of the point is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    friend class RenderingService;
    float aspectOverride_ = 0.0f;
    RegistrySlot slot_;
};

class Material;

// The sky drawn behind a camera's view: a material whose floats ("_Rotation", "_Exposure", ...)
// the game turns. Sits on the camera's object.
class Skybox : public Behaviour {
  public:
    std::shared_ptr<Material> material;
};

// A per-map placement of the follow camera.
class CameraState : public Asset {
  public:
    float distance = 6.0f;
    float height = 2.5f;
    float fieldOfView = 60.0f;
};

class Vector2Var;
class BoolVar;

// A third-person camera that follows its target with the current state's distance and height.
// While the look drag is pressed, its axis turns the view about the target (yaw, and pitch
// within limits); after the release the view eases back behind the target within one second.
class FreeLookCamera : public Script {
  public:
    static constexpr float kReturnSeconds = 1.0f;

    Ref<Transform> target;
    std::shared_ptr<CameraState> state;
    // The look drag: its axis (screen units a frame) and whether it is held.
    std::shared_ptr<Vector2Var> lookInput;
    std::shared_ptr<BoolVar> lookPressed;
    float degreesPerUnit = 0.1f;
    float minPitch = -30.0f;
    float maxPitch = 60.0f;

    float yawOffset() const { return yaw_; }
    float pitchOffset() const { return pitch_; }

    void SetState(std::shared_ptr<CameraState> newState);
    void LateUpdate() override;

  private:
    void UpdateLook();

    float yaw_ = 0;
    float pitch_ = 0;
    float releasedYaw_ = 0;
    float releasedPitch_ = 0;
    float sinceRelease_ = kReturnSeconds;
    bool wasPressed_ = false;
};

}  // namespace engine
