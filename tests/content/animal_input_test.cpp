// The default characters take their input from the input layer: axes, sprint, jump and bite.
#include "platform/animal/animal_input.h"

#include <gtest/gtest.h>

#include "core/player.h"
#include "e2e/game_scene_fixture.h"
#include "platform/animal/animal_controller.h"
#include "platform/input.h"
#include "platform/prefs.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector3;

class AnimalInputTest : public testing_support::GameSceneTest {
  protected:
    // The character is stored before the boot because the player is made while the map starts. A
    // missing player is recorded as a failure and returned as null, so callers must assert the
    // result before using it.
    engine::AnimalController* PlayIn(int map, int character) {
        engine::Prefs::SetInt("CurrentPlayer", character);
        BootInto(map);
        game::Player* p = game::Player::Instance.get();
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        EXPECT_TRUE(p->GetComponent<engine::AnimalInput>());
        return p->mAnimal.get();
    }
    // A reference, so what a test sets here is what the game reads through Input.
    static engine::InputState& In() { return Input::State(); }
};

TEST_F(AnimalInputTest, TheLandCharacterWalksSprintsJumpsAndBitesFromItsKeys) {
    engine::AnimalController* a = PlayIn(1, 0);
    ASSERT_TRUE(a);
    const Vector3 start = a->transform()->position();
    // An axis keeps its value until it is set again, so the character goes on walking through the
    // sprint check below.
    In().SetAxis("Vertical", 1.0f);
    Run(1.0);
    // The start position is subtracted because the map decides where the player begins.
    const Vector3 moved = a->transform()->position() - start;
    EXPECT_GT(moved.z, 2.0f) << "forward";
    EXPECT_LT(std::abs(moved.x), 0.5f);
    EXPECT_EQ(a->inputAxis(), Vector3(0, 0, 1)) << "as it is on the axis";

    In().SetKey(KeyCode::LeftShift, true);
    Frames(2);
    EXPECT_TRUE(a->Sprint());
    In().SetKey(KeyCode::LeftShift, false);
    Frames(1);
    EXPECT_FALSE(a->Sprint());

    // Half a second without input lets the character come to rest, so that the height read next is
    // a fair base for the jump.
    In().SetAxis("Vertical", 0.0f);
    Run(0.5);
    const float ground = a->transform()->position().y;
    In().TapKey(KeyCode::Space);
    Run(0.2);
    EXPECT_GT(a->transform()->position().y, ground + 0.3f) << "in the air";

    int bites = 0;
    // The comparison adds 1 for a bite and 0 for any other mode, so other actions do not disturb
    // the count.
    auto sub =
        a->OnModeStart.Subscribe([&](int mode, int) { bites += mode == engine::ModeId::Attack1; });
    Run(1.5);  // landed
    In().TapKey(KeyCode::F);
    Frames(1);
    EXPECT_EQ(bites, 1);
    // The count must stay at one well after the key tap, which shows that a single press does not
    // repeat the bite.
    Frames(30);
    EXPECT_EQ(bites, 1) << "one press, one bite";
}

TEST_F(AnimalInputTest, TheAquaticCharacterDivesOnUpDown) {
    engine::AnimalController* a = PlayIn(2, 1);
    ASSERT_TRUE(a);
    // It starts down by the sea floor: up to the surface first.
    In().SetAxis("UpDown", 1.0f);
    Run(12.0);
    // Being in water and being under it are separate states: at the surface the first is true and
    // the second false. The surface height taken here is the base for the dive.
    ASSERT_TRUE(a->InWater());
    EXPECT_FALSE(a->Underwater()) << "swimming at the surface";
    const float surface = a->transform()->position().y;
    In().SetAxis("UpDown", -1.0f);
    Run(2.0);
    EXPECT_TRUE(a->Underwater());
    EXPECT_LT(a->transform()->position().y, surface - 2.0f) << "diving";
}

}  // namespace
