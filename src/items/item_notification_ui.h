/*
 * Declares a queue of toasts and the single routine that works through it. The event handlers and
 * direct callers of ShowNotification feed the same queue. The UI references can be set beforehand
 * or filled by AutoCreateUI, which leaves set ones alone.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "items/auto_create_ui_base.h"
#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

// Item toasts, one after another on game time: an item obtained, used or crafted, each shown
// for displayDuration and then faded for fadeOutDuration.
class ItemNotificationUI : public AutoCreateUIBase {
  public:
    enum class NotificationType : std::int32_t {
        ItemObtained = 0,
        ItemUsed = 1,
        ItemCrafted = 2,
        ItemSold = 3
    };
    struct NotificationData {
        // Shared ownership keeps the item alive while its toast waits.
        item_screens::ItemPtr item;
        std::string message;
        NotificationType type = NotificationType::ItemObtained;
    };

    // Set in Awake, so the object that woke last is the one found here.
    static inline engine::Ref<ItemNotificationUI> Instance;

    engine::Ref<engine::GameObject> notificationPanel;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Image> qualityBorder;
    engine::Ref<engine::Animator> notificationAnimator;
    float displayDuration = 2.0f;
    float fadeOutDuration = 0.5f;
    // New entries go in at the back and are shown from the front. Disabling keeps them; ClearQueue
    // drops them.
    std::deque<NotificationData> notificationQueue;
    // True while the routine works off the queue, waits included. OnDisable and ClearQueue reset
    // it themselves, because a stopped routine doesn't reach its last lines.
    bool isShowing = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void AutoCreateUI() override;

    void ShowNotification(item_screens::ItemPtr item, std::string message, NotificationType type);
    void ClearQueue();

    void OnItemAdded(const item_screens::ItemPtr& item, int amount);
    void OnItemUsed(const item_screens::ItemPtr& item);
    void OnItemCrafted(const item_screens::ItemPtr& item);

    engine::Routine ProcessNotificationQueue();
    engine::Routine DisplayNotification(NotificationData data);

    std::vector<NamedPanelSlot> NamedPanelSlots() {
        // Hands out the address of the field, so a slot is valid only as long as this object.
        return {{"notificationPanel", &notificationPanel}};
    }

  private:
    void StartQueue();
    engine::Subscription added_;
    engine::Subscription used_;
    engine::Subscription crafted_;
    // The running queue routine, kept so that ClearQueue can stop it.
    engine::RoutineHandle running_;
};

}  // namespace game
