/*
 * Keeps the registry of packs and the links in both directions between a pack's member records and
 * its animals. New members pass through LinkMember, which strips older records first, and
 * DisbandPack cuts the links again; both raise a version number that tells caches to ask anew.
 * Awake claims the single instance, then Start schedules the repeating jobs: removing the dead,
 * updating cohesion and, if enabled, forming packs from loose animals. That last job collects
 * animals by species, groups them by distance and calls CreatePack with the healthiest as leader.
 */
#include "packs/pack_manager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

namespace {

// Counting starts at 1, so a cache that holds 0 as its last seen version is out of date at its
// first comparison.
engine::PerRun<std::uint64_t>& Version() {
    static engine::PerRun<std::uint64_t> version{1};
    return version;
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts are needed since tolower is undefined for negative char values, which occur in non-ASCII
// text. "Wolf" matches "wolf" but not "wolves".
bool SameSpeciesIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A caller stores this number beside its cached answer and looks the answer up again once the
// number differs.
std::uint64_t PackManager::MembershipVersion() {
    return Version().get();
}

void PackManager::MembershipChanged() {
    Version() = Version().get() + 1;
}

void PackManager::Debug(const std::string& text) const {
    if (debugMode) engine::Debug::Log(text);
}

// The fallback of 2 lets CleanupDeadMembers work without a config.
int PackManager::MinPackSize() const {
    return config ? config->minPackSize : 2;
}

// Without a config this reports false; CreatePack tests for the config separately before it asks.
bool PackManager::IsFull() const {
    return config && static_cast<int>(activePacks.size()) >= config->maxActivePacks;
}

// ---------------------------------------------------------------- lifecycle

void PackManager::Awake() {
    PackManager* current = Instance.get();
    // A second manager removes its whole object and leaves Instance pointing at the first.
    if (current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    MembershipChanged();  // loose creatures cached their answer against no registry
}

void PackManager::Start() {
    // Start can still reach a duplicate that Awake has marked for destruction; it must not
    // schedule jobs of its own.
    if (Instance.get() != this) return;
    // Cleanup uses a constant interval and so runs even without a config. The jobs below take
    // their intervals from it.
    InvokeRepeating(&PackManager::CleanupDeadMembers, kCleanupInterval, kCleanupInterval);
    if (!config) return;
    config->Sanitize();  // a config built in code is held to the same rules as a loaded one
    InvokeRepeating(&PackManager::UpdateAllPacks, config->updateInterval, config->updateInterval);
    if (config->enableAutoPackDetection) {
        InvokeRepeating(&PackManager::CheckAndFormPacksForExistingAnimals, kFirstDetectionDelay,
                        config->autoDetectionInterval);
    }
}

void PackManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager in use.
    if (Instance.get() == this) Instance = nullptr;
}

// ---------------------------------------------------------------- membership

void PackManager::DropMemberRecords(AnimalStats* animal) {
    // A null would compare equal to the empty reference of any record without an animal, and the
    // loop would erase those records.
    if (!animal) return;
    bool changed = false;
    auto drop = [&](PackData& pack) {
        auto& list = pack.members;
        const std::size_t before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [animal](const std::shared_ptr<PackMember>& m) {
                                      return m && m->animalStats.get() == animal;
                                  }),
                   list.end());
        // The leader is held apart from the member list, so it has to be cleared separately. The
        // pack then has no leader, and none is chosen here.
        if (pack.leader && pack.leader->animalStats.get() == animal) pack.leader.reset();
        // Only a shorter member list counts as a change, so a call that finds no record leaves the
        // caches valid.
        if (list.size() != before) changed = true;
    };
    for (const auto& pack : activePacks) {
        if (pack) drop(*pack);
    }
    // A pack that left the registry while the creature was pooled still names it.
    if (animal->myPack &&
        std::find(activePacks.begin(), activePacks.end(), animal->myPack) == activePacks.end())
        drop(*animal->myPack);
    if (changed) MembershipChanged();
}

// Old records are dropped before the new one is added: the drop matches by animal, and in the
// reverse order it could erase the record just pushed. As a result an animal holds one record, in
// its newest pack. A record without an animal is stored but gets no links back.
void PackManager::LinkMember(std::shared_ptr<PackData> pack, std::shared_ptr<PackMember> member) {
    if (!pack || !member) return;
    AnimalStats* stats = member->animalStats.get();
    DropMemberRecords(stats);
    pack->members.push_back(member);
    if (stats) {
        stats->myPack = pack;
        stats->packMember = member;
    }
    MembershipChanged();
}

std::shared_ptr<PackMember> PackManager::CreatePackMember(AnimalStats* stats, PackRole role) {
    auto m = std::make_shared<PackMember>();
    if (stats) {
        m->transform = stats->transform();
        m->mAnimal = stats->mAnimal;
        m->animalStats = stats;
        // The present scale is kept as the adult one, in line with the Adult stage set below.
        m->adultBaseScale = stats->transform()->localScale();
    }
    m->role = role;
    m->loyalty = 100.0f;
    m->age = 30.0f;
    m->ageStage = AgeStage::Adult;
    return m;
}

// Splits one draw at 0.4 and 0.7: 40% Hunter, 30% Guardian, 30% Scout. A draw of 0.55 fails both
// tests and gives Guardian. Alpha is not among the results; CreatePack assigns it.
PackRole PackManager::AssignRandomRole() {
    const float v = engine::Random::value();
    if (v < 0.4f) return PackRole::Hunter;
    if (v >= 0.7f) return PackRole::Scout;
    return PackRole::Guardian;
}

// Returns null without changing anything if the config or leader is missing or the registry is
// full. Otherwise the listed animals are moved out of any pack they were in.
std::shared_ptr<PackData> PackManager::CreatePack(AnimalStats* leader,
                                                  const std::vector<AnimalStats*>& members,
                                                  const engine::Vector3& territoryCenter) {
    if (!config) {
        engine::Debug::LogError("[PackManager] 配置文件未设置,无法创建族群!");
        return nullptr;
    }
    if (!leader) {
        engine::Debug::LogError("[PackManager] 首领不能为空!");
        return nullptr;
    }
    if (IsFull()) {
        engine::Debug::LogWarning(fmt::format("[PackManager] 已达到最大族群数量 {},无法创建新族群",
                                              config->maxActivePacks));
        return nullptr;
    }
    auto pack = std::make_shared<PackData>();
    // With three packs registered, a new wolf pack becomes "Wolf Pack 4". Numbers can return after
    // a pack is disbanded, so the name does not identify a pack.
    pack->packName = fmt::format("{} Pack {}", leader->CreatureName, activePacks.size() + 1);
    pack->species = leader->CreatureName;
    pack->territoryCenter = territoryCenter;
    pack->nestPosition = territoryCenter;
    pack->cohesion = 100.0f;
    pack->dominanceLevel = 1;
    // Grows linearly with the list: at 10 m per member, five animals give a radius of 50 m.
    pack->territoryRadius = config->territoryRadiusPerMember * static_cast<float>(members.size());
    pack->creationTime = engine::Time::time();

    // One record serves as both first member and leader, so the leader is included in the member
    // counts.
    auto leaderRecord = CreatePackMember(leader, PackRole::Alpha);
    LinkMember(pack, leaderRecord);
    pack->leader = leaderRecord;
    for (AnimalStats* a : members) {
        // Callers put the leader in the list too. Linking it again would drop its Alpha record,
        // clear pack->leader and add it back with a random role.
        if (!a || a == leader) continue;
        LinkMember(pack, CreatePackMember(a, AssignRandomRole()));
    }
    activePacks.push_back(pack);
    MembershipChanged();
    Debug(
        fmt::format("[PackManager] 创建族群: {} | 成员: {}", pack->packName, pack->members.size()));

    // The saved values describe the player's own pack, so packs led by other animals leave them
    // alone. They are written before the achievement check.
    if (leader->isPlayer) {
        engine::Prefs::SetInt("Pack_IsAlpha", 1);
        engine::Prefs::SetInt("Family_MemberCount", pack->GetAliveCount());
        CheckAchievements();
    }
    return pack;
}

bool PackManager::AddMemberToPack(const std::shared_ptr<PackData>& pack, AnimalStats* animal) {
    if (!pack || !animal) {
        engine::Debug::LogWarning("[PackManager] AddMemberToPack: pack或animal为null");
        return false;
    }
    // Joining does not move an animal between packs; it has to be loose first.
    if (animal->IsInPack()) {
        Debug(fmt::format("[PackManager] {} 已在族群中", animal->CreatureName));
        return false;
    }
    // The limit counts records, so a dead member takes up a place until its record is removed.
    // Without a config there is no limit.
    if (config && static_cast<int>(pack->members.size()) >= config->maxPackSize) {
        Debug(fmt::format("[PackManager] {} 已满 ({})", pack->packName, pack->members.size()));
        return false;
    }
    LinkMember(pack, CreatePackMember(animal, AssignRandomRole()));
    if (config) {
        // Recomputed from the new size rather than added to: at 10 m per member, the sixth animal
        // brings the radius to 60 m.
        pack->territoryRadius =
            config->territoryRadiusPerMember * static_cast<float>(pack->members.size());
    }
    // The leader record may be absent or its animal gone, so both are tested before the player
    // check.
    const AnimalStats* lead = pack->leader ? pack->leader->animalStats.get() : nullptr;
    if (lead && lead->isPlayer) {
        engine::Prefs::SetInt("Family_MemberCount", pack->GetAliveCount());
        CheckAchievements();
    }
    return true;
}

// The pack is taken by value so that it outlives its removal from activePacks and the clearing of
// the animals' links; the log line still reads its name. The removal changes activePacks, so a
// caller must not be looping over that list.
void PackManager::DisbandPack(std::shared_ptr<PackData> pack) {
    if (!pack) return;
    for (const auto& m : pack->members) {
        AnimalStats* stats = m ? m->animalStats.get() : nullptr;
        // Only links that still name this pack: a record left behind by a re-link must not
        // cut the creature out of its newer pack.
        if (stats && stats->myPack == pack) {
            stats->myPack.reset();
            stats->packMember.reset();
        }
    }
    activePacks.erase(std::remove(activePacks.begin(), activePacks.end(), pack), activePacks.end());
    MembershipChanged();
    Debug(fmt::format("[PackManager] 解散族群: {}", pack->packName));
}

// ---------------------------------------------------------------- lookups

std::shared_ptr<PackData> PackManager::GetPackByMember(AnimalStats* animal) {
    if (!animal) return nullptr;
    // The animal's own link answers most directly. If it is empty, the records are searched and
    // the link is restored, which spares the next call the search.
    if (animal->myPack) return animal->myPack;
    for (const auto& pack : activePacks) {
        for (const auto& m : pack->members) {
            if (m && m->animalStats.get() == animal) {
                animal->myPack = pack;
                return pack;
            }
        }
    }
    return nullptr;
}

// Distance is measured to the territory centre, not its edge. The limit is exclusive, so a pack
// exactly maxDistance away is not returned, and of two equally near packs the earlier in the list
// wins. Null means none qualified.
std::shared_ptr<PackData> PackManager::GetNearestPack(const engine::Vector3& position,
                                                      const std::string& species,
                                                      float maxDistance) const {
    std::shared_ptr<PackData> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& pack : activePacks) {
        // The player's family takes only its mates and cubs, never a wild creature that happens
        // to share the player's species.
        if (pack->isPlayerFamily || !SameSpeciesIgnoreCase(pack->species, species)) continue;
        const float d = engine::Vector3::Distance(position, pack->territoryCenter);
        if (d < maxDistance && d < bestDistance) {
            best = pack;
            bestDistance = d;
        }
    }
    return best;
}

// Any pack but the own one counts as an enemy here, including packs of the same species and the
// player's family.
std::shared_ptr<PackData> PackManager::GetNearestEnemyPack(const std::shared_ptr<PackData>& own,
                                                           float maxDistance) const {
    if (!own) return nullptr;
    std::shared_ptr<PackData> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& pack : activePacks) {
        if (pack == own) continue;
        const float d = engine::Vector3::Distance(own->territoryCenter, pack->territoryCenter);
        if (d < maxDistance && d < bestDistance) {
            best = pack;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::shared_ptr<PackData>> PackManager::GetPacksInArea(const engine::Vector3& center,
                                                                   float radius) const {
    std::vector<std::shared_ptr<PackData>> out;
    for (const auto& pack : activePacks) {
        // Tests whether two circles overlap: with a radius of 50 and a territory of 30, a centre
        // 79 m away is included and one at 80 m is not.
        if (engine::Vector3::Distance(center, pack->territoryCenter) <
            radius + pack->territoryRadius)
            out.push_back(pack);
    }
    return out;
}

// Ignores case and, unlike GetNearestPack, includes the player's family.
std::vector<std::shared_ptr<PackData>> PackManager::GetPacksBySpecies(
    const std::string& species) const {
    std::vector<std::shared_ptr<PackData>> out;
    for (const auto& pack : activePacks) {
        if (SameSpeciesIgnoreCase(pack->species, species)) out.push_back(pack);
    }
    return out;
}

// ---------------------------------------------------------------- jobs

void PackManager::CleanupDeadMembers() {
    const float now = engine::Time::time();
    const int minSize = MinPackSize();
    // Packs are collected first and disbanded afterwards, because DisbandPack erases from
    // activePacks and would invalidate the loop over it.
    std::vector<std::shared_ptr<PackData>> marked;
    for (const auto& pack : activePacks) {
        pack->RemoveDeadMembers();
        // The player's family has its dead removed like the others but is kept however small it
        // becomes.
        if (pack->isPlayerFamily) continue;
        // A young pack is spared for kGracePeriod seconds even when below the minimum size.
        if (now - pack->creationTime < kGracePeriod) continue;
        if (pack->GetAliveCount() < minSize) marked.push_back(pack);
    }
    for (const auto& pack : marked)
        DisbandPack(pack);
}

void PackManager::UpdateAllPacks() {
    for (const auto& pack : activePacks)
        pack->UpdateCohesion();
}

// Keeps the order in which the tracked objects are listed, and that order decides which animals
// start the groups in GroupAnimalsByDistance.
std::vector<AnimalStats*> PackManager::FindAllUnpackedAnimals(const std::string& species) const {
    std::vector<AnimalStats*> out;
    for (AnimalStats* s : engine::TrackedObjectsOfType<AnimalStats>()) {
        if (s->CreatureName != species || !s->IsSpawned) continue;
        if (!s->gameObject()->activeInHierarchy() || s->IsInPack()) continue;
        out.push_back(s);
    }
    return out;
}

// Nearness is judged from the animal that starts a group, not from its other members, so groups do
// not grow in chains. With a limit of 50 and animals at 0, 40 and 80 m, the second joins the first
// while the third starts its own group.
std::vector<std::vector<AnimalStats*>> PackManager::GroupAnimalsByDistance(
    const std::vector<AnimalStats*>& animals, float maxDistance) const {
    std::vector<std::vector<AnimalStats*>> groups;
    // Each group starts at the first animal not yet taken and gathers the untaken ones near it,
    // last first; taken ones are only flagged, so nothing moves in the list.
    std::vector<bool> taken(animals.size(), false);
    for (std::size_t s = 0; s < animals.size(); ++s) {
        if (taken[s]) continue;
        taken[s] = true;
        std::vector<AnimalStats*> group{animals[s]};
        const engine::Vector3 at = animals[s]->transform()->position();
        // The test comes before the decrement, so the body sees the last index down to s + 1. With
        // four animals and s at 0 it visits 3, 2, 1, and if all are near the group reads first,
        // fourth, third, second.
        for (std::size_t i = animals.size(); i-- > s + 1;) {
            if (taken[i]) continue;
            if (engine::Vector3::Distance(animals[i]->transform()->position(), at) < maxDistance) {
                group.push_back(animals[i]);
                taken[i] = true;
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Plain average of the positions; the pointers must not be null. An empty list gives the origin,
// which also avoids dividing by zero.
engine::Vector3 PackManager::CalculateCenterPosition(const std::vector<AnimalStats*>& animals) {
    if (animals.empty()) return engine::Vector3::zero;
    engine::Vector3 sum;
    for (const AnimalStats* a : animals)
        sum = sum + a->transform()->position();
    return sum / static_cast<float>(animals.size());
}

void PackManager::CheckAndFormPacksForExistingAnimals() {
    if (!config || IsFull()) return;
    for (const std::string& species : config->socialSpecies) {
        // The limit is asked again for each species and each group, since every pack created below
        // uses up a place.
        if (IsFull()) break;
        std::vector<AnimalStats*> loose = FindAllUnpackedAnimals(species);
        // Too few animals in total cannot yield a group of the minimum size, so the distance work
        // is skipped.
        if (static_cast<int>(loose.size()) < config->minPackSize) continue;
        for (const auto& group : GroupAnimalsByDistance(loose, config->autoDetectionMaxDistance)) {
            if (IsFull()) break;
            if (static_cast<int>(group.size()) < config->minPackSize) continue;
            AnimalStats* leader = group.front();
            float best = leader->GetCurrentHealth();
            for (AnimalStats* a : group) {
                const float h = a->GetCurrentHealth();
                // The strict comparison keeps the earlier animal on a tie: healths of 60, 90 and
                // 90 make the second one leader.
                if (h > best) {
                    best = h;
                    leader = a;
                }
            }
            if (auto pack = CreatePack(leader, group, CalculateCenterPosition(group))) {
                Debug(fmt::format("[PackManager] 自动检测创建族群: {} | 成员: {}", pack->packName,
                                  group.size()));
            }
        }
    }
}

// ---------------------------------------------------------------- report

std::string PackManager::GetPackStats() const {
    if (activePacks.empty()) return "当前无活跃族群";
    std::string out = fmt::format("=== 族群统计 ===\n总族群数: {}\n\n", activePacks.size());
    for (const auto& pack : activePacks) {
        out += "【" + pack->packName + "】\n";
        out += "  物种: " + pack->species + "\n";
        // Living members over records: "4/6" means two records whose animals do not count as
        // alive.
        out += fmt::format("  成员: {}/{}\n", pack->GetAliveCount(), pack->members.size());
        out += fmt::format("  成年: {}\n", pack->GetAdultCount());
        out += fmt::format("  凝聚力: {:.1f}\n", pack->cohesion);
        out += fmt::format("  领地半径: {:.1f}m\n", pack->territoryRadius);
        out += "\n";
    }
    return out;
}

}  // namespace game
