/*
 * Turns finger drags into a look axis and steps a speed gear shown on a button. Each update raises
 * the axis value, then passes one or two touches to a handler that decides which finger steers and
 * ignores presses that begin on the UI. Both fingers share one pressed flag, one origin point and
 * one axis value, so a single drag is followed at a time. The gear lives in a shared variable,
 * from which the button's sprite is chosen.
 */
#include "screens/screen_camera_controller.h"

#include "core/player.h"
#include "platform/animal/animal_controller.h"
#include "platform/ui/event_system.h"

namespace game {

using engine::TouchPhase;
using engine::Vector2;

// ---------------------------------------------------------------- look area

void ScreenCameraController::SetPressed(bool value) {
    if (pressed) pressed->Value = value;
}

void ScreenCameraController::SetAxisValue(const Vector2& value) {
    if (!axisValue) return;
    // Each axis flips on its own: with only invertX set, (3, -2) is stored as (-3, -2).
    axisValue->Value = Vector2(invertX ? -value.x : value.x, invertY ? -value.y : value.y);
}

bool ScreenCameraController::IsMouseOveUGUI() {
    return engine::EventSystem::IsPointerOverUI();
}

bool ScreenCameraController::OverUI(const engine::Touch& t) {
    return engine::EventSystem::IsPointerOverUI(t.fingerId);
}

void ScreenCameraController::TouchBegin(const Vector2& position) {
    SetPressed(true);
    _begin_point = engine::Vector3(position.x, position.y, 0);
}

// Measures the step since the previous call, because the origin moves along: a touch begun at x
// 100 and moved to 130 gives 30, then moving to 135 gives 5. After the press was cleared, the
// first call only presses again and resets the origin, so the view does not jump.
void ScreenCameraController::TouchMove(const Vector2& position) {
    if (Pressed()) {
        _move_value = position.x - _begin_point.x;
        _move_value2 = position.y - _begin_point.y;
        SetAxisValue(
            Vector2(_move_value * mult * sensitivityX, _move_value2 * mult * sensitivityY));
    } else {
        SetPressed(true);
    }
    _begin_point = engine::Vector3(position.x, position.y, 0);
}

void ScreenCameraController::TouchEnd() {
    SetPressed(false);
    SetAxisValue(Vector2::zero);
}

void ScreenCameraController::OneTouch(const engine::Touch& t) {
    switch (t.phase) {
        case TouchPhase::Began:
            if (OverUI(t)) {
                SetPressed(false);
                fingerCanTouch_1 = false;
            } else {
                fingerCanTouch_1 = true;
                TouchBegin(t.position);
            }
            break;
        case TouchPhase::Moved:
            // A finger that began on the UI, or slid onto it, stays ignored until a new touch
            // begins.
            if (!fingerCanTouch_1) break;
            if (OverUI(t)) {
                SetPressed(false);
                fingerCanTouch_1 = false;
            } else {
                TouchMove(t.position);
            }
            break;
        case TouchPhase::Ended:
            fingerCanTouch_1 = false;
            TouchEnd();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
}

void ScreenCameraController::TwoTouches(const engine::Touch& first, const engine::Touch& second) {
    switch (first.phase) {
        case TouchPhase::Began:
            SetPressed(false);
            if (OverUI(first)) {
                fingerCanTouch_1 = false;
                return;
            }
            fingerCanTouch_1 = true;
            TouchBegin(first.position);
            break;
        case TouchPhase::Moved:
            if (fingerCanTouch_1) {
                if (OverUI(first)) {
                    SetPressed(false);
                    // Here the finger keeps its claim, so its drag can resume after leaving the
                    // UI.
                    return;
                }
                TouchMove(first.position);
            }
            break;
        case TouchPhase::Ended:
            fingerCanTouch_1 = false;
            TouchEnd();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
    // The second finger may start steering only while the first is not, for example when the first
    // holds a button.
    if (!fingerCanTouch_1 && second.phase == TouchPhase::Began) {
        SetPressed(false);
        if (OverUI(second)) {
            fingerCanTouch_2 = false;
        } else {
            fingerCanTouch_2 = true;
            TouchBegin(second.position);
        }
        return;
    }
    if (fingerCanTouch_2 && second.phase == TouchPhase::Moved) {
        if (OverUI(second)) {
            SetPressed(false);
        } else {
            TouchMove(second.position);
        }
    } else if (second.phase == TouchPhase::Ended) {
        fingerCanTouch_2 = false;
        TouchEnd();
    }
}

void ScreenCameraController::Update() {
    // Raised before the touches are read, so changes made below reach listeners on the next
    // update.
    OnAxisChange.Raise(AxisValue());
    const int count = engine::Input::touchCount();
    if (count == 0) return;
    if (count == 1) {
        OneTouch(engine::Input::GetTouch(0));
        return;
    }
    TwoTouches(engine::Input::GetTouch(0), engine::Input::GetTouch(1));
}

// ---------------------------------------------------------------- speed gear

void AnimalSpeed::ShowGear() {
    engine::Image* image = speedImage.get();
    if (!image || !speedVar) return;
    const int entry = speedVar->Value - 1;
    // Gears count from 1 and sprites from 0; a gear without a sprite leaves the image as it was.
    if (entry < 0 || static_cast<std::size_t>(entry) >= speedSprites.size()) return;
    image->overrideSprite = speedSprites[static_cast<std::size_t>(entry)];
}

void AnimalSpeed::Start() {
    Player* p = Player::Instance.get();
    engine::AnimalController* animal = p ? p->mAnimal.get() : nullptr;
    // Without a player or animal the variable keeps its gear.
    if (speedVar && animal) speedVar->Value = animal->CurrentSpeedIndex();
    ShowGear();
}

void AnimalSpeed::ChangeSpeed() {
    if (!speedVar) return;
    int gear = speedVar->Value + 1;
    // The sprite count sets the highest gear: with 3 sprites, gear 3 steps to 4 and wraps to 1.
    if (gear > static_cast<int>(speedSprites.size())) gear = 1;
    speedVar->Value = gear;
    ShowGear();
}

}  // namespace game
