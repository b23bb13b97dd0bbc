#pragma once

#include <map>
#include <string>
#include <vector>

#include "items/auto_create_ui_base.h"
#include "items/item_effect_type.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One boost entry: its name, the whole seconds left and a fill bar. An entry that follows a
// boost reads the stored expiry every frame; a plain one counts down on game time. It removes
// itself at zero.
class BuffItemUI : public engine::Script {
  public:
    engine::Ref<engine::Image> buffIcon;
    engine::Ref<engine::Text> buffName;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Image> timeProgressBar;
    std::string buffNameStr;
    std::string buffDescription;
    float totalTime = 0.0f;
    float remainingTime = 0.0f;
    ItemEffectType effectType = ItemEffectType::None;

    void Awake() override;
    void Update() override;

    void Setup(ItemEffectType type, const std::string& name, const std::string& description,
               float remaining);
    void Setup(const std::string& name, const std::string& description, float remaining);
    void Setup(const std::shared_ptr<engine::Sprite>& icon, const std::string& name,
               float remaining);
    void UpdateRemainingTime(float remaining);
    void UpdateDisplay();

  private:
    void Begin(const std::string& name, float remaining);
    void DestroyWhenDone();
    // The second last written, so the label is rewritten only when it changes.
    int shownSecond_ = -1;
};

// The game scene's boost row: one entry per running boost under "Buffs Grid", from the
// template "Prefabs/Buff", re-checked against the store every half second.
class BuffUIManager : public engine::Script {
  public:
    static inline engine::Ref<BuffUIManager> Instance;
    static constexpr const char* kContainerName = "Buffs Grid";
    static constexpr const char* kTemplatePath = "Prefabs/Buff";

    engine::Ref<engine::Transform> buffsContainer;
    engine::Ref<engine::GameObject> buffPrefab;
    float refreshInterval = 0.5f;
    std::map<ItemEffectType, int> effectTypeToItemId = {
        {ItemEffectType::BoostExpMultiplier, 2001},
        {ItemEffectType::BoostCoinMultiplier, 2002},
        {ItemEffectType::BoostSpeed, 2004},
        {ItemEffectType::BoostAttack, 2005},
    };
    std::map<ItemEffectType, engine::Ref<BuffItemUI>> activeBuffs;
    float lastRefreshTime = 0.0f;
    bool isInitialized = false;

    static void EnsureInstance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    static bool IsGameScene();
    void RefreshBuffs();
    void AddBuff(ItemEffectType effectType, float duration);
    void UpdateBuffTime(ItemEffectType effectType);
    void RemoveBuff(ItemEffectType effectType);
    void ClearAllBuffs();
    int GetBuffItemId(ItemEffectType effectType) const;
    std::shared_ptr<engine::Sprite> GetBuffIcon(ItemEffectType effectType) const;
    static std::string GetBuffName(ItemEffectType effectType);
    static std::string GetBuffDescription(ItemEffectType effectType);

  private:
    void OnSceneLoaded();
    engine::Subscription sceneLoaded_;
    bool primary_ = false;
};

// A boost list on a panel built at run time, rebuilt from the store every half second.
class BuffDisplayUI : public AutoCreateUIBase {
  public:
    static inline engine::Ref<BuffDisplayUI> Instance;

    engine::Ref<engine::Transform> buffsContainer;
    engine::Ref<engine::GameObject> buffItemPrefab;
    float updateInterval = 0.5f;
    std::vector<engine::Ref<BuffItemUI>> buffItems;
    float lastUpdateTime = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void AutoCreateUI() override;

    void RefreshBuffs();
    void ClearBuffItems();
    void CheckAndAddBuff(ItemEffectType effectType, const std::string& buffName,
                         const std::string& buffDescription);
    void CreateBuffItem(ItemEffectType effectType, const std::string& buffName,
                        const std::string& buffDescription, float remainingTime);
};

// Four fixed boost icons, each with a minutes:seconds timer.
class ItemEffectIndicatorUI : public engine::Script {
  public:
    static inline engine::Ref<ItemEffectIndicatorUI> Instance;

    engine::Ref<engine::GameObject> expBoostIcon;
    engine::Ref<engine::GameObject> coinBoostIcon;
    engine::Ref<engine::GameObject> speedBoostIcon;
    engine::Ref<engine::GameObject> attackBoostIcon;
    engine::Ref<engine::Text> expBoostTimeText;
    engine::Ref<engine::Text> coinBoostTimeText;
    engine::Ref<engine::Text> speedBoostTimeText;
    engine::Ref<engine::Text> attackBoostTimeText;
    float updateInterval = 0.5f;
    float lastUpdateTime = 0.0f;

    void Awake() override;
    void Update() override;

    void RefreshEffects();
    void UpdateEffect(ItemEffectType effectType, const engine::Ref<engine::GameObject>& icon,
                      const engine::Ref<engine::Text>& timeText);
    void ForceRefresh() { RefreshEffects(); }
    // "mm:ss" (at least two digits each) for a remaining time in seconds.
    static std::string TimerText(float remaining);
};

// The four boosts in the order every display shows them.
inline constexpr ItemEffectType kDisplayedBoosts[] = {
    ItemEffectType::BoostExpMultiplier, ItemEffectType::BoostCoinMultiplier,
    ItemEffectType::BoostSpeed, ItemEffectType::BoostAttack};

}  // namespace game
