#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animal/modes.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"

namespace engine {

class AIBrain;
class AIMovement;
class AIState;
class AnimalController;

// Something a brain does while in a state. Tasks are shared assets: whatever one brain needs to
// remember lives in that brain (AIBrain::Memory), keyed by the task's index in its state.
class AITask : public Asset {
  public:
    std::string description;

    // The state began (index: this task's place in the state's task list).
    virtual void StartTask(AIBrain& /*brain*/, int /*index*/) {}
    // Every frame while the state lasts and the task is not done.
    virtual void UpdateTask(AIBrain& /*brain*/, int /*index*/) {}
    // The state ends, or the brain stops.
    virtual void ExitAIState(AIBrain& /*brain*/, int /*index*/) {}
};

// A question a brain asks at each think; its answer picks the transition's true or false state.
class AIDecision : public Asset {
  public:
    std::string description;

    // Once when the state begins (index: the transition's place in the state's list).
    virtual void PrepareDecision(AIBrain& /*brain*/, int /*index*/) {}
    virtual bool Decide(AIBrain& brain, int index) = 0;
};

struct AITransition {
    std::shared_ptr<AIDecision> decision;
    std::shared_ptr<AIState> trueState;   // null: stay
    std::shared_ptr<AIState> falseState;  // null: stay
};

class AIState : public Asset {
  public:
    std::vector<std::shared_ptr<AITask>> tasks;
    std::vector<AITransition> transitions;

    // Drops the transitions: states that lead to each other hold each other, and this is how
    // such a ring is let go.
    void Unlink() { transitions.clear(); }
};

// States that belong together (one creature's behaviour). It owns them and lets their links go
// when it is released, so the states may lead to each other freely.
class AIStateSet : public Asset {
  public:
    ~AIStateSet() override;

    std::vector<std::shared_ptr<AIState>> states;
    std::shared_ptr<AIState> startState;

    AIState* Find(std::string_view stateName) const;
};

// What a brain remembers for one task of its current state (cleared with each new state).
struct AITaskMemory {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, Vector3, std::less<>> vectors;

    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    Vector3 GetVector(std::string_view key, const Vector3& fallback = Vector3::zero) const;
    void Set(std::string_view key, float value) {
        floats.insert_or_assign(std::string(key), value);
    }
    void Set(std::string_view key, int value) { ints.insert_or_assign(std::string(key), value); }
    void Set(std::string_view key, const Vector3& value) {
        vectors.insert_or_assign(std::string(key), value);
    }
};

// Runs one creature's states: starts the tasks of the current state, updates them every frame,
// and at each think (every thinkInterval seconds) asks the state's decisions in order; the first
// transition whose answer names another state switches to it. Movement goes through the
// creature's AIMovement. The brain stops (every task exits, the animal stands still) when it is
// disabled or its animal dies, and begins again from startState when enabled again or revived.
class AIBrain : public Script {
  public:
    static constexpr int kExecutionOrder = -60;  // decides before the movement steers

    AIBrain() = default;
    AIBrain(const AIBrain& other);

    std::shared_ptr<AIStateSet> stateSet;  // keeps linked states alive; gives startState
    // The state it is in. Set before the brain wakes, it is the state the brain begins in.
    // Assigning it later switches state on the next frame (as StartNewState does).
    std::shared_ptr<AIState> currentState;
    std::shared_ptr<AIState> startState;  // unset: currentState as first set, else the set's
    float thinkInterval = 0.2f;           // seconds between decisions
    Ref<AIMovement> movement;             // found on the object, its children or parents
    Ref<AnimalController> animal;         // found on the object or its parents
    Ref<Transform> target;                // what the tasks act on (prey, threat, ...)

    Event<AIState*> OnStateChanged;

    // The tag decisions look for as the player; cleared with each engine.
    static inline PerRun<std::string> playerTag{std::string("Player")};
    // The active object with playerTag (looked up at most once a frame while missing).
    static Transform* FindPlayer();

    // ---- state ----
    // Leaves the current state (its tasks exit) and starts the new one; with null the brain
    // keeps running without a state until it is given one.
    void StartNewState(std::shared_ptr<AIState> state);
    bool IsRunning() const { return running_; }
    // Stops (every task exits, the animal stands) and begins again at once from startState,
    // as an enable does. A state the game gives as startState is where the brain begins after
    // every restart, re-enable and revive. Nothing while the brain is disabled or its animal
    // dead (it begins when enabled or revived).
    void Restart();
    // Seconds since the current state began.
    float StateTime() const;

    // ---- tasks ----
    void TaskDone(int index, bool done = true);
    bool IsTaskDone(int index) const;
    bool AllTasksDone() const;
    AITaskMemory& Memory(int index);

    // ---- target and movement ----
    // Sets the target; move also sends the movement after it.
    void SetTarget(Transform* newTarget, bool move = false);
    // The AIMovement it steers with (added to the object when it has none).
    AIMovement& ai();
    AnimalController* Animal() const { return animal.get(); }
    // Where it was when it began (a reused creature begins where it is spawned).
    const Vector3& home() const { return home_; }
    void SetHome(const Vector3& position) { home_ = position; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Resolve();
    void Begin();
    void Halt();
    void Think();
    void ExitCurrent();

    std::shared_ptr<AIState> active_;  // the state whose tasks were started
    std::vector<char> done_;
    std::vector<AITaskMemory> memory_;
    float stateStart_ = 0.0f;
    float nextThink_ = 0.0f;
    Vector3 home_;
    bool running_ = false;
    unsigned serial_ = 0;  // bumped by every state change, so loops notice one made under them
};

// ---------------------------------------------------------------- built-in tasks

// Walks to random points within `radius` of the brain's home (mesh points when a navigation
// mesh is in use), waiting a while at each.
class AIWanderTask : public AITask {
  public:
    float radius = 20.0f;
    float minWait = 1.0f;
    float maxWait = 4.0f;
    float stoppingDistance = 1.0f;
    float maxLegTime = 30.0f;  // a point not reached by then is given up
    int speedIndex = 1;        // gear it walks in

    void StartTask(AIBrain& brain, int index) override;
    void UpdateTask(AIBrain& brain, int index) override;
    void ExitAIState(AIBrain& brain, int index) override;

  private:
    void NextPoint(AIBrain& brain, int index) const;
};

// Runs after the brain's target.
class AIChaseTask : public AITask {
  public:
    float stoppingDistance = 1.5f;
    int speedIndex = 2;
    bool sprint = false;

    void StartTask(AIBrain& brain, int index) override;
    void UpdateTask(AIBrain& brain, int index) override;
    void ExitAIState(AIBrain& brain, int index) override;
};

// Plays an attack mode (a bite) whenever the target is within range, at most once per interval.
class AIAttackTask : public AITask {
  public:
    float attackRange = 2.5f;
    float interval = 1.0f;
    int modeId = ModeId::Attack1;
    int abilityIndex = -1;  // -1: the mode's first active ability
    bool faceTarget = true;

    void UpdateTask(AIBrain& brain, int index) override;
};

// Runs away from the brain's target, a leg of `legDistance` at a time.
class AIFleeTask : public AITask {
  public:
    float legDistance = 15.0f;
    float repathInterval = 1.0f;
    int speedIndex = 2;
    bool sprint = true;

    void StartTask(AIBrain& brain, int index) override;
    void UpdateTask(AIBrain& brain, int index) override;
    void ExitAIState(AIBrain& brain, int index) override;

  private:
    void NextLeg(AIBrain& brain, int index) const;
};

// Stands still.
class AIIdleTask : public AITask {
  public:
    void StartTask(AIBrain& brain, int index) override;
};

// ---------------------------------------------------------------- built-in decisions

// The living player is within `distance` (on the ground plane); it then becomes the target.
class AIPlayerInDistanceDecision : public AIDecision {
  public:
    float distance = 12.0f;
    bool assignTarget = true;

    bool Decide(AIBrain& brain, int index) override;
};

// The target is gone: none, destroyed, inactive, dead, or farther than lostDistance. The target
// is then cleared.
class AITargetLostDecision : public AIDecision {
  public:
    float lostDistance = 25.0f;
    bool clearTarget = true;

    bool Decide(AIBrain& brain, int index) override;
};

// The brain's own animal (or, with checkTarget, the target's) is dead.
class AIIsDeadDecision : public AIDecision {
  public:
    bool checkTarget = false;

    bool Decide(AIBrain& brain, int index) override;
};

// Every task of the state has finished.
class AITasksDoneDecision : public AIDecision {
  public:
    bool Decide(AIBrain& brain, int index) override;
};

// The state has lasted `seconds`.
class AIStateTimeDecision : public AIDecision {
  public:
    float seconds = 1.0f;

    bool Decide(AIBrain& brain, int index) override;
};

}  // namespace engine
