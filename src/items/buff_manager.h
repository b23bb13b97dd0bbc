#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "items/item_effect_type.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

// The live list of timed item boosts over the expiries kept by SaveStore: starts and renews
// boosts for item use, rebuilds itself from the store when its scene starts, drops a boost the
// frame after it ends, and refreshes the player's speed and attack when those change.
class BuffManager : public engine::Script {
  public:
    // One active boost. Remaining time and expiry always read the store, never a timer here.
    struct BuffInfo {
        ItemEffectType effectType = ItemEffectType::None;
        std::string buffName;
        std::string buffDescription;
        // Length it was last started or renewed with; for a rebuilt boost, what was left then.
        float duration = 0.0f;

        BuffInfo() = default;
        BuffInfo(ItemEffectType type, std::string name, std::string desc, float dur);
        float RemainingTime() const;
        bool IsExpired() const;
    };

    static inline engine::Ref<BuffManager> Instance;

    // At most one entry per boost type, in type order.
    std::map<ItemEffectType, BuffInfo> activeBuffs;

    void Awake() override;
    void Start() override;
    void Update() override;

    void AddBuff(ItemEffectType effectType, const std::string& buffName,
                 const std::string& buffDescription, float duration);
    void RemoveBuff(ItemEffectType effectType);
    void CheckExpiredBuffs();
    void SyncBuffsFromSaveStore();
    bool IsBuffActive(ItemEffectType effectType) const;
    float GetBuffRemainingTime(ItemEffectType effectType) const;
    std::optional<BuffInfo> GetBuffInfo(ItemEffectType effectType) const;
    std::vector<BuffInfo> GetAllActiveBuffs() const;
    void ClearAllBuffs();

    static std::string GetBuffName(ItemEffectType effectType);
    static std::string GetBuffDescription(ItemEffectType effectType);

    // Next frame, or as soon as a player appears within about a second, re-reads the player's
    // speed and attack.
    engine::Routine UpdatePlayerAttributeDelayed(ItemEffectType effectType);
};

}  // namespace game
