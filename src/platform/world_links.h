#pragma once

#include "platform/game_object.h"
#include "platform/sky.h"  // IWYU pragma: export

namespace engine {

// The HUD navigation and minimap marker system; markers are measured from the player.
class HudNavigationSystem : public Script {
  public:
    Ref<Transform> PlayerController;
};

}  // namespace engine
