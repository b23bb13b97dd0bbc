#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/event.h"

namespace host {

// The items section of the report: the inventory (slots, and id and quantity per stack in
// inventory order), the timed boosts that are active with their stored ends (Unix seconds), and
// what this run's items came to, counted from the game's events:
//   drops.rolled / dropped: the drop system's chance tests, and those that produced an item;
//   drops.addedToInventory: units stored by drops and grants; drops.worldPickups: drops that
//   lie in the world (an item a live pickup holds);
//   crafted: successful crafts; worldPickupsPickedUp: pickups taken whole;
//   coinsCollected: coins paid by coin objects.
// `drops` and `crafted` are null in a run without a drop or crafting service. Make it after the
// engine (its events start empty with each engine).
class ItemsReport {
  public:
    ItemsReport();
    nlohmann::json Summary() const;

  private:
    int rolled_ = 0;
    int dropped_ = 0;
    int addedToInventory_ = 0;
    int worldPickups_ = 0;
    int crafted_ = 0;
    int pickedUp_ = 0;
    int coins_ = 0;
    engine::Subscription rolls_, drops_, crafts_, pickups_, payments_;
};

}  // namespace host
