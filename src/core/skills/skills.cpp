/*
 * Runs casting, buffs and upgrades over a list of skill records built from definitions. A cast
 * stores its index in current and its end time in the record; the per-frame update sees when that
 * time is up, clears current and passes the index to the finishing step, which applies the effect,
 * raises the event and starts the cooldown. The player's variant adds stored levels, which have to
 * be loaded before an upgrade saves. Catalogue errors are caught and logged where a skill is cast
 * or judged for upgrade.
 */
#include "core/skills/skills.h"

#include <algorithm>

#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "core/player.h"
#include "core/rpg/catalogue_error.h"
#include "core/save_store.h"
#include "core/skills/scriptable_skill.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/achievement_system.h"
#include "screens/game_scene_ui.h"

namespace game {
namespace {
// A missing player counts as dead, so FinishCast also does nothing when there is no Player
// instance.
bool PlayerAlive() {
    Player* p = Player::Instance.get();
    return p && p->Health() > 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- Skills

void Skills::Awake() {
    LoadSkills();
}

void Skills::LoadSkills() {
    // Built from the definitions alone, so a component copied from a live one does not repeat
    // its records.
    skills.clear();
    for (const auto& definition : defaultSkills) {
        // A skipped entry leaves no gap: if the second of three definitions is empty, the third
        // becomes record 1, so skill indexes follow the records and not defaultSkills.
        if (!definition) {
            engine::Debug::LogWarning("[Skills] " + name() +
                                      " has an empty default skill; skipped");
            continue;
        }
        skills.emplace_back(*definition);
    }
}

void Skills::StartCast(int skillIndex) {
    if (skillIndex < 0 || skillIndex >= static_cast<int>(skills.size())) {
        engine::Debug::LogWarning("[Skills] " + name() + " has no skill " +
                                  std::to_string(skillIndex) + " to cast");
        return;
    }
    Skill& skill = skills[static_cast<std::size_t>(skillIndex)];
    try {
        // The lookup comes before current is set, so a CatalogueError from data() leaves a cast
        // already running as it was.
        const auto definition = skill.data();
        current = skillIndex;
        // Stored as a point in game time: started at 10 with a cast time of 1.5 for this level,
        // the cast ends at 11.5.
        skill.castTimeEnd = engine::Time::time() + definition->castTime.Get(skill.level);
        definition->OnCastStarted(gameObject());
    } catch (const CatalogueError& e) {
        engine::Debug::LogError(std::string("[Skills] cast not started: ") + e.what());
        return;
    }
    onSkillCastStarted.Invoke(skill);
}

void Skills::FinishCast(int skillIndex) {
    if (skillIndex < 0 || skillIndex >= static_cast<int>(skills.size())) return;
    // Leaving here also skips the finished event and the cooldown, so a cast that ends after death
    // costs no cooldown.
    if (!PlayerAlive()) return;
    Skill& skill = skills[static_cast<std::size_t>(skillIndex)];
    try {
        const auto definition = skill.data();
        definition->Apply(gameObject(), skill.level, GetLookAt());
        definition->OnCastFinished(gameObject());
    } catch (const CatalogueError& e) {
        engine::Debug::LogError(std::string("[Skills] cast not applied: ") + e.what());
        return;
    }
    // The effect may have removed this component's skills (a scene change); look again.
    if (skillIndex >= static_cast<int>(skills.size())) return;
    // The record is fetched anew after each call that runs other code, since a rebuilt list would
    // leave the earlier reference dangling.
    Skill& done = skills[static_cast<std::size_t>(skillIndex)];
    onSkillCastFinished.Invoke(done);
    // Listeners can change the list as well, so the index is tested again before the cooldown is
    // written.
    if (skillIndex >= static_cast<int>(skills.size())) return;
    Skill& cooled = skills[static_cast<std::size_t>(skillIndex)];
    // An error here comes after the effect and the event, so neither is undone and cooldownEnd
    // keeps its earlier value.
    try {
        cooled.cooldownEnd = engine::Time::time() + cooled.cooldown();
    } catch (const CatalogueError& e) {
        engine::Debug::LogError(std::string("[Skills] cooldown not started: ") + e.what());
    }
}

void Skills::Update() {
    if (current != -1) {
        const int index = current;
        const bool valid = index >= 0 && index < static_cast<int>(skills.size());
        // An index the list no longer covers drops the cast without applying it.
        if (!valid) {
            current = -1;
        } else if (skills[static_cast<std::size_t>(index)].CastTimeRemaining() == 0.0f) {
            // Cleared before FinishCast, so that a new cast started by the effect or a listener is
            // not wiped when the call returns.
            current = -1;
            FinishCast(index);
        }
    }
    CleanupBuffs();
}

// Returns the first match when two records share a name, and -1 when none has it.
int Skills::GetSkillIndexByName(const std::string& skillName) const {
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (skills[i].name == skillName) return static_cast<int>(i);
    }
    return -1;
}

int Skills::GetBuffIndexByName(const std::string& buffName) const {
    for (std::size_t i = 0; i < buffs.size(); ++i) {
        if (buffs[i].name == buffName) return static_cast<int>(i);
    }
    return -1;
}

// Keeps one buff per name: a second one replaces the whole record, even if it would end sooner,
// and does not add its time to the first.
void Skills::AddOrRefreshBuff(const Buff& buff) {
    const int index = GetBuffIndexByName(buff.name);
    if (index != -1) {
        buffs[static_cast<std::size_t>(index)] = buff;
    } else {
        buffs.push_back(buff);
    }
}

void Skills::CleanupBuffs() {
    // Removal needs a remaining time of exactly 0, so this counts on a buff that has run out not
    // reporting less.
    std::erase_if(buffs, [](const Buff& b) { return b.BuffTimeRemaining() == 0.0f; });
}

int Skills::GetHealthBonus(int) const {
    return 0;
}
int Skills::GetManaBonus(int) const {
    return 0;
}
float Skills::GetHealthRecoveryBonus() const {
    return 0.0f;
}
float Skills::GetManaRecoveryBonus() const {
    return 0.0f;
}
int Skills::GetDamageBonus() const {
    return 0;
}
int Skills::GetDefenseBonus() const {
    return 0;
}

// ---------------------------------------------------------------- PlayerSkills

void PlayerSkills::Start() {
    SaveStore::LoadSkills(*this);
    recordsLoaded_ = true;
}

engine::Vector3 PlayerSkills::GetLookAt() const {
    return transform()->forward();
}

bool PlayerSkills::HasLearned(const std::string& skillName) const {
    return std::any_of(skills.begin(), skills.end(),
                       [&](const Skill& s) { return s.name == skillName && s.level > 0; });
}

// With skillLevel 0 a record still at level 0 passes too, which HasLearned would refuse.
bool PlayerSkills::HasLearnedWithLevel(const std::string& skillName, int skillLevel) const {
    return std::any_of(skills.begin(), skills.end(), [&](const Skill& s) {
        return s.name == skillName && s.level >= skillLevel;
    });
}

// Tests the level cap, then the player's level, then the predecessor; a skill at level 3 with
// maxLevel 3 is refused before the player's level is read. A failed lookup counts as not
// upgradable.
bool PlayerSkills::CanUpgrade(const Skill& skill) const {
    try {
        const auto definition = skill.data();
        if (skill.level >= definition->maxLevel) return false;
        if (SaveStore::PlayerLevel() < skill.upgradeRequiredLevel()) return false;
        if (!definition->predecessor) return true;
        return HasLearnedWithLevel(definition->predecessor->name, definition->predecessorLevel);
    } catch (const CatalogueError& e) {
        engine::Debug::LogError(std::string("[Skills] cannot upgrade: ") + e.what());
        return false;
    }
}

bool PlayerSkills::Upgrade(int skillIndex) {
    if (skillIndex < 0 || skillIndex >= static_cast<int>(skills.size())) return false;
    // Loading comes before the record is judged, so that CanUpgrade and the increment work on the
    // stored level.
    if (!recordsLoaded_) {
        SaveStore::LoadSkills(*this);
        recordsLoaded_ = true;
    }
    Skill& skill = skills[static_cast<std::size_t>(skillIndex)];
    if (!CanUpgrade(skill)) return false;
    ++skill.level;
    // Name and level are copied because the sound, save and achievement calls run before the
    // analytics event uses them.
    const std::string skillName = skill.name;
    const int newLevel = skill.level;
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ClickButton");
    SaveStore::SaveSkills(*this);
    // Counts learned skills, not levels: levels 2, 0 and 1 give 2.
    const auto learned =
        std::count_if(skills.begin(), skills.end(), [](const Skill& s) { return s.level > 0; });
    engine::Prefs::SetInt("Skills_Unlocked", static_cast<int>(learned));
    CheckAchievements();
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) {
        a->TrackEventDesign("skill:upgradeSkill:" + skillName, newLevel);
    }
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->UpdateScripts("UISkillList");
    return true;
}

}  // namespace game
