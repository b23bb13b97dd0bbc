#pragma once

#include "platform/game_object.h"

namespace game {

// A body part's damage factor (a head takes more); nothing in the game reads it yet.
class DamageArea : public engine::Script {
  public:
    float multiplier = 1.0f;
};

}  // namespace game
