// The autopilot's directions reach the animal through its input axes, whichever way the camera
// its input is read against looks.
#include "autopilot.h"

#include <gtest/gtest.h>

#include "platform/ai_brain_fixture.h"
#include "platform/animal/animal_controller.h"
#include "platform/game_object.h"

namespace host {
namespace {

using engine::Vector3;

using AutopilotAxesTest = engine::ai_testing::AIBrainTest;

TEST_F(AutopilotAxesTest, ADirectionOnTheAxesMovesTheAnimalThatWayWhateverTheCameraFaces) {
    engine::GameObject* player = MakePlayer(Vector3::zero);
    auto* animal = player->GetComponent<engine::AnimalController>();
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    animal->inputReference = camera->transform();
    const struct {
        float cameraYaw;
        Vector3 want;  // a world direction
    } table[] = {{0, {0, 0, 1}}, {90, {0, 0, 1}}, {90, {1, 0, 0}}, {-135, {-1, 0, 0}}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.cameraYaw);
        camera->transform()->SetRotation(engine::Quaternion::Euler(0, row.cameraYaw, 0));
        animal->SetInputAxis(AxesFor(*animal, row.want));
        Frames(60);  // it turns that way
        const Vector3 start = animal->transform()->position();
        Frames(30);
        Vector3 moved = animal->transform()->position() - start;
        moved.y = 0;
        EXPECT_GT(moved.magnitude(), 1.0f);
        EXPECT_LT(Vector3::Angle(moved, row.want), 5.0f);
    }
    animal->inputReference = nullptr;
    EXPECT_EQ(AxesFor(*animal, Vector3(0.3f, -1, 0.4f)), Vector3(0.3f, -1, 0.4f))
        << "without a camera the axes are the world's";
}

}  // namespace
}  // namespace host
