// JSON form of the skill definitions. Level-based values are {"baseValue", "bonusPerLevel"} or
// a plain number (the base); references are resource paths. A field of the wrong kind rejects
// the whole asset (the loader logs it and skips it).
#include "core/skills/skill_assets.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/skills/animal_skills.h"
#include "core/skills/scriptable_skill.h"
#include "platform/game_object.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {
namespace {

using nlohmann::json;
using namespace engine::json_fields;

// A level-based value: an object with both parts, or a number for the base alone.
template <class L, class Read>
void ReadLevelBased(const json& j, const char* key, L& out, Read read) {
    // Without the field, the value set by the class stays: a buff with no "buffTime" keeps its
    // base of 60 seconds.
    const json* v = Field(j, key);
    if (!v) return;
    // A plain number replaces the base and leaves the per-level part at its default. For the
    // damage default {1, 0}, "damage": 5 results in {5, 0}.
    if (v->is_number()) {
        out.baseValue = read(*v, key);
        return;
    }
    if (!v->is_object()) Bad(key, "must be a number or {\"baseValue\", \"bonusPerLevel\"}");
    // Error messages get the full key, for instance "castTime.baseValue", so the wrong part can be
    // found in the asset.
    const std::string sub = std::string(key) + ".";
    // The two parts are independent: an object holding just "bonusPerLevel" changes the growth and
    // keeps the default base.
    if (const json* b = Field(*v, "baseValue")) out.baseValue = read(*b, sub + "baseValue");
    if (const json* b = Field(*v, "bonusPerLevel")) {
        out.bonusPerLevel = read(*b, sub + "bonusPerLevel");
    }
}

void ReadLevelInt(const json& j, const char* key, LevelBasedInt& out) {
    ReadLevelBased(j, key, out,
                   [](const json& v, const std::string& k) { return WholeNumber<int>(v, k); });
}
// Read as 64-bit from the start, so experience amounts beyond the range of int are kept whole.
void ReadLevelLong(const json& j, const char* key, LevelBasedLong& out) {
    ReadLevelBased(j, key, out, [](const json& v, const std::string& k) {
        return WholeNumber<std::int64_t>(v, k);
    });
}
void ReadLevelFloat(const json& j, const char* key, LevelBasedFloat& out) {
    ReadLevelBased(j, key, out, [](const json& v, const std::string& k) { return Number(v, k); });
}

std::string Path(const json& j, const char* key) {
    std::string path;
    ReadString(j, key, path);
    return path;
}

// Predecessors load while their successor is read; a chain that comes back on itself ends here.
int predecessorDepth = 0;

// Loading a predecessor can bring the loader back into ReadSkill and so into this function. The
// file-level counter measures that nesting; being a plain int shared by all loads, it needs them
// to run on one thread.
void ReadPredecessor(const json& j, std::shared_ptr<ScriptableSkill>& out) {
    const std::string path = Path(j, "predecessor");
    if (path.empty()) return;
    // The counter is 0 for the outermost skill, so depths 0 to 16 load and the eighteenth nested
    // request is refused. In a circle, the innermost skill is then left without a predecessor
    // while the outer ones still finish loading.
    if (predecessorDepth > 16) {
        engine::Debug::LogWarning("[Skills] predecessor chain through \"" + path +
                                  "\" is too deep or circular; predecessor left out");
        return;
    }
    ++predecessorDepth;
    // The counter must go down on failure too. Otherwise each failed load would leave it one
    // higher, and after 17 of them every later predecessor would be refused.
    try {
        out = engine::Resources::Load<ScriptableSkill>(path);
    } catch (...) {
        --predecessorDepth;
        throw;
    }
    --predecessorDepth;
    // A missing predecessor costs a warning, not the asset: the skill loads and has none.
    if (!out) engine::Debug::LogWarning("[Skills] predecessor \"" + path + "\" is missing");
}

// The common part of all skill types. The other readers call this first, directly or through
// ReadBonus, ReadBuff or ReadDamage, and then add their own fields.
void ReadSkill(const json& j, ScriptableSkill& s) {
    ReadString(j, "toolTip", s.toolTip);
    ReadResource(j, "image", s.image, "[Skills]");
    ReadBool(j, "learnDefault", s.learnDefault);
    ReadBool(j, "showCastBar", s.showCastBar);
    ReadPredecessor(j, s.predecessor);
    ReadInt(j, "predecessorLevel", s.predecessorLevel);
    ReadBool(j, "requiresWeapon", s.requiresWeapon);
    ReadLevelInt(j, "requiredLevel", s.requiredLevel);
    ReadLevelLong(j, "requiredSkillExperience", s.requiredSkillExperience);
    ReadInt(j, "maxLevel", s.maxLevel);
    // Tests the resulting value rather than the field, so an asset without "maxLevel" passes with
    // the default of 1, while 0 or a negative number is rejected.
    if (s.maxLevel < 1) Bad("maxLevel", "must be at least 1");
    ReadLevelInt(j, "manaCosts", s.manaCosts);
    ReadLevelFloat(j, "castTime", s.castTime);
    ReadLevelFloat(j, "cooldown", s.cooldown);
    ReadLevelFloat(j, "castRange", s.castRange);
    ReadLevelFloat(j, "releaseTime", s.releaseTime);
    ReadResource(j, "castSound", s.castSound, "[Skills]");
}

void ReadBonus(const json& j, BonusSkill& s) {
    ReadSkill(j, s);
    ReadLevelInt(j, "bonusHealthMax", s.bonusHealthMax);
    ReadLevelInt(j, "bonusManaMax", s.bonusManaMax);
    ReadLevelInt(j, "bonusDamage", s.bonusDamage);
    ReadLevelInt(j, "bonusDefense", s.bonusDefense);
    ReadLevelFloat(j, "bonusBlockChance", s.bonusBlockChance);
    ReadLevelFloat(j, "bonusCriticalChance", s.bonusCriticalChance);
    ReadLevelFloat(j, "bonusHealthPercentPerSecond", s.bonusHealthPercentPerSecond);
    ReadLevelFloat(j, "bonusManaPercentPerSecond", s.bonusManaPercentPerSecond);
    ReadLevelFloat(j, "bonusSpeed", s.bonusSpeed);
}

void ReadBuff(const json& j, BuffSkill& s) {
    ReadBonus(j, s);
    ReadLevelFloat(j, "buffTime", s.buffTime);
    ReadResource(j, "effect", s.effect, "[Skills]");
}

void ReadDamage(const json& j, DamageSkill& s) {
    ReadSkill(j, s);
    ReadLevelInt(j, "damage", s.damage);
}

}  // namespace

void RegisterSkillAssetTypes() {
    // The flag goes up before the first registration, so a repeated call returns at once and no
    // type is registered twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using engine::AssetTypes;
    // A reader that takes a base class also serves derived types with no further fields to read,
    // which is why ReadBuff appears three times below. The strings are the "type" values in the
    // assets; renaming a class must leave them unchanged, or existing assets no longer match.
    AssetTypes::Register<PassiveSkill>("PassiveSkill", ReadBonus);
    AssetTypes::Register<SelfBuffSkill>("SelfBuffSkill", ReadBuff);
    AssetTypes::Register<ShieldSkill>("ShieldSkill", ReadBuff);
    AssetTypes::Register<SprintSkill>("SprintSkill", ReadBuff);
    AssetTypes::Register<DoubleClawSkill>("DoubleClawSkill", [](const json& j, DoubleClawSkill& s) {
        ReadDamage(j, s);
        ReadResource(j, "doubleClaw", s.doubleClaw, "[Skills]");
    });
    AssetTypes::Register<FrozenSkill>("FrozenSkill", [](const json& j, FrozenSkill& s) {
        ReadDamage(j, s);
        ReadResource(j, "frozen", s.frozen, "[Skills]");
    });
    AssetTypes::Register<IceArrowsSkill>("IceArrowsSkill", [](const json& j, IceArrowsSkill& s) {
        ReadDamage(j, s);
        ReadResource(j, "iceArrows", s.iceArrows, "[Skills]");
        ReadVector(j, "localPosition", s.localPosition);
    });
    AssetTypes::Register<JetSkill>("JetSkill", [](const json& j, JetSkill& s) {
        ReadDamage(j, s);
        ReadResource(j, "jet", s.jet, "[Skills]");
    });
    AssetTypes::Register<ProjectileSkill>("ProjectileSkill", [](const json& j, ProjectileSkill& s) {
        ReadDamage(j, s);
        ReadResource(j, "projectile", s.projectile, "[Skills]");
    });
    // Built on ReadSkill rather than ReadDamage, so a "damage" field in a teleport asset is not
    // read.
    AssetTypes::Register<TeleportSkill>("TeleportSkill", [](const json& j, TeleportSkill& s) {
        ReadSkill(j, s);
        ReadResource(j, "effect", s.effect, "[Skills]");
    });
}

}  // namespace game
