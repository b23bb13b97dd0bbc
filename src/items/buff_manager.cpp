/*
 * Keeps a map of running boosts beside the expiry times in SaveStore, which decides how long each
 * one lasts. AddBuff writes the map and the store, then tells the on-screen row and, for speed and
 * attack, starts a coroutine that refreshes the player. Update looks for ended boosts every frame
 * and sends them through RemoveBuff, which undoes the same steps. Start fills the map from the
 * store, so boosts still running there are picked up again. The queries combine both sources: a
 * boost must be listed here and unexpired in the store to count as active.
 */
#include "items/buff_manager.h"

#include <utility>

#include <fmt/format.h>

#include "core/player.h"
#include "core/save_store.h"
#include "items/buff_ui.h"
#include "items/game_item.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {
namespace {

// The types SyncBuffsFromSaveStore looks for. AddBuff accepts other types too, but those are not
// rebuilt from the store on Start.
constexpr ItemEffectType kBoosts[] = {ItemEffectType::BoostExpMultiplier,
                                      ItemEffectType::BoostCoinMultiplier,
                                      ItemEffectType::BoostSpeed, ItemEffectType::BoostAttack};

// Speed and attack are the boosts whose start and end require the player's attributes to be
// recalculated; the other types skip that coroutine.
bool TouchesPlayer(ItemEffectType t) {
    return t == ItemEffectType::BoostSpeed || t == ItemEffectType::BoostAttack;
}

}  // namespace

BuffManager::BuffInfo::BuffInfo(ItemEffectType type, std::string name, std::string desc, float dur)
    : effectType(type),
      buffName(std::move(name)),
      buffDescription(std::move(desc)),
      duration(dur) {}

float BuffManager::BuffInfo::RemainingTime() const {
    return SaveStore::GetItemEffectRemainingTime(effectType);
}

bool BuffManager::BuffInfo::IsExpired() const {
    return !SaveStore::IsItemEffectActive(effectType);
}

// ---------------------------------------------------------------- lifecycle

void BuffManager::Awake() {
    // The first instance wins: a later one destroys its own game object and leaves Instance alone.
    if (BuffManager* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void BuffManager::Start() {
    SyncBuffsFromSaveStore();
}

void BuffManager::Update() {
    CheckExpiredBuffs();
}

// ---------------------------------------------------------------- boosts

void BuffManager::AddBuff(ItemEffectType effectType, const std::string& buffName,
                          const std::string& buffDescription, float duration) {
    // With 40 seconds left, a 30-second renewal writes nothing, while a 60-second one sets the
    // store to 60, not 100. A renewal keeps the name and description of the existing entry.
    if (auto it = activeBuffs.find(effectType); it != activeBuffs.end()) {
        // Renewal restarts the boost only when it would last longer; lengths never add up.
        if (duration > it->second.RemainingTime()) {
            it->second.duration = duration;
            SaveStore::SetItemEffect(effectType, duration);
        }
    } else {
        activeBuffs.emplace(effectType, BuffInfo(effectType, buffName, buffDescription, duration));
        SaveStore::SetItemEffect(effectType, duration);
    }
    // Comes after the store write because the row's entry re-reads its time from the store.
    // Without a row the boost still runs, just undisplayed.
    if (BuffUIManager* row = BuffUIManager::Instance.get()) row->AddBuff(effectType, duration);
    if (TouchesPlayer(effectType)) {
        engine::Debug::Log("===========AddBuff : UpdatePlayerAttributeDelayed");
        StartRoutine(UpdatePlayerAttributeDelayed(effectType));
    }
    engine::Debug::Log(fmt::format("Buff添加: {0}, 持续时间: {1}秒", buffName, duration));
}

void BuffManager::RemoveBuff(ItemEffectType effectType) {
    // A type that is not listed ends here, so its saved preference, the row and the player stay
    // untouched.
    if (!activeBuffs.erase(effectType)) return;
    engine::Prefs::DeleteKey("ItemEffect_" + std::string(ItemEffectTypeName(effectType)));
    if (BuffUIManager* row = BuffUIManager::Instance.get()) row->RemoveBuff(effectType);
    if (TouchesPlayer(effectType)) StartRoutine(UpdatePlayerAttributeDelayed(effectType));
    engine::Debug::Log(fmt::format("Buff移除: {0}", ItemEffectTypeName(effectType)));
}

// Works in two passes because RemoveBuff erases from activeBuffs, which would invalidate the
// iterator of a loop still walking the map.
void BuffManager::CheckExpiredBuffs() {
    std::vector<ItemEffectType> expired;
    for (const auto& [type, info] : activeBuffs) {
        if (info.IsExpired()) expired.push_back(type);
    }
    for (ItemEffectType t : expired)
        RemoveBuff(t);
}

void BuffManager::SyncBuffsFromSaveStore() {
    for (ItemEffectType t : kBoosts) {
        if (!SaveStore::IsItemEffectActive(t)) continue;
        const float left = SaveStore::GetItemEffectRemainingTime(t);
        // Only adds: a type already listed keeps its entry and its original duration.
        if (left > 0.0f && !activeBuffs.count(t)) {
            activeBuffs.emplace(t, BuffInfo(t, GetBuffName(t), GetBuffDescription(t), left));
        }
    }
    if (BuffUIManager* row = BuffUIManager::Instance.get()) row->RefreshBuffs();
}

bool BuffManager::IsBuffActive(ItemEffectType effectType) const {
    auto it = activeBuffs.find(effectType);
    // An ended boost stays listed until the next CheckExpiredBuffs, so the store is asked as well.
    return it != activeBuffs.end() && !it->second.IsExpired();
}

float BuffManager::GetBuffRemainingTime(ItemEffectType effectType) const {
    auto it = activeBuffs.find(effectType);
    return it == activeBuffs.end() ? 0.0f : it->second.RemainingTime();
}

std::optional<BuffManager::BuffInfo> BuffManager::GetBuffInfo(ItemEffectType effectType) const {
    auto it = activeBuffs.find(effectType);
    if (it == activeBuffs.end() || it->second.IsExpired()) return std::nullopt;
    return it->second;
}

std::vector<BuffManager::BuffInfo> BuffManager::GetAllActiveBuffs() const {
    std::vector<BuffInfo> out;
    for (const auto& [type, info] : activeBuffs) {
        if (!info.IsExpired()) out.push_back(info);
    }
    return out;
}

void BuffManager::ClearAllBuffs() {
    // Types are copied out first, since RemoveBuff changes the map being read.
    std::vector<ItemEffectType> types;
    for (const auto& [type, info] : activeBuffs)
        types.push_back(type);
    for (ItemEffectType t : types)
        RemoveBuff(t);
}

std::string BuffManager::GetBuffName(ItemEffectType effectType) {
    return GameItem::GetBuffName(effectType);
}

std::string BuffManager::GetBuffDescription(ItemEffectType effectType) {
    return GameItem::GetBuffDescription(effectType);
}

engine::Routine BuffManager::UpdatePlayerAttributeDelayed(ItemEffectType effectType) {
    const std::string_view name = ItemEffectTypeName(effectType);
    // Waits one frame before the first look for the player, even when one already exists.
    co_await engine::NextFrame{};
    if (Player* p = Player::Instance.get()) {
        p->UpdatePlayerAttribute();
        engine::Debug::Log(fmt::format("已更新玩家属性（Buff类型: {0}）", name));
        co_return;
    }
    float waited = 0.0f;
    // Looks again after each 0.1-second wait, at most ten times, and stops early once a player
    // exists. The logged delay adds up the requested waits: a player found after the third gives
    // 0.30.
    for (int i = 0; i < 10 && !Player::Instance; ++i) {
        co_await engine::WaitForSeconds{0.1f};
        waited += 0.1f;
    }
    if (Player* p = Player::Instance.get()) {
        p->UpdatePlayerAttribute();
        engine::Debug::Log(
            fmt::format("已更新玩家属性（Buff类型: {0}，延迟: {1:.2f}秒）", name, waited));
    } else {
        engine::Debug::LogWarning(
            fmt::format("无法更新玩家属性：Player.Instance为空（Buff类型: {0}）", name));
    }
}

}  // namespace game
