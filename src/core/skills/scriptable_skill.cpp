/*
 * Loads the skill definitions, finds them by name, and supplies the cast hooks, tooltips and buff
 * visuals that concrete skills build on. Lookups go through dict, which builds the catalogue on
 * first use and caches it only if the names are unique. Tooltips are layered: each derived version
 * takes the text from its base class first and then replaces its own placeholders in it.
 * SpawnEffect labels each visual with the buff's name, by which it can be found again later.
 */
#include "core/skills/scriptable_skill.h"

#include <string_view>

#include <fmt/format.h>

#include "core/player.h"
#include "core/rpg/catalogue_error.h"
#include "core/rpg/extensions.h"
#include "core/rpg/utils.h"
#include "core/skills/skill.h"
#include "core/skills/skill_assets.h"
#include "core/skills/skill_effects.h"
#include "core/skills/skills.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/resources.h"

namespace game {
using engine::FloatText;
namespace {

void ReplaceAll(std::string& text, std::string_view key, const std::string& value) {
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        text.replace(at, key.size(), value);
        // Continues after the inserted value, so a value that itself contains the key is not
        // expanded again, which would never end. The key must not be empty, since an empty key
        // matches at every position.
        at += value.size();
    }
}

std::string Percent(float fraction) {
    // Gives a rounded whole number without a percent sign, so 0.256 becomes "26" and the tooltip
    // text has to supply the sign.
    return std::to_string(engine::Mathf::RoundToInt(fraction * 100.0f));
}

}  // namespace

// ---------------------------------------------------------------- catalogue

const ScriptableSkill::Catalogue& ScriptableSkill::dict() {
    static const Catalogue kEmpty;
    if (cache->has_value()) return *cache.get();
    RegisterSkillAssetTypes();
    const auto all = engine::Resources::LoadAll<ScriptableSkill>("Skills");
    const auto duplicates = Extensions::FindDuplicates(
        all, [](const std::shared_ptr<ScriptableSkill>& s) { return s->name; });
    if (!duplicates.empty()) {
        for (const std::string& name : duplicates) {
            engine::Debug::LogError(
                "Resources folder contains multiple ScriptableSkills with the name " + name +
                ". If you are using subfolders like 'Warrior/NormalAttack' and "
                "'Archer/NormalAttack', then rename them to 'Warrior/(Warrior)NormalAttack' and "
                "'Archer/(Archer)NormalAttack' instead.");
        }
        // Nothing is cached on this path, so the next call loads the assets and logs the
        // duplicates again. Until the names are unique the catalogue stays empty and Find throws
        // for every name.
        return kEmpty;
    }
    Catalogue built;
    for (const auto& s : all) {
        // The skill still enters the catalogue and can be cast; only its save record suffers.
        // ReadSkillRecord expects exactly four fields split at "_", and a name such as "Ice_Claw"
        // adds a fifth.
        if (s->name.find('_') != std::string::npos) {
            engine::Debug::LogWarning("[Skills] " + s->name +
                                      " has a \"_\" in its name: its save record cannot be read");
        }
        built.emplace(s->name, s);
    }
    cache = std::move(built);
    return *cache.get();
}

std::shared_ptr<ScriptableSkill> ScriptableSkill::Find(const std::string& skillName) {
    const Catalogue& all = dict();
    auto it = all.find(skillName);
    // An unknown name throws and does not return null, so callers that take names from saved data
    // must be ready for the exception.
    if (it == all.end()) throw CatalogueError("ScriptableSkill", skillName);
    return it->second;
}

// ---------------------------------------------------------------- cast hooks

bool ScriptableSkill::CanCast(engine::GameObject* /*caster*/, int /*level*/) const {
    return true;
}

void ScriptableSkill::OnCastStarted(engine::GameObject* caster) {
    if (!caster || !castSound) return;
    if (auto* source = caster->GetComponent<engine::AudioSource>()) source->PlayOneShot(castSound);
}

void ScriptableSkill::OnCastFinished(engine::GameObject* /*caster*/) {}

// ---------------------------------------------------------------- tooltips

std::string ScriptableSkill::ToolTip(int level, bool showRequirements) const {
    // Works on a copy, so the definition keeps its placeholders for the next call, which may ask
    // for another level.
    std::string tip = toolTip;
    ReplaceAll(tip, "{NAME}", name);
    ReplaceAll(tip, "{LEVEL}", std::to_string(level));
    ReplaceAll(tip, "{CASTTIME}", Utils::PrettySeconds(castTime.Get(level)));
    ReplaceAll(tip, "{COOLDOWN}", Utils::PrettySeconds(cooldown.Get(level)));
    ReplaceAll(tip, "{CASTRANGE}", FloatText(castRange.Get(level)));
    ReplaceAll(tip, "{MANACOSTS}", std::to_string(manaCosts.Get(level)));
    ReplaceAll(tip, "{RELEASETIME}", FloatText(releaseTime.Get(level)));
    if (showRequirements) {
        // The requirements are read at level 1 whatever level the tooltip is for, so this block
        // shows the same numbers at each level.
        tip += "\n<b><i>Required Level: " + std::to_string(requiredLevel.Get(1)) +
               "</i></b>\n<b><i>Required Skill Exp.: " +
               std::to_string(requiredSkillExperience.Get(1)) + "</i></b>\n";
        if (predecessor) {
            tip += "<b><i>Required Skill: " + predecessor->name + " Lv. " +
                   std::to_string(predecessorLevel) + " </i></b>\n";
        }
    }
    return tip;
}

std::string BonusSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{BONUSHEALTHMAX}", std::to_string(bonusHealthMax.Get(level)));
    ReplaceAll(tip, "{BONUSMANAMAX}", std::to_string(bonusManaMax.Get(level)));
    ReplaceAll(tip, "{BONUSDAMAGE}", std::to_string(bonusDamage.Get(level)));
    ReplaceAll(tip, "{BONUSDEFENSE}", std::to_string(bonusDefense.Get(level)));
    ReplaceAll(tip, "{BONUSBLOCKCHANCE}", Percent(bonusBlockChance.Get(level)));
    ReplaceAll(tip, "{BONUSCRITICALCHANCE}", Percent(bonusCriticalChance.Get(level)));
    ReplaceAll(tip, "{BONUSHEALTHPERCENTPERSECOND}",
               Percent(bonusHealthPercentPerSecond.Get(level)));
    ReplaceAll(tip, "{BONUSMANAPERCENTPERSECOND}", Percent(bonusManaPercentPerSecond.Get(level)));
    // Fixed to two decimals, unlike the cast range: a bonus of 0.5 reads "0.50".
    ReplaceAll(tip, "{BONUSSPEED}", fmt::format("{:.2f}", bonusSpeed.Get(level)));
    return tip;
}

std::string BuffSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = BonusSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{BUFFTIME}", Utils::PrettySeconds(buffTime.Get(level)));
    return tip;
}

std::string DamageSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{DAMAGE}", std::to_string(damage.Get(level)));
    return tip;
}

// ---------------------------------------------------------------- buffs

void BuffSkill::SpawnEffect(engine::GameObject* caster, engine::GameObject* spawnTarget) const {
    engine::GameObject* templ = effect.get();
    if (!templ || !spawnTarget) return;
    engine::GameObject* copy =
        engine::Instantiate(templ, spawnTarget->transform()->position(),
                            engine::Quaternion::identity, spawnTarget->transform());
    copy->transform()->SetLocalScale(templ->transform()->localScale());
    if (auto* e = copy->GetComponent<BuffSkillEffect>()) {
        e->caster = caster;
        e->target = spawnTarget;
        // RefreshBuffEffect compares this name with the skill's own to recognise its visual, so
        // without it each refresh would spawn another copy.
        e->buffName = name;
    }
    BindEffectToCaster(copy, caster);
}

void PassiveSkill::Apply(engine::GameObject*, int, const engine::Vector3&) {}

void SelfBuffSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    Player* player = caster ? caster->GetComponent<Player>() : nullptr;
    // A missing caster, a caster that is not a Player and a dead player all end here, before
    // either the buff or its visual is created.
    if (!player || player->Health() <= 0.0f) return;
    if (auto* skills = caster->GetComponent<Skills>()) skills->AddOrRefreshBuff(Buff(*this, level));
    SpawnEffect(caster, caster);
}

}  // namespace game
