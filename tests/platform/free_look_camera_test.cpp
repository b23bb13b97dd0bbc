#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/value_assets.h"

namespace engine {
namespace {

class FreeLookCameraTest : public testing_support::EngineTest {
  protected:
    FreeLookCameraTest() {
        target_ = GameObject::Create("Animal");
        cam_ = GameObject::Create("Main Camera")->AddComponent<FreeLookCamera>();
        cam_->target = target_->transform();
        cam_->lookInput = axis_;
        cam_->lookPressed = pressed_;
    }
    // Where the camera sits seen from above the target: the angle of the offset in degrees.
    float Heading() const {
        const Vector3 d = cam_->transform()->position() - target_->transform()->position();
        return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
    }

    GameObject* target_ = nullptr;
    FreeLookCamera* cam_ = nullptr;
    std::shared_ptr<Vector2Var> axis_ = std::make_shared<Vector2Var>();
    std::shared_ptr<BoolVar> pressed_ = std::make_shared<BoolVar>();
};

TEST_F(FreeLookCameraTest, ALookDragTurnsTheViewAndTheReleaseEasesItBackWithinASecond) {
    Frames(1);
    const Vector3 rest = cam_->transform()->position();
    EXPECT_NEAR(Heading(), 180, 1e-3);  // behind the animal, which faces +z

    // A drag held for ten frames: 30 units a frame to the right, 10 up.
    pressed_->Value = true;
    axis_->Value = Vector2(30, 10);
    Frames(10);
    EXPECT_NEAR(cam_->yawOffset(), 30, 1e-3);
    EXPECT_NEAR(cam_->pitchOffset(), -10, 1e-3);
    EXPECT_GT(Vector3::Distance(cam_->transform()->position(), rest), 1.0f);

    // Not pressed, the axis is ignored; the offset eases back to nothing within 1 s.
    pressed_->Value = false;
    Frames(30);
    EXPECT_GT(cam_->yawOffset(), 0);
    EXPECT_LT(cam_->yawOffset(), 30);
    Frames(31);
    EXPECT_EQ(cam_->yawOffset(), 0);
    EXPECT_EQ(cam_->pitchOffset(), 0);
    EXPECT_LT(Vector3::Distance(cam_->transform()->position(), rest), 1e-3f);

    // Pitch stays within its limits, whatever the drag.
    pressed_->Value = true;
    axis_->Value = Vector2(0, -10000);
    Frames(1);
    EXPECT_EQ(cam_->pitchOffset(), cam_->maxPitch);
}

TEST_F(FreeLookCameraTest, WithoutLookInputItFollowsAsBefore) {
    cam_->lookInput = nullptr;
    cam_->lookPressed = nullptr;
    target_->transform()->SetPosition(Vector3(10, 0, 10));
    Frames(1);
    EXPECT_NEAR(cam_->transform()->position().x, 10, 1e-4);
    EXPECT_NEAR(cam_->transform()->position().z, 4, 1e-4);
    EXPECT_NEAR(cam_->transform()->position().y, 2.5, 1e-4);
}

}  // namespace
}  // namespace engine
