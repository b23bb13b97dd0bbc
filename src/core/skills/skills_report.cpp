/*
 * Keeps tallies of casts and upgrades for the current run and joins them with the live skill
 * records in a JSON summary. The tallies are vectors addressed by skill index, while names, levels
 * and cooldown states are read from the player when the summary is made.
 */
#include "core/skills/skills_report.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/skills/skills.h"
#include "platform/per_run.h"

namespace game {
namespace {
engine::PerRun<std::vector<int>> castsByIndex;
engine::PerRun<std::vector<int>> upgradesByIndex;

// Grows the tally just far enough: index 3 on an empty vector gives 0, 0, 0, 1. Negative indexes
// are dropped.
void Count(std::vector<int>& counts, int index) {
    if (index < 0) return;
    if (counts.size() <= static_cast<std::size_t>(index))
        counts.resize(static_cast<std::size_t>(index) + 1, 0);
    ++counts[static_cast<std::size_t>(index)];
}
int Sum(const std::vector<int>& counts) {
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}
// A skill not counted yet may lie past the vector's end, which reads as 0.
int At(const std::vector<int>& counts, std::size_t index) {
    return index < counts.size() ? counts[index] : 0;
}
}  // namespace

void SkillsReport::CountCast(int skillIndex) {
    Count(castsByIndex, skillIndex);
}
void SkillsReport::CountUpgrade(int skillIndex) {
    Count(upgradesByIndex, skillIndex);
}
int SkillsReport::Casts() {
    return Sum(castsByIndex);
}
int SkillsReport::Upgrades() {
    return Sum(upgradesByIndex);
}

nlohmann::json SkillsReport::Summary() {
    nlohmann::json list = nlohmann::json::array();
    Player* player = Player::Instance.get();
    // Without a player or its skills the list stays an empty array, while the totals below still
    // hold the run's counts.
    if (PlayerSkills* skills = player ? player->mSkill.get() : nullptr) {
        for (std::size_t i = 0; i < skills->skills.size(); ++i) {
            const Skill& s = skills->skills[i];
            nlohmann::json entry;
            entry["name"] = s.name;
            entry["level"] = s.level;
            entry["coolingDown"] = s.CooldownRemaining() > 0.0f;
            entry["casts"] = At(castsByIndex, i);
            entry["upgrades"] = At(upgradesByIndex, i);
            list.push_back(std::move(entry));
        }
    }
    nlohmann::json j;
    j["skills"] = std::move(list);
    j["casts"] = Casts();
    j["upgrades"] = Upgrades();
    return j;
}

}  // namespace game
