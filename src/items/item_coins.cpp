/*
 * Keeps a list of the enabled coin objects and pays coins when one is interacted with. Enabling
 * adds an object once and disabling removes it. Live() drops entries whose object is gone, then
 * hands out the list itself, so enabling or disabling coins while walking it changes it underfoot.
 */
#include "items/item_coins.h"

#include <algorithm>

#include "core/save_store.h"
#include "platform/math.h"

namespace game {
namespace {

std::vector<engine::Ref<ItemCoins>>& Registry() {
    static engine::PerRun<std::vector<engine::Ref<ItemCoins>>> live;
    return live.get();
}

}  // namespace

const std::vector<engine::Ref<ItemCoins>>& ItemCoins::Live() {
    auto& list = Registry();
    std::erase_if(list, [](const engine::Ref<ItemCoins>& r) { return !r.get(); });
    return list;
}

void ItemCoins::OnEnable() {
    auto& list = Registry();
    if (std::none_of(list.begin(), list.end(),
                     [this](const engine::Ref<ItemCoins>& r) { return r.get() == this; }))
        list.emplace_back(this);
}

void ItemCoins::OnDisable() {
    std::erase_if(Registry(),
                  [this](const engine::Ref<ItemCoins>& r) { return !r.get() || r.get() == this; });
}

void ItemCoins::OnInteract() {
    const float multiplier =
        SaveStore::GetItemEffectMultiplier(ItemEffectType::BoostCoinMultiplier);
    // Rounded once, after multiplying: coinNum 5 at multiplier 2 pays 10, and listeners get that
    // 10.
    const int coins = engine::Mathf::RoundToInt(multiplier * static_cast<float>(coinNum));
    SaveStore::AddGameCoins(coins);
    OnCoinsPaid.Raise(coins);
}

}  // namespace game
