/*
 * Connects the menu buttons and hotkeys to the item panels. A toggle hides its panel when that is
 * open; otherwise it closes the four main panels and then opens its own. Only the first instance
 * works: a later one destroys itself in Awake and skips Start and Update. Start builds missing UI
 * if asked, binds the buttons, then searches the scene for panels still unset. Calls for tooltips,
 * toasts and refreshes are passed on, and do nothing where the panel is missing.
 */
#include "items/item_ui_manager.h"

#include "items/auto_create_ui_base.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/inventory_ui.h"
#include "items/item_detail_panel.h"
#include "items/item_shop_ui.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/daily_reward_system.h"
#include "progression/daily_reward_ui.h"

namespace game {

using engine::Vector2;
using item_screens::IsOpen;
using item_screens::SetVisible;

namespace {

// The panel of the field, else the first one in the scene.
template <class T>
void FillFromScene(engine::Ref<T>& field) {
    if (!field) {
        // When nothing is found the field stays empty, which is why the methods below test each
        // panel before using it.
        if (T* found = engine::FindObjectOfType<T>()) field = found;
    }
}

// A new element under parent carrying the panel component.
template <class T>
T* AddPanel(const char* name, engine::Transform* parent) {
    return engine::CreateUIObject(name, parent)->AddComponent<T>();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ItemUIManager::Awake() {
    if (ItemUIManager* first = Instance.get(); first && first != this) {
        // Destruction isn't immediate, so other callbacks may still reach the duplicate; without
        // primary_ set, Start and Update do nothing there.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    primary_ = true;
}

void ItemUIManager::Start() {
    if (!primary_) return;
    // Must come before the bindings: the buttons may be created here, and Add passes over those
    // not set.
    if (autoCreateUI) AutoCreateUIComponents();
    buttons_.Add(inventoryButton, [this] { ToggleInventory(); });
    buttons_.Add(craftingButton, [this] { ToggleCrafting(); });
    buttons_.Add(itemShopButton, [this] { ToggleItemShop(); });
    buttons_.Add(dailyRewardButton, [this] { ToggleDailyReward(); });
    // Fills what is still empty after the build. The daily reward panel isn't among those built at
    // run time, so it comes from the field or from this search.
    InitializeUIComponents();
    UpdateDailyRewardNotification();
}

void ItemUIManager::Update() {
    if (primary_) HandleHotkeys();
}

void ItemUIManager::OnDestroy() {
    buttons_.Clear();
    // A duplicate being destroyed must not clear the reference to the first instance.
    if (Instance.get() == this) Instance = engine::Ref<ItemUIManager>();
}

void ItemUIManager::InitializeUIComponents() {
    FillFromScene(inventoryUI);
    FillFromScene(craftingUI);
    FillFromScene(itemShopUI);
    FillFromScene(dailyRewardUI);
    FillFromScene(buffDisplayUI);
    FillFromScene(itemTooltipUI);
    FillFromScene(itemNotificationUI);
}

void ItemUIManager::HandleHotkeys() {
    // The keys are tested independently. If the inventory and crafting keys go down in the same
    // frame with both panels closed, the inventory opens first, then crafting closes it and stays
    // open.
    if (engine::Input::GetKeyDown(inventoryKey)) ToggleInventory();
    if (engine::Input::GetKeyDown(craftingKey)) ToggleCrafting();
    if (engine::Input::GetKeyDown(itemShopKey)) ToggleItemShop();
}

// ---------------------------------------------------------------- toggles

void ItemUIManager::ToggleInventory() {
    InventoryUI* panel = inventoryUI.get();
    if (!panel) return;
    // Looks at the whole hierarchy: a panel switched on under a hidden parent counts as closed and
    // takes the opening path.
    if (IsOpen(panel->inventoryPanel)) {
        panel->Hide();
        return;
    }
    CloseAllPanels();
    panel->Show();
}

void ItemUIManager::ToggleCrafting() {
    CraftingUI* panel = craftingUI.get();
    if (!panel) return;
    if (IsOpen(panel->craftingPanel)) {
        panel->Hide();
        return;
    }
    CloseAllPanels();
    panel->Show();
}

void ItemUIManager::ToggleItemShop() {
    ItemShopUI* panel = itemShopUI.get();
    if (!panel) return;
    if (IsOpen(panel->shopPanel)) {
        panel->Hide();
        return;
    }
    // Closing has to come before Show. It calls this shop's own Hide too, which would close the
    // panel again and could bring the banner back if the order were turned round.
    CloseAllPanels();
    panel->Show();
}

void ItemUIManager::ToggleDailyReward() {
    DailyRewardUI* panel = dailyRewardUI.get();
    if (!panel) return;
    if (IsOpen(panel->rewardPanel)) {
        panel->Hide();
        return;
    }
    CloseAllPanels();
    panel->Show();
    // Opening the panel is enough to remove the badge, whether or not a reward is claimed.
    // UpdateDailyRewardNotification decides afresh when it is next called.
    SetVisible(dailyRewardNotification, false);
}

void ItemUIManager::CloseAllPanels() {
    // Hide is called without asking whether the panel is open, so each of these must cope with
    // being hidden twice. The shop's Hide also closes the item card.
    if (InventoryUI* p = inventoryUI.get()) p->Hide();
    if (CraftingUI* p = craftingUI.get()) p->Hide();
    if (ItemShopUI* p = itemShopUI.get()) p->Hide();
    if (DailyRewardUI* p = dailyRewardUI.get()) p->Hide();
}

void ItemUIManager::UpdateDailyRewardNotification() {
    const DailyRewardSystem* signIn = DailyRewardSystem::Instance.get();
    // Without the reward system the badge keeps its present state.
    if (!dailyRewardNotification || !signIn) return;
    SetVisible(dailyRewardNotification, signIn->CanClaimTodayReward());
}

// ---------------------------------------------------------------- forwarders

void ItemUIManager::ShowItemTooltip(const item_screens::ItemPtr& item, engine::Vector3 position) {
    if (ItemTooltipUI* tip = itemTooltipUI.get()) tip->Show(item, position);
}

void ItemUIManager::HideItemTooltip() {
    if (ItemTooltipUI* tip = itemTooltipUI.get()) tip->Hide();
}

void ItemUIManager::ShowItemNotification(const item_screens::ItemPtr& item,
                                         const std::string& message,
                                         ItemNotificationUI::NotificationType type) {
    if (ItemNotificationUI* toast = itemNotificationUI.get())
        toast->ShowNotification(item, message, type);
}

void ItemUIManager::RefreshAllUI() {
    // Only panels that draw from game data are refreshed. The tooltip and the toasts show what
    // they were handed and have nothing to reload.
    if (InventoryUI* p = inventoryUI.get()) p->RefreshInventory();
    if (CraftingUI* p = craftingUI.get()) p->RefreshRecipes();
    if (ItemShopUI* p = itemShopUI.get()) p->RefreshShop();
    if (DailyRewardUI* p = dailyRewardUI.get()) p->RefreshDailyRewards();
    if (BuffDisplayUI* p = buffDisplayUI.get()) p->RefreshBuffs();
}

// ---------------------------------------------------------------- run-time build

void ItemUIManager::AutoCreateUIComponents() {
    // A canvas set in the field comes first, then any in the scene, and a new one is made last.
    // After this block targetCanvas is set on every path.
    if (!targetCanvas) {
        if (engine::Canvas* found = engine::FindObjectOfType<engine::Canvas>()) {
            targetCanvas = found;
        } else {
            engine::GameObject* go = engine::CreateUIObject("Canvas");
            auto* canvas = go->AddComponent<engine::Canvas>();
            canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
            go->AddComponent<engine::CanvasScaler>();
            // Lets the new canvas pick up pointer clicks; without it the buttons would be drawn
            // but not react.
            go->AddComponent<engine::GraphicRaycaster>();
            targetCanvas = canvas;
        }
    }
    engine::Transform* canvas = targetCanvas->transform();
    if (!buttonParent) {
        engine::GameObject* row = engine::CreateUIObject("ItemButtons", canvas);
        auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
        layout->spacing = 10;
        layout->childAlignment = engine::TextAnchor::MiddleLeft;
        // The layout only places the buttons and leaves their size alone. Four buttons of 100 by
        // 50 with gaps of 10 make the row 4 * 100 + 3 * 10 = 430 wide and 50 high, which the
        // fitter below takes over.
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        auto* fitter = row->AddComponent<engine::ContentSizeFitter>();
        fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        buttonParent = row;
    }
    if (!panelParent) panelParent = engine::CreateUIObject("ItemPanels", canvas);
    // Needs buttonParent, just as CreateUIPanels needs panelParent, so both come after the parents
    // are made.
    CreateButtons();
    CreateUIPanels();
}

void ItemUIManager::CreateButtons() {
    const Vector2 size(100, 50);
    // The letters are label text only. The keys tested are inventoryKey, craftingKey and
    // itemShopKey, so a changed key needs its label changed here as well.
    if (!inventoryButton) inventoryButton = CreateButton("背包", "B", size);
    if (!craftingButton) craftingButton = CreateButton("合成", "C", size);
    if (!itemShopButton) itemShopButton = CreateButton("商店", "N", size);
    if (!dailyRewardButton) {
        dailyRewardButton = CreateButton("签到", "", size);
        // The badge is made only together with a button created here; a button set beforehand
        // keeps whatever badge the field holds.
        CreateDailyRewardNotification();
    }
}

// "背包" with hotkey "B" becomes the label "背包 (B)"; without a hotkey the label is the text alone.
engine::Button* ItemUIManager::CreateButton(const std::string& text, const std::string& hotkey,
                                            Vector2 size) {
    // Its place in the row is left to the row's layout.
    return BuildItemButton(text + "Button", hotkey.empty() ? text : text + " (" + hotkey + ")",
                           size, Vector2(0, 0), buttonParent ? buttonParent->transform() : nullptr);
}

void ItemUIManager::CreateDailyRewardNotification() {
    engine::Button* button = dailyRewardButton.get();
    if (!button) return;
    engine::GameObject* badge =
        engine::CreateUIObject("DailyRewardNotification", button->transform());
    auto* rt = badge->GetComponent<engine::RectTransform>();
    // Equal anchors pin the badge to one point and make the size below its real size. On a button
    // of 100 by 50 the point lies 80 across and 40 up.
    rt->SetAnchors(Vector2(0.8f, 0.8f), Vector2(0.8f, 0.8f));
    rt->SetSizeDelta(Vector2(20, 20));
    rt->SetAnchoredPosition(Vector2(0, 0));
    auto* image = badge->AddComponent<engine::Image>();
    image->color = engine::Color(1, 0, 0, 1);
    // The badge lies over the button and must not catch clicks meant for it.
    image->raycastTarget = false;
    dailyRewardNotification = badge;
    // Hidden at first; Start asks for the real state at its end.
    SetVisible(badge, false);
}

void ItemUIManager::CreateUIPanels() {
    engine::Transform* parent = panelParent ? panelParent->transform() : nullptr;
    if (!inventoryUI) inventoryUI = AddPanel<InventoryUI>("InventoryUI", parent);
    if (!craftingUI) {
        craftingUI = AddPanel<CraftingUI>("CraftingUI", parent);
        craftingUI->AutoCreateUI();
    }
    if (!itemShopUI) {
        itemShopUI = AddPanel<ItemShopUI>("ItemShopUI", parent);
        // Built at once so that shopPanel exists for the first toggle. If the shop's own Start
        // builds again, the filled fields and the row flag prevent doubles.
        itemShopUI->AutoCreateUI();
    }
    if (!buffDisplayUI) {
        buffDisplayUI = AddPanel<BuffDisplayUI>("BuffDisplayUI", parent);
        buffDisplayUI->AutoCreateUI();
    }
    if (!itemTooltipUI) {
        itemTooltipUI = AddPanel<ItemTooltipUI>("ItemTooltipUI", parent);
        itemTooltipUI->AutoCreateUI();
    }
    if (!itemNotificationUI) {
        itemNotificationUI = AddPanel<ItemNotificationUI>("ItemNotificationUI", parent);
        // The toast object's Start only subscribes to events. Without this call it would have no
        // panel and would pass over each entry.
        itemNotificationUI->AutoCreateUI();
    }
}

}  // namespace game
