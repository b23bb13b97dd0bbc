#pragma once

#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/value_assets.h"

namespace game {

// Turns finger drags on the free part of the screen (not on buttons or the joystick) into the
// camera rig's look input: the movement since the previous sample, times 3 and the sensitivity.
class ScreenCameraController : public engine::Script {
  public:
    static constexpr float mult = 3.0f;

    ScreenCameraController() = default;
    ScreenCameraController(const ScreenCameraController&) = default;

    float sensitivityX = 1.0f;
    float sensitivityY = 1.0f;
    bool invertX = false;
    bool invertY = false;
    std::shared_ptr<engine::Vector2Var> axisValue;
    std::shared_ptr<engine::BoolVar> pressed;
    engine::Event<engine::Vector2> OnAxisChange;  // every frame
    bool IsTouchBegin = false;                    // not used
    bool fingerCanTouch_1 = false;
    bool fingerCanTouch_2 = false;
    float _move_value = 0.0f;
    float _move_value2 = 0.0f;
    engine::Vector3 _begin_point;

    bool Pressed() const { return pressed && pressed->Value; }
    void SetPressed(bool value);
    engine::Vector2 AxisValue() const {
        return axisValue ? axisValue->Value : engine::Vector2::zero;
    }
    // Stored with the inverted axes negated.
    void SetAxisValue(const engine::Vector2& value);
    // The default pointer is over a UI element.
    static bool IsMouseOveUGUI();

    void TouchBegin(const engine::Vector2& position);
    void TouchMove(const engine::Vector2& position);
    void TouchEnd();

    void Update() override;

  private:
    static bool OverUI(const engine::Touch& t);
    void OneTouch(const engine::Touch& t);
    void TwoTouches(const engine::Touch& first, const engine::Touch& second);
};

// A speed-gear button: steps the controller's shared gear 1, 2, ..., n, 1 and shows its image.
class AnimalSpeed : public engine::Script {
  public:
    AnimalSpeed() = default;
    AnimalSpeed(const AnimalSpeed&) = default;

    engine::Ref<engine::Image> speedImage;
    std::vector<std::shared_ptr<engine::Sprite>> speedSprites;  // gear g shows entry g - 1
    std::shared_ptr<engine::IntVar> speedVar;

    void Start() override;
    void ChangeSpeed();

  private:
    void ShowGear();
};

}  // namespace game
