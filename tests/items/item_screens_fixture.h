/*
 * Builds, without any scene asset, the world that item screen tests run in: services, coin and gem
 * balances, and UI trees whose component fields are wired by hand. SetUp registers the scenes and
 * prefab templates; a test then calls Enter, and after that the Make functions, which hang their
 * panels on one shared canvas. MakeInventory and MakeShop load templates that SetUp registered,
 * while MakeStore registers its own list entry. The Make functions return raw pointers to
 * components owned by their scene objects, so tests can reach the wired parts directly. ShownIds
 * reads back what a list displays.
 */
#pragma once

#include <string>

#include "core/save_store.h"
#include "drops_fixture.h"
#include "items/crafting_ui.h"
#include "items/inventory_ui.h"
#include "items/item_crafting_system.h"
#include "items/item_detail_panel.h"
#include "items/item_shop_ui.h"
#include "items/shop_ui.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "platform/ui/ui_particle.h"

namespace items_testing {

// The item services on an empty bag, and small panels built in code with just the parts the
// tests read. Scenes "Test/GameScene" and "Menu" stand for a game scene and the start scene.
class ItemScreensTest : public DropsTest {
  protected:
    // The base runs first because the loop below writes into AudioManager::main, which has to
    // exist by then. Templates are registered here so that Prefab finds them whichever panel a
    // test builds first.
    void SetUp() override {
        DropsTest::SetUp();
        // Both builders are empty: loading either scene adds no objects of its own, and a test has
        // just what Enter and the Make functions create.
        engine::SceneManager::RegisterScene("Test/GameScene", [] {});
        engine::SceneManager::RegisterScene("Menu", [] {});
        RegisterTemplates();
        // Each pair ties a pointer to a member of AudioManager to the clip's file name, so
        // ItemSell is loaded from "Audio/UI/ItemSell". The braced list needs a single pair type,
        // so a field of another type can't simply be added to it.
        for (auto [field, name] : {std::pair{&game::AudioManager::ItemSell, "ItemSell"},
                                   std::pair{&game::AudioManager::BuyItem, "BuyItem"},
                                   std::pair{&game::AudioManager::Gold, "Gold"}})
            game::AudioManager::main.get()->*field =
                engine::Resources::Load<engine::AudioClip>(std::string("Audio/UI/") + name);
    }

    // Loads a scene and the services on an empty bag (the scene load replaces the fixture's
    // world, so services come after it).
    game::EnhancedInventory* Enter(const std::string& scene) {
        // Call this before building panels: the canvas and whatever hangs on it belong to the
        // loaded scene's world and would go with the next load. The frame that follows lets the
        // load finish before the bag is created.
        engine::SceneManager::LoadScene(scene);
        Frames(1);
        game::EnhancedInventory* inv = EmptyInventory();
        engine::GameObject::Create("ItemCraftingSystem")->AddComponent<game::ItemCraftingSystem>();
        return inv;
    }

    // The balance is reached by adding the difference, which is negative when the player holds
    // more: with 250 coins, SetCoins(10) adds -240. The result therefore doesn't depend on what
    // earlier steps of the test earned or spent.
    static void SetCoins(int coins) {
        game::SaveStore::AddGameCoins(coins - game::SaveStore::GetGameCoins());
    }
    static void SetGems(int gems) {
        game::SaveStore::AddGameGems(gems - game::SaveStore::GetGameGems());
    }
    // Goes through ItemManager::Instance, so the item services must be up. The pointer is to
    // const, as this is the item's definition and not a stack from the bag.
    static std::shared_ptr<const game::GameItem> Template(int id) {
        return game::ItemManager::Instance->GetItemTemplate(id);
    }

    static engine::Text* AddText(const std::string& name, engine::Transform* parent) {
        return engine::CreateUIObject(name, parent)->AddComponent<engine::Text>();
    }
    static engine::Image* AddImage(const std::string& name, engine::Transform* parent) {
        return engine::CreateUIObject(name, parent)->AddComponent<engine::Image>();
    }
    // The label is a child named "Text", so code holding only the button can still find it by
    // name. The Image sits on the same object as the Button.
    static engine::Button* AddButton(const std::string& name, engine::Transform* parent) {
        engine::GameObject* go = engine::CreateUIObject(name, parent);
        go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        AddText("Text", go->transform());
        return b;
    }

    // Slot, shop entry, recipe entry and material row templates.
    static void RegisterTemplates() {
        // Each builder receives an empty root and fills it, wiring the component's fields to
        // children of that same root. Only the parts listed here are set; a test that reads
        // another part of a slot or entry has to add it here first.
        engine::Resources::RegisterTemplate("Test/Slot", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            root->AddComponent<engine::Image>();
            auto* slot = root->AddComponent<game::ItemSlotUI>();
            slot->itemIcon = AddImage("Icon", root->transform());
            slot->quantityText = AddText("Quantity", root->transform());
            slot->newTag = engine::CreateUIObject("New", root->transform());
            slot->selectedFrame = AddImage("Frame", root->transform());
        });
        engine::Resources::RegisterTemplate("Test/ShopEntry", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            root->AddComponent<engine::Image>();
            auto* entry = root->AddComponent<game::ShopItemUI>();
            entry->itemName = AddText("Name", root->transform());
            entry->priceText = AddText("Price", root->transform());
            entry->priceIcon = AddImage("PriceIcon", root->transform());
            entry->gemPriceText = AddText("GemPrice", root->transform());
            entry->gemPriceIcon = AddImage("GemIcon", root->transform());
        });
        engine::Resources::RegisterTemplate("Test/Recipe", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            root->AddComponent<engine::Image>();
            auto* entry = root->AddComponent<game::RecipeItemUI>();
            entry->resultName = AddText("Name", root->transform());
            entry->lockIcon = engine::CreateUIObject("Lock", root->transform());
            entry->canCraftIcon = engine::CreateUIObject("Can", root->transform());
            entry->levelRequirementText = AddText("Level", root->transform());
        });
        engine::Resources::RegisterTemplate("Test/Material", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            auto* row = root->AddComponent<game::MaterialItemUI>();
            row->materialName = AddText("Name", root->transform());
            row->quantityText = AddText("Quantity", root->transform());
        });
    }
    // The path must already be registered, by RegisterTemplates or, for the store's list, by
    // ListEntry.
    static engine::GameObject* Prefab(const std::string& path) {
        return engine::Resources::Load<engine::GameObject>(path);
    }

    // Created on first use and then reused, so all panels of a test share one canvas. The first
    // call belongs after Enter, since a canvas made earlier would be in the world that the load
    // replaces.
    engine::Canvas* Canvas() {
        if (!canvas_) canvas_ = engine::CreateCanvas("ScreensCanvas");
        return canvas_.get();
    }

    // The card with every price and button part, on its own object (the root it shows).
    game::ItemDetailPanel* MakeDetailPanel() {
        // The scope opens before the first object is made and ends on return, when the fields
        // below have been wired. Keep new parts between those two points; the other Make functions
        // follow the same pattern.
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("DetailPanel", Canvas()->transform());
        auto* d = root->AddComponent<game::ItemDetailPanel>();
        engine::Transform* t = root->transform();
        d->detailNameText = AddText("Name", t);
        d->detailTypeText = AddText("Type", t);
        d->detailDescriptionText = AddText("Description", t);
        d->detailEffectText = AddText("Effect", t);
        d->detailQuantityText = AddText("Quantity", t);
        d->detailPriceText = AddText("Price", t);
        d->detailPriceIcon = AddImage("PriceIcon", t);
        d->priceDivider = engine::CreateUIObject("Divider", t);
        d->detailGemPriceText = AddText("GemPrice", t);
        d->detailGemPriceIcon = AddImage("GemIcon", t);
        d->useButton = AddButton("Use", t);
        d->sellButton = AddButton("Sell", t);
        d->buyButton = AddButton("Buy", t);
        d->closeButton = AddButton("Close", t);
        // The coin or gem choice is a child of the card, so hiding the card hides it as well. It
        // is left active here. Its "GemPrice" text shares a name with the one on the card, so a
        // search by name has to start from the right parent.
        engine::GameObject* choice = engine::CreateUIObject("Currency", t);
        d->currencySelectPanel = choice;
        d->selectCoinBuyButton = AddButton("Coins", choice->transform());
        d->selectGemBuyButton = AddButton("Gems", choice->transform());
        d->selectCoinPriceText = AddText("CoinPrice", choice->transform());
        d->selectGemPriceText = AddText("GemPrice", choice->transform());
        d->currencySelectCloseButton = AddButton("CloseChoice", choice->transform());
        return d;
    }

    // The inventory with the four tabs of the game (None, Consumable, Functional, Material).
    game::InventoryUI* MakeInventory() {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("InventoryUI", Canvas()->transform());
        auto* ui = root->AddComponent<game::InventoryUI>();
        // The component sits on the root and the visible part is this child, so switching the
        // panel off leaves the InventoryUI object itself active. MakeShop splits root and panel in
        // the same way, whereas the detail card is its own root.
        engine::GameObject* panel = engine::CreateUIObject("Panel", root->transform());
        ui->inventoryPanel = panel;
        ui->itemsContainer = engine::CreateUIObject("Items", panel->transform());
        ui->itemSlotPrefab = Prefab("Test/Slot");
        ui->capacityText = AddText("Capacity", panel->transform());
        for (game::ItemType type : {game::ItemType::None, game::ItemType::Consumable,
                                    game::ItemType::Functional, game::ItemType::Material}) {
            // Tabs are told apart by categoryType. Unlike in MakeShop, they aren't stored in a
            // field of the component here; they are only placed under the panel.
            engine::GameObject* tab = engine::CreateUIObject(
                "Tab" + std::string(game::ItemTypeName(type)), panel->transform());
            tab->AddComponent<engine::Image>();
            tab->AddComponent<game::CategoryButtonUI>()->categoryType = type;
        }
        // Cost, slots and the confirm button live inside the offer and vanish with it, while
        // ExpandButton is on the panel and stays visible to open it.
        engine::GameObject* offer = engine::CreateUIObject("Expand", panel->transform());
        ui->expandPanel = offer;
        ui->expandCostText = AddText("Cost", offer->transform());
        ui->expandSlotsText = AddText("Slots", offer->transform());
        ui->confirmExpandButton = AddButton("Confirm", offer->transform());
        ui->expandButton = AddButton("ExpandButton", panel->transform());
        ui->closeButton = AddButton("CloseButton", panel->transform());
        ui->sortButton = AddButton("SortButton", panel->transform());
        return ui;
    }

    // Passing false creates no tab objects and adds nothing to categoryButtons, for tests of a
    // shop without categories. With tabs there are five, one more than the inventory has:
    // Collectible.
    game::ItemShopUI* MakeShop(bool withTabs = true) {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("ItemShopUI", Canvas()->transform());
        auto* shop = root->AddComponent<game::ItemShopUI>();
        shop->autoCreateUI = false;
        engine::GameObject* panel = engine::CreateUIObject("ShopPanel", root->transform());
        shop->shopPanel = panel;
        shop->itemsContainer = engine::CreateUIObject("Items", panel->transform());
        shop->shopItemPrefab = Prefab("Test/ShopEntry");
        if (withTabs) {
            for (game::ItemType type :
                 {game::ItemType::None, game::ItemType::Consumable, game::ItemType::Functional,
                  game::ItemType::Material, game::ItemType::Collectible}) {
                engine::GameObject* tab = engine::CreateUIObject(
                    "Tab" + std::string(game::ItemTypeName(type)), panel->transform());
                tab->AddComponent<engine::Image>();
                auto* t = tab->AddComponent<game::CategoryButtonUI>();
                t->categoryType = type;
                shop->categoryButtons.emplace_back(t);
            }
        }
        return shop;
    }

    // Six 200-wide tiles side by side in a 400-wide viewport; an effect panel with a particle.
    game::ShopUI* MakeStore() {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("Store", Canvas()->transform());
        auto* store = root->AddComponent<game::ShopUI>();
        engine::GameObject* panel = engine::CreateUIObject("Panel_Store", root->transform());
        store->Panel_Store = panel;
        engine::GameObject* scroll = engine::CreateUIObject("Scroll", panel->transform());
        auto* view = scroll->AddComponent<engine::ScrollRect>();
        engine::GameObject* viewport = engine::CreateUIObject("Viewport", scroll->transform());
        viewport->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 200});
        engine::GameObject* content = engine::CreateUIObject("Content", viewport->transform());
        auto* contentRt = content->GetComponent<engine::RectTransform>();
        // The content is 1200 wide in a 400 viewport, which leaves 800 to scroll. Centring
        // "Coin_1", whose middle is at 500, needs an offset of 500 - 200 = 300, or 300 / 800 =
        // 0.375. "Gem_1" has its middle at 100 and would need -100, which is held at 0. Tests
        // compare against these positions, so changing a width or the tile order changes their
        // expected values.
        contentRt->SetSizeDelta({1200, 200});
        view->viewport = viewport->GetComponent<engine::RectTransform>();
        view->content = contentRt;
        view->vertical = false;
        // Clamped keeps the content from being moved past either end, so the normalized position
        // stays between 0 and 1.
        view->movementType = engine::ScrollRect::MovementType::Clamped;
        store->storeScrollView = view;
        // The store and its scroll view must share this one rect, otherwise tile positions and
        // scroll range would be measured on different objects.
        store->storeContent = contentRt;
        for (const char* name : {"Gem_1", "AdsVideo", "Coin_1", "Coin_2", "Shop", "Last"}) {
            auto* tile = engine::CreateUIObject(name, content->transform())
                             ->GetComponent<engine::RectTransform>();
            // Anchor and pivot are both at the left middle, so the anchored x is simply the
            // distance from the content's left edge to the tile's left edge.
            tile->SetAnchors({0, 0.5f}, {0, 0.5f});
            tile->SetPivot({0, 0.5f});
            tile->SetSizeDelta({200, 200});
            // The sibling index serves as the column: "Gem_1" is at 0, "Coin_1" at 400 and "Last"
            // at 1000, ending at the content's width of 1200. This holds only while the tiles are
            // the content's sole children, and a seventh tile would need wider content.
            tile->SetAnchoredPosition(
                {200.0f * static_cast<float>(tile->transform()->GetSiblingIndex()), 0});
        }
        store->gem60PriceText = AddText("Gem60", panel->transform());
        store->gem500PriceText = AddText("Gem500", panel->transform());
        engine::GameObject* effect = engine::CreateUIObject("Effect", panel->transform());
        engine::CreateUIObject("Burst", effect->transform())->AddComponent<engine::UIParticle>();
        // The effect starts hidden, so a test that finds it active knows that something switched
        // it on.
        effect->SetActive(false);
        // The purchase message hangs on the root and not on Panel_Store, so it can be shown while
        // the store panel is hidden. It starts inactive too.
        engine::GameObject* done = engine::CreateUIObject("Done", root->transform());
        store->Panel_PurchaseCompleted = done;
        store->ProductsAmountText = AddText("Amount", done->transform());
        done->SetActive(false);
        engine::GameObject* list = engine::CreateUIObject("Panel_ItemShop", root->transform());
        store->Panel_ItemShop = list;
        store->itemShopContent = engine::CreateUIObject("Content", list->transform())->transform();
        store->itemShopItemPrefab = ListEntry();
        return store;
    }
    static engine::GameObject* ListEntry() {
        // Registered whenever a store is built, under the same path and with the same contents.
        // The entry has no component with fields for its texts; they can only be found through the
        // child names "Name" and "Price".
        engine::Resources::RegisterTemplate("Test/StoreEntry", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            root->AddComponent<engine::Image>();
            root->AddComponent<engine::Button>();
            AddText("Name", root->transform());
            AddText("Price", root->transform());
        });
        return Prefab("Test/StoreEntry");
    }

    // Ids of the stacks or templates shown by active slots or entries, in order.
    template <class T>
    static std::vector<int> ShownIds(const std::vector<engine::Ref<T>>& entries) {
        std::vector<int> out;
        for (const auto& e : entries) {
            // Skips null references, hidden entries and entries without an item, testing each
            // pointer before using it. Entries showing 2001, then a hidden one, then 1031 give
            // {2001, 1031}. An id shown by two stacks appears twice, which lets tests check stacks
            // as well as order.
            if (e && e->gameObject()->activeSelf() && e->item) out.push_back(e->item->id);
        }
        return out;
    }

    engine::Ref<engine::Canvas> canvas_;
};

}  // namespace items_testing
