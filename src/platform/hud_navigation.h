#pragma once

#include <memory>

#include "platform/assets.h"
#include "platform/game_object.h"

namespace engine {

// A marker of the HUD navigation package: it marks its object (a creature, a coin) for the
// radar and the minimap. The minimap copies a marker template's object per tracked object and
// places the copy itself; a creature's marker is a child that is switched off when it dies.
class HUDNavigationElement : public Script {
  public:
    HUDNavigationElement() = default;
    HUDNavigationElement(const HUDNavigationElement&) = default;

    // What the marker shows.
    std::shared_ptr<Sprite> icon;
};

}  // namespace engine
