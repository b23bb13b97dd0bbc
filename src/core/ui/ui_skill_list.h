#pragma once

#include <vector>

#include "core/ui/ui_skill_slots.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

class PlayerSkills;
class Skillbar;
struct Skill;

// The game HUD's skill panel: one slot per skill of the current animal under its own parent,
// refreshed every second and after every change.
class UISkillList : public engine::Script {
  public:
    static constexpr float kRefreshSeconds = 1.0f;

    UISkillList() = default;
    // A copy starts without slots; it builds its own on ResetPlayerSkill.
    UISkillList(const UISkillList& other)
        : Script(other),
          panel(other.panel),
          slotPrefab(other.slotPrefab),
          skillListTrans(other.skillListTrans) {}

    engine::Ref<engine::GameObject> panel;
    engine::Ref<UISkillbarSlot> slotPrefab;
    std::vector<engine::Ref<engine::Transform>> skillListTrans;  // one parent per skill
    engine::Ref<engine::GameObject> player;
    engine::Ref<Skillbar> skillbar;
    engine::Ref<PlayerSkills> skills;
    std::vector<engine::Ref<UISkillbarSlot>> skillBarSlots;

    // Rebuilds the panel for the current player; the slots of an earlier player are destroyed
    // and forgotten first.
    void ResetPlayerSkill();
    // The refresh.
    void UpdateDate();
    // The upgrade button's click for skill index i.
    void UpgradeSkill(int skillIndex);

  private:
    void ClearSlots();
    void RefreshUpgradeButton(UISkillbarSlot& slot, int skillIndex);
};

}  // namespace game
