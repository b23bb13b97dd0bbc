#include "report_skills.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/skills/skills.h"
#include "tap.h"

namespace host {

SkillsReport::~SkillsReport() {
    if (game::PlayerSkills* s = followed_.get()) s->onSkillCastStarted.RemoveListener(listener_);
}

void SkillsReport::Follow(game::PlayerSkills* skills) {
    if (game::PlayerSkills* old = followed_.get())
        old->onSkillCastStarted.RemoveListener(listener_);
    followed_ = skills;
    listener_ = 0;
    if (!skills) return;
    listener_ = skills->onSkillCastStarted.AddListener(
        [this](const game::Skill& skill) { ++casts_[skill.name]; });
}

void SkillsReport::Tick() {
    game::Player* player = game::Player::Instance.get();
    game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    if (skills != followed_.get()) Follow(skills);
    if (!skills || !skills->recordsLoaded()) return;
    const bool first = firstLevels_.empty();
    order_.clear();
    for (const game::Skill& s : skills->skills) {
        order_.push_back(s.name);
        levels_[s.name] = s.level;
        if (first || !firstLevels_.count(s.name)) firstLevels_[s.name] = s.level;
    }
}

nlohmann::json SkillsReport::Summary() const {
    auto at = [](const std::map<std::string, int>& m, const std::string& key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };
    nlohmann::json list = nlohmann::json::array();
    int casts = 0;
    int upgrades = 0;
    const game::Player* player = game::Player::Instance.get();
    const game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    for (const std::string& name : order_) {
        const int level = at(levels_, name);
        const int rise = std::max(0, level - at(firstLevels_, name));
        const int index = skills ? skills->GetSkillIndexByName(name) : -1;
        const bool cooling =
            index >= 0 && skills->skills[static_cast<std::size_t>(index)].CooldownRemaining() > 0;
        list.push_back({{"name", name},
                        {"level", level},
                        {"coolingDown", cooling},
                        {"casts", at(casts_, name)},
                        {"upgrades", rise}});
        casts += at(casts_, name);
        upgrades += rise;
    }
    nlohmann::json j;
    j["skills"] = std::move(list);
    j["casts"] = casts;
    j["upgrades"] = upgrades;
    j["taps"] = TapsJson("skills");
    return j;
}

}  // namespace host
