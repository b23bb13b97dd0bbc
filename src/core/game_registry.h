#pragma once

namespace game {
// Registers the game's asset types with the engine's readers (idempotent).
void RegisterGameAssetTypes();
}  // namespace game
