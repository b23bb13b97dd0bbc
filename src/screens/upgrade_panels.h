#pragma once

#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class QuestMessageList;
}

namespace game {

class PlayerSkills;
class Skillbar;
class UISkillPanelSlot;
struct Skill;

// One attribute row: its level and the price of the next level.
struct AttributUI {
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> upgradeCoinText;
};

// The attributes panel: the player's statistics and a row per attribute, levels bought with coins.
class AttributesContentUI : public engine::Script {
  public:
    AttributesContentUI() = default;
    AttributesContentUI(const AttributesContentUI&) = default;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> experienceText;
    engine::Ref<engine::Text> huntedAnimalsText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> moveSpeedText;
    engine::Ref<engine::Text> damageText;
    engine::Ref<engine::Text> defenceText;  // not filled
    engine::Ref<engine::Image> animalIcon;  // optional
    std::vector<AttributUI> attributUIs;    // row i is attribute id i
    engine::Color colorNormal = engine::Color::white;
    engine::Color colorNoCoin = engine::Color::red;
    engine::Ref<engine::QuestMessageList> message;  // optional

    void Start() override;
    void OnDestroy() override;

    void UpgradeAttribute(int id);
    void ShowCoinStorePanel();
    void SetStatistics();
    void UpdateAttributUI();

  private:
    engine::Subscription coinChanged_;
};

// The skills panel: the player's skills slot by slot with an upgrade button while allowed.
class SkillContentUI : public engine::Script {
  public:
    SkillContentUI() = default;
    SkillContentUI(const SkillContentUI&) = default;

    engine::Ref<engine::GameObject> panel;  // optional; shown only with a player
    std::vector<engine::Ref<UISkillPanelSlot>> skillPanelSlots;
    engine::Ref<engine::GameObject> player;
    engine::Ref<Skillbar> skillbar;
    engine::Ref<PlayerSkills> skills;

    void Start() override;
    void OnEnable() override;

    void UpdateSkill();
    // The tooltip from its third line on, each line ending in a line feed, with the four stat
    // words replaced by their translations.
    static std::string TipsText(const std::string& toolTip);

  private:
    void FindPlayer();
    void ShowSlot(UISkillPanelSlot& slot, const Skill& skill, int upgradeTarget);
};

}  // namespace game
