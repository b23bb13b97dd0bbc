#pragma once

#include <string>

#include "platform/game_object.h"

namespace game {

// The first scene's component: keeps the device awake, applies the tier's frame rate and
// after a few seconds loads the next scene.
class BootScreen : public engine::Script {
  public:
    std::string sceneToLoad = "StartScene";
    float delaySeconds = 3.0f;

    void Awake() override;
    void Start() override;

  private:
    engine::Routine LoadAfterDelay();
};

}  // namespace game
