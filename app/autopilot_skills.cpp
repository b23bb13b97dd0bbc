#include "autopilot_skills.h"

#include "core/animal_stats.h"
#include "core/player.h"
#include "core/rpg/catalogue_error.h"
#include "core/skills/skills.h"
#include "core/skills/skills_report.h"
#include "platform/per_run.h"
#include "platform/time.h"

namespace host {
namespace {
// A prey this near means a fight.
constexpr float kFightRange = 10.0f;
// The teleport home is left to the revive.
constexpr int kTeleportIndex = 3;
// A short pause between casts, so the bites go on between them.
constexpr float kCastGap = 1.0f;

engine::PerRun<int> lastCast{-1};
engine::PerRun<float> nextCastTime{0.0f};

void Upgrade(game::PlayerSkills& skills) {
    for (std::size_t i = 0; i < skills.skills.size(); ++i) {
        const int index = static_cast<int>(i);
        while (skills.CanUpgrade(skills.skills[i]) && skills.Upgrade(index)) {
            game::SkillsReport::CountUpgrade(index);
        }
    }
}

void Cast(game::Player& player, game::PlayerSkills& skills) {
    if (skills.current != -1 || engine::Time::time() < nextCastTime.get()) return;
    const int count = static_cast<int>(skills.skills.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (lastCast.get() + step) % count;
        if (index == kTeleportIndex) continue;
        const game::Skill& skill = skills.skills[static_cast<std::size_t>(index)];
        if (skill.level <= 0) continue;
        try {
            if (!skill.CanCast(player.gameObject())) continue;
        } catch (const game::CatalogueError&) {
            continue;
        }
        skills.StartCast(index);
        if (skills.current != index) continue;
        lastCast = index;
        nextCastTime = engine::Time::time() + kCastGap;
        game::SkillsReport::CountCast(index);
        return;
    }
}

}  // namespace

void TickSkills(const game::AnimalStats* prey) {
    game::Player* player = game::Player::Instance.get();
    game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    if (!skills || skills->skills.empty() || player->Health() <= 0.0f) return;
    Upgrade(*skills);
    if (!prey || prey->IsDead) return;
    const float distance =
        engine::Vector3::Distance(prey->transform()->position(), player->transform()->position());
    if (distance <= kFightRange) Cast(*player, *skills);
}

}  // namespace host
