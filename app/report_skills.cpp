/*
 * Gathers casts and level rises per skill name while the game runs, and turns them into a report
 * section. Tick moves the cast listener to the current player's skills and refreshes the levels,
 * while the listener counts casts as they happen. Entries are found by name and belong to no
 * single player object, so totals carry over when a new one appears.
 */
#include "report_skills.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/skills/skills.h"
#include "tap.h"

namespace host {

SkillsReport::~SkillsReport() {
    // The listener captures this object, so it must be removed before the object goes.
    if (game::PlayerSkills* s = followed_.get()) s->onSkillCastStarted.RemoveListener(listener_);
}

SkillsReport::Entry& SkillsReport::EntryFor(const std::string& name) {
    for (Entry& e : entries_) {
        if (e.name == name) return e;
    }
    // The reference holds only until another entry is added, which may move the vector's elements.
    return entries_.emplace_back(Entry{name});
}

void SkillsReport::Follow(game::PlayerSkills* skills) {
    if (game::PlayerSkills* old = followed_.get())
        old->onSkillCastStarted.RemoveListener(listener_);
    followed_ = skills;
    listener_ = 0;
    if (!skills) return;
    listener_ = skills->onSkillCastStarted.AddListener(
        [this](const game::Skill& skill) { ++EntryFor(skill.name).casts; });
}

void SkillsReport::Tick() {
    game::Player* player = game::Player::Instance.get();
    game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    if (skills != followed_.get()) Follow(skills);
    // Levels read before the records load could become firstLevel, and loading would then count as
    // upgrades.
    if (!skills || !skills->recordsLoaded()) return;
    for (const game::Skill& s : skills->skills) {
        Entry& e = EntryFor(s.name);
        // Upgrades count from the level a skill had when the skills first started in the run.
        if (!e.known) e.firstLevel = s.level;
        e.known = true;
        e.level = s.level;
    }
}

nlohmann::json SkillsReport::Summary() const {
    nlohmann::json list = nlohmann::json::array();
    int casts = 0;
    int upgrades = 0;
    const game::Player* player = game::Player::Instance.get();
    const game::PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
    for (const Entry& e : entries_) {
        // A skill first read at level 2 and now at 5 has risen 3; a fall below the first level
        // counts as 0.
        const int rise = std::max(0, e.level - e.firstLevel);
        // Without a player the index is -1, and the skill is reported as not cooling down.
        const int index = skills ? skills->GetSkillIndexByName(e.name) : -1;
        const bool cooling =
            index >= 0 && skills->skills[static_cast<std::size_t>(index)].CooldownRemaining() > 0;
        list.push_back({{"name", e.name},
                        {"level", e.level},
                        {"coolingDown", cooling},
                        {"casts", e.casts},
                        {"upgrades", rise}});
        casts += e.casts;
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
