#pragma once

namespace host {

// Crafts, about once a second of frames, the first recipe that the bag, the coins and the
// player's level allow (what the crafting panel's button would do).
void CraftWhenPossible();

}  // namespace host
