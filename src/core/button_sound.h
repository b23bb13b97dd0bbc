#pragma once

#include "platform/game_object.h"

namespace game {

// Put on a button and bind its click to OnClick for the shared click sound.
class ButtonSound : public engine::Script {
  public:
    void OnClick();
};

}  // namespace game
