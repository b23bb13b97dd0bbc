/*
 * Gives an AI brain its pack behaviour: decisions answer yes or no about the creature's pack, and
 * tasks make it alert others, hunt, follow or guard. Nearly all of them go from the brain to its
 * AnimalStats and from there to the pack, and have a defined result when either is missing. The
 * pack's shared target links several of them: one task publishes it, others test, adopt or clear
 * it. Longer tasks keep their progress in the brain's memory under the task's index, where
 * StartTask writes the values that UpdateTask later reads.
 */
#include "packs/pack_ai.h"

#include <cmath>
#include <string>

#include "core/animal_stats.h"
#include "packs/pack_data.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"

namespace game {

using engine::AIBrain;
using engine::Transform;
using engine::Vector3;

namespace {

// Ignores height, so a follower uphill or downhill of its leader is judged by ground distance
// alone.
float FlatDistance(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

Vector3 BrainPosition(AIBrain& brain) {
    return brain.transform()->position();
}

// The creature's own record in its pack, or null.
std::shared_ptr<PackMember> OwnRecord(const PackData& pack, const AnimalStats* stats) {
    for (const auto& m : pack.members) {
        if (m && m->animalStats.get() == stats) return m;
    }
    return nullptr;
}

// The leader's record when the creature follows one (the pack has a leader that is not it).
std::shared_ptr<PackMember> LeaderToFollow(const PackData* pack, const AnimalStats* stats) {
    if (!pack || !pack->leader) return nullptr;
    if (pack->leader->animalStats.get() == stats) return nullptr;
    return pack->leader;
}

// Prefers the brain the stats already refer to and searches the same object only without one; the
// result can still be null.
engine::AIBrain* BrainOf(AnimalStats* stats) {
    if (engine::AIBrain* b = stats->aiBrain.get()) return b;
    return stats->GetComponent<engine::AIBrain>();
}

}  // namespace

// Looks on the animal's own object first, then from the brain up through its parents, inactive
// ones included. Callers must handle null.
AnimalStats* BrainStats(AIBrain& brain) {
    if (engine::AnimalController* a = brain.Animal()) {
        if (auto* s = a->GetComponent<AnimalStats>()) return s;
    }
    return brain.GetComponentInParent<AnimalStats>(true);
}

// Tries the animal's object, then its children including inactive ones, and last the movement the
// stats refer to. Leadership duels steer both fighters through this, so null has to remain a
// normal answer.
engine::AIMovement* MemberMovement(const PackMember& member) {
    if (engine::AnimalController* a = member.mAnimal.get()) {
        if (auto* m = a->GetComponent<engine::AIMovement>()) return m;
        if (auto* m = a->GetComponentInChildren<engine::AIMovement>(true)) return m;
    }
    if (AnimalStats* s = member.animalStats.get()) return s->aiControl.get();
    return nullptr;
}

// ---------------------------------------------------------------- decisions

bool FarFromAlphaDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    if (!stats) return false;
    const std::shared_ptr<PackData> pack = stats->GetPack();
    Transform* reference = nullptr;
    // Followers are measured against their leader; an alpha, or an animal with no pack or no
    // leader, is measured against the player.
    if (auto leader = LeaderToFollow(pack.get(), stats)) {
        reference = leader->transform.get();
    } else {
        reference = AIBrain::FindPlayer();
    }
    // A leader without a transform ends here as "not far"; the player is not used in its place.
    if (!reference) return false;
    return Vector3::Distance(BrainPosition(brain), reference->position()) > maxDistance;
}

bool HasPackDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    return stats && stats->IsInPack();
}

bool IsAlphaDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    return stats && stats->IsAlpha();
}

bool IsGuardianDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    return stats && stats->packMember && stats->packMember->role == PackRole::Guardian;
}

// Checks the shared target's age, then that it exists, then its distance. With autoSetTarget a yes
// also has a side effect: it sends the creature after the target.
bool PackHasTargetDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    if (!stats) return false;
    const std::shared_ptr<PackData> pack = stats->GetPack();
    if (!pack) return false;
    if (!pack->HasValidSharedTarget(targetMaxAge)) return false;
    Transform* target = pack->GetSharedTarget();
    if (!target) return false;
    // A limit of zero or less means any distance will do.
    if (maxResponseDistance > 0.0f &&
        Vector3::Distance(BrainPosition(brain), target->position()) > maxResponseDistance)
        return false;
    if (autoSetTarget) {
        // The order is given only when the target differs, so evaluating the decision repeatedly
        // does not restart the same chase.
        if (engine::AIMovement* m = brain.movement.get(); m && m->target.get() != target)
            m->SetTarget(target, true);
    }
    return true;
}

bool PackMembersNearbyDecision::Decide(AIBrain& brain, int /*index*/) {
    AnimalStats* stats = BrainStats(brain);
    if (!stats) return false;
    const std::shared_ptr<PackData> pack = stats->GetPack();
    if (!pack) return false;
    const Vector3 here = BrainPosition(brain);
    int count = 0;
    // The creature itself is in this list and lies at distance 0, so it normally counts too:
    // minMembers 3 means itself and two others nearby.
    for (const auto& m : pack->members) {
        if (!m || !m->IsAlive()) continue;
        Transform* t = m->transform.get();
        if (t && Vector3::Distance(here, t->position()) < detectionRadius) ++count;
    }
    return count >= minMembers;
}

// ---------------------------------------------------------------- alert and clear

void AlertPackTask::StartTask(AIBrain& brain, int index) {
    Transform* target = brain.target.get();
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    // The task reports done even with nothing to share, so the brain does not wait on it.
    if (!target || !pack) {
        brain.TaskDone(index);
        return;
    }
    // Stored in the pack before any brain is told, so a member that reacts at once already finds
    // the shared target there.
    pack->SetSharedTarget(target, OwnRecord(*pack, stats));
    if (alertAllMembers) {
        const Vector3 here = BrainPosition(brain);
        // A copy: a brain told of the target may act on it at once.
        const auto members = pack->members;
        for (const auto& m : members) {
            if (!m || !m->IsAlive()) continue;
            AnimalStats* other = m->animalStats.get();
            if (!other || other == stats) continue;
            Transform* t = m->transform.get();
            // A range of zero or less reaches the whole pack. A member without a transform cannot
            // be measured and is alerted anyway.
            if (alertRange > 0.0f && t && Vector3::Distance(here, t->position()) > alertRange)
                continue;
            if (engine::AIBrain* b = BrainOf(other)) b->SetTarget(target);
        }
    }
    brain.TaskDone(index);
}

void AdoptPackTargetTask::StartTask(AIBrain& brain, int index) {
    // Finished from the outset: this is a single step, and each early return below leaves the task
    // completed.
    brain.TaskDone(index);
    // A target of the creature's own takes precedence over the pack's.
    if (brain.target) return;
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    if (Transform* t = pack ? pack->GetSharedTarget() : nullptr) brain.SetTarget(t);
}

void ClearPackTargetTask::StartTask(AIBrain& brain, int index) {
    brain.TaskDone(index);
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    if (!pack) return;
    // With the restriction on, a pack that has no leader has nobody entitled to clear.
    if (onlyAlphaCanClear && (!pack->leader || pack->leader->animalStats.get() != stats)) return;
    Transform* shared = pack->sharedTarget.get();
    // If the shared object is gone there is nothing to measure distances to, so the entry is
    // cleared at once.
    if (!requireAllMembersLostSight || !shared) {
        pack->ClearSharedTarget();
        return;
    }
    const Vector3 there = shared->position();
    for (const auto& m : pack->members) {
        if (!m || !m->IsAlive() || !m->animalStats) continue;
        Transform* t = m->transform.get();
        // Sight here is distance only. One living member within maxSightDistance, the limit
        // included and this creature among them, is enough to keep the target.
        if (t && Vector3::Distance(t->position(), there) <= maxSightDistance) return;
    }
    pack->ClearSharedTarget();
}

// ---------------------------------------------------------------- cooperative hunt

Vector3 CooperativeHuntTask::SurroundPoint(const Vector3& target, int memberIndex,
                                           int livingMembers, float distance) {
    // At least 1, because a hunter without a pack comes with a count of 0 and the angle divides by
    // this.
    const int divisor = livingMembers > 1 ? livingMembers : 1;
    // Shares the circle evenly. With 4 living members, place 1 gets 90 degrees: cosine 0 and
    // negated sine -1 put it straight along -z from the target, at the given distance and the
    // target's height.
    const float angle = 360.0f / static_cast<float>(divisor) * static_cast<float>(memberIndex) *
                        engine::Mathf::Deg2Rad;
    return target + Vector3(std::cos(angle), 0.0f, -std::sin(angle)) * distance;
}

// Works from the target's position at the time of the call, so repeated calls move the ring along
// with the prey.
void CooperativeHuntTask::Surround(AIBrain& brain, int index) const {
    Transform* target = brain.target.get();
    if (!target) return;
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    const int living = pack ? pack->GetAliveCount() : 0;
    const int place = brain.Memory(index).GetInt("memberIndex");
    brain.ai().SetDestination(SurroundPoint(target->position(), place, living, surroundDistance),
                              true);
}

void CooperativeHuntTask::StartTask(AIBrain& brain, int index) {
    Transform* target = brain.target.get();
    if (!target) {
        brain.TaskDone(index);
        return;
    }
    engine::AITaskMemory& memory = brain.Memory(index);
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    // One animal cannot surround anything, so a lone hunter, or one with the tactic off, runs
    // straight at the target.
    if (pack && pack->members.size() > 1 && useSurroundTactic) {
        // The place is the member's index in the pack list, which gives each hunter a different
        // number. It is found once per hunt, and 0 serves if the creature is not listed.
        int place = 0;
        for (std::size_t i = 0; i < pack->members.size(); ++i) {
            if (pack->members[i] && pack->members[i]->animalStats.get() == stats) {
                place = static_cast<int>(i);
                break;
            }
        }
        // Must be stored before Surround, which reads the place back from memory.
        memory.Set("memberIndex", place);
        Surround(brain, index);
    } else {
        brain.ai().SetTarget(target, true);
    }
    // The first refresh in UpdateTask is timed from here, one updateInterval after the start.
    memory.Set("lastUpdateTime", engine::Time::time());
}

void CooperativeHuntTask::UpdateTask(AIBrain& brain, int index) {
    if (!brain.target) {
        brain.TaskDone(index);
        return;
    }
    engine::AITaskMemory& memory = brain.Memory(index);
    const float now = engine::Time::time();
    // Limits how often a new destination is sent; between refreshes the hunter keeps heading for
    // the last point.
    if (now - memory.GetFloat("lastUpdateTime") < updateInterval) return;
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    if (pack && pack->members.size() > 1 && useSurroundTactic) Surround(brain, index);
    memory.Set("lastUpdateTime", now);
}

void CooperativeHuntTask::ExitAIState(AIBrain& brain, int index) {
    brain.Memory(index).Set("lastUpdateTime", 0.0f);
}

// ---------------------------------------------------------------- follow the alpha

void FollowAlphaTask::FollowStep(AIBrain& brain, int index, Transform* leader, bool forced) const {
    // Sends the creature to a spot behind its leader. A forced step, used at the start, ignores
    // the repath interval and the minimum shift of the destination, but not the distance test.
    if (!leader) return;
    engine::AITaskMemory& memory = brain.Memory(index);
    const Vector3 here = BrainPosition(brain);
    const Vector3 at = leader->position();
    const float d = FlatDistance(here, at);
    // The variance is slack that prevents constant small corrections: with followDistance 5 and
    // variance 2, nothing happens until the gap exceeds 7.
    if (d <= followDistance + distanceVariance) return;
    const float now = engine::Time::time();
    if (!forced && now - memory.GetFloat("lastRepathTime") < repathInterval) return;
    // Stamped before the shift test below, so a destination rejected as too close to the last one
    // still uses up the interval.
    memory.Set("lastRepathTime", now);
    Vector3 dest;
    Vector3 f = leader->forward();
    // Flattened so that a leader looking up or down a slope does not push the point into the
    // ground or the air.
    f.y = 0.0f;
    // Compares the squared length, so the heading counts only if its flat part is longer than 0.1;
    // a leader facing almost straight up or down has no usable "behind".
    if (f.x * f.x + f.z * f.z > 0.01f) {
        // For a leader at (10, 0, 10) facing +z and a followDistance of 4, the point is (10, 0,
        // 6).
        dest = at - f.normalized() * followDistance;
    } else if (d > 0.01f) {
        // Without a heading the follower stops on its own side of the leader, on the line between
        // them.
        Vector3 toward = here - at;
        toward.y = 0.0f;
        dest = at + toward.normalized() * followDistance;
    } else {
        dest = at + brain.transform()->forward() * followDistance;
    }
    // A leader that barely moves does not cause a new path; the point must shift by
    // destMoveThreshold from the last one sent.
    if (!forced && Vector3::Distance(dest, memory.GetVector("lastFollowDest")) < destMoveThreshold)
        return;
    memory.Set("lastFollowDest", dest);
    brain.ai().SetDestination(dest, true);
    if (enableLog && now - memory.GetFloat("lastLogTime") >= logInterval) {
        memory.Set("lastLogTime", now);
        engine::Debug::Log("[FollowAlphaTask] " + brain.gameObject()->name() + " follows " +
                           leader->gameObject()->name());
    }
}

void FollowAlphaTask::PatrolDestination(AIBrain& brain, int index) const {
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    Vector3 dest;
    if (pack) {
        // A point in the unit circle scaled to part of the territory: radius 50 and ratio 0.6 keep
        // it within 30 of the centre, at the centre's height.
        const engine::Vector2 u = engine::Random::insideUnitCircle();
        const float r = pack->territoryRadius * patrolRadiusRatio;
        dest = pack->territoryCenter + Vector3(u.x * r, 0.0f, u.y * r);
    } else {
        // Without a pack the animal roams around where it stands, at most 20 away along each flat
        // axis; the vertical part is dropped.
        const Vector3 s = engine::Random::insideUnitSphere();
        dest = BrainPosition(brain) + Vector3(s.x * 20.0f, 0.0f, s.z * 20.0f);
    }
    brain.ai().SetDestination(dest, true);
    brain.Memory(index).Set("arrivalTime", 0.0f);
}

void FollowAlphaTask::StartTask(AIBrain& brain, int index) {
    engine::AITaskMemory& memory = brain.Memory(index);
    // Zeroed so that times left from an earlier run of this task cannot affect this one.
    memory.Set("lastRepathTime", 0.0f);
    memory.Set("lastLogTime", 0.0f);
    memory.Set("arrivalTime", 0.0f);
    AnimalStats* stats = BrainStats(brain);
    if (!stats) {
        brain.TaskDone(index);
        return;
    }
    const std::shared_ptr<PackData> pack = stats->GetPack();
    if (auto leader = LeaderToFollow(pack.get(), stats)) {
        FollowStep(brain, index, leader->transform.get(), true);
    } else {
        PatrolDestination(brain, index);
    }
}

void FollowAlphaTask::UpdateTask(AIBrain& brain, int index) {
    engine::AIMovement* movement = brain.movement.get();
    if (!movement) return;
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    // Looked up on every update, so a change of leader takes effect during the task. An animal
    // that becomes alpha itself moves on to the patrol branch below.
    if (auto leader = LeaderToFollow(pack.get(), stats)) {
        if (leader->IsAlive()) {
            FollowStep(brain, index, leader->transform.get(), false);
        } else {
            // A dead leader ends the task instead of holding its follower beside the body.
            brain.TaskDone(index);
        }
        return;
    }
    engine::AITaskMemory& memory = brain.Memory(index);
    if (movement->HasArrived()) {
        // Here arrivalTime adds up seconds waited, whereas GuardNestTask stores a clock time under
        // the same key. At 0.02 seconds per update, a 2-second wait takes about 100 updates.
        const float waited = memory.GetFloat("arrivalTime") + engine::Time::deltaTime();
        memory.Set("arrivalTime", waited);
        if (waited >= arrivalWaitTime) brain.TaskDone(index);
    } else {
        // Being moved off the spot restarts the count, so the wait has to be unbroken.
        memory.Set("arrivalTime", 0.0f);
    }
}

void FollowAlphaTask::ExitAIState(AIBrain& brain, int index) {
    brain.Memory(index).Set("arrivalTime", 0.0f);
}

// ---------------------------------------------------------------- guard the nest

std::vector<Vector3> GuardNestTask::BuildPatrolPoints(const Vector3& nest) const {
    std::vector<Vector3> points;
    // Returning early keeps a zero count out of the division below and a negative one out of
    // reserve.
    if (patrolPointCount <= 0) return points;
    const int mask = engine::LayerMask::GetMask({"WalkLayer"});
    points.reserve(static_cast<std::size_t>(patrolPointCount));
    for (int i = 0; i < patrolPointCount; ++i) {
        // Even steps around the nest: 4 points give 0, 90, 180 and 270 degrees, the first at
        // nest.x plus patrolRadius.
        const float a = 360.0f / static_cast<float>(patrolPointCount) * static_cast<float>(i) *
                        engine::Mathf::Deg2Rad;
        const float x = nest.x + std::cos(a) * patrolRadius;
        const float z = nest.z + std::sin(a) * patrolRadius;
        engine::RaycastHit hit;
        // The ray starts 50 above the nest and runs 100 down, so it finds ground up to 50 above or
        // below it. With no hit, or no such layer, the point takes the nest's height.
        if (mask != 0 && engine::Physics::Raycast(Vector3(x, nest.y + 50.0f, z), Vector3::down, hit,
                                                  100.0f, mask))
            points.push_back(hit.point);
        else
            points.emplace_back(x, nest.y, z);
    }
    return points;
}

void GuardNestTask::StartTask(AIBrain& brain, int index) {
    AnimalStats* stats = BrainStats(brain);
    const std::shared_ptr<PackData> pack = stats ? stats->GetPack() : nullptr;
    // Without a pack there is no nest to guard, so the task ends before anything is stored.
    if (!pack) {
        brain.TaskDone(index);
        return;
    }
    engine::AITaskMemory& memory = brain.Memory(index);
    const std::vector<Vector3> points = BuildPatrolPoints(pack->nestPosition);
    // Memory holds single values, not a list, so the count is stored and each point gets its own
    // key: "point0", "point1" and so on. UpdateTask rebuilds these names, so both must use the
    // same form.
    memory.Set("pointCount", static_cast<int>(points.size()));
    const Vector3 here = BrainPosition(brain);
    int nearest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        memory.Set("point" + std::to_string(i), points[i]);
        // Starts at the closest point instead of crossing the whole circle; on a tie the lower
        // index stays.
        if (Vector3::Distance(here, points[i]) <
            Vector3::Distance(here, points[static_cast<std::size_t>(nearest)]))
            nearest = static_cast<int>(i);
    }
    memory.Set("currentPointIndex", nearest);
    // An empty route sends no order; UpdateTask then reads a count of 0 and ends the task.
    if (!points.empty()) brain.ai().SetDestination(points[static_cast<std::size_t>(nearest)], true);
    memory.Set("waitingAtPoint", 0);
    memory.Set("arrivalTime", 0.0f);
}

void GuardNestTask::UpdateTask(AIBrain& brain, int index) {
    engine::AITaskMemory& memory = brain.Memory(index);
    const int count = memory.GetInt("pointCount");
    // Also protects the modulo below from a count of zero.
    if (count <= 0) {
        brain.TaskDone(index);
        return;
    }
    engine::AIMovement& movement = brain.ai();
    if (!movement.HasArrived()) return;
    const float now = engine::Time::time();
    // The flag lets the arrival time be stamped once per stop. Stamping it on each update would
    // keep the elapsed time at zero, and the guard would never move on.
    if (memory.GetInt("waitingAtPoint") == 0) {
        memory.Set("waitingAtPoint", 1);
        memory.Set("arrivalTime", now);
    }
    if (now - memory.GetFloat("arrivalTime") < waitTimeAtPoint) return;
    // Wraps round to close the circle: with 4 points, index 3 is followed by 0.
    const int next = (memory.GetInt("currentPointIndex") + 1) % count;
    memory.Set("currentPointIndex", next);
    movement.SetDestination(memory.GetVector("point" + std::to_string(next)), true);
    // Reset with each new destination, so the next arrival begins a wait of its own.
    memory.Set("waitingAtPoint", 0);
}

// Only the waiting state is reset; the points may stay in memory because StartTask rewrites them
// along with their count.
void GuardNestTask::ExitAIState(AIBrain& brain, int index) {
    engine::AITaskMemory& memory = brain.Memory(index);
    memory.Set("waitingAtPoint", 0);
    memory.Set("arrivalTime", 0.0f);
}

}  // namespace game
