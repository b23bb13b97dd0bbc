#pragma once

// The pooled popups of the default game: one list, whose entries become the templates
// "PopupTemplates/<name>" and the prefab pools of a map's "EffectPool".

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SpawnPool;
}  // namespace engine

namespace content::kit {

struct PopupEntry {
    std::string name{};
    std::function<void(engine::GameObject* root)> build{};
};

// The default popups: damage numbers, experience, quest tips, item and reward banners.
const std::vector<PopupEntry>& PoolPopups();

// Registers "PopupTemplates/<name>" for each entry and returns the names registered. An entry
// without a builder is left out with an error naming it; the rest are registered.
std::vector<std::string> RegisterPopupTemplates(const std::vector<PopupEntry>& popups);
// Registers the default popups and the level-up burst "Effect/LevelUpEffect" (made outside the
// pool).
void RegisterPopups();

// Adds a prefab pool to `pool` for every default popup that was registered.
void AddPopupPools(engine::SpawnPool& pool);

}  // namespace content::kit
