#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/skills/skill.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui_event.h"

namespace game {

class Player;
class ScriptableSkill;

// Raised with the skill record; scene bindings are persistent listeners, code adds listeners.
using SkillEvent = engine::UIEvent<const Skill&>;

// A character's skills: one record per default skill (the order is the skill index everywhere),
// the active buffs, and the cast cycle on the game clock.
class Skills : public engine::Script {
  public:
    Skills() = default;
    Skills(const Skills&) = default;

    std::vector<std::shared_ptr<ScriptableSkill>> defaultSkills;
    std::vector<Skill> skills;
    std::vector<Buff> buffs;
    engine::Ref<engine::Transform> effectMount;  // where cast effects appear
    SkillEvent onSkillCastStarted;
    SkillEvent onSkillCastFinished;
    int current = -1;  // index of the skill being cast, -1 for none

    virtual engine::Vector3 GetLookAt() const = 0;

    // One new record per default skill, in order.
    void LoadSkills();
    // Starts the cast without testing anything; a cast already running is abandoned.
    void StartCast(int skillIndex);
    // Applies the cast and starts its cooldown (nothing while the player is dead).
    void FinishCast(int skillIndex);
    int GetSkillIndexByName(const std::string& skillName) const;
    int GetBuffIndexByName(const std::string& buffName) const;
    void AddOrRefreshBuff(const Buff& buff);
    void CleanupBuffs();

    // Buffs change no statistic through these.
    int GetHealthBonus(int baseHealth) const;
    int GetManaBonus(int baseMana) const;
    float GetHealthRecoveryBonus() const;
    float GetManaRecoveryBonus() const;
    int GetDamageBonus() const;
    int GetDefenseBonus() const;

    void Awake() override;
    void Update() override;
};

// The player's skills: learning and upgrading, and the records restored from the store.
class PlayerSkills : public Skills {
  public:
    PlayerSkills() = default;
    PlayerSkills(const PlayerSkills&) = default;

    engine::Ref<Player> playerCreature;  // nothing reads it

    bool HasLearned(const std::string& skillName) const;
    bool HasLearnedWithLevel(const std::string& skillName, int skillLevel) const;
    bool CanUpgrade(const Skill& skill) const;
    bool Upgrade(int skillIndex);
    engine::Vector3 GetLookAt() const override;

    void Start() override;
    // Whether the stored levels have been loaded (on Start, or by an earlier upgrade).
    bool recordsLoaded() const { return recordsLoaded_; }

  private:
    // An upgrade before the first frame loads the records first, so it never overwrites them.
    bool recordsLoaded_ = false;
};

// Carried for the kit; nothing reads it.
class SkillExperienceReward : public engine::Script {
  public:
    SkillExperienceReward() = default;
    SkillExperienceReward(const SkillExperienceReward&) = default;

    std::int64_t amount = 0;
};

}  // namespace game
