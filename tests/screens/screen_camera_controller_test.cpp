/*
 * Checks two touch controls: the look area, which turns a finger's drag into an axis, and the gear
 * button, which steps through speeds. ScreenCameraController writes to the shared axisValue and
 * pressed variables, and the tests read its results there. Finger and Lift keep the input layer
 * and the event system in step, so the controller can tell a touch on a button from one on the
 * free screen.
 */
#include "screens/screen_camera_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "screens_fixture.h"

using engine::Vector2;
using game::ScreenCameraController;

namespace {

class LookAreaTest : public testing_support::ScreensTest {
  protected:
    LookAreaTest() {
        events_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // A button at the screen centre (860..1060, 490..590).
        engine::GameObject* b = engine::CreateUIObject("Jump", canvas_->transform());
        b->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
        b->AddComponent<engine::Image>();
        b->AddComponent<engine::Button>();
        look_ = engine::GameObject::Create("LookArea")->AddComponent<ScreenCameraController>();
        // Shared with the fixture, so the tests see what the controller writes without asking it.
        look_->axisValue = axis_;
        look_->pressed = pressed_;
    }
    // Puts finger `id` at a point, for the input layer and the event system alike.
    void Finger(int id, Vector2 at) {
        engine::Input::State().SetTouch(id, at);
        events_->SetPointerPosition(at, id);
    }
    void Lift(int id) {
        engine::Input::State().EndTouch(id);
        events_->RemovePointer(id);
    }

    engine::EventSystem* events_ = nullptr;
    ScreenCameraController* look_ = nullptr;
    std::shared_ptr<engine::Vector2Var> axis_ = std::make_shared<engine::Vector2Var>();
    std::shared_ptr<engine::BoolVar> pressed_ = std::make_shared<engine::BoolVar>();
};

TEST_F(LookAreaTest, ADragOnTheFreeScreenMovesTheLook) {
    struct Case {
        float sensitivityX;
        bool invertX;
        float axisX;
    };
    // A move of 10 at sensitivity 1 gives 30, so the axis is three times the distance; half the
    // sensitivity gives 15, and inverting flips the sign.
    for (const Case& c : {Case{1, false, 30}, Case{1, true, -30}, Case{0.5f, false, 15}}) {
        look_->sensitivityX = c.sensitivityX;
        look_->invertX = c.invertX;
        Finger(0, {300, 300});
        // The finger needs a frame at its starting point before the move, so that there is a
        // position to measure from.
        Frames(1);
        EXPECT_TRUE(pressed_->Value);
        Finger(0, {310, 300});
        Frames(1);
        EXPECT_EQ(axis_->Value, Vector2(c.axisX, 0)) << c.sensitivityX << " " << c.invertX;
        // Held still, the finger keeps the last axis; lifted, the axis is zero.
        Frames(1);
        EXPECT_EQ(axis_->Value, Vector2(c.axisX, 0));
        Lift(0);
        Frames(1);
        EXPECT_FALSE(pressed_->Value);
        EXPECT_EQ(axis_->Value, Vector2(0, 0));
        // A frame without touches separates the cases, so the next finger starts afresh.
        Frames(1);
    }
}

TEST_F(LookAreaTest, AFingerThatStartsOnAButtonNeverLooks) {
    Finger(0, {960, 540});
    Frames(1);
    EXPECT_FALSE(pressed_->Value);
    // Where the touch began decides, so leaving the button does not turn this finger into a look.
    Finger(0, {300, 300});  // slides off the button
    Frames(1);
    EXPECT_FALSE(pressed_->Value);
    EXPECT_EQ(axis_->Value, Vector2(0, 0));

    // While it holds the button, a second finger on the free screen looks.
    Finger(1, {1500, 800});
    Frames(1);
    EXPECT_TRUE(look_->fingerCanTouch_2);
    EXPECT_TRUE(pressed_->Value);
    Finger(1, {1500, 810});
    Frames(1);
    EXPECT_EQ(axis_->Value, Vector2(0, 30));
}

class SpeedGearTest : public testing_support::ScreensTest {};

TEST_F(SpeedGearTest, GearsStepThroughTheImagesAndWrap) {
    auto* gear = UiWith<game::AnimalSpeed>("Gear");
    gear->speedImage = UiWith<engine::Image>("GearImage");
    gear->speedVar = std::make_shared<engine::IntVar>();
    gear->speedVar->Value = 1;
    for (int i = 0; i < 3; ++i)
        gear->speedSprites.push_back(std::make_shared<engine::Sprite>());
    Frames(1);
    // Gears count from 1 and images from 0, hence want - 1; after gear 3 the next is 1.
    for (int want : {2, 3, 1}) {
        gear->ChangeSpeed();
        EXPECT_EQ(gear->speedVar->Value, want);
        EXPECT_EQ(gear->speedImage->overrideSprite, gear->speedSprites[want - 1]);
    }
    // The number of images sets the number of gears here, so a single one wraps from 1 straight to
    // 1. GameSceneUI's gear differs: with a short list it still advances.
    gear->speedSprites.resize(1);
    for (int i = 0; i < 2; ++i) {
        gear->ChangeSpeed();
        EXPECT_EQ(gear->speedVar->Value, 1) << "one image: always gear 1";
    }
}

}  // namespace
