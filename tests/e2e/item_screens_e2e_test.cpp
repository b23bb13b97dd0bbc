// The item screens of the shipped scenes, played by taps and keys as the host does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_store.h"
#include "game_scene_fixture.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/enhanced_inventory.h"
#include "items/inventory_ui.h"
#include "items/item_detail_panel.h"
#include "items/item_manager.h"
#include "items/item_shop_ui.h"
#include "items/item_ui_manager.h"
#include "items/shop_ui.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progression/achievement_ui.h"
#include "progression/daily_reward_system.h"
#include "screens/game_scene_ui.h"
#include "tap.h"

namespace game {
namespace {

using engine::GameObject;

// Drives the item screens by taps and key presses and logs the toasts they show. The helpers find
// a control the way a player would, by what is visible, and the taps are filed under the name
// "test" so that a test can end by asking which of them missed.
class ItemScreensE2E : public testing_support::GameSceneTest {
  protected:
    // The base set-up comes first, and the subscription is made before any test loads a scene, so
    // toasts from the first frame on are logged.
    void SetUp() override {
        GameSceneTest::SetUp();
        toastSub_ = item_screens::ItemScreenEvents::OnToastShown.Subscribe(
            [this](const std::string& t) { toasts_.push_back(t); });
    }
    // Sets exact balances by adding the difference to whatever is there: from 200 coins it adds
    // 800 to reach 1000. The tests call it before they load a scene, so the inventory finds its
    // row when it starts up.
    static void Seed() {
        SaveStore::AddGameCoins(1000 - SaveStore::GetGameCoins());
        SaveStore::AddGameGems(500 - SaveStore::GetGameGems());
        SaveStore::SetPlayerLevel(5);
        engine::Prefs::SetString(
            "EnhancedInventory",
            R"({"items":[{"id":1001,"quantity":7},{"id":4001,"quantity":12},{"id":2001,"quantity":1}]})");
    }
    // One action, then a frame for it to land (and for layouts to follow).
    void Key(engine::KeyCode key) {
        engine::Input::State().TapKey(key);
        Frames(1);
    }
    void TapOn(GameObject* control) {
        // A completion popup over the panel is closed first, as a player would.
        if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
            if (AchievementPopup* popup = hud->AchievementPopupRef.get();
                popup && popup->popupPanel && popup->popupPanel->activeInHierarchy())
                popup->Hide();
        }
        // Each failed tap is reported with the control's path and the test goes on. The frame
        // after it lets the tap take effect before the next check reads the screen.
        EXPECT_TRUE(host::Tap("test", control)) << host::PathOf(control);
        Frames(1);
    }
    void TapOn(const engine::Component* c) { TapOn(c ? c->gameObject() : nullptr); }
    static ItemUIManager& Manager() { return *ItemUIManager::Instance; }
    static ItemDetailPanel& Card() { return *ItemDetailPanel::Instance; }
    template <class T>
    static GameObject* EntryOf(const std::vector<engine::Ref<T>>& entries, int id) {
        // Hidden entries are passed over even when they hold the right item, since a player
        // couldn't tap them. The result is null when no visible entry has that id.
        for (const auto& e : entries) {
            if (e && e->gameObject()->activeInHierarchy() && e->item && e->item->id == id)
                return e->gameObject();
        }
        return nullptr;
    }
    GameObject* Tab(InventoryUI& ui, const char* name) {
        for (const auto& tab : ui.categoryButtons)
            if (tab->gameObject()->name() == name) return tab->gameObject();
        return nullptr;
    }
    static std::vector<std::string> TapsMissed() {
        std::vector<std::string> out;
        for (const auto& r : host::Taps("test").missed)
            out.push_back(r.path);
        return out;
    }

    std::vector<std::string> toasts_;
    // Declared after toasts_ on purpose: members are destroyed in reverse order, so the
    // subscription ends before the list its handler writes to.
    engine::Subscription toastSub_;
};

TEST_F(ItemScreensE2E, EveryScreenIsInPlaceOnItsLayer) {
    // The same checks run on both scenes, start scene first. The flag then decides which of the
    // buff displays must exist, as these belong to the game scene alone.
    for (const bool game : {false, true}) {
        if (game) {
            EnterMap(1);
        } else {
            engine::SceneManager::LoadScene("Boot");
            // Boot moves on to the start scene by itself. The limit of 600 frames keeps a stuck
            // boot from hanging the test.
            for (int i = 0; i < 600 && engine::SceneManager::GetActiveSceneName() != "StartScene";
                 ++i)
                Frames(1);
            Frames(2);
        }
        SCOPED_TRACE(game ? "game scene" : "start scene");
        ItemUIManager& m = Manager();
        EXPECT_TRUE(m.inventoryUI && m.craftingUI && m.itemShopUI && m.buffDisplayUI &&
                    m.itemTooltipUI && m.itemNotificationUI);
        EXPECT_TRUE(m.inventoryButton && m.craftingButton && m.itemShopButton &&
                    m.dailyRewardButton);
        // The badge follows the sign-in service: a first day's reward is there to claim.
        ASSERT_TRUE(DailyRewardSystem::Instance);
        EXPECT_EQ(m.dailyRewardNotification->activeSelf(),
                  DailyRewardSystem::Instance->CanClaimTodayReward());
        // A canvas of the item screens, its sorting order and whether it takes pointer hits. The
        // orders rise from the HUD to the toasts, so dialogs lie over panels; the toasts, on top
        // of everything, take no hits and so can't swallow a tap meant for what is below.
        struct Layer {
            const char* canvas;
            int order;
            bool hits;
        };
        for (const Layer& l : {Layer{"ItemHud", 0, true}, Layer{"ItemPanels", 10, true},
                               Layer{"ItemDialogs", 20, true}, Layer{"ItemToasts", 30, false}}) {
            GameObject* go = GameObject::Find(l.canvas);
            ASSERT_NE(go, nullptr) << l.canvas;
            EXPECT_EQ(go->GetComponent<engine::Canvas>()->sortingOrder, l.order);
            EXPECT_EQ(engine::GraphicRaycaster::AllowsHits(go), l.hits) << l.canvas;
        }
        EXPECT_EQ(m.inventoryUI->categoryButtons.size(), 4u);
        EXPECT_EQ(m.inventoryUI->currentFilter, ItemType::Consumable);  // the first typed tab
        EXPECT_TRUE(Card().coinSprite && Card().gemSprite);
        EXPECT_TRUE(Card().detailNameText->GetComponent<engine::Localize>());
        // The argument true includes inactive objects in the search. It is needed because the
        // store starts out closed, as the check after it demands.
        ShopUI* store = engine::FindObjectOfType<ShopUI>(true);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->gameObject()->activeSelf());
        std::vector<std::string> tiles;
        for (engine::Transform* t : store->storeContent->transform()->children())
            tiles.push_back(t->gameObject()->name());
        EXPECT_EQ(tiles,
                  (std::vector<std::string>{"Coin_1", "Coin_2", "Gem_1", "AdsVideo", "ItemShop"}));
        // The content has to be wider than its viewport, or there would be nothing to scroll.
        EXPECT_GT(store->storeContent->rect().width,
                  store->storeScrollView->viewport->rect().width);
        EXPECT_EQ(GameObject::Find("Buffs Grid") != nullptr, game);
        EXPECT_EQ(engine::FindObjectOfType<ItemEffectIndicatorUI>() != nullptr, game);
        EXPECT_EQ(GameObject::Find("BuffUIManager") != nullptr, game);
        if (game) {
            EXPECT_TRUE(BuffUIManager::Instance->isInitialized);
        }

        // With the panels closed, none of the screens' pointer targets covers another's.
        std::vector<std::pair<engine::Rect, std::string>> mine, others;
        // Collects the screen rectangle of each graphic that can take a pointer hit, split by
        // whether its root canvas belongs to the item screens.
        for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
            engine::Canvas* c = g->canvas();
            // Canvases in world space are left out because their rectangles aren't in screen
            // coordinates and can't be compared with the others.
            if (!g->raycastTarget || !c ||
                c->rootCanvas()->renderMode == engine::RenderMode::WorldSpace)
                continue;
            if (!engine::GraphicRaycaster::AllowsHits(c->rootCanvas()->gameObject())) continue;
            const std::string root = c->rootCanvas()->gameObject()->name();
            // rfind with position 0 is a test for a prefix: the four layers checked above all have
            // names that begin with "Item".
            const bool ours = root.rfind("Item", 0) == 0;
            (ours ? mine : others)
                .emplace_back(g->rectTransform()->worldRect(), host::PathOf(g->gameObject()));
        }
        // With the panels closed only the buttons may take hits. A fifth target would mean that
        // something unseen is catching taps.
        EXPECT_EQ(mine.size(), 4u);  // the four buttons
        // Ours are compared with the others and not among themselves, so two overlapping buttons
        // of the item HUD would not show up here.
        for (const auto& [a, pa] : mine)
            for (const auto& [b, pb] : others)
                EXPECT_FALSE(a.Overlaps(b)) << pa << " over " << pb;
    }
}

TEST_F(ItemScreensE2E, BuyUseCraftSellAndExchangeByTaps) {
    Seed();
    BootInto(1);
    // Taken before the purchase, so the end of the boost can be compared with it at the bottom of
    // the test.
    const auto startSeconds = engine::Engine::Current().clock().UnixSeconds();
    // The item shop's entry of 2004, the card, coins.
    Key(engine::KeyCode::N);
    ItemShopUI& shop = *Manager().itemShopUI;
    ASSERT_TRUE(shop.shopPanel->activeSelf());
    TapOn(EntryOf(shop.activeShopItems, 2004));
    TapOn(Card().buyButton.get());
    TapOn(Card().selectCoinBuyButton.get());
    // 1000 seeded coins less the price of 350.
    EXPECT_EQ(SaveStore::GetGameCoins(), 650);
    EnhancedInventory& inv = *EnhancedInventory::Instance;
    EXPECT_EQ(inv.GetItemCount(2004), 1);

    // The inventory: all items, the card of 2004, use.
    Key(engine::KeyCode::B);
    InventoryUI& bag = *Manager().inventoryUI;
    ASSERT_TRUE(bag.inventoryPanel->activeSelf());
    // Opening the inventory has to close the shop, since N was not pressed a second time.
    EXPECT_FALSE(shop.shopPanel->activeSelf());
    // The inventory opens on the consumables tab. The tab named "全部" lists all types, so the entry
    // is found whatever type the item has.
    TapOn(Tab(bag, "全部"));
    TapOn(EntryOf(bag.itemSlots, 2004));
    TapOn(Card().useButton.get());
    EXPECT_FALSE(bag.inventoryPanel->activeSelf());  // closed after a use in the game scene
    BuffUIManager& row = *BuffUIManager::Instance;
    ASSERT_TRUE(row.activeBuffs[ItemEffectType::BoostSpeed]);
    Run(1);
    auto* indicator = engine::FindObjectOfType<ItemEffectIndicatorUI>();
    EXPECT_TRUE(indicator->speedBoostTimeText->gameObject()->activeSelf());
    EXPECT_EQ(indicator->speedBoostTimeText->text.size(), 5u);  // "mm:ss"
    // Leaves time for both toasts to be shown before the log is searched.
    Run(5);
    const std::vector<std::string> expected{"获得 速度加成卡 x1", "使用 速度加成卡"};
    // std::search wants the two toasts next to each other and in this order, but allows others
    // before and after them.
    EXPECT_NE(std::search(toasts_.begin(), toasts_.end(), expected.begin(), expected.end()),
              toasts_.end());

    // Crafting: what can be made, the first recipe, as many as possible.
    Key(engine::KeyCode::C);
    CraftingUI& craft = *Manager().craftingUI;
    TapOn(craft.canCraftButton.get());
    ASSERT_FALSE(craft.recipeItems.empty());
    TapOn(craft.recipeItems[0].get());
    TapOn(craft.craftMaxButton.get());
    TapOn(craft.craftButton.get());
    // Seven units were seeded. The largest batch makes two of 1002 from six of them, three apiece,
    // and the one left over is too few for a third.
    EXPECT_EQ(inv.GetItemCount(1002), 2);
    EXPECT_EQ(inv.GetItemCount(1001), 1);
    Key(engine::KeyCode::C);

    // Selling a unit of the ore.
    const int coins = SaveStore::GetGameCoins();
    Key(engine::KeyCode::B);
    TapOn(Tab(bag, "全部"));
    TapOn(EntryOf(bag.itemSlots, 4001));
    TapOn(Card().sellButton.get());
    EXPECT_EQ(inv.GetItemCount(4001), 11);
    EXPECT_EQ(SaveStore::GetGameCoins(),
              coins + ItemManager::Instance->GetItemTemplate(4001)->sellPrice);
    Key(engine::KeyCode::B);

    // The store at its coin tiles: the 500-gem exchange, its effect gone after 3 s.
    ShopUI* store = engine::FindObjectOfType<ShopUI>(true);
    // The store is opened by a direct call instead of a tap, and the frame after it lets the
    // layout place the tiles before one of them is tapped.
    store->ShowStorePanel("Coin_1");
    Frames(1);
    GameObject* tile = store->storeContent->transform()->Find("Coin_2")->gameObject();
    const int before = SaveStore::GetGameCoins();
    TapOn(tile->transform()->Find("BuyButton")->gameObject());
    // The exchange costs exactly the 500 gems that were seeded, so nothing is left.
    EXPECT_EQ(SaveStore::GetGameGems(), 0);
    EXPECT_EQ(SaveStore::GetGameCoins(), before + 16000);
    GameObject* effect = tile->transform()->Find("Effect")->gameObject();
    EXPECT_TRUE(effect->activeSelf());
    // Just past the effect's 3 s, so a slightly late end would still fail.
    Run(3.1);
    EXPECT_FALSE(effect->activeSelf());
    TapOn(store->Panel_Store->transform()->Find("CloseButton")->gameObject());
    EXPECT_FALSE(store->gameObject()->activeSelf());
    EXPECT_TRUE(TapsMissed().empty());

    // The boost ends on the calendar: the row entry and the indicator go.
    EXPECT_GT(engine::Prefs::GetFloat("ItemEffect_BoostSpeed", 0), startSeconds + 180);
    // Moves the clock on by 400 s, given in microseconds, without playing the frames in between.
    // The second of running after it lets the row and the indicator notice that the time is up.
    engine::Engine::Current().clock().Advance(400LL * 1000000);
    Run(1);
    // Asked with count, because indexing the map would insert the very entry that must be gone.
    EXPECT_EQ(row.activeBuffs.count(ItemEffectType::BoostSpeed), 0u);
    EXPECT_FALSE(indicator->speedBoostTimeText->gameObject()->activeSelf());
}

TEST_F(ItemScreensE2E, AStartSceneBoostKeepsTheInventoryOpenAndGetsNoRow) {
    Seed();
    // Loads Boot directly rather than through BootInto, since the test has to stay in the start
    // scene instead of going on to a map.
    engine::SceneManager::LoadScene("Boot");
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveSceneName() != "StartScene"; ++i)
        Frames(1);
    Frames(1);
    TapOn(Manager().inventoryButton.get());
    InventoryUI& bag = *Manager().inventoryUI;
    ASSERT_TRUE(bag.inventoryPanel->activeSelf());
    TapOn(Tab(bag, "全部"));
    TapOn(EntryOf(bag.itemSlots, 2001));
    TapOn(Card().useButton.get());
    EXPECT_TRUE(SaveStore::IsItemEffectActive(ItemEffectType::BoostExpMultiplier));
    EXPECT_FALSE(Card().panelRoot->activeSelf());
    // The opposite of the game scene, where using an item closes the inventory: here only the card
    // goes.
    EXPECT_TRUE(bag.inventoryPanel->activeSelf());
    // Either no buff row exists in this scene or it is empty; both count as no row.
    EXPECT_TRUE(!BuffUIManager::Instance || BuffUIManager::Instance->activeBuffs.empty());
    // The same button that opened the inventory closes it again.
    TapOn(Manager().inventoryButton.get());
    EXPECT_FALSE(bag.inventoryPanel->activeSelf());
    EXPECT_TRUE(TapsMissed().empty());
}

}  // namespace
}  // namespace game
