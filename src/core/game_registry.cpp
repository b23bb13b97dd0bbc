#include "core/game_registry.h"

#include "items/scriptable_game_item.h"

namespace game {
void RegisterGameAssetTypes() {
    RegisterItemAssetTypes();
}
}  // namespace game
