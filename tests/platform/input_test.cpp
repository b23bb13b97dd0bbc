/*
 * Feeds key, mouse, touch and axis events into the input state and reads them back through the
 * static Input calls. An event is visible at once, before a frame has run. Stepping a frame then
 * clears what belongs to one frame only, such as presses, releases and movement, and keeps what
 * lasts, such as held keys and the mouse position.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine {
namespace {

using InputTest = testing_support::EngineTest;

TEST_F(InputTest, KeysAndButtonsGoDownAndUpForOneFrame) {
    InputState& in = Input::State();
    in.SetKey(KeyCode::Alpha1, true);
    in.SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));  // a mouse button is also its key
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha1));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha1));  // held, no longer new
    // Only a change from up to down counts as a press, so repeating the same state must not raise
    // GetKeyDown again.
    in.SetKey(KeyCode::Alpha1, true);                  // still held: no second press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha1));

    in.SetKey(KeyCode::Alpha1, false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha1));
    EXPECT_FALSE(Input::GetKey(KeyCode::Alpha1));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Alpha1));

    // A tap inside one frame is seen both ways, and nothing stays held.
    in.TapKey(KeyCode::Space);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space) && Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
    // A button number without a key of its own maps to None, a key that is not reported as
    // pressed.
    EXPECT_EQ(Input::MouseButtonKey(7), KeyCode::None);
}

TEST_F(InputTest, TouchesMoveThenEndAndAreGoneTheFrameAfter) {
    InputState& in = Input::State();
    in.SetTouch(3, {100, 100});
    in.SetTouch(5, {300, 100});
    ASSERT_EQ(Input::touchCount(), 2);
    // GetTouch takes a position in the list, not a finger id: finger 3 is at index 0 and finger 5
    // at index 1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in.SetTouch(3, {90, 100});
    // The two moves add up to (-10, 0) + (-10, 10) = (-20, 10), while rawPosition stays where the
    // finger first touched.
    in.SetTouch(3, {80, 110});
    const Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition, Vector2(-20, 10));  // summed over the frame
    EXPECT_EQ(moved.rawPosition, Vector2(100, 100));
    // An ended touch stays listed for the rest of this frame, so that its end can be seen, and is
    // dropped by the next one.
    in.EndTouch(5);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    EXPECT_EQ(Input::GetTouch(4).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, WheelAxesCursorAndHotControl) {
    InputState& in = Input::State();
    in.Scroll({0, 0.1f});
    in.Scroll({0, 0.2f});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.3f);
    in.SetMousePosition({10, 20});
    // The axis gives the movement within the frame, here from x = 0 to 10. After the next frame it
    // is 0 again although the position stays.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 10.0f);
    in.SetAxis("Horizontal", -1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Nothing"), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));

    // The lock and the hot control are set to values other than their defaults, so the checks
    // after Reset() show that both were cleared.
    Cursor::SetLockState(CursorLockMode::Locked);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    GUIUtility::SetHotControl(4);
    EXPECT_EQ(GUIUtility::hotControl(), 4);
    // A new engine starts with nothing pressed or locked.
    Reset();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_EQ(GUIUtility::hotControl(), 0);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
