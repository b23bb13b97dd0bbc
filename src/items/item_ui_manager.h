#pragma once

#include <string>

#include "items/game_item.h"
#include "items/item_notification_ui.h"
#include "items/item_screen_helpers.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace game {

class BuffDisplayUI;
class CraftingUI;
class DailyRewardUI;
class InventoryUI;
class ItemShopUI;
class ItemTooltipUI;

// The item screens of a scene: finds them (or builds what is missing), toggles the inventory,
// crafting and shop panels by button and by B, C and N with at most one open, and shows the
// sign-in button's badge while today's reward can be claimed.
class ItemUIManager : public engine::Script {
  public:
    static inline engine::Ref<ItemUIManager> Instance;

    engine::Ref<InventoryUI> inventoryUI;
    engine::Ref<CraftingUI> craftingUI;
    engine::Ref<ItemShopUI> itemShopUI;
    engine::Ref<DailyRewardUI> dailyRewardUI;
    engine::Ref<BuffDisplayUI> buffDisplayUI;
    engine::Ref<ItemTooltipUI> itemTooltipUI;
    engine::Ref<ItemNotificationUI> itemNotificationUI;
    engine::Ref<engine::Button> inventoryButton;
    engine::Ref<engine::Button> craftingButton;
    engine::Ref<engine::Button> itemShopButton;
    engine::Ref<engine::Button> dailyRewardButton;
    engine::Ref<engine::GameObject> dailyRewardNotification;
    engine::KeyCode inventoryKey = engine::KeyCode::B;
    engine::KeyCode craftingKey = engine::KeyCode::C;
    engine::KeyCode itemShopKey = engine::KeyCode::N;
    bool autoCreateUI = true;
    engine::Ref<engine::Canvas> targetCanvas;
    engine::Ref<engine::GameObject> buttonParent;
    engine::Ref<engine::GameObject> panelParent;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ToggleInventory();
    void ToggleCrafting();
    void ToggleItemShop();
    void ToggleDailyReward();
    void CloseAllPanels();
    void UpdateDailyRewardNotification();
    void ShowItemTooltip(const item_screens::ItemPtr& item, engine::Vector3 position);
    void HideItemTooltip();
    void ShowItemNotification(const item_screens::ItemPtr& item, const std::string& message,
                              ItemNotificationUI::NotificationType type);
    void RefreshAllUI();

    void AutoCreateUIComponents();
    void CreateButtons();
    engine::Button* CreateButton(const std::string& text, const std::string& hotkey,
                                 engine::Vector2 size);
    void CreateDailyRewardNotification();
    void CreateUIPanels();
    void InitializeUIComponents();
    void HandleHotkeys();

  private:
    item_screens::ButtonBindings buttons_;
    bool primary_ = false;
};

}  // namespace game
