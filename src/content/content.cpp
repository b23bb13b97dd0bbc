#include "content/content.h"

#include "core/game_registry.h"

namespace content {
void RegisterAll() {
    game::RegisterGameAssetTypes();
}
}  // namespace content
