#include "core/rpg/usable_item.h"

#include <charconv>

namespace game {

std::string UsableItem::ToolTip() const {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, cooldown).ptr;
    return Fill(ScriptableItem::ToolTip(), "{COOLDOWN}", std::string_view(buf, end - buf));
}

}  // namespace game
