// The item card (price lines, texts, use, sell, buy with its mends) and the tooltip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "item_screens_fixture.h"
#include "platform/input.h"
#include "platform/localization.h"

namespace game {
namespace {

using engine::LogLevel;

// Drives the item card through its buttons and checks what the player sees against what happens to
// the balance and the bag. The fixture enters a game scene, which supplies the inventory, then
// builds one card and runs a frame. A test opens the card with Show, in shop mode or bag mode,
// clicks a button, and reads the card's texts, the counts in the inventory, the coins or gems in
// SaveStore and the sold or bought events. The last test does the same for the tooltip, which is
// built separately and follows the pointer.
class ItemDetailPanelTest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        d_ = MakeDetailPanel();
        Frames(1);
    }
    // Works on a clone, so the shared template keeps its own prices. The id stays 1011, which is
    // why purchases made with these items are counted under 1011.
    static std::shared_ptr<GameItem> Priced(int buy, int gems, int sell = 0) {
        auto item = Template(1011)->Clone();
        item->buyPrice = buy;
        item->gemPrice = gems;
        item->sellPrice = sell;
        return item;
    }
    bool Shown(const engine::Component* c) const { return c->gameObject()->activeSelf(); }
    bool Shown(const engine::GameObject* g) const { return g->activeSelf(); }

    EnhancedInventory* inv_ = nullptr;
    ItemDetailPanel* d_ = nullptr;
};

TEST_F(ItemDetailPanelTest, PriceLinesFollowModeAndBalance) {
    struct Case {
        const char* name;
        bool shop;
        int buy, gems, sell;
        int coins, gemBalance;
        const char* price;  // "" when the coin line is hidden
        engine::Color priceColour;
        bool divider;
        const char* gemPrice;  // "" when hidden
        engine::Color gemColour;
        bool buyButton, sellButton;
    };
    const engine::Color w = item_screens::kWhite, r = item_screens::kRed;
    // A balance equal to the price stays white; 99 against 100 turns red. Being short only changes
    // the colour: the buy button stays, and the refusal comes on the click. In bag mode the coin
    // and gem prices are ignored and the sell price takes the coin line, so the row with 100, 20
    // and 30 shows just 30.
    const Case cases[] = {
        {"coin affordable", true, 100, 0, 0, 100, 0, "100", w, false, "", w, true, false},
        {"coin short", true, 100, 0, 0, 99, 0, "100", r, false, "", w, true, false},
        {"gem only", true, 0, 20, 0, 0, 20, "", w, false, "20", w, true, false},
        {"both, gems short", true, 150, 20, 0, 500, 5, "150", w, true, "20", r, true, false},
        {"no price", true, 0, 0, 0, 999, 999, "Cannot Buy", r, false, "", w, false, false},
        {"sell", false, 100, 20, 30, 0, 0, "30", w, false, "", w, false, true},
        {"cannot sell", false, 100, 20, 0, 0, 0, "Cannot Sell", w, false, "", w, false, false},
    };
    for (const Case& c : cases) {
        SetCoins(c.coins);
        SetGems(c.gemBalance);
        // The card is not hidden between rows, so each Show has to undo what the previous row
        // left: the gem-only row must hide the coin line that the row before it had shown in red.
        d_->Show(Priced(c.buy, c.gems, c.sell), {}, c.shop);
        const std::string price = c.price;
        EXPECT_EQ(Shown(d_->detailPriceText.get()), !price.empty()) << c.name;
        if (!price.empty()) {
            EXPECT_EQ(d_->detailPriceText->text, price) << c.name;
            EXPECT_EQ(d_->detailPriceText->color, c.priceColour) << c.name;
        }
        // The coin icon belongs to a number; the two refusal texts stand without it.
        const bool coinIcon = !price.empty() && price != "Cannot Buy" && price != "Cannot Sell";
        EXPECT_EQ(Shown(d_->detailPriceIcon.get()), coinIcon) << c.name;
        EXPECT_EQ(Shown(d_->priceDivider.get()), c.divider) << c.name;
        const std::string gem = c.gemPrice;
        EXPECT_EQ(Shown(d_->detailGemPriceText.get()), !gem.empty()) << c.name;
        if (!gem.empty()) {
            EXPECT_EQ(d_->detailGemPriceText->text, gem) << c.name;
            EXPECT_EQ(d_->detailGemPriceText->color, c.gemColour) << c.name;
        }
        EXPECT_EQ(Shown(d_->buyButton.get()), c.buyButton) << c.name;
        EXPECT_EQ(Shown(d_->sellButton.get()), c.sellButton) << c.name;
        // The use button depends on the mode alone, so it is there even for an item that cannot be
        // sold.
        EXPECT_EQ(Shown(d_->useButton.get()), !c.shop) << c.name;
    }
}

TEST_F(ItemDetailPanelTest, TypeNamesAndEffectLines) {
    struct TypeCase {
        ItemType type;
        const char* card;
        const char* tooltip;
    };
    // The card and the tooltip keep separate name tables, and a type missing from a table falls
    // back to its enum name. AttackBoostCard is in neither, while SpeedBoostCard has a spaced name
    // on the card only.
    for (const TypeCase& c :
         {TypeCase{ItemType::ExpPotion, "Exp Potion", "经验药水"},
          TypeCase{ItemType::SpeedBoostCard, "Speed Boost Card", "SpeedBoostCard"},
          TypeCase{ItemType::Trophy, "Trophy", "Trophy"},
          TypeCase{ItemType::Crystal, "Crystal", "水晶"},
          TypeCase{ItemType::AttackBoostCard, "AttackBoostCard", "AttackBoostCard"}}) {
        EXPECT_EQ(ItemDetailPanel::GetItemTypeName(c.type), c.card);
        EXPECT_EQ(ItemTooltipUI::GetItemTypeName(c.type), c.tooltip);
    }

    struct EffectCase {
        ItemEffectType effect;
        float value, duration;
        const char* card;
        const char* tooltip;
    };
    // The speed value is a multiplier shown as a gain: 1.5 becomes +50% on the card, while the
    // tooltip gives only the duration. The experience multiplier is printed as it is, x2.
    // AddHunger has no text of its own, so both methods return their unknown-effect line.
    for (const EffectCase& c :
         {EffectCase{ItemEffectType::AddCoins, 100, 0, "Effect: Gain 100 Coins", "获得 100 金币"},
          EffectCase{ItemEffectType::BoostSpeed, 1.5f, 300, "Effect: Speed +50% for 300s",
                     "300秒内速度提升"},
          EffectCase{ItemEffectType::BoostExpMultiplier, 2, 1800, "Effect: Exp x2 for 1800s",
                     "1800秒内经验 x2"},
          EffectCase{ItemEffectType::AddHunger, 30, 0, "Effect: Unknown", "未知效果"}}) {
        GameItem item;
        item.effectType = c.effect;
        item.effectValue = c.value;
        item.duration = c.duration;
        EXPECT_EQ(ItemDetailPanel::GetEffectDescription(item), c.card);
        EXPECT_EQ(ItemTooltipUI::GetEffectDescription(item), c.tooltip);
    }
    GameItem trophy;
    // An item that cannot be used gets its own text, distinct from the unknown-effect one above.
    trophy.isUsable = false;
    EXPECT_EQ(ItemDetailPanel::GetEffectDescription(trophy), "Effect: None (Collectible)");
    EXPECT_EQ(ItemTooltipUI::GetEffectDescription(trophy), "无效果");
}

TEST_F(ItemDetailPanelTest, LocalizedTextsAndTheUntranslatedTypeFallback) {
    // The shipped terms: every built-in item's name and description, the card's type names and
    // the use button, in both languages; no type term beyond the card's table.
    for (const auto& item : ItemManager::Instance->GetBuyableItems()) {
        for (const char* language : {"English", "Chinese"}) {
            std::string text;
            EXPECT_TRUE(engine::LocalizationManager::TryGetTranslation("Prop_" + item->itemName,
                                                                       text, language));
            EXPECT_TRUE(engine::LocalizationManager::TryGetTranslation(
                "Prop_" + item->itemName + "_Tips", text, language));
            // The term is built from the card's English type name, spaces included, so changing a
            // name in that table without changing the term breaks the translation.
            EXPECT_TRUE(engine::LocalizationManager::TryGetTranslation(
                "Prop_" + ItemDetailPanel::GetItemTypeName(item->itemType), text, language))
                << item->itemName;
        }
    }
    // Guards the loop above, which would pass without checking anything if the list were empty.
    EXPECT_EQ(ItemManager::Instance->GetBuyableItems().size(), 28u);
    // The fallback at the end of this test relies on this term being absent.
    EXPECT_FALSE(engine::LocalizationManager::HasTranslation("Prop_AttackBoostCard"));

    engine::LocalizationManager::SetCurrentLanguage("Chinese");
    // The bindings are added before Show, so the card finds them and goes through the terms
    // instead of writing plain text.
    for (const auto& t : {d_->detailNameText, d_->detailTypeText, d_->detailDescriptionText})
        t->gameObject()->AddComponent<engine::Localize>();
    // The argument makes the search include inactive children, as the button may be hidden at this
    // point.
    d_->useButton->GetComponentInChildren<engine::Text>(true)
        ->gameObject()
        ->AddComponent<engine::Localize>();

    inv_->AddItem(2004, 2);
    d_->Show(inv_->GetItem(2004), {}, false);
    EXPECT_EQ(d_->detailNameText->text, "速度加成卡");
    EXPECT_EQ(d_->detailTypeText->text, "速度卡");
    EXPECT_EQ(d_->detailDescriptionText->text, "3分钟内移动速度提升50%");
    EXPECT_EQ(d_->detailQuantityText->text, "2");
    EXPECT_EQ(d_->useButton->GetComponentInChildren<engine::Text>(true)->text, "使用");
    engine::LocalizationManager::SetCurrentLanguage("English");
    // The shown text follows the language switch without another call to Show.
    EXPECT_EQ(d_->detailNameText->text, "Speed Boost Card");

    // A type without a term: the binding is switched off and the English name is written.
    auto attack = Template(2004)->Clone();
    // Changed on a clone, since the template is shared with the rest of the item database.
    attack->itemType = ItemType::AttackBoostCard;
    d_->Show(attack, {}, true);
    EXPECT_EQ(d_->detailTypeText->text, "AttackBoostCard");
    // A binding left on could write over the plain name, for instance at the next language switch.
    EXPECT_FALSE(d_->detailTypeText->GetComponent<engine::Localize>()->enabled());
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "缺少本地化词条 Prop_AttackBoostCard"));
}

TEST_F(ItemDetailPanelTest, BuyingPicksTheCurrencyOrOpensTheChoice) {
    std::vector<int> bought;
    auto sub = d_->OnItemBought.Subscribe(
        [&](const item_screens::ItemPtr& i) { bought.push_back(i->id); });
    SetCoins(1000);
    SetGems(100);
    // Coin price only.
    d_->Show(Priced(350, 0), {}, true);
    // With a single price there is nothing to choose: the click buys at once, 1000 less 350 leaves
    // 650, and the card closes.
    d_->buyButton->Click();
    EXPECT_EQ(SaveStore::GetGameCoins(), 650);
    EXPECT_EQ(inv_->GetItemCount(1011), 1);
    EXPECT_FALSE(Shown(d_));

    // Both prices: the choice opens, coins short in red there.
    SetCoins(100);
    d_->Show(Priced(150, 20), {}, true);
    // The item costs 150 coins or 20 gems and the player has 100 of each, so only the coin price
    // is red. Being short of one currency does not keep the choice from opening.
    d_->buyButton->Click();
    ASSERT_TRUE(Shown(d_->currencySelectPanel.get()));
    EXPECT_EQ(d_->selectCoinPriceText->text, "150");
    EXPECT_EQ(d_->selectCoinPriceText->color, item_screens::kRed);
    EXPECT_EQ(d_->selectGemPriceText->color, item_screens::kWhite);
    // Only the chosen currency is charged: gems fall from 100 to 80 and the coins stay at 100.
    d_->selectGemBuyButton->Click();
    EXPECT_EQ(SaveStore::GetGameGems(), 80);
    EXPECT_EQ(SaveStore::GetGameCoins(), 100);
    EXPECT_EQ(inv_->GetItemCount(1011), 2);
    // One event for each completed purchase, whichever currency paid.
    EXPECT_EQ(bought, (std::vector<int>{1011, 1011}));

    // Short of coins: a warning, the card stays, nothing changes.
    d_->Show(Priced(150, 0), {}, true);
    d_->buyButton->Click();
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "金币不足！需要 150，当前只有 100"));
    EXPECT_TRUE(Shown(d_));
    EXPECT_EQ(SaveStore::GetGameCoins(), 100);
    EXPECT_EQ(bought.size(), 2u);
}

TEST_F(ItemDetailPanelTest, ABuyThatTheBagCannotTakeChargesNothing) {
    int bought = 0;
    auto sub = d_->OnItemBought.Subscribe([&](const item_screens::ItemPtr&) { ++bought; });
    // Every slot holds a full stack of another id, so neither a free slot nor a stack with room
    // can take 1011.
    FillInventory(inv_, 4001);
    SetCoins(1000);
    d_->Show(Priced(350, 0), {}, true);
    d_->buyButton->Click();
    EXPECT_EQ(SaveStore::GetGameCoins(), 1000);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "背包已满，无法购买道具"));
    EXPECT_TRUE(Shown(d_));
    EXPECT_EQ(bought, 0);

    // A stack of the same id with room takes it even in a full bag.
    inv_->items.back() = Template(1011)->Clone();
    inv_->items.back()->quantity = 1;
    // The refused purchase left the card open on the same item, so a second click is enough to try
    // again.
    d_->buyButton->Click();
    EXPECT_EQ(inv_->GetItemCount(1011), 2);
    EXPECT_EQ(bought, 1);

    // An id the database lost adds nothing: the price comes back.
    auto ghost = Priced(50, 0);
    ghost->id = 9999;
    // With an empty bag the purchase gets past the check for room, and the failure comes from
    // adding the item, after the 50 coins were taken.
    inv_->ClearInventory();
    SetCoins(1000);
    d_->Show(ghost, {}, true);
    d_->buyButton->Click();
    EXPECT_EQ(SaveStore::GetGameCoins(), 1000);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "购买失败，已退还货币"));
    // The refunded purchase is not announced; the count still stands at the one that succeeded.
    EXPECT_EQ(bought, 1);
}

TEST_F(ItemDetailPanelTest, SellingPaysOnlyForAUnitThatLeftTheBag) {
    std::vector<int> sold;
    auto sub =
        d_->OnItemSold.Subscribe([&](const item_screens::ItemPtr& i) { sold.push_back(i->id); });
    inv_->AddItem(4001, 2);
    SetCoins(0);
    auto stack = inv_->GetItem(4001);
    // The price is set on the stack that lies in the bag, and the card is opened with that same
    // object.
    stack->sellPrice = 30;
    d_->Show(stack, {}, false);
    // One click sells one unit, not the stack: the count goes from 2 to 1 and 30 coins are paid.
    d_->sellButton->Click();
    EXPECT_EQ(SaveStore::GetGameCoins(), 30);
    EXPECT_EQ(inv_->GetItemCount(4001), 1);
    EXPECT_EQ(CountSound("ItemSell"), 1);
    EXPECT_FALSE(Shown(d_));

    // A card left open on a stack that is gone sells nothing.
    inv_->ClearInventory();
    d_->Show(stack, {}, false);
    d_->sellButton->Click();
    EXPECT_EQ(SaveStore::GetGameCoins(), 30);
    EXPECT_EQ(sold, (std::vector<int>{4001}));
    EXPECT_EQ(CountSound("ItemSell"), 1);
    // The card closes here too, so it does not stay open on an item the player no longer has.
    EXPECT_FALSE(Shown(d_));
}

TEST_F(ItemDetailPanelTest, UseClosesTheInventoryOnlyInAGameScene) {
    for (const char* scene : {"Test/GameScene", "Menu"}) {
        // Each pass enters a scene with its own inventory, so the inventory pointer and the card
        // are both renewed before anything is added.
        inv_ = Enter(scene);
        d_ = MakeDetailPanel();
        InventoryUI* ui = MakeInventory();
        Frames(1);
        inv_->AddItem(1011, 2);
        ui->Show();
        d_->Show(inv_->GetItem(1011), {}, false);
        d_->useButton->Click();
        EXPECT_EQ(inv_->GetItemCount(1011), 1) << scene;
        EXPECT_FALSE(Shown(d_)) << scene;
        // Using the item takes one unit and closes the card in both scenes; the inventory panel
        // behind it stays open only in Menu.
        EXPECT_EQ(ui->inventoryPanel->activeSelf(), std::string(scene) == "Menu") << scene;
    }
}

TEST_F(ItemDetailPanelTest, TheFirstCardWins) {
    MakeDetailPanel();  // it wakes as its build ends and removes itself at once
    Frames(1);
    EXPECT_EQ(ItemDetailPanel::Instance.get(), d_);
    // The search includes inactive objects, so a second card that was merely hidden would still be
    // counted.
    EXPECT_EQ(engine::FindObjectsOfType<ItemDetailPanel>(true).size(), 1u);
}

TEST_F(ItemDetailPanelTest, TooltipFillsPlacesAndFollowsThePointer) {
    engine::GameObject* go = engine::CreateUIObject("Tooltip", Canvas()->transform());
    auto* tip = go->AddComponent<ItemTooltipUI>();
    tip->AutoCreateUI();
    ASSERT_TRUE(tip->tooltipPanel);
    EXPECT_FALSE(tip->tooltipPanel->activeSelf());
    // The icon is drawn over the border.
    EXPECT_LT(tip->qualityBorder->transform()->GetSiblingIndex(),
              tip->itemIcon->transform()->GetSiblingIndex());

    // The tooltip stands 10 to the right of the given point and 10 below it: (100, 200) becomes
    // (110, 190), which keeps it clear of the pointer.
    tip->Show(Template(2004), engine::Vector3(100, 200, 0));
    EXPECT_TRUE(tip->tooltipPanel->activeSelf());
    EXPECT_EQ(tip->itemNameText->text, "速度加成卡");
    EXPECT_EQ(tip->itemTypeText->text, "SpeedBoostCard");
    EXPECT_EQ(tip->priceText->text, "购买: 350金币");
    EXPECT_EQ(go->transform()->position(), engine::Vector3(110, 190, 0));

    engine::Input::State().SetMousePosition(engine::Vector2(300, 300));
    // Moving the pointer alone does nothing; the position is taken up during the next frame, with
    // the same offset of 10 each way.
    Frames(1);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(310, 290, 0));
    tip->Hide();
    EXPECT_FALSE(tip->tooltipPanel->activeSelf());
}

}  // namespace
}  // namespace game
