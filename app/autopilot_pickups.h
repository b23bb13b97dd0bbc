#pragma once

#include <optional>

#include "platform/math.h"
#include "scheduler.h"

namespace engine {
class AnimalController;
}

namespace host {

// Walks the animal over coin objects and world pickups near it: the nearest one in reach is
// steered to until it is taken (a pickup) or touched (a coin, then left alone for a while).
// One it cannot get to in a few seconds is given up. Empty when there is nothing to fetch.
std::optional<Steer> SeekPickups(const engine::Vector3& pos,
                                 const engine::AnimalController& animal);

}  // namespace host
