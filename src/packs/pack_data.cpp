/*
 * Turns the pack tuning asset into usable settings and keeps the live state of each pack: who
 * still counts as a member, how closely the group holds together, and which target it shares.
 * ReadJson lays the asset over the defaults through ReadField and ends with Sanitize. On the pack
 * side, the counts, averages and alerts pass over members whose IsAlive is false, so a dead record
 * does no harm before RemoveDeadMembers drops it. The shared target, its discoverer and its
 * timestamp are written together, and the target expires only when somebody asks for it.
 * Initialize has to run once before the protection period has a real starting time.
 */
#include "packs/pack_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/animal_stats.h"
#include "packs/pack_manager.h"
#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace game {

namespace {

// Returns a view into the caller's characters, not a copy, so the text passed in must outlive the
// result. A string of blanks shrinks to an empty view.
std::string_view Trim(std::string_view s) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Compares byte by byte, so it folds the letters tolower knows in the current locale; the lengths
// must match first, which also keeps b[i] in range.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// Copies one key into out when its JSON type fits T. A missing key is silent because every member
// is optional, while a wrong type warns and leaves out as it was.
template <class T>
void ReadField(const nlohmann::json& j, const char* key, T& out, const std::string& asset) {
    auto it = j.find(key);
    if (it == j.end()) return;
    bool ok = false;
    // bool has to be tested first, since is_integral_v is true for bool as well. The checks are
    // strict: 1 is no boolean and 12.0 is no whole number, yet a float member accepts a plain 12.
    if constexpr (std::is_same_v<T, bool>) {
        ok = it->is_boolean();
    } else if constexpr (std::is_integral_v<T>) {
        ok = it->is_number_integer();
    } else {
        ok = it->is_number();
    }
    if (!ok) {
        engine::Debug::LogWarning(fmt::format(
            "[PackConfig] {}: \"{}\" is not a {}; the default {} is kept", asset, key,
            std::is_same_v<T, bool> ? "boolean"
                                    : (std::is_integral_v<T> ? "whole number" : "number"),
            nlohmann::json(out).dump()));
        return;
    }
    out = it->get<T>();
}

}  // namespace

// The switch has no default, so a compiler can warn when a new role lacks a name; the final return
// serves integers cast to the enum that match no role.
const char* PackRoleName(PackRole role) {
    switch (role) {
        case PackRole::Alpha:
            return "Alpha";
        case PackRole::Beta:
            return "Beta";
        case PackRole::Mate:
            return "Mate";
        case PackRole::Hunter:
            return "Hunter";
        case PackRole::Guardian:
            return "Guardian";
        case PackRole::Scout:
            return "Scout";
        case PackRole::Juvenile:
            return "Juvenile";
        case PackRole::Elder:
            return "Elder";
    }
    return "Unknown";
}

const char* AgeStageName(AgeStage stage) {
    switch (stage) {
        case AgeStage::Newborn:
            return "Newborn";
        case AgeStage::Juvenile:
            return "Juvenile";
        case AgeStage::Adult:
            return "Adult";
        case AgeStage::Elder:
            return "Elder";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- PackConfig

bool PackConfig::IsSocialSpecies(const std::string& species) const {
    const std::string_view name = Trim(species);
    // A blank species matches nothing, even if the list itself holds a blank entry.
    if (name.empty()) return false;
    return std::any_of(socialSpecies.begin(), socialSpecies.end(),
                       [name](const std::string& s) { return EqualsIgnoreCase(Trim(s), name); });
}

// Tests the highest threshold first, and each bound belongs to the older stage. With the defaults
// 7, 30 and 180, age 6.9 is Newborn, 7 is Juvenile, 30 is Adult and 180 is Elder. The thresholds
// must rise in that order, or a stage in between can never be reached.
AgeStage PackConfig::GetAgeStage(float age) const {
    if (age >= adultToElderAge) return AgeStage::Elder;
    if (age >= juvenileToAdultAge) return AgeStage::Adult;
    if (age >= newbornToJuvenileAge) return AgeStage::Juvenile;
    return AgeStage::Newborn;
}

float PackConfig::GetSizeRatio(AgeStage stage) const {
    switch (stage) {
        case AgeStage::Newborn:
            return newbornSizeRatio;
        case AgeStage::Juvenile:
            return juvenileSizeRatio;
        default:
            return 1.0f;
    }
}

int PackConfig::Sanitize() {
    // A freshly built config supplies the fallbacks, so they follow the member initialisers in the
    // header and need no second list here.
    const PackConfig defaults;
    const std::string asset = name.empty() ? std::string("PackConfig") : name;
    int mended = 0;
    // A repeating job with a step of 0 or less would run every frame (or never end a pass).
    auto interval = [&](const char* key, float& value, float fallback) {
        // isfinite turns away NaN and infinity as well. An updateInterval of 0 becomes 1, an
        // autoDetectionInterval of -3 becomes 15 and a litter of 0 becomes 1, which makes the
        // answer 3.
        if (std::isfinite(value) && value > 0.0f) return;
        engine::Debug::LogWarning(
            fmt::format("[PackConfig] {}: {} must be above 0 (was {}); {} is used instead", asset,
                        key, nlohmann::json(value).dump(), nlohmann::json(fallback).dump()));
        value = fallback;
        ++mended;
    };
    interval("updateInterval", updateInterval, defaults.updateInterval);
    interval("autoDetectionInterval", autoDetectionInterval, defaults.autoDetectionInterval);
    if (maxOffspringPerBreeding < 1) {
        engine::Debug::LogWarning(fmt::format(
            "[PackConfig] {}: maxOffspringPerBreeding must be at least 1 (was {}); 1 is used",
            asset, maxOffspringPerBreeding));
        maxOffspringPerBreeding = 1;
        ++mended;
    }
    return mended;
}

void PackConfig::ReadJson(const nlohmann::json& j, PackConfig& c) {
    const std::string asset = j.value("name", std::string("PackConfig"));
    if (!j.is_object()) {
        engine::Debug::LogWarning("[PackConfig] the asset is not a JSON object; defaults are used");
        return;
    }
    ReadField(j, "minPackSize", c.minPackSize, asset);
    ReadField(j, "maxPackSize", c.maxPackSize, asset);
    ReadField(j, "territoryRadiusPerMember", c.territoryRadiusPerMember, asset);
    ReadField(j, "breedingCooldown", c.breedingCooldown, asset);
    ReadField(j, "maxOffspringPerBreeding", c.maxOffspringPerBreeding, asset);
    ReadField(j, "offspringSurvivalRate", c.offspringSurvivalRate, asset);
    ReadField(j, "minCohesionForBreeding", c.minCohesionForBreeding, asset);
    ReadField(j, "gameTimeScale", c.gameTimeScale, asset);
    ReadField(j, "juvenileGrowthDuration", c.juvenileGrowthDuration, asset);
    ReadField(j, "newbornSizeRatio", c.newbornSizeRatio, asset);
    ReadField(j, "juvenileSizeRatio", c.juvenileSizeRatio, asset);
    ReadField(j, "newbornToJuvenileAge", c.newbornToJuvenileAge, asset);
    ReadField(j, "juvenileToAdultAge", c.juvenileToAdultAge, asset);
    ReadField(j, "adultToElderAge", c.adultToElderAge, asset);
    if (auto it = j.find("socialSpecies"); it != j.end()) {
        // The list is taken whole or not at all: one entry that is not a string rejects it, and an
        // accepted list replaces the defaults instead of adding to them. An empty array is
        // accepted and leaves no species social.
        if (it->is_array() && std::all_of(it->begin(), it->end(),
                                          [](const nlohmann::json& e) { return e.is_string(); })) {
            c.socialSpecies = it->get<std::vector<std::string>>();
        } else {
            engine::Debug::LogWarning(
                fmt::format("[PackConfig] {}: \"socialSpecies\" is not a list of names; the "
                            "default list is kept",
                            asset));
        }
    }
    ReadField(j, "maxActivePacks", c.maxActivePacks, asset);
    ReadField(j, "updateInterval", c.updateInterval, asset);
    ReadField(j, "enableAutoPackDetection", c.enableAutoPackDetection, asset);
    ReadField(j, "autoDetectionInterval", c.autoDetectionInterval, asset);
    ReadField(j, "autoDetectionMaxDistance", c.autoDetectionMaxDistance, asset);
    // The name is set before Sanitize because its warnings label the asset with it, and Sanitize
    // comes last so that it sees the values just read.
    c.name = asset;
    c.Sanitize();
}

// ---------------------------------------------------------------- PackMember

PackMember::PackMember() : memberID(engine::Guid::NewGuid()) {}

// Alive means that both references still resolve; no health value is read. Code that has seen true
// may dereference transform and animalStats.
bool PackMember::IsAlive() const {
    return transform.get() != nullptr && animalStats.get() != nullptr;
}

bool PackMember::CanBreed(float currentTime, float cooldown) const {
    // The cooldown is the member's own. As lastBreedingTime starts at 0, an adult that never bred
    // is ready once the clock reaches the cooldown, 180 with the default.
    return ageStage == AgeStage::Adult && currentTime - lastBreedingTime >= cooldown;
}

// ---------------------------------------------------------------- PackData

PackData::PackData() : packID(engine::Guid::NewGuid()) {}

void PackData::Initialize() {
    // The negative default marks a pack whose time is not set yet, so a second call keeps the
    // first creation time.
    if (creationTime < 0.0f) creationTime = engine::Time::time();
}

bool PackData::IsInProtectionPeriod(float duration) const {
    return engine::Time::time() - creationTime < duration;
}

int PackData::GetAliveCount() const {
    return static_cast<int>(std::count_if(members.begin(), members.end(),
                                          [](const auto& m) { return m && m->IsAlive(); }));
}

int PackData::GetAdultCount() const {
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](const auto& m) {
        return m && m->IsAlive() && m->ageStage == AgeStage::Adult;
    }));
}

std::vector<std::shared_ptr<PackMember>> PackData::GetMembersByRole(PackRole r) const {
    // The result is a list of its own that shares the records, so the caller may change the pack's
    // members while walking it.
    std::vector<std::shared_ptr<PackMember>> out;
    for (const auto& m : members) {
        if (m && m->IsAlive() && m->role == r) out.push_back(m);
    }
    return out;
}

void PackData::RemoveDeadMembers() {
    const std::size_t before = members.size();
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [](const auto& m) { return !m || !m->IsAlive(); }),
                  members.end());
    // leader is a separate owning pointer, so erasing the record from members does not clear it.
    if (leader && !leader->IsAlive()) leader.reset();
    // Announced only when the list shrank, and after the leader is settled, so whoever reacts
    // finds both up to date.
    if (members.size() != before) PackManager::MembershipChanged();
}

bool PackData::IsInTerritory(const engine::Vector3& position) const {
    return engine::Vector3::Distance(position, territoryCenter) <= territoryRadius;
}

float PackData::GetAverageLoyalty() const {
    float sum = 0.0f;
    int n = 0;
    for (const auto& m : members) {
        if (!m || !m->IsAlive()) continue;
        sum += m->loyalty;
        ++n;
    }
    // Divides by the living members counted above, so dead records do not pull the average down; a
    // pack with none answers 0 instead of dividing by zero.
    return n == 0 ? 0.0f : sum / static_cast<float>(n);
}

void PackData::UpdateCohesion() {
    const float a = GetAverageLoyalty();
    // Size scales loyalty from just above one half up to full weight at ten living members. Five
    // members with an average loyalty of 80 give 80 * 0.75 = 60; ten or more give 80.
    const float f =
        0.5f + 0.5f * std::clamp(static_cast<float>(GetAliveCount()) / 10.0f, 0.0f, 1.0f);
    cohesion = std::clamp(a * f, 0.0f, 100.0f);
}

void PackData::SetSharedTarget(engine::Transform* target,
                               const std::shared_ptr<PackMember>& discoverer) {
    // A refused target returns before any field is written, so the pack keeps the target it had.
    if (!target) return;
    if (isPlayerFamily) {
        // The family never turns on the player or on its own.
        AnimalStats* stats = target->gameObject()->GetComponentInParent<AnimalStats>(true);
        if (stats && (stats->isPlayer || stats->IsPlayerFamilyMember())) return;
    }
    sharedTarget = target;
    targetDiscoverer = discoverer;
    // Setting the same target again restarts its age, which is how a chase outlasts the limit in
    // HasValidSharedTarget.
    sharedTargetSetTime = engine::Time::time();
    const AnimalStats* by = discoverer ? discoverer->animalStats.get() : nullptr;
    engine::Debug::Log(fmt::format("[PackData] {} 共享目标: {} | 发现者: {}", packName,
                                   target->gameObject()->name(),
                                   by ? by->gameObject()->name() : std::string("无")));
}

void PackData::ClearSharedTarget() {
    sharedTarget = nullptr;
    targetDiscoverer.reset();
    sharedTargetSetTime = 0.0f;
}

// Not a plain query: a target that is gone, inactive or too old is cleared for the whole pack. The
// age limit is the caller's, so the strictest caller decides. A target set at 100 and asked for
// with a limit of 30 holds up to 130 and is dropped by the first call after that.
bool PackData::HasValidSharedTarget(float maxAge) {
    engine::Transform* t = sharedTarget.get();
    if (t && t->gameObject()->activeInHierarchy() &&
        engine::Time::time() - sharedTargetSetTime <= maxAge)
        return true;
    ClearSharedTarget();
    return false;
}

engine::Transform* PackData::GetSharedTarget() {
    return HasValidSharedTarget(30.0f) ? sharedTarget.get() : nullptr;
}

// Writes straight to the brains and leaves sharedTarget and its timestamp alone. Members without
// stats or a brain are skipped.
void PackData::AlertAllMembers(engine::Transform* target) {
    if (!target) return;
    for (const auto& m : members) {
        if (!m || !m->IsAlive()) continue;
        AnimalStats* stats = m->animalStats.get();
        engine::AIBrain* brain = stats ? stats->GetComponent<engine::AIBrain>() : nullptr;
        if (brain) brain->SetTarget(target);
    }
    engine::Debug::Log(fmt::format("[PackData] {} 全员警戒: {} | 成员: {}", packName,
                                   target->gameObject()->name(), GetAliveCount()));
}

}  // namespace game
