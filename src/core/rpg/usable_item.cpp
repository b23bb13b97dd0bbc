/*
 * Fills the cooldown placeholder on top of the base item's tooltip.
 */
#include "core/rpg/usable_item.h"

#include "platform/number_text.h"

namespace game {

std::string UsableItem::ToolTip() const {
    return Fill(ScriptableItem::ToolTip(), "{COOLDOWN}", engine::FloatText(cooldown));
}

}  // namespace game
