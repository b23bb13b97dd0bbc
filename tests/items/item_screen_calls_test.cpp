// The calls between the item screens and the HUD, the start menu and the ad manager.
#include <gtest/gtest.h>

#include <string>

#include "ads/mobile_ads_manager.h"
#include "item_screens_fixture.h"
#include "items/buff_ui.h"
#include "items/item_ui_manager.h"
#include "screens/game_scene_ui.h"
#include "screens/skin_manager.h"
#include "screens/start_scene_ui.h"
#include "screens/upgrade_panels.h"

namespace game {
namespace {

class ItemScreenCallsTest : public items_testing::ItemScreensTest {
  protected:
    float StorePosition() const { return store_->storeScrollView->horizontalNormalizedPosition(); }
    bool StoreOpen() const { return store_->gameObject()->activeSelf(); }

    ShopUI* store_ = nullptr;
};

TEST_F(ItemScreenCallsTest, TheHudOpensTheItemPanelsAndTheStore) {
    Enter("Test/GameScene");
    MakeDetailPanel();
    InventoryUI* inventory = MakeInventory();
    ItemShopUI* shop = MakeShop();
    store_ = MakeStore();
    auto* manager = engine::GameObject::Create("ItemUIManager")->AddComponent<ItemUIManager>();
    manager->autoCreateUI = false;
    engine::CreateUIObject("Indicator", Canvas()->transform())
        ->AddComponent<ItemEffectIndicatorUI>();
    Frames(1);
    inventory->inventoryPanel->SetActive(false);
    shop->shopPanel->SetActive(false);
    store_->HideStorePanel();

    auto* hud = engine::CreateUIObject("HUD", Canvas()->transform())->AddComponent<GameSceneUI>();
    hud->ShopUISet = store_;
    Frames(1);
    EXPECT_EQ(hud->itemUIManager.get(), manager);  // looked up at start
    EXPECT_TRUE(hud->effectIndicatorUI);

    struct Case {
        const char* panel;
        engine::GameObject* shown;
    };
    for (const Case& c : {Case{"InventoryPanel", inventory->inventoryPanel.get()},
                          Case{"ItemShopPanel", shop->shopPanel.get()}}) {
        hud->ShowPanel(c.panel);
        EXPECT_TRUE(c.shown->activeSelf()) << c.panel;
        hud->HidePanel(c.panel);
        EXPECT_FALSE(c.shown->activeSelf()) << c.panel;
    }
    hud->ShowPanel("ShopPanel");
    EXPECT_TRUE(StoreOpen());
    store_->HideStorePanel();

    // Short of coins on the card: the HUD opens the store at the coin tiles.
    SetCoins(10);
    ItemDetailPanel::Instance->Show(Template(2001), {}, true);
    ItemDetailPanel::Instance->OnSelectCoinBuy();
    ASSERT_TRUE(StoreOpen());
    Frames(1);
    EXPECT_NEAR(StorePosition(), 0.375f, 1e-4f);  // "Coin_1"
    EXPECT_TRUE(ItemDetailPanel::Instance->gameObject()->activeSelf());
}

TEST_F(ItemScreenCallsTest, TheStartMenuStoreHidesThePreviewWhileOpen) {
    EnhancedInventory* inv = Enter("Menu");
    MakeDetailPanel();
    InventoryUI* inventory = MakeInventory();
    store_ = MakeStore();
    engine::GameObject* preview = engine::GameObject::Create("Preview");
    auto* menu =
        engine::CreateUIObject("Menu", Canvas()->transform())->AddComponent<StartSceneUI>();
    menu->m_characterParent = preview;
    menu->m_StorePanel = store_;
    Frames(1);
    store_->HideStorePanel();

    // The callers that send a short player to the coin or gem tiles.
    struct Case {
        const char* who;
        void (*open)();
        float position;
    };
    const Case cases[] = {
        {"skins, gems", [] { SkinManager().TryOpenStore(true); }, 0.0f},  // "Gem_1" is first
        {"skins, coins", [] { SkinManager().TryOpenStore(false); }, 0.375f},
        {"attributes", [] { AttributesContentUI().ShowCoinStorePanel(); }, 0.375f},
    };
    for (const Case& c : cases) {
        store_->storeScrollView->SetHorizontalNormalizedPosition(0.6f);
        c.open();
        c.open();  // opened again while open: the preview's state before the first is kept
        ASSERT_TRUE(StoreOpen()) << c.who;
        EXPECT_FALSE(preview->activeSelf()) << c.who;
        Frames(1);
        EXPECT_NEAR(StorePosition(), c.position, 1e-4f) << c.who;
        store_->HideStorePanel();
        EXPECT_TRUE(preview->activeSelf()) << c.who;
    }

    // A slot's card covers the preview too, and closing it brings it back.
    inventory->FilterItems(ItemType::None);
    inv->AddItem(2001, 1);
    ASSERT_EQ(inventory->itemSlots.size(), 1u);
    ItemSlotUI* slot = inventory->itemSlots[0].get();
    engine::EventSystem::ExecutePointerClick(slot->gameObject());
    EXPECT_FALSE(preview->activeSelf());
    ItemDetailPanel::Instance->Hide();
    EXPECT_TRUE(preview->activeSelf());

    // In the start scene a boost card used from the card gets no row entry, and the inventory
    // stays open while the card closes.
    engine::CreateUIObject(BuffUIManager::kContainerName, Canvas()->transform());
    inventory->Show();
    engine::EventSystem::ExecutePointerClick(inventory->itemSlots[0]->gameObject());
    ItemDetailPanel::Instance->useButton->Click();
    EXPECT_FALSE(ItemDetailPanel::Instance->gameObject()->activeSelf());
    EXPECT_TRUE(inventory->inventoryPanel->activeSelf());
    EXPECT_TRUE(SaveStore::IsItemEffectActive(ItemEffectType::BoostExpMultiplier));
    EXPECT_TRUE(!BuffUIManager::Instance || BuffUIManager::Instance->activeBuffs.empty());
}

TEST_F(ItemScreenCallsTest, BannersAndTheVideoTileFollowTheAdManager) {
    Enter("Menu");
    MakeDetailPanel();
    ItemShopUI* shop = MakeShop();
    store_ = MakeStore();
    auto* menu =
        engine::CreateUIObject("Menu", Canvas()->transform())->AddComponent<StartSceneUI>();
    menu->m_characterParent = engine::GameObject::Create("Preview");
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<MobileAdsManager>();
    Run(1.5);  // the test networks load their ads
    store_->ShowStorePanel("Coin_1");
    EXPECT_EQ(store_->GetAdsVideoItem()->activeSelf(), ads->IsRewardAdReady());
    EXPECT_TRUE(ads->IsRewardAdReady());

    ads->showBannerDown = true;
    shop->Show();
    EXPECT_FALSE(ads->showBannerTop || ads->showBannerDown);
    shop->Hide();  // over the start menu the top banner comes back
    EXPECT_TRUE(ads->showBannerTop);
}

}  // namespace
}  // namespace game
