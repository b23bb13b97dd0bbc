#pragma once

#include "platform/game_object.h"

namespace game {

// A level for the kit's level-based values.
class Level : public engine::Script {
  public:
    int current = 1;
    int max = 1;

    // Edited values made consistent: current within 1..max (1 when max is below 1).
    void OnValidate();
};

}  // namespace game
