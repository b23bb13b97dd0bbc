#include "core/game_registry.h"

namespace game {
void RegisterGameAssetTypes() {}
}  // namespace game
