#include "core/rpg/item_slot.h"

#include <algorithm>

namespace game {

int ItemSlot::IncreaseAmount(int increaseBy) {
    // A slot already above its stack limit (a definition lowered since) takes nothing.
    const long long room =
        std::max(static_cast<long long>(item.maxStack()) - static_cast<long long>(amount), 0LL);
    const int add = static_cast<int>(std::clamp(static_cast<long long>(increaseBy), 0LL, room));
    amount += add;
    return add;
}

int ItemSlot::DecreaseAmount(int reduceBy) {
    const int take = std::clamp(reduceBy, 0, std::max(amount, 0));
    amount -= take;
    return take;
}

std::string ItemSlot::ToolTip() const {
    if (amount == 0) return {};
    return ScriptableItem::Fill(item.ToolTip(), "{AMOUNT}", std::to_string(amount));
}

}  // namespace game
