#pragma once

#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// A coin object in the scene: pays coinNum coins (doubled while the coin boost is active) each
// time the event it is bound to fires. It stays where it is.
class ItemCoins : public engine::Script {
  public:
    int coinNum = 1;

    void OnInteract();

    void OnEnable() override;
    void OnDisable() override;

    // Active coin objects, oldest first (the autopilot walks to them).
    static const std::vector<engine::Ref<ItemCoins>>& Live();
    // Coins a coin object paid (for the host's report).
    static inline engine::StaticEvent<int> OnCoinsPaid;
};

}  // namespace game
