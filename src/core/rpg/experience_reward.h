#pragma once

#include <cstdint>

#include "platform/game_object.h"

namespace game {

// The experience a kill of this object is worth.
class ExperienceReward : public engine::Script {
  public:
    std::int64_t amount = 0;
};

}  // namespace game
