// The inventory panel: capacity line, tabs, the slot pool, slot clicks and the paid expansion.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "item_screens_fixture.h"
#include "platform/prefs.h"

namespace game {
namespace {

using engine::LogLevel;

class InventoryUITest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        detail_ = MakeDetailPanel();
        ui_ = MakeInventory();
        Frames(1);
    }
    // n different stacks (each a new slot).
    void FillStacks(int n) {
        inv_->ClearInventory();
        for (int i = 0; i < n; ++i)
            inv_->AddItem(3001, 1);  // gems do not stack
    }
    std::vector<int> Shown() const { return ShownIds(ui_->itemSlots); }

    EnhancedInventory* inv_ = nullptr;
    ItemDetailPanel* detail_ = nullptr;
    InventoryUI* ui_ = nullptr;
};

TEST_F(InventoryUITest, CapacityLineColoursByUsage) {
    struct Case {
        int stacks;
        const char* text;
        engine::Color colour;
    };
    for (const Case& c :
         {Case{13, "13/20", item_screens::kWhite}, Case{14, "14/20", item_screens::kYellow},
          Case{18, "18/20", item_screens::kRed}, Case{20, "20/20", item_screens::kRed}}) {
        FillStacks(c.stacks);
        EXPECT_EQ(ui_->capacityText->text, c.text);
        EXPECT_EQ(ui_->capacityText->color, c.colour) << c.stacks;
    }
}

TEST_F(InventoryUITest, TabsFilterByTypeRange) {
    inv_->AddItem(1001, 2);  // consumable
    inv_->AddItem(2004, 1);  // functional
    inv_->AddItem(4001, 3);  // material
    inv_->AddItem(3001, 1);  // collectible
    // The first tab that is not None is chosen when the panel starts.
    EXPECT_EQ(ui_->currentFilter, ItemType::Consumable);
    EXPECT_TRUE(ui_->categoryButtons[1]->isSelected);
    EXPECT_FALSE(ui_->categoryButtons[0]->isSelected);

    struct Case {
        int tab;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{0, {1001, 2004, 4001, 3001}}, Case{1, {1001}}, Case{2, {2004}},
                          Case{3, {1001, 2004, 4001, 3001}}}) {
        engine::EventSystem::ExecutePointerClick(ui_->categoryButtons[c.tab]->gameObject());
        EXPECT_EQ(Shown(), c.ids) << c.tab;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ui_->categoryButtons[i]->isSelected, i == c.tab);
    }
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "---FilterItems----Material"));
}

TEST_F(InventoryUITest, SurplusSlotsArePooledAndReusedOldestFirst) {
    ui_->FilterItems(ItemType::None);
    FillStacks(5);
    std::vector<ItemSlotUI*> first;
    for (const auto& s : ui_->itemSlots)
        first.push_back(s.get());
    inv_->RemoveItem(3001, 3);  // one refresh from five stacks to two
    ASSERT_EQ(ui_->itemSlots.size(), 2u);
    // The last slots went to the pool, in the order they left the list: 5th, then 4th, 3rd.
    ASSERT_EQ(ui_->pooledSlots.size(), 3u);
    EXPECT_EQ(ui_->pooledSlots[0].get(), first[4]);
    EXPECT_EQ(ui_->pooledSlots[2].get(), first[2]);
    EXPECT_FALSE(first[4]->gameObject()->activeSelf());

    inv_->AddItem(3001, 2);
    ASSERT_EQ(ui_->itemSlots.size(), 4u);
    EXPECT_EQ(ui_->itemSlots[2].get(), first[4]);  // the oldest pooled comes back first
    EXPECT_EQ(ui_->itemSlots[3].get(), first[3]);
    EXPECT_EQ(ui_->pooledSlots.size(), 1u);
    EXPECT_EQ(ui_->itemsContainer->transform()->childCount(), 5);  // none made, none lost
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ui_->itemSlots[i]->transform()->GetSiblingIndex(), i);
}

TEST_F(InventoryUITest, SlotClickTogglesAndTheCardFollows) {
    ui_->FilterItems(ItemType::None);
    inv_->AddItem(1011, 1);
    ItemSlotUI* slot = ui_->itemSlots[0].get();
    // A first-time item carries the new tag until its slot is clicked once.
    EXPECT_TRUE(slot->newTag->activeSelf());

    engine::EventSystem::ExecutePointerClick(slot->gameObject());
    EXPECT_TRUE(slot->isSelected);
    EXPECT_TRUE(detail_->gameObject()->activeSelf());
    EXPECT_EQ(detail_->currentItem->id, 1011);
    EXPECT_FALSE(detail_->isShopMode);
    EXPECT_FALSE(slot->newTag->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("Item_New_1011", -1), 0);

    // A second click unselects and hides the card; the panel's handler then shows it again.
    int closed = 0;
    auto sub = detail_->OnPanelClosed.Subscribe([&] { ++closed; });
    engine::EventSystem::ExecutePointerClick(slot->gameObject());
    EXPECT_FALSE(slot->isSelected);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(detail_->gameObject()->activeSelf());
    EXPECT_EQ(detail_->currentItem->id, 1011);
    // Closing the card unselects a selected slot.
    engine::EventSystem::ExecutePointerClick(slot->gameObject());
    detail_->Hide();
    EXPECT_FALSE(slot->isSelected);
}

TEST_F(InventoryUITest, ExpansionPricesAndPurchase) {
    // Each price, as the stored count of expansions already bought.
    const int prices[] = {500, 750, 1125, 1688, 2531, 3797};
    for (int n = 0; n < 6; ++n) {
        ui_->expandCount = n;
        EXPECT_EQ(ui_->CalculateExpandCost(), prices[n]) << n;
    }
    ui_->expandCount = 0;

    SetCoins(499);
    ui_->expandButton->Click();
    EXPECT_TRUE(ui_->expandPanel->activeSelf());
    EXPECT_EQ(ui_->expandCostText->text, "500");
    EXPECT_EQ(ui_->expandSlotsText->text, "+5");
    ui_->confirmExpandButton->Click();
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包扩展失败"));
    EXPECT_TRUE(ui_->expandPanel->activeSelf());  // the offer stays
    EXPECT_EQ(inv_->CurrentSlots(), 20);
    EXPECT_EQ(engine::Prefs::GetInt(InventoryUI::kExpandCountKey, -1), -1);

    SetCoins(500);
    ui_->confirmExpandButton->Click();
    EXPECT_EQ(inv_->CurrentSlots(), 25);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(engine::Prefs::GetInt(InventoryUI::kExpandCountKey, -1), 1);
    EXPECT_FALSE(ui_->expandPanel->activeSelf());
    EXPECT_EQ(ui_->capacityText->text, "0/25");
}

TEST_F(InventoryUITest, StoredExpansionCountIsCheckedOnRead) {
    struct Case {
        int stored;
        int price;
    };
    // Below 0 reads as none bought; a count far beyond the slot limit saturates the price.
    for (const Case& c : {Case{-3, 500}, Case{200, INT_MAX}}) {
        engine::Prefs::SetInt(InventoryUI::kExpandCountKey, c.stored);
        InventoryUI* fresh = MakeInventory();
        Frames(1);
        EXPECT_EQ(fresh->CalculateExpandCost(), c.price) << c.stored;
    }
}

TEST_F(InventoryUITest, HidingClosesTheCardAndTheOffer) {
    ui_->Show();
    inv_->AddItem(1011, 1);
    ui_->OnItemSlotClicked(ui_->itemSlots[0]->item);
    ui_->OnExpandButtonClicked();
    ui_->closeButton->Click();
    EXPECT_FALSE(ui_->inventoryPanel->activeSelf());
    EXPECT_FALSE(ui_->expandPanel->activeSelf());
    EXPECT_FALSE(detail_->gameObject()->activeSelf());
    EXPECT_EQ(detail_->currentItem, nullptr);
}

TEST_F(InventoryUITest, ABarePanelSkipsEveryStep) {
    engine::GameObject* go = engine::CreateUIObject("Bare", Canvas()->transform());
    auto* bare = go->AddComponent<InventoryUI>();
    Frames(1);
    inv_->AddItem(1001, 1);
    bare->Show();
    bare->OnSortButtonClicked();
    bare->OnExpandButtonClicked();
    bare->OnConfirmExpand();
    bare->Hide();
    EXPECT_TRUE(bare->itemSlots.empty());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "初始化了 0 个分类按钮"));
}

}  // namespace
}  // namespace game
