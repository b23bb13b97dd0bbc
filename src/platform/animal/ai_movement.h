#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class AnimalController;

// A circular area an AI wanders in: set it as the AI movement's target and each arrival picks a
// new point inside it.
class WanderArea : public Script {
  public:
    WanderArea() = default;
    WanderArea(const WanderArea&) = default;

    float radius = 10.0f;
    float stoppingDistance = 1.0f;  // arrival distance for its points

    // A uniformly spread point in the circle at the area's height.
    Vector3 NextPoint() const;
};

// Walks an animal to a target object or a point by driving its controller's input (AI input).
// With a navigation mesh in use it follows the mesh's path corners (found again as the goal moves
// and now and then, since the controller turns wide); without one, or off the mesh, it heads
// straight for the goal.
class AIMovement : public Script {
  public:
    static constexpr int kExecutionOrder = -50;  // steers before the controllers move

    AIMovement() = default;
    AIMovement(const AIMovement&) = default;

    Ref<AnimalController> animal;  // found on the object or among its parents when not set
    Ref<Transform> target;
    float stoppingDistance = 1.0f;     // arrival distance for a target
    float slowingDistance = 3.0f;      // closer than this it walks at half input ("walk distance")
    float defaultStopDistance = 1.0f;  // stoppingDistance goes back to this with a new target
    float pointStoppingDistance = 1.0f;  // arrival distance for a destination point
    bool autoNextTarget = false;         // wander areas: go on to a new point on arrival
    bool isFrozen = false;               // a frozen animal stands still whatever it is told
    bool useNavMesh = true;              // follow mesh paths when a mesh is in use
    int areaMask = -1;                   // mesh areas it may cross (all by default)
    float repathInterval = 1.0f;         // seconds before a path is found again
    float repathDistance = 2.0f;         // a goal that moved this far gets a new path at once
    float cornerDistance = 1.5f;         // a path corner this near counts as passed

    // Raised when an AI movement starts, so the game can fit its distances to the creature.
    static inline StaticEvent<AIMovement&> Started;
    Event<> OnTargetArrived;
    Event<const Vector3&> OnPositionArrived;

    // Goals handed to AI movements (a target or a destination) since the engine began: the
    // path requests that the game's steering causes.
    static std::uint64_t GoalRequests();

    // Heads for the target object (a wander area gives it points); move false only selects it.
    void SetTarget(Transform* newTarget, bool move = true);
    void ClearTarget();
    // Heads for a point (the target is cleared).
    void SetDestination(const Vector3& point, bool move = true);
    // Stands still, keeping target and destination; SetTarget / SetDestination / Resume go on.
    void Stop();
    void Resume() { moving_ = true; }
    void SetFrozen(bool frozen);

    bool IsMoving() const { return moving_; }
    bool HasArrived() const { return arrived_; }
    // A target or a destination to head for.
    bool HasGoal() const { return hasGoal_; }
    const Vector3& destination() const { return destination_; }
    // Horizontal distance left to the current goal.
    float RemainingDistance() const;
    // Corners of the mesh path it follows (empty while it heads straight for the goal).
    const std::vector<Vector3>& pathCorners() const { return path_.corners; }
    // The next path finding happens on the next step.
    void InvalidatePath() { path_.time = -1.0f; }

    void Start() override;
    void Update() override;

  protected:
    // Where to head next on the way from `from` to `to`: the next corner of the mesh path, or
    // the goal itself.
    virtual Vector3 NextPathPoint(const Vector3& from, const Vector3& to) const;

  private:
    Vector3 Goal() const;
    float ArrivalDistance() const;
    void Arrive();
    void Halt();

    Vector3 destination_;
    bool hasGoal_ = false;
    bool moving_ = false;
    bool arrived_ = false;
    bool wanderPoint_ = false;

    // NextPathPoint's cache (it is a query, so the cache is mutable). A copy starts without a
    // path: it stands somewhere else.
    struct PathCache {
        std::vector<Vector3> corners;
        std::size_t next = 0;
        Vector3 goal;
        float time = -1.0f;
        std::uint64_t generation = 0;

        PathCache() = default;
        PathCache(const PathCache&) {}
        PathCache& operator=(const PathCache&) {
            *this = PathCache{};
            return *this;
        }
        PathCache(PathCache&&) = default;
        PathCache& operator=(PathCache&&) = default;
    };
    mutable PathCache path_;
};

}  // namespace engine
