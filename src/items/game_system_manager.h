/*
 * Gathers the item services, the handlers for their events and the auto-save timing in one script
 * object. The engine drives it through the Awake, Start, Update and OnDestroy overrides, while
 * item events come in through the seven item and reward handlers, which are matched by seven
 * Subscription members. Instance lets other code reach the object, and the public flags and save
 * interval can be set from outside.
 */
#pragma once

#include <memory>
#include <string>

#include "items/game_item.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

// Forward declarations are enough because these types appear here only inside Ref and shared_ptr;
// a source file that uses their members has to include their headers.
class ItemManager;
class EnhancedInventory;
class ItemDropSystem;
class ItemCraftingSystem;
class ItemEffectManager;
class DailyRewardSystem;
struct DailyReward;

// The one persistent object that brings the item services into being, in order, as its
// children (or adopts those already there), answers the item events with sounds, banners and
// the boost icon, and saves the inventory every minute of game time.
class GameSystemManager : public engine::Script {
  public:
    // Being inline, this static member is defined right here for the whole program, so no source
    // file may define it again.
    static inline engine::Ref<GameSystemManager> Instance;

    engine::Ref<ItemManager> itemManager;
    engine::Ref<EnhancedInventory> enhancedInventory;
    engine::Ref<ItemDropSystem> itemDropSystem;
    engine::Ref<ItemCraftingSystem> itemCraftingSystem;
    engine::Ref<DailyRewardSystem> dailyRewardSystem;
    engine::Ref<ItemEffectManager> itemEffectManager;
    bool enableDebugMode = false;
    bool showItemDropNotifications = true;
    bool enableAutoSave = true;
    float autoSaveInterval = 60.0f;
    float lastAutoSaveTime = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitializeSystems();
    void ValidateSystems();
    void SubscribeToEvents();
    void UnsubscribeFromEvents();

    void OnItemAdded(const std::shared_ptr<const GameItem>& item, int amount);
    void OnItemRemoved(const std::shared_ptr<GameItem>& item);
    void OnItemUsed(const std::shared_ptr<GameItem>& item);
    void OnInventoryChanged();
    void OnItemDropped(const std::shared_ptr<GameItem>& item, const engine::Vector3& position);
    void OnItemCrafted(const std::shared_ptr<GameItem>& item);
    void OnDailyRewardClaimed(const std::shared_ptr<DailyReward>& reward, int consecutiveDays);

    void CloseInventoryUI();
    void ShowItemUseEffect(const std::shared_ptr<GameItem>& item);
    void AutoSave();
    std::string GetSystemStatus() const;

  private:
    engine::Subscription addedSub_;
    engine::Subscription removedSub_;
    engine::Subscription usedSub_;
    engine::Subscription changedSub_;
    engine::Subscription droppedSub_;
    engine::Subscription craftedSub_;
    engine::Subscription dailyRewardSub_;
    bool primary_ = false;
};

}  // namespace game
