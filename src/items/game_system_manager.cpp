/*
 * Brings up the item services, turns their events into sounds, tips and screen changes, and saves
 * the bag at intervals. Awake finds or creates the services, Start then subscribes to their static
 * events and reports missing ones, Update runs the timed save, and OnDestroy drops the
 * subscriptions. One manager survives scene changes; a later duplicate destroys its own object and
 * stays non-primary, which keeps Start and Update idle. The handlers react to what the services
 * announce and do not change items themselves.
 */
#include "items/game_system_manager.h"

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "creatures/spawn_manager.h"
#include "items/buff_ui.h"
#include "items/enhanced_inventory.h"
#include "items/inventory_ui.h"
#include "items/item_crafting_system.h"
#include "items/item_detail_panel.h"
#include "items/item_drop_system.h"
#include "items/item_effect_manager.h"
#include "items/item_manager.h"
#include "items/item_screen_helpers.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/time.h"
#include "progression/daily_reward_system.h"

namespace game {
using engine::FloatText;
using engine::PositionText;
namespace {

using engine::Debug;

// Without an audio manager the sound is skipped, so handlers can call this in any scene.
void Play(const char* clip) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clip);
}

// The service in the field, else the first one in the loaded scenes, else a new child of
// `owner` named after the class (it wakes as it is added, so the order of the calls is the
// order the services wake in).
template <class T>
void FindOrCreate(engine::Ref<T>& field, const char* name, engine::GameObject* owner) {
    // A service already assigned to the field wins, and no search is made.
    if (field) return;
    if (T* found = engine::FindObjectOfType<T>()) {
        field = found;
        return;
    }
    engine::GameObject* child = engine::GameObject::Create(name);
    // Parented before the component is added, so the service wakes already under the owner and
    // lives as long as it does across scene loads. A service found in a scene keeps its own
    // parent.
    child->transform()->SetParent(owner->transform());
    field = child->AddComponent<T>();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameSystemManager::Awake() {
    if (GameSystemManager* first = Instance.get(); first && first != this) {
        // Returns with primary_ still false, so Start and Update do nothing should they run before
        // the object is gone.
        engine::Destroy(gameObject());
        return;
    }
    // Set before the services are created, because they wake inside InitializeSystems and may look
    // for the manager.
    Instance = this;
    primary_ = true;
    engine::DontDestroyOnLoad(gameObject());
    InitializeSystems();
}

// The services were found or created in Awake, so by now their instances can be checked.
void GameSystemManager::Start() {
    if (!primary_) return;
    SubscribeToEvents();
    ValidateSystems();
    Debug::Log("GameSystemManager: 道具系统初始化完成");
}

void GameSystemManager::Update() {
    if (!primary_ || !enableAutoSave) return;
    const float now = engine::Time::time();
    // With an interval of 60 and a last save at 100, the first frame at 160 or later saves. The
    // timer restarts from that frame's time, so a late save pushes the next one back rather than
    // causing two in a row.
    if (now - lastAutoSaveTime < autoSaveInterval) return;
    AutoSave();
    lastAutoSaveTime = now;
}

// The subscribed lambdas hold a plain pointer to this object while the events are static and
// outlive it, so the subscriptions must end here.
void GameSystemManager::OnDestroy() {
    UnsubscribeFromEvents();
}

// ---------------------------------------------------------------- services

void GameSystemManager::InitializeSystems() {
    engine::GameObject* owner = gameObject();
    // The item manager has to come before the inventory: an inventory created without an item
    // database cannot load, and from then on it refuses to save.
    FindOrCreate(itemManager, "ItemManager", owner);
    FindOrCreate(enhancedInventory, "EnhancedInventory", owner);
    FindOrCreate(itemDropSystem, "ItemDropSystem", owner);
    FindOrCreate(itemCraftingSystem, "ItemCraftingSystem", owner);
    FindOrCreate(dailyRewardSystem, "DailyRewardSystem", owner);
    FindOrCreate(itemEffectManager, "ItemEffectManager", owner);
}

// Looks at the static instances rather than the fields filled by InitializeSystems, so it also
// notices a service that exists but did not register itself. It reports and repairs nothing.
void GameSystemManager::ValidateSystems() {
    bool ok = true;
    // Does not stop at the first failure, so the log names each missing service that is checked;
    // one failure is enough to turn the closing message into a warning.
    auto check = [&](bool present, const char* error) {
        if (present) return;
        ok = false;
        Debug::LogError(error);
    };
    check(static_cast<bool>(ItemManager::Instance), "ItemManager未正确初始化");
    check(static_cast<bool>(EnhancedInventory::Instance), "EnhancedInventory未正确初始化");
    check(static_cast<bool>(ItemDropSystem::Instance), "ItemDropSystem未正确初始化");
    check(static_cast<bool>(ItemCraftingSystem::Instance), "ItemCraftingSystem未正确初始化");
    check(static_cast<bool>(DailyRewardSystem::Instance), "DailyRewardSystem未正确初始化");
    if (ok) {
        Debug::Log("所有道具系统验证通过");
    } else {
        Debug::LogWarning("部分道具系统未正确初始化，可能影响游戏功能");
    }
}

// The returned subscriptions are kept in members because they are what UnsubscribeFromEvents later
// resets. An event added here needs its reset there too.
void GameSystemManager::SubscribeToEvents() {
    addedSub_ =
        EnhancedInventory::OnItemAdded.Subscribe([this](const std::shared_ptr<const GameItem>& item,
                                                        int amount) { OnItemAdded(item, amount); });
    removedSub_ = EnhancedInventory::OnItemRemoved.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemRemoved(item); });
    usedSub_ = EnhancedInventory::OnItemUsed.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemUsed(item); });
    changedSub_ = EnhancedInventory::OnInventoryChanged.Subscribe([this] { OnInventoryChanged(); });
    droppedSub_ = ItemDropSystem::OnItemDropped.Subscribe(
        [this](const std::shared_ptr<GameItem>& item, const engine::Vector3& position) {
            OnItemDropped(item, position);
        });
    craftedSub_ = ItemCraftingSystem::OnItemCrafted.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemCrafted(item); });
    dailyRewardSub_ = DailyRewardSystem::OnDailyRewardClaimed.Subscribe(
        [this](const std::shared_ptr<DailyReward>& reward, int days) {
            OnDailyRewardClaimed(reward, days);
        });
}

void GameSystemManager::UnsubscribeFromEvents() {
    addedSub_.Reset();
    removedSub_.Reset();
    usedSub_.Reset();
    changedSub_.Reset();
    droppedSub_.Reset();
    craftedSub_.Reset();
    dailyRewardSub_.Reset();
}

// ---------------------------------------------------------------- handlers

void GameSystemManager::OnItemAdded(const std::shared_ptr<const GameItem>& item, int amount) {
    if (!item) return;
    if (enableDebugMode) Debug::Log(fmt::format("道具已添加: {0} x{1}", item->itemName, amount));
    Play("ItemGet");
}

void GameSystemManager::OnItemRemoved(const std::shared_ptr<GameItem>& item) {
    if (item && enableDebugMode) Debug::Log("道具已移除: " + item->itemName);
}

// Raised once per unit, so using three units runs all of this three times. The screens are closed
// before the effect and the tip are started.
void GameSystemManager::OnItemUsed(const std::shared_ptr<GameItem>& item) {
    if (!item) return;
    if (enableDebugMode) Debug::Log("道具已使用: " + item->itemName);
    Play("ItemUse");
    CloseInventoryUI();
    if (ItemEffectManager* effects = ItemEffectManager::Instance.get())
        effects->PlayItemEffect(item);
    ShowItemUseEffect(item);
    const int type = static_cast<int>(item->itemType);
    // Picks timed boosts from the functional group, 100 to 105, for the on-screen buff row. A
    // DoubleExpCard (101) lasting 300 seconds qualifies; a SkillResetCard (103) is left out, and a
    // HealthPotion (13) falls outside the range.
    if (type >= 100 && type <= 105 && item->itemType != ItemType::SkillResetCard &&
        item->duration > 0.0f && item_screens::InGameScene()) {
        // Must come before Instance is read, as the row may not have been created yet.
        BuffUIManager::EnsureInstance();
        if (BuffUIManager* row = BuffUIManager::Instance.get())
            row->AddBuff(item->effectType, item->duration);
    }
}

void GameSystemManager::OnInventoryChanged() {
    if (enableDebugMode) Debug::Log("背包内容已变化");
}

void GameSystemManager::OnItemDropped(const std::shared_ptr<GameItem>& item,
                                      const engine::Vector3& position) {
    // The tip does not depend on the item, so it is shown even when the item is null; the log line
    // needs the item's name.
    if (showItemDropNotifications) {
        if (SpawnManager* spawner = SpawnManager::Instance.get())
            spawner->SpawnTipsEffect("ItemDrop");
    }
    if (item && enableDebugMode)
        Debug::Log(fmt::format("道具掉落: {0} 在位置 {1}", item->itemName, PositionText(position)));
}

void GameSystemManager::OnItemCrafted(const std::shared_ptr<GameItem>& item) {
    if (item && enableDebugMode) Debug::Log("道具合成成功: " + item->itemName);
    Play("CraftSuccess");
}

void GameSystemManager::OnDailyRewardClaimed(const std::shared_ptr<DailyReward>& reward,
                                             int consecutiveDays) {
    // A null reward skips just the log line; the sound still plays.
    if (reward)
        Debug::Log(fmt::format("每日奖励已领取: {0}，连续签到 {1} 天", reward->rewardName,
                               consecutiveDays));
    Play("DailyReward");
}

// ---------------------------------------------------------------- helpers

void GameSystemManager::CloseInventoryUI() {
    if (ItemDetailPanel* detail = ItemDetailPanel::Instance.get()) detail->Hide();
    // The detail panel is hidden in any scene, but the bag screen closes on use only during play
    // and stays open elsewhere.
    if (InventoryUI* inventory = InventoryUI::Instance.get();
        inventory && item_screens::InGameScene())
        inventory->Hide();
}

// Needs both a spawner and an item. Amounts are shown from effectValue, already scaled by quality:
// an Epic HealthPotion shows "+100 Health" if FloatText prints whole numbers plainly. Boosts and
// the cooldown reset have fixed texts.
void GameSystemManager::ShowItemUseEffect(const std::shared_ptr<GameItem>& item) {
    SpawnManager* spawner = SpawnManager::Instance.get();
    if (!spawner || !item) return;
    std::string text;
    switch (item->effectType) {
        case ItemEffectType::AddCoins:
            text = "+" + FloatText(item->effectValue) + " Coins";
            break;
        case ItemEffectType::AddExp:
            text = "+" + FloatText(item->effectValue) + " Exp";
            break;
        case ItemEffectType::AddHealth:
            text = "+" + FloatText(item->effectValue) + " Health";
            break;
        case ItemEffectType::BoostExpMultiplier:
            text = "Double Experience Activation";
            break;
        case ItemEffectType::BoostCoinMultiplier:
            text = "Double Coins Activation";
            break;
        case ItemEffectType::ResetSkillCooldown:
            text = "Skill cooldown reset";
            break;
        // Effects without a text, such as hunger, thirst, speed and attack, show no tip and log
        // nothing.
        default:
            return;
    }
    Debug::Log("ShowItemUseEffect: " + text);
    spawner->SpawnItemUseTipEffect(text, item->icon);
}

void GameSystemManager::AutoSave() {
    // The bag also saves with each of its own changes, so this timed save comes on top of those.
    if (EnhancedInventory* inv = EnhancedInventory::Instance.get()) inv->SaveInventory();
    if (enableDebugMode) Debug::Log("GameSystemManager: 自动保存完成");
}

std::string GameSystemManager::GetSystemStatus() const {
    std::string status = "=== 道具系统状态 ===";
    if (const EnhancedInventory* inv = EnhancedInventory::Instance.get()) {
        status += fmt::format("\n背包使用率: {0:.1f}%", inv->GetInventoryUsage() * 100.0f);
        status += fmt::format("\n背包槽位: {0}/{1}", inv->items.size(), inv->CurrentSlots());
    }
    if (const DailyRewardSystem* daily = DailyRewardSystem::Instance.get()) {
        status += fmt::format("\n连续签到: {0}天", daily->ConsecutiveDays());
        status += fmt::format("\n今日可签到: {0}", daily->CanClaimTodayReward() ? "True" : "False");
    }
    return status;
}

}  // namespace game
