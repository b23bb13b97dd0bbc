/*
 * Converts points between world, viewport and screen space for a perspective camera, and drives a
 * follow camera that orbits a target. Screen conversions go through viewport space, so the
 * projection maths lives in one pair of inverse functions. Cameras join the rendering service when
 * enabled and leave it when disabled or destroyed, which is how the main camera is normally found.
 * The follow camera first updates its look angles each late update, then places itself from them
 * and the target's transform.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/rendering_service.h"
#include "platform/time.h"
#include "platform/value_assets.h"

namespace engine {

namespace {
// Keeps a point on the camera's own plane from dividing by zero.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    // Keeps the sign, so a point just behind the camera stays behind; exactly zero counts as in
    // front.
    return z < 0.0f ? -kMin : kMin;
}
}  // namespace

Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would otherwise leave the service a
    // dangling pointer. The slot remembers its service, so no engine lookup is needed here.
    if (slot_.registered()) static_cast<RenderingService*>(slot_.service)->RemoveCamera(this);
}

void Camera::NotifyEnabled() {
    Engine::Current().Service<RenderingService>().AddCamera(this);
}

void Camera::NotifyDisabled() {
    if (slot_.registered()) static_cast<RenderingService*>(slot_.service)->RemoveCamera(this);
}

Camera* Camera::main() {
    // Live cameras are on the service's short list; a scan covers those not woken yet.
    if (auto* service = Engine::Current().FindService<RenderingService>()) {
        // The scan below runs only when there is no service or it has no main camera.
        if (Camera* c = service->MainCamera()) return c;
    }
    Camera* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            if (!g->CompareTag("MainCamera")) return false;
            for (Camera* c : g->GetComponents<Camera>()) {
                // A tagged object may hold several cameras or only disabled ones; the first
                // enabled one is taken.
                if (c->enabled()) {
                    found = c;
                    return true;
                }
            }
            return false;
        },
        false);
    return found;
}

float Camera::aspect() const {
    // Zero or less means no override, which is why ResetAspect stores 0.
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Moves the point into camera space by undoing position and then rotation; the transform's
    // scale plays no part.
    const Vector3 v = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const float tanV = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float tanH = tanV * aspect();
    const float z = SafeDepth(v.z);
    // With a 90 degree field of view and aspect 1, the camera-space point (1, 0, 2) gives x = 0.5
    // + 0.5 * 1 / 2 = 0.75 and y = 0.5. The returned z is the unadjusted depth, negative behind
    // the camera.
    return {0.5f + 0.5f * v.x / (z * tanH), 0.5f + 0.5f * v.y / (z * tanV), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    const float tanV = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float tanH = tanV * aspect();
    const float z = viewport.z;
    // Reverses the projection: with the same 90 degree camera, viewport (0.75, 0.5, 2) gives x =
    // 0.5 * 2 = 1. At z = 0 every point collapses onto the camera's position.
    const Vector3 local((viewport.x * 2.0f - 1.0f) * z * tanH,
                        (viewport.y * 2.0f - 1.0f) * z * tanV, z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    // A screen without size yields 0 instead of dividing by zero.
    return {w > 0 ? screen.x / static_cast<float>(w) : 0.0f,
            h > 0 ? screen.y / static_cast<float>(h) : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onNear = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
    // Taking the direction from a point at depth 1 keeps it independent of nearClipPlane, so it
    // stays valid even when that is 0.
    const Vector3 atOne = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, 1.0f));
    return Ray(onNear, atOne - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void FreeLookCamera::SetState(std::shared_ptr<CameraState> newState) {
    state = std::move(newState);
    // Clearing the state leaves the camera's field of view as it was; LateUpdate then falls back
    // to its own distance and height.
    if (!state) return;
    if (Camera* cam = GetComponentInChildren<Camera>(true)) cam->fieldOfView = state->fieldOfView;
}

void FreeLookCamera::UpdateLook() {
    // A missing lookPressed counts as released.
    const bool pressed = lookPressed && lookPressed->Value;
    if (pressed) {
        const Vector2 axis = lookInput ? lookInput->Value : Vector2::zero;
        // The angles accumulate, so one infinite or NaN input would otherwise spoil every later
        // frame.
        if (std::isfinite(axis.x) && std::isfinite(axis.y)) {
            // Wraps yaw to within 180 degrees either way, so 170 + 20 becomes -170 and the return
            // after release takes the short way round.
            yaw_ = std::remainder(yaw_ + axis.x * degreesPerUnit, 360.0f);
            pitch_ = Mathf::Clamp(pitch_ - axis.y * degreesPerUnit, minPitch, maxPitch);
        }
    } else {
        // The first released frame captures the starting angles and restarts the timer, before the
        // easing below reads them.
        if (wasPressed_) {
            releasedYaw_ = yaw_;
            releasedPitch_ = pitch_;
            sinceRelease_ = 0;
        }
        if (sinceRelease_ < kReturnSeconds) {
            sinceRelease_ = std::min(kReturnSeconds, sinceRelease_ + Time::deltaTime());
            // Scales the captured angles, not the current ones, so the easing does not compound.
            // Halfway through, keep is 0.5 and a 40 degree yaw reads 20; at the full time it is 0.
            const float keep = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, sinceRelease_ / kReturnSeconds);
            yaw_ = releasedYaw_ * keep;
            pitch_ = releasedPitch_ * keep;
        }
    }
    // Set last, since the release test above needs the previous frame's value.
    wasPressed_ = pressed;
}

void FreeLookCamera::LateUpdate() {
    // Runs before the target check, so the look angles keep updating while there is no target.
    UpdateLook();
    Transform* t = target.get();
    if (!t) return;
    float distance = state ? state->distance : 6.0f;
    float height = state ? state->height : 2.5f;
    // The right-hand rotation applies first: pitch about the target's right axis, then yaw about
    // world up.
    const Quaternion look =
        Quaternion::AngleAxis(yaw_, Vector3::up) * Quaternion::AngleAxis(pitch_, t->right());
    Vector3 behind = t->position() - (look * t->forward()) * distance + Vector3::up * height;
    transform()->SetPosition(behind);
    // Must follow SetPosition, as the aim depends on where the camera now stands. With height 2.5
    // it looks at a point 1 unit above the target.
    transform()->LookAt(t->position() + Vector3::up * (height * 0.4f));
}

}  // namespace engine
