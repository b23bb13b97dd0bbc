/*
 * Adds age to living pack members on a repeating timer and turns a change of life stage into body
 * growth, a new role and player progress. UpdateAllAges walks the packs held by PackManager,
 * UpdateMemberAge derives the stage from the total age, and OnAgeStageChanged applies the
 * consequences. ForceGrowth sets age and stage itself and then joins the same path at
 * OnAgeStageChanged. Growth runs as a routine over many frames, so it checks again and again that
 * its member still lives.
 */
#include "packs/ageing_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "core/player.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

namespace {

constexpr float kDefaultInterval = 10.0f;
// Used for the first growth step alone; the step to adult size takes its length from the config.
constexpr float kJuvenileGrowthSeconds = 3.0f;

bool Alive(const std::shared_ptr<PackMember>& m) {
    return m && m->IsAlive();
}

std::string MemberName(const PackMember& m) {
    engine::Transform* t = m.transform.get();
    return t ? t->gameObject()->name() : std::string("?");
}

// The player's pack when the player has an AnimalStats that names one.
std::shared_ptr<PackData> PlayerPack() {
    Player* player = Player::Instance.get();
    AnimalStats* stats = player ? player->GetComponent<AnimalStats>() : nullptr;
    return stats ? stats->myPack : nullptr;
}

}  // namespace

void AgeingSystem::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AgeingSystem::Start() {
    if (!enableAgeing) return;
    // Written as a negated comparison so that NaN is caught too, which a plain "<= 0" test would
    // let through.
    if (!(ageUpdateInterval > 0.0f)) {
        engine::Debug::LogWarning(
            fmt::format("[AgeingSystem] ageUpdateInterval {} is not positive; using {}",
                        ageUpdateInterval, kDefaultInterval));
        ageUpdateInterval = kDefaultInterval;
    }
    // The first pass comes one full interval after Start. UpdateAllAges reads the same field for
    // its age step, so pace and step belong together.
    InvokeRepeating(&AgeingSystem::UpdateAllAges, ageUpdateInterval, ageUpdateInterval);
}

void AgeingSystem::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the instance that stays.
    if (Instance.get() == this) Instance = nullptr;
}

void AgeingSystem::UpdateAllAges() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || !registry->config) return;
    // Held here: a stage change may run code that swaps the registry's config.
    const std::shared_ptr<PackConfig> config = registry->config;
    // With an interval of 10 and a gameTimeScale of 2, one pass adds 20 to each age.
    const float deltaAge = ageUpdateInterval * config->gameTimeScale;
    // Both this list and the member list below are copied, since code run by a stage change may
    // alter the originals and break the iteration.
    const auto packs = registry->activePacks;
    for (const auto& pack : packs) {
        if (!pack) continue;
        const auto members = pack->members;
        for (const auto& m : members) {
            // Tested at the moment of the visit, so a member that died earlier in the same pass is
            // left out.
            if (Alive(m)) UpdateMemberAge(m, deltaAge, *config);
        }
    }
}

void AgeingSystem::UpdateMemberAge(const std::shared_ptr<PackMember>& member, float deltaAge,
                                   const PackConfig& config) {
    if (!member) return;
    member->age += deltaAge;
    const AgeStage from = member->ageStage;
    const AgeStage to = config.GetAgeStage(member->age);
    // Stored before the handler runs, so code reached from there already sees the new stage.
    member->ageStage = to;
    if (from == to) return;
    OnAgeStageChanged(member, from, to, config);
    ++totalGrowthEvents;
}

void AgeingSystem::OnAgeStageChanged(const std::shared_ptr<PackMember>& member, AgeStage from,
                                     AgeStage to, const PackConfig& config) {
    if (!Alive(member)) return;
    if (debugMode) {
        engine::Debug::Log(fmt::format("[AgeingSystem] {}: {} -> {}", MemberName(*member),
                                       AgeStageName(from), AgeStageName(to)));
    }
    if (from == AgeStage::Newborn && to == AgeStage::Juvenile) {
        if (!member->keepCubForm)
            StartRoutine(GrowToSize(member, config.juvenileSizeRatio, kJuvenileGrowthSeconds));
    } else if (from == AgeStage::Juvenile && to == AgeStage::Adult) {
        // keepCubForm holds back the body growth alone; the role and the matured count below still
        // apply.
        if (!member->keepCubForm)
            StartRoutine(GrowToSize(member, 1.0f, config.juvenileGrowthDuration));
        AssignAdultRole(member);
        AnimalStats* stats = member->animalStats.get();
        const std::shared_ptr<PackData> pack = stats ? stats->myPack : nullptr;
        // The null test matters: a member without a pack and a player without one would otherwise
        // compare equal.
        if (pack && pack == PlayerPack()) {
            engine::Prefs::SetInt("Offspring_Matured",
                                  engine::Prefs::GetInt("Offspring_Matured", 0) + 1);
            CheckAchievements();
        }
    } else if (from == AgeStage::Adult && to == AgeStage::Elder) {
        member->role = PackRole::Elder;
    }
}

engine::Routine AgeingSystem::GrowToSize(std::shared_ptr<PackMember> member, float targetSizeRatio,
                                         float duration) {
    if (!Alive(member) || !member->transform) co_return;
    engine::Transform* t = member->transform.get();
    const engine::Vector3 start = t->localScale();
    // The goal depends on the adult scale, not on the current one: a base of 2 with a ratio of 0.5
    // ends at 1 from whatever start.
    const engine::Vector3 target = member->adultBaseScale * targetSizeRatio;
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, which avoids the division by zero and goes
    // straight to the final size.
    while (elapsed < duration) {
        // Checked after each resumed frame; a member that dies midway keeps the size it has
        // reached.
        if (!member->IsAlive()) co_return;
        elapsed += engine::Time::deltaTime();
        const float k = std::clamp(elapsed / duration, 0.0f, 1.0f);
        member->transform->SetLocalScale(start + (target - start) * k);
        co_await engine::NextFrame{};
    }
    // Fetched anew, because the body may have gone during the last wait.
    if (engine::Transform* end = member->transform.get()) end->SetLocalScale(target);
}

void AgeingSystem::AssignAdultRole(const std::shared_ptr<PackMember>& member) {
    if (!Alive(member)) return;
    AnimalStats* stats = member->animalStats.get();
    if (!stats) return;
    // Order decides when both tests hold: loyalty 90, attack 25 and health 200 give a Hunter, not
    // a Guardian. The limits are exclusive, so a loyalty of exactly 80 does not qualify. Without
    // stats the role stays as it was.
    if (member->loyalty > 80.0f && stats->DefaultAttack > 20.0f) {
        member->role = PackRole::Hunter;
    } else if (stats->HealthMax > 150.0f) {
        member->role = PackRole::Guardian;
    } else {
        member->role = PackRole::Scout;
    }
}

void AgeingSystem::ForceGrowth(const std::shared_ptr<PackMember>& member) {
    PackManager* registry = PackManager::Instance.get();
    if (!member || !registry || !registry->config) return;
    const std::shared_ptr<PackConfig> config = registry->config;
    // Age is raised to the threshold along with the stage, because the next ageing pass derives
    // the stage from the age and could otherwise take the step back.
    switch (member->ageStage) {
        case AgeStage::Adult:
            member->age = config->adultToElderAge;
            member->ageStage = AgeStage::Elder;
            OnAgeStageChanged(member, AgeStage::Adult, AgeStage::Elder, *config);
            break;
        case AgeStage::Juvenile:
            member->age = config->juvenileToAdultAge;
            member->ageStage = AgeStage::Adult;
            OnAgeStageChanged(member, AgeStage::Juvenile, AgeStage::Adult, *config);
            break;
        case AgeStage::Newborn:
            member->age = config->newbornToJuvenileAge;
            member->ageStage = AgeStage::Juvenile;
            OnAgeStageChanged(member, AgeStage::Newborn, AgeStage::Juvenile, *config);
            break;
        case AgeStage::Elder:
            break;
    }
}

std::string AgeingSystem::GetAgeingStats() const {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return "PackManager不存在";
    int total = 0;
    int perStage[4] = {0, 0, 0, 0};
    for (const auto& pack : registry->activePacks) {
        if (!pack) continue;
        for (const auto& m : pack->members) {
            if (!Alive(m)) continue;
            ++total;
            const int s = static_cast<int>(m->ageStage);
            // Slots follow the numeric values of AgeStage; a value outside them still counts in
            // the total.
            if (s >= 0 && s < 4) ++perStage[s];
        }
    }
    return fmt::format(
        "=== 年龄统计 ===\n总动物数: {}\n新生: {}\n幼年: {}\n成年: {}\n老年: {}\n成长事件: {}\n"
        "系统状态: {}\n",
        total, perStage[0], perStage[1], perStage[2], perStage[3], totalGrowthEvents,
        enableAgeing ? "启用" : "禁用");
}

}  // namespace game
