/*
 * Turns item events into toasts that appear one after another. The static events for added, used
 * and crafted items lead to ShowNotification, which queues an entry and starts a routine when none
 * is at work. That routine takes entries from the front and waits for DisplayNotification to
 * finish each one. isShowing guards against a second routine running beside the first. Disabling
 * the object ends the current toast but keeps the waiting ones, and OnEnable takes them up again.
 */
#include "items/item_notification_ui.h"

#include <fmt/format.h>

#include "items/enhanced_inventory.h"
#include "items/item_crafting_system.h"
#include "platform/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

using item_screens::ItemPtr;
using item_screens::SetText;
using item_screens::SetVisible;

void ItemNotificationUI::Awake() {
    Instance = this;
    SetVisible(notificationPanel, false);
}

void ItemNotificationUI::Start() {
    added_ = EnhancedInventory::OnItemAdded.Subscribe(
        [this](const ItemPtr& item, int amount) { OnItemAdded(item, amount); });
    used_ = EnhancedInventory::OnItemUsed.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemUsed(item); });
    crafted_ = ItemCraftingSystem::OnItemCrafted.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemCrafted(item); });
}

void ItemNotificationUI::OnDestroy() {
    // The events are static and outlive this object, and the handlers hold a plain this, so they
    // must be off before it goes.
    added_.Reset();
    used_.Reset();
    crafted_.Reset();
}

// Routines stop when the object goes inactive: the queue then waits, and is worked off again
// when the object comes back.
void ItemNotificationUI::OnDisable() {
    isShowing = false;
    running_ = {};
    SetVisible(notificationPanel, false);
}

void ItemNotificationUI::OnEnable() {
    if (!notificationQueue.empty() && !isShowing) StartQueue();
}

void ItemNotificationUI::OnItemAdded(const ItemPtr& item, int amount) {
    if (!item) return;
    // An item named X with amount 3 gives the text "获得 X x3".
    ShowNotification(item, fmt::format("获得 {0} x{1}", item->itemName, amount),
                     NotificationType::ItemObtained);
}

void ItemNotificationUI::OnItemUsed(const ItemPtr& item) {
    if (item) ShowNotification(item, "使用 " + item->itemName, NotificationType::ItemUsed);
}

void ItemNotificationUI::OnItemCrafted(const ItemPtr& item) {
    if (item) ShowNotification(item, "合成 " + item->itemName, NotificationType::ItemCrafted);
}

void ItemNotificationUI::ShowNotification(ItemPtr item, std::string message,
                                          NotificationType type) {
    notificationQueue.push_back({std::move(item), std::move(message), type});
    // While the object is inactive the entry just waits in the queue, and OnEnable starts the
    // routine later.
    if (!isShowing && isActiveAndEnabled()) StartQueue();
}

void ItemNotificationUI::StartQueue() {
    running_ = StartRoutine(ProcessNotificationQueue());
}

void ItemNotificationUI::ClearQueue() {
    notificationQueue.clear();
    if (running_) StopRoutine(running_);
    running_ = {};
    isShowing = false;
    // The stopped routine no longer reaches its own hiding step, so the panel is hidden here.
    SetVisible(notificationPanel, false);
}

engine::Routine ItemNotificationUI::ProcessNotificationQueue() {
    isShowing = true;
    while (!notificationQueue.empty()) {
        // The entry is moved out before pop_front destroys its slot. Toasts queued during the wait
        // below go to the back and are found by the next loop test.
        NotificationData next = std::move(notificationQueue.front());
        notificationQueue.pop_front();
        co_await DisplayNotification(std::move(next));
    }
    isShowing = false;
    running_ = {};
}

// The entry is taken by value so that it lives in the coroutine's own frame across the waits.
engine::Routine ItemNotificationUI::DisplayNotification(NotificationData data) {
    engine::GameObject* panel = notificationPanel.get();
    // Ends without a wait, so the queue goes straight on to its next entry.
    if (!panel || !data.item) co_return;
    if (engine::Image* icon = itemIcon.get()) icon->sprite = data.item->icon;
    SetText(messageText, data.message);
    item_screens::Tint(qualityBorder, data.item->GetQualityColor());
    SetVisible(panel, true);
    item_screens::ItemScreenEvents::OnToastShown.Raise(data.message);
    if (engine::Animator* a = notificationAnimator.get()) a->SetTrigger("Show");
    co_await engine::WaitForSeconds{displayDuration};
    // The animator is fetched again because it may have been destroyed during the wait.
    if (engine::Animator* a = notificationAnimator.get()) a->SetTrigger("Hide");
    // With the default times a toast takes 2.0 + 0.5 = 2.5 seconds, so three queued ones take
    // about 7.5.
    co_await engine::WaitForSeconds{fadeOutDuration};
    SetVisible(notificationPanel, false);
}

void ItemNotificationUI::AutoCreateUI() {
    using engine::Vector2;
    if (!notificationPanel)
        notificationPanel = CreatePanel("NotificationPanel", Vector2(300, 100), Vector2(0, 0));
    engine::Transform* panel = notificationPanel->transform();
    // The border goes first so that the icon is drawn over it.
    if (!qualityBorder) {
        qualityBorder = CreateImage("QualityBorder", Vector2(80, 80), Vector2(-100, 0), panel);
        qualityBorder->color = item_screens::kYellow;
    }
    // The icon shares the border's offset and is 20 units smaller each way, so part of the border
    // stays visible.
    if (!itemIcon) itemIcon = CreateImage("ItemIcon", Vector2(60, 60), Vector2(-100, 0), panel);
    if (!messageText) messageText = CreateText("获得道具", Vector2(200, 40), Vector2(0, 0), panel);
    SetVisible(notificationPanel, false);
}

}  // namespace game
