#pragma once

namespace game {

// Readers of the skill definition assets ("type": "FrozenSkill", ...), registered once.
void RegisterSkillAssetTypes();

}  // namespace game
