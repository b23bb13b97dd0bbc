#pragma once

#include <memory>
#include <vector>

#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/math.h"

namespace game {

class AnimalStats;
class PackData;
class PackMember;

// The pack-aware decisions and tasks of the creature AI brain. They are shared assets; what a
// task remembers between frames lives in the brain that runs it (AIBrain::Memory of its index),
// so every creature keeps its own patrol points, timers and place in the hunt.

// The stats of the creature a brain drives (on its animal, else on the brain's object).
AnimalStats* BrainStats(engine::AIBrain& brain);
// The AI movement that steers a member: the one beside its animal controller, else its stats'.
// Null when the member has neither (it is then simply not steered).
engine::AIMovement* MemberMovement(const PackMember& member);

// The brain is farther than maxDistance from its leader (from the player when it has none or
// leads itself).
class FarFromAlphaDecision : public engine::AIDecision {
  public:
    float maxDistance = 25.0f;
    bool Decide(engine::AIBrain& brain, int index) override;
};

class HasPackDecision : public engine::AIDecision {
  public:
    bool Decide(engine::AIBrain& brain, int index) override;
};

class IsAlphaDecision : public engine::AIDecision {
  public:
    bool Decide(engine::AIBrain& brain, int index) override;
};

class IsGuardianDecision : public engine::AIDecision {
  public:
    bool Decide(engine::AIBrain& brain, int index) override;
};

// The pack has a live shared target to answer; with autoSetTarget the movement heads for it.
class PackHasTargetDecision : public engine::AIDecision {
  public:
    float targetMaxAge = 30.0f;
    bool autoSetTarget = true;
    float maxResponseDistance = 0.0f;  // 0: no limit
    bool Decide(engine::AIBrain& brain, int index) override;
};

// At least minMembers living members (itself included) closer than detectionRadius.
class PackMembersNearbyDecision : public engine::AIDecision {
  public:
    float detectionRadius = 20.0f;
    int minMembers = 2;
    bool Decide(engine::AIBrain& brain, int index) override;
};

// Makes the brain's target the pack's shared target and sets it on the other members' brains.
class AlertPackTask : public engine::AITask {
  public:
    bool alertAllMembers = true;
    float alertRange = 0.0f;  // 0: no limit
    void StartTask(engine::AIBrain& brain, int index) override;
};

// A member that joins a hunt it did not see begin takes the pack's shared target as its own
// (a brain that has a target keeps it). Done at once.
class AdoptPackTargetTask : public engine::AITask {
  public:
    void StartTask(engine::AIBrain& brain, int index) override;
};

// Gives up the pack's shared target once no member is near it any more.
class ClearPackTargetTask : public engine::AITask {
  public:
    bool onlyAlphaCanClear = false;
    bool requireAllMembersLostSight = true;
    float maxSightDistance = 50.0f;
    void StartTask(engine::AIBrain& brain, int index) override;
};

// Surrounds the brain's target: each member takes the point at its place in the member list.
// Memory: "lastUpdateTime" (float), "memberIndex" (int).
class CooperativeHuntTask : public engine::AITask {
  public:
    float surroundDistance = 6.0f;
    float updateInterval = 0.5f;
    bool useSurroundTactic = true;
    void StartTask(engine::AIBrain& brain, int index) override;
    void UpdateTask(engine::AIBrain& brain, int index) override;
    void ExitAIState(engine::AIBrain& brain, int index) override;

    // The point the member at memberIndex takes around the target.
    static engine::Vector3 SurroundPoint(const engine::Vector3& target, int memberIndex,
                                         int livingMembers, float distance);

  private:
    void Surround(engine::AIBrain& brain, int index) const;
};

// Followers keep behind their leader; leaders and loose animals patrol their territory.
// Memory: "arrivalTime", "lastRepathTime", "lastLogTime" (floats), "lastFollowDest" (vector).
class FollowAlphaTask : public engine::AITask {
  public:
    float followDistance = 8.0f;
    float distanceVariance = 3.0f;
    float repathInterval = 0.25f;
    float destMoveThreshold = 0.5f;
    float patrolRadiusRatio = 0.7f;
    float arrivalWaitTime = 2.0f;
    bool enableLog = false;
    float logInterval = 1.0f;

    void StartTask(engine::AIBrain& brain, int index) override;
    void UpdateTask(engine::AIBrain& brain, int index) override;
    void ExitAIState(engine::AIBrain& brain, int index) override;

  private:
    void FollowStep(engine::AIBrain& brain, int index, engine::Transform* leader,
                    bool forced) const;
    void PatrolDestination(engine::AIBrain& brain, int index) const;
};

// Patrols points on a circle around the pack's nest, waiting at each.
// Memory: "pointCount", "currentPointIndex", "waitingAtPoint" (ints), "arrivalTime" (float),
// "point0".. (vectors).
class GuardNestTask : public engine::AITask {
  public:
    float patrolRadius = 15.0f;
    int patrolPointCount = 4;
    float waitTimeAtPoint = 3.0f;

    void StartTask(engine::AIBrain& brain, int index) override;
    void UpdateTask(engine::AIBrain& brain, int index) override;
    void ExitAIState(engine::AIBrain& brain, int index) override;

    // The patrol points around a nest (snapped down onto "WalkLayer").
    std::vector<engine::Vector3> BuildPatrolPoints(const engine::Vector3& nest) const;
};

}  // namespace game
