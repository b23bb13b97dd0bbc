/*
 * Pulls the current level into range, applying the floor of 1 last so it wins over a smaller max.
 */
#include "core/rpg/level.h"

#include <algorithm>

namespace game {

void Level::OnValidate() {
    current = std::max(std::min(current, max), 1);
}

}  // namespace game
