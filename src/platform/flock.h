#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class AnimalController;
struct FlockGroup;

// The steering agent of a fish in a school: keeps apart from close neighbours, swims the way
// its neighbours swim, keeps with them, heads for a goal point that moves around inside its
// bounds now and then, and turns back at the bounds' edges. Neighbours are the enabled agents
// of the same school (by default: the agents under the same parent). Agents steer in the
// engine's script order and draw their goals from engine::Random, so a seeded run repeats.
//
// With an AnimalController on the fish (or a parent) the agent steers it by its AI input;
// without one it moves and turns the object itself, never leaving the bounds.
class FlockAgent : public Script {
  public:
    static constexpr int kExecutionOrder = -50;  // steers before the controllers move

    FlockAgent() = default;
    FlockAgent(const FlockAgent& other);
    ~FlockAgent() override;

    float speed = 2.0f;               // cruising speed, metres per second
    float turnRate = 180.0f;          // degrees per second
    float neighbourRadius = 4.0f;     // neighbours farther than this are ignored
    float separationDistance = 1.0f;  // closer than this they push apart
    float separationWeight = 1.5f;
    float alignmentWeight = 1.0f;
    float cohesionWeight = 1.0f;
    float goalWeight = 0.6f;
    float boundsWeight = 3.0f;
    float goalInterval = 6.0f;     // seconds between new goal points
    Ref<Transform> school;         // agents with the same school flock together; unset: parent
    Ref<AnimalController> animal;  // found on the object or its parents when not set
    bool steerController = true;   // drive the controller when there is one

    // Agents of the same school as this one, in the order they were enabled.
    std::vector<FlockAgent*> Schoolmates() const;

    // The box the agent keeps inside (its owner sets it, e.g. a school's volume).
    void SetBounds(const Bounds& bounds);
    void ClearBounds() { hasBounds_ = false; }
    bool hasBounds() const { return hasBounds_; }
    const Bounds& bounds() const { return bounds_; }
    const Vector3& velocity() const { return velocity_; }
    const Vector3& goal() const { return goal_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    Vector3 Steering(const Vector3& pos) const;
    void PickGoal();
    void Join();
    void Leave();
    Transform* SchoolKey() const;

    Bounds bounds_;
    bool hasBounds_ = false;
    Vector3 velocity_;
    Vector3 heading_ = Vector3::forward;
    Vector3 goal_;
    float nextGoal_ = 0.0f;
    bool registered_ = false;
    FlockGroup* group_ = nullptr;  // the school list it is in while enabled
};

// The controller of the bird-flock package: flies its object towards its target (turning to
// face the way it flies) until it is within `arriveDistance`; without one it stays put.
class FlockController : public Script {
  public:
    FlockController() = default;
    FlockController(const FlockController&) = default;

    Ref<Transform> target;
    float speed = 6.0f;           // metres per second
    float turnRate = 180.0f;      // degrees per second
    float arriveDistance = 1.0f;  // closer than this it stops

    void Update() override;
};

}  // namespace engine
