/*
 * Runs leadership duels inside packs, from the choice of a challenger to the change of leader. A
 * repeating check offers each pack without a duel a chance at one; a started duel is recorded,
 * both animals are sent at each other, and a routine is scheduled to wake when the time is up.
 * That routine settles whatever duels are due by survival and then health, and writes the result
 * into the pack and its members. activeDuels ties the steps together: a duel stays listed until
 * its outcome has been applied, and while it is listed the regular check passes its pack over.
 */
#include "packs/hierarchy_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "packs/pack_ai.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace game {

namespace {

constexpr float kDefaultCheckInterval = 30.0f;
// The scheduled resolution wakes exactly one duel length after the start; in float seconds the
// difference can come out a hair short, which would leave the duel (and its pack) stuck.
constexpr float kDueTolerance = 1e-3f;

// A null record counts as dead, so callers can pass a missing leader or duelist without a test of
// their own.
bool Alive(const std::shared_ptr<PackMember>& m) {
    return m && m->IsAlive();
}

// The creature's "Health" stat in its stat set, or null (no set, or no such stat).
engine::Stat* HealthOf(AnimalStats& stats) {
    engine::Stats* set = stats.Stats.get();
    return set ? set->Stat_Get("Health") : nullptr;
}

// Sets one side only, so a duel needs two calls. Without a transform to chase or a movement
// component to drive, the animal keeps whatever it was doing.
void SetMovementTarget(const std::shared_ptr<PackMember>& who,
                       const std::shared_ptr<PackMember>& at) {
    engine::Transform* t = at->transform.get();
    if (!t) return;
    if (engine::AIMovement* m = MemberMovement(*who)) m->SetTarget(t, true);
}

}  // namespace

void HierarchySystem::Awake() {
    // A second copy removes its own game object and leaves before it can take over Instance or be
    // kept across scenes.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void HierarchySystem::Start() {
    if (!enableChallenges) return;
    // The negated comparison also catches NaN, which a plain "<= 0" test would let through.
    if (!(challengeCheckInterval > 0.0f)) {
        engine::Debug::LogWarning(
            fmt::format("[HierarchySystem] challengeCheckInterval {} is not positive; using {}",
                        challengeCheckInterval, kDefaultCheckInterval));
        challengeCheckInterval = kDefaultCheckInterval;
    }
    // The interval is also the first delay, so no challenge can come right at the start.
    InvokeRepeating(&HierarchySystem::CheckForChallenges, challengeCheckInterval,
                    challengeCheckInterval);
}

void HierarchySystem::OnDestroy() {
    // A duplicate destroyed in Awake ends up here too; the comparison keeps it from clearing the
    // surviving system's Instance.
    if (Instance.get() == this) Instance = nullptr;
}

std::shared_ptr<DuelData> HierarchySystem::GetDuel(const std::shared_ptr<PackData>& pack) const {
    for (const auto& d : activeDuels) {
        if (d && d->pack == pack) return d;
    }
    return nullptr;
}

void HierarchySystem::CheckForChallenges() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return;
    // A copy: a challenge changes no pack list, but it is cheap insurance against one that does.
    const auto packs = registry->activePacks;
    for (const auto& pack : packs) {
        // Without the GetDuel test a new challenger would replace the duel already running, since
        // InitiateChallenge drops the old one.
        if (!pack || GetDuel(pack)) continue;
        if (auto challenger = FindChallenger(pack)) InitiateChallenge(challenger, pack);
    }
}

// Gathers the members fit to challenge, then lets chance decide whether the least loyal of them
// does. Null means no candidate or a failed roll.
std::shared_ptr<PackMember> HierarchySystem::FindChallenger(const std::shared_ptr<PackData>& pack) {
    if (!pack || !pack->leader) return nullptr;
    std::vector<std::shared_ptr<PackMember>> candidates;
    for (const auto& m : pack->members) {
        if (!m || m == pack->leader || !m->IsAlive()) continue;
        // Loyalty exactly at the limit does not qualify: with the default 30, a member at 29.9 may
        // challenge and one at 30 may not.
        if (m->ageStage != AgeStage::Adult || !(m->loyalty < maxLoyaltyForChallenge)) continue;
        AnimalStats* stats = m->animalStats.get();
        if (!stats) continue;
        // An animal with no stat set skips the health test and stays eligible, but a set that
        // lacks "Health" rules it out.
        if (stats->Stats) {
            engine::Stat* health = HealthOf(*stats);
            if (!health || health->Value < minHealthForChallenge) continue;
        }
        candidates.push_back(m);
    }
    if (candidates.empty()) return nullptr;
    // Stable, so equal loyalties keep the pack's member order: with 25, 10 and 10 the second
    // member comes first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->loyalty < b->loyalty; });
    // About three checks in ten that find a candidate lead to a duel.
    if (engine::Random::Range(0.0f, 1.0f) < 0.3f) return candidates.front();
    return nullptr;
}

void HierarchySystem::InitiateChallenge(std::shared_ptr<PackMember> challenger,
                                        std::shared_ptr<PackData> pack) {
    // FindChallenger does not look at whether the leader is alive, so a dead one is turned away
    // here.
    if (!pack || !challenger || !Alive(pack->leader)) return;
    // A duel replaced by this one lets its pair go first, so neither keeps chasing the other.
    if (auto running = GetDuel(pack)) {
        ClearDuelTargets(running->challenger, running->alpha);
        activeDuels.erase(std::find(activeDuels.begin(), activeDuels.end(), running));
    }
    // Counts every duel begun, forced or later replaced; successfulChallenges grows only when the
    // leader changes.
    ++totalChallenges;
    auto duel = std::make_shared<DuelData>();
    duel->challenger = challenger;
    duel->alpha = pack->leader;
    duel->pack = pack;
    duel->startTime = engine::Time::time();
    // The duration is copied, so changing duelDuration later does not move the end of a duel
    // already running.
    duel->duration = duelDuration;
    activeDuels.push_back(duel);
    SetupDuel(challenger, duel->alpha);
    // A replaced duel's routine still wakes, harmlessly for the new one: with 10 seconds each, a
    // duel begun at 0 and replaced at 4 wakes at 10, finds only 6 seconds elapsed, and leaves the
    // new duel for the wake-up at 14.
    StartRoutine(ResolveAfter(duelDuration));
    if (debugMode) {
        engine::Debug::Log(fmt::format(
            "[HierarchySystem] {} 向首领发起挑战 ({})",
            challenger->transform ? challenger->transform->gameObject()->name() : std::string("?"),
            pack->packName));
    }
}

engine::Routine HierarchySystem::ResolveAfter(float delay) {
    co_await engine::WaitForSeconds{delay};
    ResolveDuels();
}

void HierarchySystem::SetupDuel(const std::shared_ptr<PackMember>& challenger,
                                const std::shared_ptr<PackMember>& alpha) {
    if (!Alive(challenger) || !Alive(alpha)) return;
    SetMovementTarget(challenger, alpha);
    SetMovementTarget(alpha, challenger);
}

void HierarchySystem::ResolveDuels() {
    const float now = engine::Time::time();
    // Collected first, so that no outcome is applied while activeDuels is being walked.
    std::vector<std::shared_ptr<DuelData>> due;
    for (const auto& d : activeDuels) {
        if (d && now - d->startTime >= d->duration - kDueTolerance) due.push_back(d);
    }
    for (const auto& d : due)
        ResolveDuel(*d);
    std::erase_if(activeDuels, [&](const std::shared_ptr<DuelData>& d) {
        return !d || std::find(due.begin(), due.end(), d) != due.end();
    });
}

void HierarchySystem::ResolveDuel(const DuelData& duel) {
    if (!duel.pack) return;
    const bool challengerAlive = Alive(duel.challenger);
    const bool alphaAlive = Alive(duel.alpha);
    std::shared_ptr<PackMember> winner;
    std::shared_ptr<PackMember> loser;
    if (challengerAlive && !alphaAlive) {
        winner = duel.challenger;
        loser = duel.alpha;
    } else if (alphaAlive && !challengerAlive) {
        winner = duel.alpha;
        loser = duel.challenger;
    } else if (challengerAlive && alphaAlive) {
        // A tie goes to the alpha: at 90 against 90 the leader holds its place.
        const bool challengerWins = GetMemberHealth(duel.challenger) > GetMemberHealth(duel.alpha);
        winner = challengerWins ? duel.challenger : duel.alpha;
        loser = challengerWins ? duel.alpha : duel.challenger;
    } else {
        // With both dead there is no winner, so roles, loyalty and leader stay as they are.
        return;
    }
    OnDuelComplete(winner, loser, duel.pack);
    ClearDuelTargets(duel.challenger, duel.alpha);
}

float HierarchySystem::GetMemberHealth(const std::shared_ptr<PackMember>& member) const {
    if (!Alive(member)) return 0.0f;
    AnimalStats* stats = member->animalStats.get();
    if (!stats) return 0.0f;
    if (stats->Stats) {
        if (engine::Stat* health = HealthOf(*stats)) return health->Value;
    }
    // Reached without a stat set or without its "Health" stat; a HealthMax of 100 then counts as
    // 50.
    return stats->HealthMax * 0.5f;
}

void HierarchySystem::OnDuelComplete(const std::shared_ptr<PackMember>& winner,
                                     const std::shared_ptr<PackMember>& loser,
                                     const std::shared_ptr<PackData>& pack) {
    if (!pack || !winner) return;
    // Tested against the pack's present leader, not the alpha recorded when the duel began.
    if (winner == pack->leader) {
        if (loser) loser->loyalty = std::max(0.0f, loser->loyalty - 20.0f);
        winner->loyalty = std::min(100.0f, winner->loyalty + 10.0f);
        if (debugMode)
            engine::Debug::Log(fmt::format("[HierarchySystem] 首领守住了 {}", pack->packName));
        return;
    }
    // Kept before the leader is overwritten, because the loop below must still recognise the old
    // one.
    const std::shared_ptr<PackMember> old = pack->leader;
    if (old) {
        old->role = PackRole::Beta;
        old->loyalty = std::max(0.0f, old->loyalty - 30.0f);
    }
    winner->role = PackRole::Alpha;
    winner->loyalty = 100.0f;
    pack->leader = winner;
    for (const auto& m : pack->members) {
        // Winner and old leader already have their new loyalty; the 10-point loss is for the other
        // living members.
        if (!m || m == winner || m == old || !m->IsAlive()) continue;
        m->loyalty = std::max(0.0f, m->loyalty - 10.0f);
    }
    ++successfulChallenges;
    // A change of leader costs 20 cohesion with a floor of 30: 70 becomes 50, and 45 becomes 30.
    pack->cohesion = std::max(pack->cohesion - 20.0f, 30.0f);
    if (debugMode)
        engine::Debug::Log(fmt::format("[HierarchySystem] {} 有了新首领", pack->packName));
}

void HierarchySystem::ClearDuelTargets(const std::shared_ptr<PackMember>& a,
                                       const std::shared_ptr<PackMember>& b) {
    for (const auto* m : {&a, &b}) {
        if (!Alive(*m)) continue;
        engine::AIMovement* movement = MemberMovement(**m);
        if (movement && movement->target) movement->ClearTarget();
    }
}

void HierarchySystem::ForceChallenge(std::shared_ptr<PackData> pack) {
    if (!pack || !pack->leader) {
        engine::Debug::LogWarning("[HierarchySystem] 无效的族群或首领");
        return;
    }
    // List order alone decides who is picked; InitiateChallenge still refuses if the leader is
    // dead.
    for (const auto& m : pack->members) {
        if (m && m != pack->leader && m->IsAlive() && m->ageStage == AgeStage::Adult) {
            InitiateChallenge(m, pack);
            return;
        }
    }
    engine::Debug::LogWarning("[HierarchySystem] 找不到合适的挑战者");
}

}  // namespace game
