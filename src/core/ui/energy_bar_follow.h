#pragma once

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/camera_finder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

// A bar on a canvas kept over a followed object; it fades out with the player's distance (gone
// from 80 units) and carries a fill.
class EnergyBarFollow : public engine::Script {
  public:
    static constexpr float kFadeDistance = 80.0f;

    EnergyBarFollow() = default;
    EnergyBarFollow(const EnergyBarFollow&) = default;

    engine::Ref<engine::GameObject> followObject;
    engine::Vector3 offset;
    engine::Vector3 rotation;
    engine::CameraFinder worldCamera;
    bool lookAtCamera = true;
    bool updateLookupReference = false;
    bool enableBasedScaling = false;
    float nearestDistance = 10;
    float farthestDistance = 30;
    float minScale = 0.4f;
    float maxScale = 1;
    engine::Vector2 initialScale{1, 1};
    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::Camera> cameraReference;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<engine::RectTransform> rectTransform;  // the canvas's box
    engine::Ref<engine::Transform> PlayerTrans;
    engine::Color ColorSet = engine::Color::white;
    engine::Ref<engine::Image> BloodImage;  // the fill
    engine::Ref<engine::Image> Blood;       // the frame

    void SetProgress(float value);
    void Hide();
    void Show();
    // Forgets the followed object and destroys the bar's object.
    void Destroy();
    // The scale factor for a camera distance when enableBasedScaling is on.
    float DistanceScale(float cameraDistance) const;

    void OnEnable() override;
    void Update() override;

  private:
    void PlaceOnScreen(const engine::Vector3& target);
    bool warnedCanvas_ = false;
    bool warnedCamera_ = false;
};

// Turns a bar's canvas to the camera (away from it on the horizontal plane) or to fixed angles.
class EnergyBarLookAt : public engine::Script {
  public:
    EnergyBarLookAt() = default;
    EnergyBarLookAt(const EnergyBarLookAt&) = default;

    engine::Vector3 rotation;  // Euler angles, degrees
    engine::CameraFinder worldCamera;
    bool lookAtCamera = true;
    bool updateLookupReference = false;
    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::Camera> cameraReference;
    engine::Ref<engine::Canvas> canvas;
    engine::Vector3 lookPosition;

    void Update() override;

  private:
    bool warnedCanvas_ = false;
};

}  // namespace game
