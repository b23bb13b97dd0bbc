#pragma once

#include "platform/game_object.h"

namespace engine {

// The sky and weather system of a scene; the player is whom it centres on.
class SkySystem : public Script {
  public:
    Ref<Transform> player;
};

// The HUD navigation and minimap marker system; markers are measured from the player.
class HudNavigationSystem : public Script {
  public:
    Ref<Transform> PlayerController;
};

}  // namespace engine
