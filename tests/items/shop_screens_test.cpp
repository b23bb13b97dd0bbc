// The item shop panel and the store screen with its gem-to-coin exchange and item-shop list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "item_screens_fixture.h"
#include "items/item_notification_ui.h"
#include "items/shop_ui.h"
#include "platform/time.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_particle.h"
#include "progression/achievement_config.h"
#include "progression/creature_codex.h"

namespace game {
namespace {

using engine::LogLevel;

// Clicks through the item shop and the store and reads back balances, bag contents, label colours
// and log lines. In the item shop a tab click relists the entries, an entry click opens the detail
// card, and the purchase is made on that card. The store pays directly: it trades gems for coins,
// buys an item by id in a chosen currency and scrolls its row of tiles. Balances, the bag and the
// item templates are shared with the screens, so a test sets them just before the step that
// depends on them.
class ItemShopUITest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        detail_ = MakeDetailPanel();
        shop_ = MakeShop();
        // The first frame starts the shop, which selects its first tab. The tests rely on that
        // selection being made.
        Frames(1);
    }
    // Ids in display order, so comparisons with it check the sorting as well as the content.
    std::vector<int> Listed() const { return ShownIds(shop_->activeShopItems); }

    EnhancedInventory* inv_ = nullptr;
    ItemDetailPanel* detail_ = nullptr;
    ItemShopUI* shop_ = nullptr;
};

TEST_F(ItemShopUITest, TabsListBuyableItemsOfTheirRange) {
    EXPECT_EQ(shop_->currentCategory, ItemType::None);  // the first tab
    EXPECT_TRUE(shop_->categoryButtons[0]->isSelected);
    std::vector<int> all;
    // The expected list comes from the database and the same diet test, so it follows changes to
    // the item table. Its order is the database's own.
    for (const auto& item : ItemManager::Instance->GetBuyableItems())
        if (item->CanPlayerUseDiet()) all.push_back(item->id);
    shop_->Show();
    EXPECT_EQ(Listed(), all);

    struct Case {
        int tab;
        std::vector<int> ids;
    };
    // Tabs 3 and 4 come straight after a tab with four entries, so an empty result also shows that
    // the old entries were cleared.
    for (const Case& c : {Case{2, {2001, 2002, 2003, 2004}}, Case{3, {}}, Case{4, {}}}) {
        engine::EventSystem::ExecutePointerClick(shop_->categoryButtons[c.tab]->gameObject());
        EXPECT_EQ(Listed(), c.ids) << c.tab;
    }
    // The second tab covers item types below 100. The check goes by type and not by fixed ids.
    engine::EventSystem::ExecutePointerClick(shop_->categoryButtons[1]->gameObject());
    for (int id : Listed())
        EXPECT_LT(static_cast<int>(Template(id)->itemType), 100) << id;
    // Entries beyond the list went back to the pool, hidden.
    for (const auto& e : shop_->pooledShopItems)
        EXPECT_FALSE(e->gameObject()->activeSelf());
}

// 2004 costs 350 coins. With 100 coins and no gems neither price is covered, so both labels are
// red.
TEST_F(ItemShopUITest, EntryPricesColourByBalanceAtTheNextRefresh) {
    SetCoins(100);
    SetGems(0);
    engine::EventSystem::ExecutePointerClick(shop_->categoryButtons[2]->gameObject());
    // The third tab lists 2001 to 2004, so index 3 is 2004. The assert guards this, since the
    // price below belongs to that item.
    ShopItemUI* speed = shop_->activeShopItems[3].get();
    ASSERT_EQ(speed->item->id, 2004);
    EXPECT_EQ(speed->priceText->text, "350");
    EXPECT_EQ(speed->priceText->color, item_screens::kRed);
    EXPECT_EQ(speed->gemPriceText->color, item_screens::kRed);
    SetCoins(1000);
    // A changed balance does not repaint the entry by itself, so the label is still red although
    // 1000 covers 350.
    EXPECT_EQ(speed->priceText->color, item_screens::kRed);
    shop_->OnRefreshButtonClicked();
    // Read through the pointer taken before the refresh. This relies on the refresh reusing the
    // pooled entry and not destroying it.
    EXPECT_EQ(speed->priceText->color, item_screens::kWhite);

    // A gem-only item shows only its gem price.
    auto gemOnly = Template(1011);
    ASSERT_EQ(gemOnly->buyPrice, 0);
    // Setup rebinds the existing entry to another item. A coin price of 0 means that the item is
    // not sold for coins, so that label is hidden and not shown as 0.
    speed->Setup(gemOnly);
    EXPECT_FALSE(speed->priceText->gameObject()->activeSelf());
    EXPECT_TRUE(speed->gemPriceText->gameObject()->activeSelf());
}

TEST_F(ItemShopUITest, AnEntryClickOpensTheCardAndAPurchaseRefreshes) {
    SetCoins(1000);
    engine::EventSystem::ExecutePointerClick(shop_->categoryButtons[2]->gameObject());
    ShopItemUI* speed = shop_->activeShopItems[3].get();
    engine::EventSystem::ExecutePointerClick(speed->gameObject());
    ASSERT_TRUE(detail_->gameObject()->activeSelf());
    EXPECT_TRUE(detail_->isShopMode);
    detail_->buyButton->Click();  // both prices: the choice
    detail_->selectCoinBuyButton->Click();
    EXPECT_EQ(inv_->GetItemCount(2004), 1);
    // 1000 - 350 = 650: the coin price was taken once, and the first click on the buy button
    // charged nothing.
    EXPECT_EQ(SaveStore::GetGameCoins(), 650);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "商店：成功购买 速度加成卡"));
}

TEST_F(ItemShopUITest, NoTabsListsEverythingAndABarePanelBuildsItsLayoutOnce) {
    ItemShopUI* bare = MakeShop(false);
    Frames(1);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "ItemShopUI: 没有配置分类按钮"));
    // None is also the category of the first tab, the one that does not narrow the list by type.
    EXPECT_EQ(bare->currentCategory, ItemType::None);

    engine::GameObject* go = engine::CreateUIObject("Built", Canvas()->transform());
    auto* built = go->AddComponent<ItemShopUI>();
    built->AutoCreateUI();  // as the item UI manager does, then once more when it starts
    Frames(1);
    ASSERT_TRUE(built->shopPanel);
    EXPECT_FALSE(built->shopPanel->activeSelf());
    // A second build that did not notice the first would leave two rows of this name.
    int rows = 0;
    for (engine::Transform* c : built->shopPanel->transform()->children())
        rows += c->gameObject()->name() == "CategoryButtons" ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // No template: no entries, one error per item.
    built->RefreshShop();
    EXPECT_TRUE(built->activeShopItems.empty());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ItemShopUI: 无法创建商店道具UI"));
}

TEST_F(ItemShopUITest, TheCodexDietFiltersTheShopAndRefusesUnsuitedFood) {
    // A carnivore by the codex: plants are neither listed nor eaten (with a toast saying why).
    Player* player = PlayerAtLevel(1);
    // The class name is the link to the codex: it has to equal the creatureName of the entry below
    // for the diet to apply.
    player->className = "TestWolf";
    auto config = std::make_shared<AchievementConfig>();
    auto wolf = std::make_shared<CodexAnimalData>();
    wolf->creatureName = "TestWolf";
    wolf->dietType = "Carnivore";
    config->allAnimals.push_back(wolf);
    {
        engine::BuildScope scope;
        engine::GameObject::Create("Codex")->AddComponent<CreatureCodex>()->config = config;
    }
    auto* toast =
        engine::CreateUIObject("Toasts", Canvas()->transform())->AddComponent<ItemNotificationUI>();
    toast->AutoCreateUI();
    Frames(1);
    std::vector<std::string> shown;
    auto sub = item_screens::ItemScreenEvents::OnToastShown.Subscribe(
        [&](const std::string& t) { shown.push_back(t); });

    // Shown after the codex and the player are in place, so the list is made with the diet filter
    // in effect.
    shop_->Show();
    const std::vector<int> listed = Listed();
    EXPECT_NE(std::find(listed.begin(), listed.end(), 1031), listed.end());  // raw meat
    EXPECT_EQ(std::find(listed.begin(), listed.end(), 1034), listed.end());  // fresh grass

    // The diet limits use, not possession: the grass can be added to the bag and is refused when
    // eaten.
    inv_->AddItem(1034, 1);
    Run(3);  // the obtained toast goes first
    // The toast for the add lasts 2.5 seconds, so the 3 seconds above clear it. Otherwise the
    // refusal would wait in the queue and shown.back() would still be the obtained text.
    EXPECT_FALSE(inv_->UseItem(1034, 1));
    // A refused use must not consume the item.
    EXPECT_EQ(inv_->GetItemCount(1034), 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "This food is not suitable for your animal's diet");
}

// ---------------------------------------------------------------- the store

class ShopUITest : public items_testing::ItemScreensTest {
  protected:
    // The effect object is looked up once and later passed to the exchange calls, which show it.
    // Its particle is fetched here so that the tests can watch it play.
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        store_ = MakeStore();
        effect_ = store_->Panel_Store->transform()->Find("Effect")->gameObject();
        particle_ = effect_->GetComponentInChildren<engine::UIParticle>(true);
        Frames(1);
    }
    // 0 is the left end of the tile row and 1 the right end.
    float Position() const { return store_->storeScrollView->horizontalNormalizedPosition(); }

    EnhancedInventory* inv_ = nullptr;
    ShopUI* store_ = nullptr;
    engine::GameObject* effect_ = nullptr;
    engine::UIParticle* particle_ = nullptr;
};

// Both sides of the 60 gem limit are tried: 59 is refused and leaves the balances alone, 60 is
// spent completely for 1600 coins.
TEST_F(ShopUITest, ExchangesAtTheirThresholds) {
    struct Case {
        int gems;
        int tile;  // 60 or 500
        int gemsAfter, coinsAfter;
        engine::Color label60, label500;
    };
    const engine::Color w = item_screens::kWhite, r = item_screens::kRed;
    // In the last case 560 - 500 leaves 60 gems. That still covers the small exchange, so its
    // label stays white, while the large one turns red.
    for (const Case& c : {Case{59, 60, 59, 0, r, r}, Case{60, 60, 0, 1600, r, r},
                          Case{500, 500, 0, 16000, r, r}, Case{560, 500, 60, 16000, w, r}}) {
        SetGems(c.gems);
        SetCoins(0);
        // The balances were set directly, so the labels are repainted by hand before they are
        // read.
        store_->RefreshCoinExchangePriceColors();
        // Both labels are white before a purchase from 500 gems up. The red ones checked
        // afterwards therefore come from the exchange, which repaints them itself.
        if (c.gems >= 500) {
            EXPECT_EQ(store_->gem500PriceText->color, w);
            EXPECT_EQ(store_->gem60PriceText->color, w);
        }
        if (c.tile == 60) {
            store_->BuyCoinWith60Gem(effect_);
        } else {
            store_->BuyCoinWith500Gem(effect_);
        }
        EXPECT_EQ(SaveStore::GetGameGems(), c.gemsAfter) << c.gems;
        EXPECT_EQ(SaveStore::GetGameCoins(), c.coinsAfter) << c.gems;
        EXPECT_EQ(store_->gem60PriceText->text, "60");
        EXPECT_EQ(store_->gem60PriceText->color, c.label60) << c.gems;
        EXPECT_EQ(store_->gem500PriceText->color, c.label500) << c.gems;
    }
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "宝石不足，无法兑换金币"));
}

TEST_F(ShopUITest, TheExchangeEffectPlaysAndHidesAfterThreeSeconds) {
    SetGems(500);
    store_->BuyCoinWith500Gem(effect_);
    EXPECT_TRUE(effect_->activeSelf());
    EXPECT_TRUE(particle_->isPlaying());
    EXPECT_EQ(CountSound("Gold"), 1);
    Run(2.9);
    EXPECT_TRUE(effect_->activeSelf());
    // Brings the total to 3.1 seconds, just past the limit, after 2.9 showed that the effect does
    // not stop early.
    Run(0.2);
    EXPECT_FALSE(effect_->activeSelf());
    EXPECT_FALSE(particle_->isPlaying());
}

// Each row sets prices and balances, buys one item and compares what is left. An explicit currency
// is a preference with limits: coins that fall short do not switch to gems, but an item without a
// coin price is paid in gems even through the coin route.
TEST_F(ShopUITest, BuyingChoosesTheCurrencyRefusesAndRefunds) {
    struct Case {
        const char* name;
        int buy, gem;     // prices set on the template
        const char* how;  // "" automatic, "coin", "gem"
        int coins, gems;  // balances before
        int coinsAfter, gemsAfter;
    };
    const Case cases[] = {
        {"coins preferred", 100, 10, "coin", 100, 10, 0, 10},
        {"coins short: refused though gems suffice", 100, 10, "coin", 99, 10, 99, 10},
        {"no coin price: gems through the coin button", 0, 10, "coin", 500, 10, 500, 0},
        {"automatic falls back to gems", 100, 10, "", 99, 10, 99, 0},
        {"gems preferred", 100, 10, "gem", 100, 10, 100, 0},
        {"nothing covers it", 100, 10, "", 99, 9, 99, 9},
    };
    // The database hands out the template as const. Casting that away lets the test set prices on
    // the shared object, which the store then reads.
    auto speed = std::const_pointer_cast<GameItem>(Template(2004));
    for (const Case& c : cases) {
        // Emptied for each case, so the count below is 1 or 0 and does not add up over the rows.
        inv_->ClearInventory();
        speed->buyPrice = c.buy;
        speed->gemPrice = c.gem;
        SetCoins(c.coins);
        SetGems(c.gems);
        store_->BuyItemWithCurrency(2004, c.how);
        EXPECT_EQ(SaveStore::GetGameCoins(), c.coinsAfter) << c.name;
        EXPECT_EQ(SaveStore::GetGameGems(), c.gemsAfter) << c.name;
        // A purchase is recognised by a changed balance, which ties payment and delivery together:
        // no payment, no item.
        const bool paid = c.coinsAfter != c.coins || c.gemsAfter != c.gems;
        EXPECT_EQ(inv_->GetItemCount(2004), paid ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "货币不足，无法购买道具"));
    EXPECT_TRUE(store_->Panel_PurchaseCompleted->activeSelf());
    EXPECT_EQ(store_->ProductsAmountText->text, "+1");

    // Full bag, a stackable item it holds none of: refused before paying.
    FillInventory(inv_, 4001);
    SetCoins(1000);
    // The last table row left the coin price at 100, so 1000 coins are plenty and the refusal can
    // only come from the full bag.
    store_->BuyItemWithCoins(2004);
    EXPECT_EQ(SaveStore::GetGameCoins(), 1000);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包已满，无法购买道具"));
    // A gem does not stack: it passes that test, finds no room and is paid back.
    SetGems(5000);
    store_->BuyItemWithGems(3001);
    // The balance is back at exactly 5000, so the refund equals the price that was taken.
    EXPECT_EQ(SaveStore::GetGameGems(), 5000);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "购买失败，已退还货币"));
    // An unknown id ends in a warning.
    store_->BuyItem(77777);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "未找到道具ID: 77777"));
}

TEST_F(ShopUITest, OpeningScrollsToTheTileNextFrame) {
    store_->HideStorePanel();
    EXPECT_FALSE(store_->gameObject()->activeSelf());
    store_->ShowStorePanel("Coin_1");
    EXPECT_TRUE(store_->gameObject()->activeSelf());
    EXPECT_FALSE(store_->GetAdsVideoItem()->activeSelf());  // no rewarded ad is ready
    // The scroll is applied in the frame after opening, so the position cannot be checked before
    // this.
    Frames(1);
    // Coin_1 is the third tile: (400 + 100 - 200) / (1200 - 400).
    EXPECT_NEAR(Position(), 0.375f, 1e-4f);

    store_->ScrollToChildIndex(5);
    // By the same sum the sixth tile gives (1000 + 100 - 200) / 800 = 1.125, which is past the
    // right end.
    EXPECT_NEAR(Position(), 1.0f, 1e-4f);  // clamped
    store_->ShowStorePanel("Nowhere");
    Frames(1);
    // An unknown name still opens the panel but leaves the scroll position where it was.
    EXPECT_NEAR(Position(), 1.0f, 1e-4f);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "未找到名为 'Nowhere' 的子物体"));
    // The two indices just outside the valid range of 0 to 5. Neither may move the row.
    for (int bad : {-1, 6}) {
        store_->ScrollToChildIndex(bad);
        EXPECT_NEAR(Position(), 1.0f, 1e-4f);
    }
    store_->ShowStorePanel("");
    Frames(1);
    EXPECT_NEAR(Position(), 0.0f, 1e-4f);
}

TEST_F(ShopUITest, TheItemShopListShowsBuyableItemsAndBuysOnClick) {
    // 1011..1013 and 4001 are not for sale as built in; the rest of the table is.
    store_->ShowItemShop();
    engine::Transform* content = store_->itemShopContent.get();
    std::vector<std::string> names;
    for (engine::Transform* e : content->children())
        names.push_back(e->Find("Name")->gameObject()->GetComponent<engine::Text>()->text);
    std::vector<std::string> expected;
    // The ids are written in the order in which the list must show them, and canBuy filters them
    // so that the expectation follows the templates.
    for (int id : {1001, 1002, 1003, 1011, 1012, 1013, 1021, 2001, 2002, 2003, 2004, 4001, 4002,
                   4003, 4011}) {
        if (Template(id)->canBuy) expected.push_back(Template(id)->itemName);
    }
    EXPECT_EQ(names, expected);
    // The entry of 2004 shows its coin price and buys one with coins.
    engine::Transform* speed = nullptr;
    // The entry is found by its visible name, so the test does not depend on its place in the
    // list.
    for (engine::Transform* e : content->children())
        if (e->Find("Name")->gameObject()->GetComponent<engine::Text>()->text == "速度加成卡")
            speed = e;
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Find("Price")->gameObject()->GetComponent<engine::Text>()->text, "350");
    // Exactly the price, so the purchase must succeed with nothing to spare and end at 0.
    SetCoins(350);
    speed->gameObject()->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(inv_->GetItemCount(2004), 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    // Rebuilt on every opening, never doubled.
    const int count = content->childCount();
    store_->ShowItemShop();
    // An opening that only appended would give twice the count here.
    EXPECT_EQ(content->childCount(), count);
}

}  // namespace
}  // namespace game
