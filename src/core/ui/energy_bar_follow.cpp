/*
 * Places a bar over a followed object each frame and fades it by the player's distance; a second
 * script only turns its object. Update resolves the canvas and camera when they are missing, sets
 * the fade, then either moves the bar in the world or hands the target to PlaceOnScreen, depending
 * on the canvas's render mode. The references found are kept in fields and reused on later frames.
 * Each missing-reference error is held back by a flag, so it is not logged every frame.
 */
#include "core/ui/energy_bar_follow.h"

#include <cmath>

#include "core/player.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

namespace {

constexpr const char* kNoCanvas = "This object should be placed under a canvas";
constexpr const char* kNoCamera = "Render Camera must be set for the follow script to work.";

}  // namespace

void EnergyBarFollow::SetProgress(float value) {
    if (engine::Image* fill = BloodImage.get()) fill->SetFillAmount(value);
}

void EnergyBarFollow::Hide() {
    if (engine::Image* b = Blood.get()) b->SetEnabled(false);
    if (engine::Image* f = BloodImage.get()) f->SetEnabled(false);
    // The script goes off together with its two images, and Show turns all three back on.
    SetEnabled(false);
}

void EnergyBarFollow::Show() {
    if (engine::Image* b = Blood.get()) b->SetEnabled(true);
    if (engine::Image* f = BloodImage.get()) f->SetEnabled(true);
    SetEnabled(true);
}

void EnergyBarFollow::Destroy() {
    followObject = nullptr;
    engine::Destroy(gameObject());
}

// Falls linearly from maxScale to minScale between the two distances and is held at either end.
// With the defaults, a distance of 20 gives 0.4 + 0.6 * 10 / 20 = 0.7.
float EnergyBarFollow::DistanceScale(float d) const {
    if (d <= nearestDistance) return maxScale;
    if (d >= farthestDistance) return minScale;
    const float span = farthestDistance - nearestDistance;
    if (span <= 0) return maxScale;
    return minScale + (maxScale - minScale) * (farthestDistance - d) / span;
}

void EnergyBarFollow::OnEnable() {
    // A transform set beforehand wins over the player's own. While PlayerTrans is empty, Update
    // skips the fade and still places the bar.
    if (!PlayerTrans.get()) {
        if (engine::GameObject* p = Player::player.get()) PlayerTrans = p->transform();
    }
}

void EnergyBarFollow::Update() {
    engine::GameObject* follow = followObject.get();
    if (!follow) return;
    // The scaler and the canvas box are picked up only together with the canvas, so whoever sets
    // canvas by hand must set those two as well.
    if (!canvas.get()) {
        engine::Canvas* found = GetComponentInParent<engine::Canvas>();
        if (found) {
            canvas = found;
            canvasScaler = found->GetComponent<engine::CanvasScaler>();
            rectTransform = found->rectTransform();
        } else if (!warnedCanvas_) {
            // Once per bar: a template without a canvas would otherwise flood the log.
            warnedCanvas_ = true;
            engine::Debug::LogError(kNoCanvas);
        }
    }
    if (!cameraReference.get() || updateLookupReference) cameraReference = worldCamera.Find();

    const engine::Vector3 target = follow->transform()->position();
    if (engine::Transform* player = PlayerTrans.get()) {
        const float d = engine::Vector3::Distance(player->position(), target);
        // Alpha drops linearly with distance: at 20 units it is (80 - 20) / 80 = 0.75, and from 80
        // on it is 0.
        ColorSet.a = d >= kFadeDistance ? 0.0f : (kFadeDistance - d) / kFadeDistance;
        engine::Image* frame = Blood.get();
        engine::Image* fill = BloodImage.get();
        if (frame && fill && frame->enabled() && fill->enabled()) {
            frame->color = ColorSet;
            fill->color = ColorSet;
        }
        // The zero alpha has been written by now, so a bar out of range can skip the placement
        // work.
        if (d >= kFadeDistance) return;
    }

    engine::Canvas* c = canvas.get();
    if (!c) return;
    switch (c->renderMode) {
        case engine::RenderMode::ScreenSpaceOverlay:
        case engine::RenderMode::ScreenSpaceCamera:
            PlaceOnScreen(target);
            break;
        case engine::RenderMode::WorldSpace:
            transform()->SetPosition(target + offset);
            if (engine::Camera* cam = cameraReference.get()) transform()->LookAt(cam->transform());
            break;
    }
}

void EnergyBarFollow::PlaceOnScreen(const engine::Vector3& target) {
    engine::Camera* cam = cameraReference.get();
    if (!cam) {
        if (!warnedCamera_) {
            warnedCamera_ = true;
            engine::Debug::LogError(kNoCamera);
        }
        return;
    }
    // Rearms the error, so losing the camera again later is logged once more.
    warnedCamera_ = false;
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    const engine::Vector3 screen = cam->WorldToScreenPoint(target);
    if (enableBasedScaling) {
        const float m =
            DistanceScale(engine::Vector3::Distance(cam->transform()->position(), target));
        // Must come before the position is worked out, because the ConstantPhysicalSize case
        // divides by this same local scale.
        transform()->SetLocalScale(engine::Vector3(initialScale.x * m, initialScale.y * m, 1));
    }
    const engine::Vector2 anchor = own->anchorMin();
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    engine::Vector2 canvasSize;
    if (engine::RectTransform* rt = rectTransform.get()) canvasSize = rt->rect().size();
    const engine::CanvasScaler* scaler = canvasScaler.get();
    const auto mode =
        scaler ? scaler->uiScaleMode : engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    engine::Vector2 at;
    switch (mode) {
        case engine::CanvasScaler::ScaleMode::ConstantPixelSize:
            at = {screen.x - anchor.x * W, screen.y - anchor.y * H};
            break;
        case engine::CanvasScaler::ScaleMode::ScaleWithScreenSize:
            if (W <= 0 || H <= 0) return;
            // Turns pixels into canvas units, then measures from the anchor instead of the
            // lower-left corner. For a 1920-pixel screen, a 1280-unit canvas and an anchor of 0.5,
            // pixel 1440 gives 960 - 640 = 320.
            at = {screen.x / W * canvasSize.x - anchor.x * canvasSize.x,
                  screen.y / H * canvasSize.y - anchor.y * canvasSize.y};
            break;
        case engine::CanvasScaler::ScaleMode::ConstantPhysicalSize: {
            const float sx = transform()->localScale().x;
            if (sx == 0) return;
            at = {(screen.x - anchor.x * W) / sx, (screen.y - anchor.y * H) / sx};
            break;
        }
    }
    own->SetAnchoredPosition(at);
}

void EnergyBarLookAt::Update() {
    if (!canvas.get()) {
        canvas = GetComponent<engine::Canvas>();
        if (!canvas.get() && !warnedCanvas_) {
            warnedCanvas_ = true;
            engine::Debug::LogError("This object should be placed under a canvas");
        }
    }
    if (!cameraReference.get() || updateLookupReference) cameraReference = worldCamera.Find();
    engine::Canvas* c = canvas.get();
    engine::Camera* cam = cameraReference.get();
    if (!c || !cam) return;
    if (c->renderMode == engine::RenderMode::WorldSpace && lookAtCamera) {
        const engine::Vector3 own = transform()->position();
        const engine::Vector3 camPos = cam->transform()->position();
        // Borrowing the bar's own height keeps the turn level. A bar at (0, 2, 0) and a camera at
        // (3, 5, 4) give a look position of (3, 2, 4) and a direction of (-3, 0, -4).
        lookPosition = engine::Vector3(camPos.x, own.y, camPos.z);
        const engine::Vector3 away = own - lookPosition;
        // With the camera straight above or below, the direction has no length, so the last
        // rotation stays.
        if (away.sqrMagnitude() > 0)
            transform()->SetRotation(engine::Quaternion::LookRotation(away));
    } else {
        // Fixed angles also apply on a canvas that is not in world space, even with lookAtCamera
        // on.
        transform()->SetRotation(engine::Quaternion::Euler(rotation));
    }
}

}  // namespace game
