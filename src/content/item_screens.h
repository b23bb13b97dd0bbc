#pragma once

namespace content {

// The item screens' templates: the inventory slot, the shop entry, the recipe entry, the
// material row, the store's list entry and the boost entry "Prefabs/Buff"; and the coin and gem
// pictures "UI/Coin" and "UI/Gem".
void RegisterItemScreenTemplates();

// The item screens of a scene, on canvases by layer: the four buttons (and, in a game scene,
// the boost indicator) on the HUD; inventory, crafting, item shop and the store (closed) on the
// panel layer; the item card on the dialog layer; toasts, tooltip, the boost list (and, in a game
// scene, the boost row "Buffs Grid" with its "BuffUIManager") on the toast layer. Adds an event
// system when the scene has none.
void BuildItemScreens(bool gameScene);

}  // namespace content
