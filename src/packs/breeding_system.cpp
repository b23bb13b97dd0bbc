/*
 * Turns two eligible members of a pack into a litter of young. A repeating timer offers wild packs
 * to CanPackBreed and TryBreed, while the player's family is skipped there and comes in through
 * TryBreedPlayerFamily. Both ways choose parents with SelectParent, start BreedingProcess and set
 * the pack's cooldown at once. The routine waits, rolls the litter and has CreateOffspring spawn a
 * body, work out its stats and size and link it to pack and parents. Seconds pass between these
 * steps, so pack and parents are checked again after the waits.
 */
#include "packs/breeding_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "packs/player_family_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

namespace {

constexpr float kDefaultInterval = 60.0f;
// The litter waits this long, then kYoungInterval before each young: three survivors arrive about
// 5.5, 6.0 and 6.5 s after the start.
constexpr float kLitterDelay = 5.0f;
constexpr float kYoungInterval = 0.5f;

bool Alive(const std::shared_ptr<PackMember>& m) {
    return m && m->IsAlive();
}

// A waiting routine keeps its pack object alive through its shared_ptr, so a non-null pointer does
// not show that the pack still exists in the game; being listed in the registry does.
bool Registered(const std::shared_ptr<PackData>& pack) {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || !pack) return false;
    const auto& list = registry->activePacks;
    return std::find(list.begin(), list.end(), pack) != list.end();
}

// Returned as a shared_ptr, so a caller's config stays valid even if the registry changes to
// another.
std::shared_ptr<PackConfig> Config() {
    PackManager* registry = PackManager::Instance.get();
    return registry ? registry->config : nullptr;
}

bool IsPlayer(const std::shared_ptr<PackMember>& m) {
    AnimalStats* s = m ? m->animalStats.get() : nullptr;
    return s && s->isPlayer;
}

}  // namespace

void BreedingSystem::Awake() {
    // A second instance removes itself before it can take over Instance or be kept across scenes.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void BreedingSystem::Start() {
    // Gates the timer for wild packs; TryBreedPlayerFamily does not consult it.
    if (!enableBreeding) return;
    if (!(breedingCheckInterval > 0.0f)) {
        engine::Debug::LogWarning(
            fmt::format("[BreedingSystem] breedingCheckInterval {} is not positive; using {}",
                        breedingCheckInterval, kDefaultInterval));
        breedingCheckInterval = kDefaultInterval;
    }
    InvokeRepeating(&BreedingSystem::CheckAllPacksForBreeding, breedingCheckInterval,
                    breedingCheckInterval);
}

void BreedingSystem::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void BreedingSystem::CheckAllPacksForBreeding() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || !registry->config) return;
    // Walks a copy, so the loop stays valid if the registry's list changes while a pack is
    // handled.
    const auto packs = registry->activePacks;
    for (const auto& pack : packs) {
        if (!pack || pack->isPlayerFamily) continue;
        if (CanPackBreed(pack)) TryBreed(pack);
    }
}

bool BreedingSystem::CanPackBreed(const std::shared_ptr<PackData>& pack) const {
    const std::shared_ptr<PackConfig> config = Config();
    if (!pack || !config) return false;
    // A pack exactly at maxPackSize is refused, whereas cohesion equal to its minimum and a
    // cooldown that has just run out both pass. With a cooldown of 300 and a last litter at 100,
    // breeding opens again at 400.
    if (pack->GetAliveCount() >= config->maxPackSize) return false;
    if (pack->cohesion < config->minCohesionForBreeding) return false;
    if (engine::Time::time() - pack->lastBreedingTime < config->breedingCooldown) return false;
    // A quick test on the pack as a whole; SelectParent still asks CanBreed of the individual
    // members and may find nobody.
    return pack->GetAdultCount() >= 2;
}

std::shared_ptr<PackMember> BreedingSystem::SelectParent(
    const std::shared_ptr<PackData>& pack, const std::shared_ptr<PackMember>& excluded) const {
    const std::shared_ptr<PackConfig> config = Config();
    if (!pack || !config) return nullptr;
    const float now = engine::Time::time();
    const float cooldown = config->breedingCooldown;
    if (pack->leader && pack->leader != excluded && pack->leader->CanBreed(now, cooldown))
        return pack->leader;
    std::vector<std::shared_ptr<PackMember>> able;
    for (const auto& m : pack->members) {
        if (m && m != excluded && m->IsAlive() && m->CanBreed(now, cooldown)) able.push_back(m);
    }
    // Must come before the draw, as an empty list has no index to pick.
    if (able.empty()) return nullptr;
    // The upper bound is exclusive: three candidates give an index from 0 to 2.
    return able[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(able.size())))];
}

void BreedingSystem::TryBreed(const std::shared_ptr<PackData>& pack) {
    const std::shared_ptr<PackMember> first = SelectParent(pack, nullptr);
    if (!first) return;
    // Excluding the first parent keeps the leader, or the same random member, from being chosen
    // twice.
    const std::shared_ptr<PackMember> second = SelectParent(pack, first);
    if (!second) return;
    StartRoutine(BreedingProcess(first, second, pack));
    // Set when the litter starts rather than at birth, so the pack cannot begin another during the
    // wait. A try that found no pair has returned earlier and leaves the cooldown untouched.
    pack->lastBreedingTime = engine::Time::time();
    ++totalBreedingCount;
    if (debugMode) engine::Debug::Log(fmt::format("[BreedingSystem] {} 开始繁殖", pack->packName));
}

// Unlike CanPackBreed this asks for neither cohesion nor two adults; whether a pair exists rests
// on SelectParent. The result tells the caller whether a litter was started.
bool BreedingSystem::TryBreedPlayerFamily(const std::shared_ptr<PackData>& pack) {
    const std::shared_ptr<PackConfig> config = Config();
    if (!pack || !config) return false;
    if (pack->GetAliveCount() >= config->maxPackSize) return false;
    if (engine::Time::time() - pack->lastBreedingTime < config->breedingCooldown) return false;
    const std::shared_ptr<PackMember> first = SelectParent(pack, nullptr);
    if (!first) return false;
    const std::shared_ptr<PackMember> second = SelectParent(pack, first);
    if (!second) return false;
    StartRoutine(BreedingProcess(first, second, pack));
    pack->lastBreedingTime = engine::Time::time();
    ++totalBreedingCount;
    return true;
}

engine::Routine BreedingSystem::BreedingProcess(std::shared_ptr<PackMember> parent1,
                                                std::shared_ptr<PackMember> parent2,
                                                std::shared_ptr<PackData> pack) {
    co_await engine::WaitForSeconds{kLitterDelay};
    if (!Registered(pack) || !Alive(parent1) || !Alive(parent2)) co_return;
    const std::shared_ptr<PackConfig> config = Config();
    // The floor of 1 keeps the draw below valid when the setting is zero or negative.
    const int most = config ? std::max(1, config->maxOffspringPerBreeding) : 1;
    const float survival = config ? config->offspringSurvivalRate : 0.0f;
    // The upper bound is exclusive, hence the + 1: a maximum of 3 draws from 1 to 3.
    const int litter = engine::Random::Range(1, most + 1);
    int survivors = 0;
    for (int i = 0; i < litter; ++i) {
        // Survival is rolled separately for each young, so a rate of 0.8 can still leave a litter
        // of three with none.
        if (engine::Random::value() <= survival) ++survivors;
    }
    if (survivors == 0) co_return;
    int born = 0;
    for (int i = 0; i < survivors; ++i) {
        co_await engine::WaitForSeconds{kYoungInterval};
        // The pack may have been disbanded, or a parent lost, while the litter was on its way.
        if (!Registered(pack)) break;
        // Looser than the test before the litter was rolled: from here on one living parent is
        // enough.
        if (!Alive(parent1) && !Alive(parent2)) break;
        CreateOffspring(parent1, parent2, pack);
        ++born;
    }
    if (born == 0) co_return;
    const float now = engine::Time::time();
    // Both pointers were tested before the litter and are held by the routine, so a parent that
    // has died since is still a valid record to write to.
    parent1->lastBreedingTime = now;
    parent2->lastBreedingTime = now;
}

void BreedingSystem::CreateOffspring(std::shared_ptr<PackMember> parent1,
                                     std::shared_ptr<PackMember> parent2,
                                     std::shared_ptr<PackData> pack) {
    if (!pack) return;
    SpawnManager* spawner = SpawnManager::Instance.get();
    if (!spawner) {
        engine::Debug::LogError("[BreedingSystem] SpawnManager不存在!");
        return;
    }
    // A parent that is gone is stood in for by the living one in everything the young inherits.
    const std::shared_ptr<PackMember> a = Alive(parent1) ? parent1 : parent2;
    const std::shared_ptr<PackMember> b = Alive(parent2) ? parent2 : parent1;
    // With one parent alive, a and b are the same record, and the averages below become that
    // parent's own values.
    if (!Alive(a) || !Alive(b)) {
        engine::Debug::LogWarning(
            fmt::format("[BreedingSystem] {}: no living parent, no young", pack->packName));
        return;
    }
    AnimalStats* statsA = a->animalStats.get();
    AnimalStats* statsB = b->animalStats.get();

    const engine::Vector3 jitter = engine::Random::insideUnitSphere() * 3.0f;
    // The height offset is dropped, so the young appears at the nest's level, at most 3 units
    // away.
    const engine::Vector3 place = pack->nestPosition + engine::Vector3(jitter.x, 0.0f, jitter.z);

    engine::GameObject* young = nullptr;
    bool cub = false;
    if (pack->isPlayerFamily && statsA && statsA->gender != AnimalGender::None) {
        young = spawner->SpawnPrefabByName(
            "Cub_" + std::to_string(engine::Prefs::GetInt("CurrentPlayer", 0)), place);
        // Stays false when the cub prefab could not be spawned; the young then comes from the
        // species prefab and follows its size rules.
        cub = young != nullptr;
    }
    if (!young) young = spawner->SpawnAnimalAtPosition(pack->species, place);
    if (!young) {
        engine::Debug::LogError("[BreedingSystem] 生成后代失败: " + pack->species);
        return;
    }

    AnimalStats* stats = young->GetComponent<AnimalStats>();
    if (stats && statsA && statsB) {
        const float r1 = engine::Random::Range(0.9f, 1.1f);
        const float r2 = engine::Random::Range(0.9f, 1.1f);
        // Health 100 and 140 with a factor of 1.05 give 126. Attack uses a factor of its own, so
        // one young can be strong in one and weak in the other.
        stats->HealthMax = r1 * (statsA->HealthMax + statsB->HealthMax) * 0.5f;
        stats->DefaultAttack = r2 * (statsA->DefaultAttack + statsB->DefaultAttack) * 0.5f;
        stats->ResetStats();
    }
    const float r3 = engine::Random::Range(0.9f, 1.1f);
    engine::Transform* body = young->transform();
    engine::Vector3 base;
    // A cub prefab keeps its own scale. Otherwise base is the future adult size and the body
    // starts at a fraction of it: parents of 1.0 and 1.2, r3 at 1.0 and a ratio of 0.4 give a base
    // of 1.1 and a body of 0.44.
    if (cub) {
        base = body->localScale();
    } else {
        const std::shared_ptr<PackConfig> config = Config();
        const float newborn = config ? config->newbornSizeRatio : PackConfig{}.newbornSizeRatio;
        base = (a->adultBaseScale + b->adultBaseScale) * 0.5f * r3;
        body->SetLocalScale(base * newborn);
    }

    auto member = std::make_shared<PackMember>();
    member->transform = body;
    member->mAnimal = stats && stats->mAnimal ? stats->mAnimal.get()
                                              : young->GetComponent<engine::AnimalController>();
    member->animalStats = stats;
    member->age = 0.0f;
    member->ageStage = AgeStage::Newborn;
    member->role = PackRole::Juvenile;
    member->parent1 = parent1;
    member->parent2 = parent2;
    member->adultBaseScale = base;
    member->loyalty = 100.0f;
    member->keepCubForm = cub;
    if (PackManager* registry = PackManager::Instance.get()) {
        registry->LinkMember(pack, member);
    } else {
        // Without a registry the links are set by hand, from pack to member and from stats back to
        // both.
        pack->members.push_back(member);
        if (stats) {
            stats->myPack = pack;
            stats->packMember = member;
        }
    }
    for (const auto* p : {&parent1, &parent2}) {
        // The second turn is skipped when both parents are one record, which would otherwise list
        // the young twice.
        if (*p && (p == &parent1 || parent2 != parent1)) (*p)->Offspring().push_back(member);
    }
    if (pack->isPlayerFamily) {
        if (PlayerFamilySystem* family = PlayerFamilySystem::Instance.get())
            family->ConvertToFamilyMember(stats);
    }
    ++totalOffspringCount;
    if (debugMode)
        engine::Debug::Log(fmt::format("[BreedingSystem] {} 诞生了一只幼崽", pack->packName));

    if (IsPlayer(parent1) || IsPlayer(parent2)) {
        if (engine::Prefs::GetInt("Courtship_Success", 0) == 0)
            engine::Prefs::SetInt("Courtship_Success", 1);
        // This runs once per young, so a litter of three adds 3. The values are stored before
        // CheckAchievements, which can then see them.
        engine::Prefs::SetInt("Breeding_Count", engine::Prefs::GetInt("Breeding_Count", 0) + 1);
        engine::Prefs::SetInt("Family_MemberCount", pack->GetAliveCount());
        CheckAchievements();
    }
}

std::string BreedingSystem::GetBreedingStats() const {
    return fmt::format("=== 繁殖统计 ===\n总繁殖次数: {}\n总后代数量: {}\n系统状态: {}\n",
                       totalBreedingCount, totalOffspringCount, enableBreeding ? "启用" : "禁用");
}

}  // namespace game
