#pragma once

#include "platform/math.h"

namespace engine {
class AnimalController;
}

namespace host {

// Walks the animal over coin objects and world pickups near it: the nearest one in reach is
// steered to until it is taken (a pickup) or touched (a coin, then left alone for a while).
// One it cannot get to in a few seconds is given up. False when there is nothing to fetch.
bool SeekPickups(const engine::Vector3& pos, engine::AnimalController& animal);

}  // namespace host
