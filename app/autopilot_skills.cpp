// The autopilot's use of the skills, through the HUD's skill bar (module "skills"): it taps a
// slot's "+" to learn or upgrade a skill whenever one shows, and while a prey is near it casts
// one ready skill at a time by tapping its slot, taking turns (never the teleport home, which
// the revive casts).
#include <cstdint>

#include "autopilot.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/rpg/catalogue_error.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/ui_skill_list.h"
#include "core/ui/ui_skill_slots.h"
#include "platform/engine.h"
#include "platform/per_run.h"
#include "platform/time.h"
#include "scheduler.h"
#include "tap.h"

namespace host {
namespace {

constexpr const char* kModule = "skills";
// A prey this near means a fight.
constexpr float kFightRange = 10.0f;
// The teleport home is left to the revive.
constexpr int kTeleportIndex = 3;
// A short pause between casts, so the bites go on between them.
constexpr float kCastGap = 1.0f;

engine::PerRun<int> lastCast{-1};
engine::PerRun<float> nextCastTime{0.0f};
// The HUD's skill list, looked for again only when it is gone (a search walks every object).
engine::PerRun<engine::Ref<game::UISkillList>> skillList;
engine::PerRun<std::int64_t> nextSearchFrame{0};

game::UISkillList* SkillList(const game::PlayerSkills* skills) {
    game::UISkillList* list = skillList->get();
    if ((!list || list->skills.get() != skills) && engine::Time::frameCount() >= nextSearchFrame) {
        list = engine::FindObjectOfType<game::UISkillList>();
        skillList = list;
        nextSearchFrame = engine::Time::frameCount() + 30;
    }
    return list && list->skills.get() == skills ? list : nullptr;
}

bool Shown(const engine::Button* b) {
    return b && b->gameObject()->activeInHierarchy() && b->IsInteractable();
}

// The HUD slot that casts the skill at `index`, as its icon shows; null when none does.
game::UISkillbarSlot* SlotFor(const game::UISkillList& list, const game::PlayerSkills& skills,
                              int index) {
    const game::Skillbar* bar = list.skillbar.get();
    if (!bar) return nullptr;
    for (const auto& ref : list.skillBarSlots) {
        game::UISkillbarSlot* slot = ref.get();
        if (!slot || slot->skillIndex < 0 || slot->skillIndex >= game::Skillbar::kSlotCount)
            continue;
        const auto& entry = bar->slots[static_cast<std::size_t>(slot->skillIndex)];
        if (skills.GetSkillIndexByName(entry.reference) == index) return slot;
    }
    return nullptr;
}

bool ReadyToCast(game::Player& player, const game::Skill& skill) {
    if (skill.level <= 0) return false;
    try {
        return skill.CanCast(player.gameObject());
    } catch (const game::CatalogueError&) {
        return false;
    }
}

// One tap at most: a "+" that shows, else a ready skill's slot while a prey is near.
bool Act() {
    game::Player* player = game::Player::Instance.get();
    game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    if (!skills || skills->skills.empty() || player->Health() <= 0.0f) return false;
    game::UISkillList* list = SkillList(skills);
    if (!list) return false;

    for (const auto& ref : list->skillBarSlots) {
        game::UISkillbarSlot* slot = ref.get();
        if (slot && Shown(slot->upgradeButton.get())) {
            Tap(kModule, slot->upgradeButton->gameObject());
            return true;
        }
    }

    const game::AnimalStats* prey = HuntedPrey();
    if (!prey || prey->IsDead) return false;
    const float distance =
        engine::Vector3::Distance(prey->transform()->position(), player->transform()->position());
    if (distance > kFightRange) return false;
    if (skills->current != -1 || engine::Time::time() < nextCastTime.get()) return false;
    const int count = static_cast<int>(skills->skills.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (lastCast.get() + step) % count;
        if (index == kTeleportIndex) continue;
        if (!ReadyToCast(*player, skills->skills[static_cast<std::size_t>(index)])) continue;
        game::UISkillbarSlot* slot = SlotFor(*list, *skills, index);
        if (!slot || !Shown(slot->button.get())) continue;
        Tap(kModule, slot->button->gameObject());
        lastCast = index;
        nextCastTime = engine::Time::time() + kCastGap;
        return true;
    }
    return false;
}

void Install(ModuleContext& m) {
    m.scheduler.AddHudActor({.module = kModule, .name = "skillBar", .act = Act});
}

}  // namespace

HOST_MODULE("skills", Install);

}  // namespace host
