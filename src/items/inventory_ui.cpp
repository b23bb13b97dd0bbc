/*
 * Draws the player's inventory as a list of reusable slots and handles its tabs, buttons and paid
 * expansion. A tab click raises an event that leads InventoryUI to FilterItems, and both this and
 * a change in EnhancedInventory end in RefreshInventory, which matches slots to the filtered
 * stacks. Slot clicks open the item card and hide the character preview until the card closes.
 * Prefs holds the "new" marks and the number of expansions bought, so the tag and the price depend
 * on stored values.
 */
#include "items/inventory_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "items/enhanced_inventory.h"
#include "items/item_detail_panel.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_particle.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::Debug;
using item_screens::ItemPtr;
using item_screens::PlayButton;
using item_screens::PlayClipOrButton;
using item_screens::SetText;
using item_screens::SetVisible;
using item_screens::Tint;

namespace {

// Builds the Prefs key of an item's "new" mark, such as Item_New_1001 for id 1001. The value 1
// shows the tag; 0 or a missing key hides it. The mark belongs to the id, so stacks of the same
// item share it.
std::string NewItemKey(int itemId) {
    return fmt::format("Item_New_{0}", itemId);
}

}  // namespace

// ---------------------------------------------------------------- CategoryButtonUI

void CategoryButtonUI::Awake() {
    SetSelected(false);
}

// Changes only the look and the flag and raises no event, so InventoryUI can call it on its tabs
// from within a click without starting another filter change.
void CategoryButtonUI::SetSelected(bool selected) {
    isSelected = selected;
    SetVisible(selectedIndicator, selected);
    const engine::Color& c = selected ? selectedColor : normalColor;
    Tint(backgroundImage, c);
    Tint(categoryText, c);
}

void CategoryButtonUI::Setup(std::string name, ItemType itemType) {
    categoryName = std::move(name);
    categoryType = itemType;
    SetSelected(false);
}

// The tab does not select itself; the highlight follows when a subscriber such as
// InventoryUI::FilterItems updates its tabs.
void CategoryButtonUI::OnPointerClick(engine::PointerEventData& /*data*/) {
    PlayButton();
    OnCategoryClicked.Raise(categoryType);
}

// ---------------------------------------------------------------- ItemSlotUI

void ItemSlotUI::Setup(ItemPtr gameItem) {
    item = std::move(gameItem);
    UpdateDisplay();
}

// Reads the item afresh on each call. Without an item it returns early and leaves the previous
// picture in place, so emptying a slot does not blank it.
void ItemSlotUI::UpdateDisplay() {
    if (!item) return;
    if (engine::Image* icon = itemIcon.get()) {
        icon->sprite = item->icon;
        SetVisible(icon, item->icon != nullptr);
    }
    if (engine::Text* q = quantityText.get()) {
        // At quantity 0 or below the text is left unchanged and only hidden by the next line.
        if (item->quantity > 0) SetText(q, std::to_string(item->quantity));
        SetVisible(q, item->quantity > 0);
    }
    Tint(qualityBorder, item->GetQualityColor());
    SetVisible(newTag, engine::Prefs::GetInt(NewItemKey(item->id), 0) == 1);
    SetVisible(lockIcon, false);
}

void ItemSlotUI::SetSelected(bool selected) {
    isSelected = selected;
    SetVisible(selectedFrame, selected);
    if (engine::Animator* a = slotAnimator.get()) a->SetBool("Selected", selected);
}

// Each click flips the selection: selecting opens the card, deselecting hides it. The item's "new"
// mark is cleared either way, after the click event has been raised.
void ItemSlotUI::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (!item) return;
    const ItemPtr clicked = item;  // handlers below may set the slot up again
    PlayButton();
    if (engine::Animator* a = slotAnimator.get()) a->SetTrigger("Click");
    SetSelected(!isSelected);
    if (ItemDetailPanel* detail = ItemDetailPanel::Instance.get()) {
        if (isSelected) {
            if (StartSceneUI* menu = StartSceneUI::main.get()) {
                if (engine::GameObject* preview = menu->m_characterParent.get()) {
                    // The preview's state has to be read before it is hidden, since
                    // OnDetailPanelClosed brings it back only if it was showing at this point.
                    isCharacterParentActive = preview->activeSelf();
                    preview->SetActive(false);
                }
            }
            detailClosed_ = detail->OnPanelClosed.Subscribe([this] { OnDetailPanelClosed(); });
            detail->Show(clicked, transform()->position(), isShopMode);
        } else {
            detail->Hide();
        }
    }
    OnItemClicked.Raise(clicked);
    engine::Prefs::SetInt(NewItemKey(clicked->id), 0);
    SetVisible(newTag, false);
}

// Undoes what the selecting click did: the preview returns if it was active before, and the frame
// goes off. The subscription serves a single closing; the next selecting click makes a new one.
void ItemSlotUI::OnDetailPanelClosed() {
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        if (engine::GameObject* preview = menu->m_characterParent.get();
            preview && isCharacterParentActive)
            preview->SetActive(true);
    }
    SetSelected(false);
    detailClosed_.Reset();
}

void ItemSlotUI::OnPointerEnter(engine::PointerEventData& /*data*/) {
    if (engine::UIParticle* fx = hoverEffect.get()) fx->Play();
    if (engine::Animator* a = slotAnimator.get()) a->SetBool("Hover", true);
    if (showTooltipOnHover && item) {
        if (ItemTooltipUI* tip = ItemTooltipUI::Instance.get())
            tip->Show(item, transform()->position());
    }
}

void ItemSlotUI::OnPointerExit(engine::PointerEventData& /*data*/) {
    if (engine::UIParticle* fx = hoverEffect.get()) fx->Stop();
    if (engine::Animator* a = slotAnimator.get()) a->SetBool("Hover", false);
    // The item is not checked here, unlike on entering, so a tooltip opened earlier is hidden even
    // if the slot has lost its item since.
    if (showTooltipOnHover) {
        if (ItemTooltipUI* tip = ItemTooltipUI::Instance.get()) tip->Hide();
    }
}

void ItemSlotUI::OnDestroy() {
    // The callback captures this, so the subscription must not outlive the slot.
    detailClosed_.Reset();
}

// ---------------------------------------------------------------- InventoryUI: lifecycle

void InventoryUI::Awake() {
    // The assignment is unconditional: if several panels wake, the last one is the one Instance
    // names.
    Instance = this;
}

// Tabs are collected before the loop below looks for a starting filter, and expandCount is loaded
// before a price can be shown. The closing refresh draws the list with that filter.
void InventoryUI::Start() {
    InitializeCategoryButtons();
    buttons_.Add(sortButton, [this] { OnSortButtonClicked(); });
    buttons_.Add(expandButton, [this] { OnExpandButtonClicked(); });
    buttons_.Add(closeButton, [this] { OnCloseButtonClicked(); });
    buttons_.Add(confirmExpandButton, [this] { OnConfirmExpand(); });
    buttons_.Add(cancelExpandButton, [this] { OnCancelExpand(); });
    changed_ = EnhancedInventory::OnInventoryChanged.Subscribe([this] { RefreshInventory(); });
    SetVisible(expandPanel, false);
    // A negative count (a damaged store) prices like none bought.
    expandCount = std::max(0, engine::Prefs::GetInt(kExpandCountKey, 0));

    // The first tab with a type other than None sets the opening filter. Setting it directly
    // instead of calling FilterItems avoids a button sound and a second refresh. If there is no
    // such tab, the filter keeps its current value, None by default, which lists the whole bag.
    for (const auto& tab : categoryButtons) {
        const CategoryButtonUI* t = tab.get();
        if (t && t->categoryType != ItemType::None) {
            currentFilter = t->categoryType;
            UpdateCategoryButtonStates(currentFilter);
            break;
        }
    }
    RefreshInventory();
}

// Subscriptions go before the slots, so no inventory change or click can reach this object while
// its slots are being destroyed.
void InventoryUI::OnDestroy() {
    buttons_.Clear();
    changed_.Reset();
    tabSubs_.clear();
    slotSubs_.clear();
    CleanupSlots();
}

// Tabs assigned beforehand are kept; the children are searched only when the list is empty.
// Clearing tabSubs_ first keeps a repeated call from handling one click twice.
void InventoryUI::InitializeCategoryButtons() {
    if (categoryButtons.empty()) {
        for (CategoryButtonUI* tab : gameObject()->GetComponentsInChildren<CategoryButtonUI>(true))
            categoryButtons.emplace_back(tab);
    }
    tabSubs_.clear();
    for (const auto& tab : categoryButtons) {
        if (CategoryButtonUI* t = tab.get())
            tabSubs_.push_back(
                t->OnCategoryClicked.Subscribe([this](ItemType type) { FilterItems(type); }));
    }
    Debug::Log(fmt::format("初始化了 {0} 个分类按钮", categoryButtons.size()));
}

// Matching is by type, so tabs that share a type light up together.
void InventoryUI::UpdateCategoryButtonStates(ItemType selectedType) {
    for (const auto& tab : categoryButtons) {
        if (CategoryButtonUI* t = tab.get()) t->SetSelected(t->categoryType == selectedType);
    }
}

// ---------------------------------------------------------------- showing

void InventoryUI::Show() {
    SetVisible(inventoryPanel, true);
    PlayClipOrButton(openSound);
    RefreshInventory();
}

void InventoryUI::Hide() {
    SetVisible(inventoryPanel, false);
    PlayClipOrButton(closeSound);
    if (ItemDetailPanel* detail = ItemDetailPanel::Instance.get()) detail->Hide();
    SetVisible(expandPanel, false);
}

// currentFilter must be set before the refresh, because GetFilteredItems reads it from there.
void InventoryUI::FilterItems(ItemType filter) {
    Debug::Log(std::string("---FilterItems----") + std::string(ItemTypeName(filter)));
    currentFilter = filter;
    UpdateCategoryButtonStates(filter);
    RefreshInventory();
    PlayButton();
}

void InventoryUI::OnItemSlotClicked(const ItemPtr& item) {
    if (!item) return;
    ItemDetailPanel* detail = ItemDetailPanel::Instance.get();
    if (!detail) {
        Debug::LogWarning(
            "ItemDetailPanel.Instance 为空！请确保场景中存在 ItemDetailPanel 对象且处于激活状态。");
        return;
    }
    detail->SetShopMode(false);
    detail->Show(item, engine::Vector3::zero, false);
}

// ---------------------------------------------------------------- the slot list

bool InventoryUI::IsItemMatchFilter(const GameItem& item, ItemType filter) {
    const int type = static_cast<int>(item.itemType);
    switch (filter) {
        case ItemType::Consumable:
            return type >= 1 && type <= 99;
        case ItemType::Functional:
            return type >= 100 && type <= 199;
        default:
            // None and every other tab list the whole bag.
            return true;
    }
}

// Keeps inventory order and passes over null stacks. The result shares the stacks rather than
// copying them, so slots see later changes to a quantity once they redraw.
std::vector<std::shared_ptr<GameItem>> InventoryUI::GetFilteredItems() const {
    std::vector<std::shared_ptr<GameItem>> out;
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!inv) return out;
    for (const auto& stack : inv->items) {
        if (stack && IsItemMatchFilter(*stack, currentFilter)) out.push_back(stack);
    }
    return out;
}

// Slot i ends up showing stack i. Slots already listed are set up again in place, and spare or new
// ones are fetched only for the rest. With no inventory or container it does nothing and the
// refresh is not counted.
void InventoryUI::RefreshInventory() {
    if (!EnhancedInventory::Instance || !itemsContainer) return;
    ++refreshes_;
    UpdateCapacityText();
    const auto stacks = GetFilteredItems();
    RecycleExcessSlots(static_cast<int>(stacks.size()));
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        const bool listed = i < itemSlots.size();
        ItemSlotUI* slot = listed ? itemSlots[i].get() : nullptr;
        // Null covers two cases: an index past the end of the list, and a listed reference that no
        // longer leads to a slot.
        if (!slot) slot = GetOrCreateSlot();
        if (!slot) continue;
        SetVisible(slot, true);
        slot->Setup(stacks[i]);
        // The position under the container follows the stack index, since a reused slot may still
        // sit elsewhere among its siblings.
        slot->transform()->SetSiblingIndex(static_cast<int>(i));
        item_screens::PlaceEntry(itemSlots, i, slot);
    }
}

void InventoryUI::RecycleExcessSlots(int requiredCount) {
    item_screens::RecycleExcess(itemSlots, pooledSlots, requiredCount);
}

// A spare slot still has the click subscription made when it was created, so only CreateNewSlot
// subscribes; doing it here too would handle each click twice.
ItemSlotUI* InventoryUI::GetOrCreateSlot() {
    if (ItemSlotUI* slot = item_screens::TakeSpare(pooledSlots)) return slot;
    return CreateNewSlot();
}

ItemSlotUI* InventoryUI::CreateNewSlot() {
    auto* slot = item_screens::NewEntry<ItemSlotUI>(itemSlotPrefab, itemsContainer);
    if (!slot) return nullptr;
    slotSubs_.push_back(
        slot->OnItemClicked.Subscribe([this](const ItemPtr& item) { OnItemSlotClicked(item); }));
    return slot;
}

void InventoryUI::CleanupSlots() {
    ClearAllSlots();
}

void InventoryUI::ClearAllSlots() {
    item_screens::DestroyEntries(itemSlots, pooledSlots);
}

// Counts the stacks of the whole bag, whatever the filter. The higher limit is tested first
// because a usage of 0.95 also passes 0.7: it gives red, 0.75 yellow and 0.5 white.
void InventoryUI::UpdateCapacityText() {
    engine::Text* text = capacityText.get();
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!text || !inv) return;
    SetText(text, fmt::format("{0}/{1}", inv->items.size(), inv->CurrentSlots()));
    const float usage = inv->GetInventoryUsage();
    if (usage >= 0.9f) {
        text->color = item_screens::kRed;
    } else if (usage >= 0.7f) {
        text->color = item_screens::kYellow;
    } else {
        text->color = item_screens::kWhite;
    }
}

// ---------------------------------------------------------------- sorting and expansion

void InventoryUI::OnSortButtonClicked() {
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!inv) return;
    inv->SortInventory();
    PlayClipOrButton(sortSound);
}

int InventoryUI::CalculateExpandCost() const {
    const float factor = static_cast<float>(
        std::pow(static_cast<double>(expandCostMultiplier), static_cast<double>(expandCount)));
    return engine::Mathf::RoundToInt(static_cast<float>(baseExpandCost) * factor);
}

// Only opens the panel with the price and slot gain; nothing is bought until OnConfirmExpand. At
// the maximum slot count the panel stays closed.
void InventoryUI::OnExpandButtonClicked() {
    if (!expandPanel) return;
    if (const EnhancedInventory* inv = EnhancedInventory::Instance.get();
        inv && inv->CurrentSlots() >= inv->maxSlots) {
        Debug::Log("背包已达到最大容量");
        return;
    }
    const int price = CalculateExpandCost();
    SetVisible(expandPanel, true);
    SetText(expandCostText, std::to_string(price));
    SetText(expandSlotsText, fmt::format("+{0}", expandSlotIncrement));
    PlayButton();
}

// The price is worked out again from expandCount, which has not moved since the panel opened
// unless an expansion succeeded. The count is raised and stored only after ExpandInventory returns
// true, so a refusal leaves the price as it was and the panel open.
void InventoryUI::OnConfirmExpand() {
    const int price = CalculateExpandCost();
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (inv && inv->ExpandInventory(expandSlotIncrement, price)) {
        ++expandCount;
        engine::Prefs::SetInt(kExpandCountKey, expandCount);
        SetVisible(expandPanel, false);
        RefreshInventory();
        Debug::Log("背包扩展成功");
    } else {
        Debug::Log("背包扩展失败");
    }
    PlayButton();
}

void InventoryUI::OnCancelExpand() {
    SetVisible(expandPanel, false);
    PlayButton();
}

}  // namespace game
