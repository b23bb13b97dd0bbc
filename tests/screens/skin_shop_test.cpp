/*
 * Drives the skin shop as a player would, on the screen and dialog built by the content code, with
 * two small catalogues assigned straight to the skin manager. Opening the shop fills a main list,
 * a featured row and a sale row; filters narrow only the main list. A purchase runs from a card's
 * buy button through the confirm dialog to the manager, after which the lists no longer hold the
 * skin. Expected orders depend on the order of characters and skins in the fixture, and the
 * countdown tests depend on the engine's settable clock.
 */
#include "screens/skin_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/menus_content.h"
#include "core/save_store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens_fixture.h"

using game::SaveStore;
using game::SkinInfo;
using game::SkinManager;
using game::SkinRarity;
using game::SkinShop;
using game::SkinShopItem;
using game::SkinUnlockType;

namespace {

// Fields not set here, such as isLimitedTime and isDefault, keep their SkinInfo defaults, and
// callers change them afterwards.
SkinInfo Skin(std::string id, SkinRarity rarity, SkinUnlockType type, int price, int gems = 0) {
    SkinInfo s;
    s.skinId = id;
    s.skinName = id + " coat";
    s.rarity = rarity;
    s.unlockType = type;
    s.price = price;
    s.gemPrice = gems;
    return s;
}

// Two characters' catalogues; the shop's screen and dialog as the start scene builds them.
class SkinShopTest : public testing_support::ScreensTest {
  protected:
    // The manager gets its catalogues before the shop is built and the first frame runs, so the
    // shop never starts against an empty manager.
    SkinShopTest() {
        auto wolf = std::make_shared<game::CharacterSkinData>();
        wolf->characterIndex = 0;
        wolf->characterName = "Wolf";
        wolf->defaultSkinId = "Default";
        SkinInfo plain = Skin("Default", SkinRarity::Common, SkinUnlockType::Free, 0);
        plain.isDefault = true;
        // The order of this list is significant: the sale row shows it unsorted, and it breaks
        // ties in the main list. The prices 15, 25 and 5 are chosen because 70% of each ends in
        // exactly one half.
        wolf->skins = {plain,
                       Skin("Spring", SkinRarity::Uncommon, SkinUnlockType::Free, 0),
                       Skin("Ember", SkinRarity::Epic, SkinUnlockType::Purchase, 15),
                       Skin("Flame", SkinRarity::Epic, SkinUnlockType::Purchase, 25),
                       Skin("Spark", SkinRarity::Epic, SkinUnlockType::Purchase, 5),
                       Skin("Crystal", SkinRarity::Legendary, SkinUnlockType::Purchase, 0, 20),
                       Skin("Edge", SkinRarity::Rare, SkinUnlockType::Purchase, 100, 101),
                       Skin("Veteran", SkinRarity::Rare, SkinUnlockType::Level, 0)};
        auto bear = std::make_shared<game::CharacterSkinData>();
        bear->characterIndex = 1;
        bear->characterName = "Bear";
        bear->defaultSkinId = "Default";
        bear->skins = {plain, Skin("Twin", SkinRarity::Epic, SkinUnlockType::Purchase, 25),
                       Skin("Moss", SkinRarity::Uncommon, SkinUnlockType::Purchase, 600)};
        // back() is "Moss" at this point. The limited-time flag puts this Uncommon skin among the
        // sale skins, which are otherwise Epic ones here.
        bear->skins.back().isLimitedTime = true;
        {
            engine::BuildScope scope;
            skins_ = engine::GameObject::Create("Skins")->AddComponent<SkinManager>();
        }
        skins_->characterSkinDatas = {wolf, bear};
        engine::GameObject* dialogs = Ui("Dialogs", true);
        {
            engine::BuildScope scope;
            shop_ = content::BuildSkinShop(canvas_->transform(), dialogs->transform());
        }
        Frames(1);
    }
    void Coins(int n) { SaveStore::AddGameCoins(n - SaveStore::GetGameCoins()); }
    void Gems(int n) { SaveStore::AddGameGems(n - SaveStore::GetGameGems()); }
    // The extra frame lets the newly activated shop run before its lists are read. Calling this on
    // a shop that is already shown does not activate it again, so a test that needs a fresh
    // opening hides it first.
    void OpenShop() {
        shop_->gameObject()->SetActive(true);
        Frames(1);
    }
    // Reads the row's children in their displayed order, so comparisons check order as well as
    // content. Children without a card or without a skin are passed over.
    static std::vector<std::string> Ids(engine::Transform* row) {
        std::vector<std::string> ids;
        for (engine::Transform* c : row->children()) {
            if (auto* card = c->GetComponent<SkinShopItem>(); card && card->skinInfo)
                ids.push_back(card->skinInfo->skinId);
        }
        return ids;
    }
    std::vector<std::string> MainIds() const { return Ids(shop_->shopContainer.get()); }
    // Returns the first card with that id, or null when none is listed, which tests use to prove a
    // skin has gone. Look the card up again after a purchase or refresh, because the old pointer
    // may no longer be the listed card.
    SkinShopItem* Card(const std::string& id) const {
        for (const auto& card : shop_->shopItems) {
            if (card && card->skinInfo->skinId == id) return card.get();
        }
        return nullptr;
    }
    // Sets the local wall clock (offset 0) to today at h:m:s.
    void LocalTime(int h, int m, int s) {
        // With an offset of 0 local time equals UTC, so the time of day given here is exactly what
        // the countdown sees. The date only has to be valid.
        engine::DateTime t{2026, 6, 1, h, m, s};
        engine().clock().SetLocalOffsetMinutes(0);
        engine().clock().SetUtcNow(t.ToUnixMicros());
    }

    SkinManager* skins_ = nullptr;
    SkinShop* shop_ = nullptr;
};

// "Default" is missing because it is owned, and "Veteran" because it is unlocked by level. Among
// the Epic skins "Flame" and "Twin" tie at 25, and Wolf's comes first because his catalogue does,
// followed by 15 and 5.
TEST_F(SkinShopTest, ListsUnownedFreeAndBoughtSkinsByRarityThenPrice) {
    OpenShop();
    // Rarity first, then the coin price; equal ones keep the characters' and lists' order.
    EXPECT_EQ(MainIds(), (std::vector<std::string>{"Crystal", "Flame", "Twin", "Ember", "Spark",
                                                   "Edge", "Moss", "Spring"}));
    EXPECT_EQ(Card("Twin")->characterIndex, 1);
    // The rows ignore the filters and the sort: the first rare ones and the first on sale.
    EXPECT_EQ(Ids(shop_->featuredContainer.get()), (std::vector<std::string>{"Crystal"}));
    EXPECT_EQ(Ids(shop_->saleContainer.get()),
              (std::vector<std::string>{"Ember", "Flame", "Spark", "Twin", "Moss"}));
    // Option 0 means all characters, so the option is one above the character's position: Bear, at
    // index 1, is option 2.
    shop_->characterFilter->SetValue(2);  // Bear
    EXPECT_EQ(MainIds(), (std::vector<std::string>{"Twin", "Moss"}));
    EXPECT_EQ(Ids(shop_->saleContainer.get()).size(), 5u);
    shop_->characterFilter->SetValue(0);
    // The character filter was cleared first, so this checks the toggle alone. The result keeps
    // the main list's sorting, unlike the sale row with the same five skins.
    shop_->saleOnlyToggle->SetIsOn(true);
    EXPECT_EQ(MainIds(), (std::vector<std::string>{"Flame", "Twin", "Ember", "Spark", "Moss"}));
}

TEST_F(SkinShopTest, PriceBucketsFollowBothPrices) {
    OpenShop();
    struct Case {
        int value;
        std::vector<std::string> ids;
    };
    // "Edge" costs 100 coins or 101 gems and tests the borders. Having a gem price, it appears in
    // bucket 3 and not in 2, and it is left out of bucket 4 to stand alone in 5. "Crystal" has a
    // coin price of 0, yet its 20 gems keep it out of the free bucket 1.
    const Case cases[] = {
        {1, {"Spring"}},
        {2, {"Flame", "Twin", "Ember", "Spark", "Moss"}},
        {3, {"Crystal", "Edge"}},
        {4, {"Crystal", "Flame", "Twin", "Ember", "Spark", "Spring"}},
        {5, {"Edge"}},
        {6, {"Moss"}},
    };
    for (const Case& c : cases) {
        shop_->priceFilter->SetValue(c.value);
        EXPECT_EQ(MainIds(), c.ids) << "bucket " << c.value;
    }
}

// The reduced price is rounded with halves going to the even number: 15 gives 10.5 and shows 10,
// 25 gives 17.5 and shows 18, 5 gives 3.5 and shows 4. The dialog and the charge use the full
// price.
TEST_F(SkinShopTest, SaleCardsShowSeventyPercentButChargeTheFullPrice) {
    Coins(1000);
    OpenShop();
    struct Case {
        const char* id;
        const char* sale;
        int charged;
    };
    for (const Case& c :
         {Case{"Ember", "10", 15}, Case{"Flame", "18", 25}, Case{"Spark", "4", 5}}) {
        SkinShopItem* card = Card(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        EXPECT_TRUE(card->salePanel->activeSelf());
        EXPECT_EQ(card->originalPriceText->text, std::to_string(c.charged));
        EXPECT_EQ(card->salePriceText->text, c.sale) << c.id;
        EXPECT_EQ(card->discountText->text, "30% OFF");
        EXPECT_FALSE(card->priceText->gameObject()->activeSelf());
        const int before = SaveStore::GetGameCoins();
        // Pressing buy only opens the dialog, and the coins leave on confirmation. The balance
        // runs 1000, 985, 960, 955.
        card->buyButton->onClick.Invoke();
        ASSERT_TRUE(shop_->purchaseConfirmPanel->activeSelf());
        EXPECT_EQ(shop_->confirmPrice->text, std::to_string(c.charged) + " 金币");
        shop_->confirmBuyButton->onClick.Invoke();
        EXPECT_EQ(before - SaveStore::GetGameCoins(), c.charged) << c.id;
        EXPECT_FALSE(shop_->purchaseConfirmPanel->activeSelf());
        // Bought: gone from the lists at once.
        EXPECT_EQ(Card(c.id), nullptr);
    }
    EXPECT_EQ(Ids(shop_->saleContainer.get()), (std::vector<std::string>{"Twin", "Moss"}));
}

TEST_F(SkinShopTest, ButtonsAndTheDialogFollowTheCurrencyAndTheBalance) {
    Coins(10);
    Gems(5);
    OpenShop();
    EXPECT_EQ(shop_->coinsText->text, "10");
    EXPECT_EQ(shop_->gemsText->text, "5");
    // A free skin: "免费" and "免费获取", still through the dialog and the manager.
    SkinShopItem* spring = Card("Spring");
    EXPECT_EQ(spring->priceText->text, "免费");
    EXPECT_FALSE(spring->priceIcon->gameObject()->activeSelf());
    EXPECT_EQ(spring->buyButton->GetComponentInChildren<engine::Text>()->text, "免费获取");
    // Gems: short of 20; coins: short of 100.
    SkinShopItem* crystal = Card("Crystal");
    // 5 gems do not cover 20, so the button is disabled and its label says so, while the price
    // stays visible.
    EXPECT_FALSE(crystal->buyButton->interactable());
    EXPECT_EQ(crystal->buyButton->GetComponentInChildren<engine::Text>()->text, "余额不足");
    EXPECT_EQ(crystal->priceText->text, "20");
    Gems(20);
    // The balance was changed behind the shop's back, so the refresh makes it re-evaluate the
    // buttons, and the card is looked up again afterwards.
    shop_->OnRefreshButtonClick();
    crystal = Card("Crystal");
    EXPECT_TRUE(crystal->buyButton->interactable());
    EXPECT_EQ(crystal->buyButton->GetComponentInChildren<engine::Text>()->text, "购买");
    crystal->OnBuyButtonClick();
    EXPECT_EQ(shop_->confirmPrice->text, "20 宝石");
    EXPECT_EQ(shop_->confirmSkinName->text, "Crystal coat");
    // Cancelling must also drop the pending skin, or a later confirmation could still act on it.
    // The gems stay at 20.
    shop_->confirmCancelButton->onClick.Invoke();
    EXPECT_FALSE(shop_->purchaseConfirmPanel->activeSelf());
    EXPECT_FALSE(shop_->pendingPurchaseSkin);
    EXPECT_EQ(SaveStore::GetGameGems(), 20);

    // The handlers are called directly instead of through the buttons. A free skin needs the same
    // confirmation before it becomes owned and leaves the list.
    Card("Spring")->OnBuyButtonClick();
    shop_->OnConfirmPurchase();
    EXPECT_TRUE(skins_->characterSkinDatas[0]->GetSkinById("Spring")->IsUnlocked(0));
    EXPECT_EQ(Card("Spring"), nullptr);

    // The seen flag: new until the card is clicked.
    SkinShopItem* edge = Card("Edge");
    EXPECT_TRUE(edge->newTag->activeSelf());
    engine::PointerEventData click;
    edge->OnPointerClick(click);
    // The key holds the skin id without a character, so skins of the same id on two characters
    // share one seen flag.
    EXPECT_EQ(engine::Prefs::GetInt("Skin_Edge_IsSeen", 0), 1);
    EXPECT_FALSE(edge->newTag->activeSelf());
}

TEST_F(SkinShopTest, TheCountdownRunsToLocalMidnightAndFormatsOncePerSecond) {
    struct Case {
        int h, m, s;
        const char* text;
    };
    // Exactly midnight gives zero, not 24 hours, and one second later 86399 seconds remain, shown
    // as 23:59:59.
    const Case cases[] = {{23, 59, 30, "00:00:30"},
                          {0, 0, 0, "00:00:00"},
                          {0, 0, 1, "23:59:59"},
                          {12, 0, 0, "12:00:00"}};
    for (const Case& c : cases) {
        LocalTime(c.h, c.m, c.s);
        // Hiding first makes every row a real reopening, so the text is worked out for the newly
        // set time.
        shop_->gameObject()->SetActive(false);
        OpenShop();
        EXPECT_EQ(shop_->saleTimeText->text, c.text);
    }
    // Within the same second the text is not formatted again.
    LocalTime(10, 0, 0);
    Frames(1);
    shop_->saleTimeText->text = "kept";
    // The marker text reveals any rewrite. Half a second stays within 10:00:00, so it survives;
    // another 0.6 s passes 10:00:01, leaving a little over 13:59:58, and the fraction is cut off.
    engine().clock().Advance(500000);
    Frames(1);
    EXPECT_EQ(shop_->saleTimeText->text, "kept");
    engine().clock().Advance(600000);
    Frames(1);
    EXPECT_EQ(shop_->saleTimeText->text, "13:59:58");
}

// The shop is opened first so that hiding it is a real change. Closing deactivates the shop's
// whole object and writes a log line.
TEST_F(SkinShopTest, CloseHidesTheShop) {
    OpenShop();
    shop_->CloseShopAndShowCharacter();
    EXPECT_FALSE(shop_->gameObject()->activeSelf());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "[SkinShop] closed"));
}

}  // namespace
