#pragma once

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/object.h"

namespace engine {

class AnimalController;

// Hands the player's input to its animal, before the controller moves it in the frame: the axes
// "Horizontal" (x), "UpDown" (y: rise or dive) and "Vertical" (z) as they are, the sprint key's
// press and release, the jump key, and the attack key's press as the first attack. On-screen
// controls feed it through the same calls the keys make.
class AnimalInput : public Script {
  public:
    static constexpr int kExecutionOrder = -30;  // before the controller reads its input
    static constexpr const char* kHorizontal = "Horizontal";
    static constexpr const char* kVertical = "Vertical";
    static constexpr const char* kUpDown = "UpDown";

    Ref<AnimalController> animal;  // found on the object when not set
    KeyCode sprintKey = KeyCode::LeftShift;
    KeyCode jumpKey = KeyCode::Space;
    KeyCode attackKey = KeyCode::F;

    // What the keys do, for on-screen controls too.
    void SetSprint(bool held);
    void Jump();
    // True when the attack started.
    bool Attack();

    void Awake() override;
    void Update() override;
};

}  // namespace engine
