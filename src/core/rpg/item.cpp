/*
 * Resolves an item's name to its shared definition by a catalogue lookup on each call; the item
 * caches nothing.
 */
#include "core/rpg/item.h"

#include "core/rpg/catalogue_error.h"

namespace game {

std::shared_ptr<ScriptableItem> Item::data() const {
    const ScriptableItem::Catalogue& catalogue = ScriptableItem::dict();
    auto it = catalogue.find(name);
    if (it == catalogue.end()) throw CatalogueError("ScriptableItem", name);
    return it->second;
}

}  // namespace game
