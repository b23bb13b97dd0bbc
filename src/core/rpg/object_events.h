#pragma once

#include "platform/game_object.h"
#include "platform/ui/ui_event.h"

namespace game {

// Scene-bound events of the kit's combat components: an object and an amount, or an object.
class ObjectIntEvent : public engine::UIEvent<engine::GameObject*, int> {};
class ObjectRefEvent : public engine::UIEvent<engine::GameObject*> {};

}  // namespace game
