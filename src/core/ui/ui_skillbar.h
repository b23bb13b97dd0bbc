#pragma once

#include "core/ui/ui_skill_slots.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// The kit's hot-key bar: six entries, each a skill or an item of the player, refreshed every
// frame while the player exists.
class UISkillbar : public engine::Script {
  public:
    UISkillbar() = default;
    UISkillbar(const UISkillbar&) = default;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<UISkillbarSlot> slotPrefab;
    engine::Ref<engine::Transform> content;

    void Update() override;
};

// The kit's skills window: one slot per skill, refreshed every frame.
class UISkills : public engine::Script {
  public:
    UISkills() = default;
    UISkills(const UISkills&) = default;

    engine::Ref<UISkillSlot> slotPrefab;
    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Text> skillExperienceText;  // nothing writes it

    void Update() override;
};

}  // namespace game
