/*
 * Drives creatures through states made of tasks and decisions. AIBrain::Update handles death and
 * revival, applies a state assigned from outside, thinks when the interval is up and then updates
 * the unfinished tasks. Tasks and decisions are shared between brains, so their progress lives in
 * the brain's per-task memory, and they act through its target and its AIMovement. Any callback
 * may switch state, so the loops compare serial_ before they go on.
 */
#include "platform/ai_brain.h"

#include <algorithm>
#include <cmath>

#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/time.h"

namespace engine {

namespace {

// Height is ignored, so a target on a ledge straight above is at distance 0.
float Flat(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

// The controller that moves the object: on it, above it, or below it.
AnimalController* ControllerOf(Transform* t) {
    if (!t) return nullptr;
    GameObject* g = t->gameObject();
    if (AnimalController* a = g->GetComponentInParent<AnimalController>(true)) return a;
    return g->GetComponentInChildren<AnimalController>(true);
}

bool IsDeadObject(Transform* t) {
    AnimalController* a = ControllerOf(t);
    // An object without a controller counts as alive.
    return a && a->IsDead();
}

Vector3 BodyPosition(const AIBrain& brain) {
    // The animal may sit on a parent of the brain's object, so its position is preferred to the
    // brain's own.
    if (AnimalController* a = brain.Animal()) return a->transform()->position();
    return brain.transform()->position();
}

// Each task keeps the gear it found and gives it back when it exits.
void TakeGear(AIBrain& brain, int index, int speedIndex, bool sprint) {
    AnimalController* a = brain.Animal();
    if (!a) return;
    AITaskMemory& m = brain.Memory(index);
    // Read before the gear changes, and kept in the task's own slot for GiveGearBack.
    m.Set("gear", a->CurrentSpeedIndex());
    a->SetSpeedIndex(speedIndex);
    a->SetSprint(sprint);
}
void GiveGearBack(AIBrain& brain, int index) {
    AnimalController* a = brain.Animal();
    if (!a) return;
    const int gear = brain.Memory(index).GetInt("gear", 0);
    // Zero also stands for nothing stored, and then the gear is left as it is.
    if (gear > 0) a->SetSpeedIndex(gear);
    a->SetSprint(false);
}

PerRun<Ref<Transform>> g_player;
// Starts at -1 so that a lookup in frame 0 is not taken for a repeat.
PerRun<std::int64_t> g_playerLookupFrame{static_cast<std::int64_t>(-1)};

}  // namespace

// ---------------------------------------------------------------- assets

AIStateSet::~AIStateSet() {
    for (auto& s : states) {
        // This also empties states that someone else still holds, so a state kept beyond its set
        // has no transitions left.
        if (s) s->Unlink();
    }
}

AIState* AIStateSet::Find(std::string_view stateName) const {
    for (const auto& s : states) {
        if (s && s->name == stateName) return s.get();
    }
    return nullptr;
}

// Floats, ints and vectors have separate maps: a value set as an int is not found by GetFloat,
// which then returns the fallback.
float AITaskMemory::GetFloat(std::string_view key, float fallback) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
}
int AITaskMemory::GetInt(std::string_view key, int fallback) const {
    auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
}
Vector3 AITaskMemory::GetVector(std::string_view key, const Vector3& fallback) const {
    auto it = vectors.find(key);
    return it == vectors.end() ? fallback : it->second;
}

// ---------------------------------------------------------------- brain

AIBrain::AIBrain(const AIBrain& other)
    : Script(other),
      stateSet(other.stateSet),
      currentState(other.startState ? other.startState : other.currentState),
      startState(other.startState),
      thinkInterval(other.thinkInterval),
      movement(other.movement),
      animal(other.animal) {}

Transform* AIBrain::FindPlayer() {
    Transform* t = g_player->get();
    // The cached player is checked on each call, so one that was switched off or given another tag
    // is looked up anew.
    if (t && t->gameObject()->activeInHierarchy() && t->CompareTag(playerTag.get())) return t;
    const std::int64_t frame = Time::frameCount();
    // The frame mark is shared by all brains, so a missing player costs one tag search a frame,
    // not one per brain.
    if (g_playerLookupFrame.get() == frame) return nullptr;
    g_playerLookupFrame = frame;
    GameObject* g = GameObject::FindWithTag(playerTag.get());
    g_player = g ? g->transform() : nullptr;
    return g_player->get();
}

// Fills only the references that are still empty. Begin and ai() call it again, which gives a
// component added after Awake a chance to be found.
void AIBrain::Resolve() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
    if (!movement) {
        AIMovement* m = GetComponent<AIMovement>();
        if (!m) m = GetComponentInChildren<AIMovement>(true);
        if (!m) m = GetComponentInParent<AIMovement>(true);
        movement = m;
    }
}

AIMovement& AIBrain::ai() {
    Resolve();
    if (!movement) {
        // The new movement goes on the animal's object when there is one, since the brain may sit
        // on a child.
        GameObject* host = animal ? animal->gameObject() : gameObject();
        movement = host->AddComponent<AIMovement>();
    }
    return *movement.get();
}

void AIBrain::Awake() {
    Resolve();
    if (!startState) startState = currentState ? currentState : nullptr;
    if (!startState && stateSet) startState = stateSet->startState;
    // Called for its side effect: the movement component exists before any task asks for it.
    ai();
}

void AIBrain::Start() {
    Begin();
}

void AIBrain::OnEnable() {
    // The first enable comes before Start, which begins the brain itself.
    if (started()) Begin();
}

void AIBrain::OnDisable() {
    Halt();
}

void AIBrain::Begin() {
    Resolve();
    if (running_) return;
    // running_ stays false here, so Update calls Begin again each frame until the animal lives.
    if (AnimalController* a = animal.get(); a && a->IsDead()) return;  // waits for a revive
    home_ = BodyPosition(*this);
    target = nullptr;
    // Set before the first state starts, because a task may call Restart from StartTask and Halt
    // does nothing unless the brain is running.
    running_ = true;
    active_ = nullptr;
    StartNewState(startState);
    // Brains made together think on different frames.
    nextThink_ = Time::time() + thinkInterval * static_cast<float>(sequence() % 8) / 8.0f;
}

void AIBrain::Restart() {
    if (!isActiveAndEnabled()) return;
    Halt();
    Begin();
}

void AIBrain::Halt() {
    if (!running_) return;
    ExitCurrent();
    running_ = false;
    target = nullptr;
    // Uses the reference directly, since ai() would add a component just to clear it.
    if (AIMovement* m = movement.get()) m->ClearTarget();
}

void AIBrain::ExitCurrent() {
    if (!active_) return;
    // The state is taken out of active_ first, so a nested call made by an exiting task can't exit
    // the same tasks twice. The local pointer keeps the state alive through the loop.
    std::shared_ptr<AIState> leaving = std::move(active_);
    active_ = nullptr;
    for (std::size_t i = 0; i < leaving->tasks.size(); ++i) {
        if (leaving->tasks[i]) leaving->tasks[i]->ExitAIState(*this, static_cast<int>(i));
    }
}

void AIBrain::StartNewState(std::shared_ptr<AIState> state) {
    // Must come before the memory is reset, because exiting tasks still read it, for example to
    // give the gear back.
    ExitCurrent();
    const unsigned serial = ++serial_;
    // Both pointers are set together; a difference between them later tells Update that
    // currentState was assigned from outside.
    currentState = state;
    active_ = state;
    const float now = Time::time();
    stateStart_ = now;
    nextThink_ = now + thinkInterval;
    const std::size_t n = state ? state->tasks.size() : 0;
    done_.assign(n, 0);
    memory_.assign(n, AITaskMemory{});
    if (!state) return;
    OnStateChanged.Raise(state.get());
    // A listener has already started another state. That nested call did the whole job, so
    // carrying on would start tasks of a state that was left.
    if (serial != serial_) return;
    // Decisions are prepared before any task starts.
    for (std::size_t i = 0; i < state->transitions.size(); ++i) {
        if (state->transitions[i].decision)
            state->transitions[i].decision->PrepareDecision(*this, static_cast<int>(i));
        if (serial != serial_) return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (state->tasks[i]) state->tasks[i]->StartTask(*this, static_cast<int>(i));
        if (serial != serial_) return;
    }
}

float AIBrain::StateTime() const {
    return Time::time() - stateStart_;
}

void AIBrain::TaskDone(int index, bool done) {
    // Indexes outside the current state's task list are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= done_.size()) return;
    done_[static_cast<std::size_t>(index)] = done ? 1 : 0;
}

bool AIBrain::IsTaskDone(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= done_.size()) return false;
    return done_[static_cast<std::size_t>(index)] != 0;
}

bool AIBrain::AllTasksDone() const {
    // A state without tasks counts as done at once.
    return std::all_of(done_.begin(), done_.end(), [](char d) { return d != 0; });
}

// Grows the list on demand, and a negative index shares slot 0. The reference goes stale when the
// list grows or a new state starts, so don't keep it across such calls.
AITaskMemory& AIBrain::Memory(int index) {
    const std::size_t i = static_cast<std::size_t>(std::max(index, 0));
    if (i >= memory_.size()) memory_.resize(i + 1);
    return memory_[i];
}

void AIBrain::SetTarget(Transform* newTarget, bool move) {
    target = newTarget;
    // Without move, the movement keeps following whatever it had before.
    if (!move) return;
    if (newTarget)
        ai().SetTarget(newTarget);
    else
        ai().ClearTarget();
}

void AIBrain::Think() {
    // Holds the state, which a decision could otherwise release by switching away from it.
    std::shared_ptr<AIState> state = active_;
    const unsigned serial = serial_;
    for (std::size_t i = 0; i < state->transitions.size(); ++i) {
        // Copied, so the transition stays valid whatever the decision does to the list.
        const AITransition t = state->transitions[i];
        if (!t.decision) continue;
        const bool answer = t.decision->Decide(*this, static_cast<int>(i));
        if (serial != serial_) return;  // the decision switched state itself
        const std::shared_ptr<AIState>& next = answer ? t.trueState : t.falseState;
        // An answer that leads nowhere, or back to this state, lets the next transition be asked.
        // If the first answers true with no true state, the second can still switch.
        if (next && next != state) {
            StartNewState(next);
            return;
        }
    }
}

void AIBrain::Update() {
    AnimalController* a = animal.get();
    const bool dead = a && a->IsDead();
    if (dead) {
        // Called every frame while the animal is dead, but only the first call finds anything to
        // stop.
        Halt();
        return;
    }
    // This is where a revived animal's brain begins again.
    if (!running_) Begin();
    if (!running_) return;
    if (currentState != active_) StartNewState(currentState);
    if (!active_) return;

    const float now = Time::time();
    if (now >= nextThink_) {
        nextThink_ = now + thinkInterval;
        Think();
    }
    // Read again because Think may have switched; the new state's tasks then get their first
    // update in this same frame.
    std::shared_ptr<AIState> state = active_;
    if (!state) return;
    const unsigned serial = serial_;
    for (std::size_t i = 0; i < state->tasks.size(); ++i) {
        // Both tests are needed: a switch changes serial_, while a plain Halt only clears
        // running_. After a switch, done_ is sized for another state and must not be indexed with
        // i.
        if (serial != serial_ || !running_) break;
        if (state->tasks[i] && !done_[i]) state->tasks[i]->UpdateTask(*this, static_cast<int>(i));
    }
}

// ---------------------------------------------------------------- tasks

void AIWanderTask::StartTask(AIBrain& brain, int index) {
    TakeGear(brain, index, speedIndex, false);
    NextPoint(brain, index);
}

void AIWanderTask::NextPoint(AIBrain& brain, int index) const {
    AITaskMemory& m = brain.Memory(index);
    const Vector3 center = brain.home();
    Vector3 point;
    if (!NavMesh::HasNavMesh() || !NavMesh::RandomPointNear(center, radius, point)) {
        const float angle = Random::Range(0.0f, 2.0f * Mathf::PI);
        // The square root spreads points evenly over the disc instead of crowding the centre. With
        // a radius of 20, a draw of 0.25 gives 10, and a quarter of the disc's area lies within
        // 10.
        const float r = radius * std::sqrt(Random::Range(0.0f, 1.0f));
        point = center + Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
    }
    AIMovement& ai = brain.ai();
    ai.pointStoppingDistance = stoppingDistance;
    ai.SetDestination(point);
    m.Set("waiting", 0);
    m.Set("legStart", Time::time());
    m.Set("point", point);
}

// Alternates between walking a leg and waiting, with "waiting" telling which; NextPoint sets it
// back to 0.
void AIWanderTask::UpdateTask(AIBrain& brain, int index) {
    AITaskMemory& m = brain.Memory(index);
    const float now = Time::time();
    if (m.GetInt("waiting") != 0) {
        if (now >= m.GetFloat("until")) NextPoint(brain, index);
        return;
    }
    AIMovement& ai = brain.ai();
    if (ai.HasArrived() || now - m.GetFloat("legStart") > maxLegTime) {
        ai.Stop();
        m.Set("waiting", 1);
        // A maxWait below minWait counts as minWait, which keeps the range in order.
        m.Set("until", now + Random::Range(minWait, std::max(minWait, maxWait)));
    }
}

void AIWanderTask::ExitAIState(AIBrain& brain, int index) {
    brain.ai().Stop();
    GiveGearBack(brain, index);
}

void AIChaseTask::StartTask(AIBrain& brain, int index) {
    TakeGear(brain, index, speedIndex, sprint);
    // Without a target only the gear changes here; UpdateTask begins the chase once a target
    // appears.
    if (Transform* t = brain.target.get()) {
        AIMovement& ai = brain.ai();
        ai.SetTarget(t);
        ai.stoppingDistance = stoppingDistance;
    }
}

void AIChaseTask::UpdateTask(AIBrain& brain, int /*index*/) {
    AIMovement& ai = brain.ai();
    Transform* t = brain.target.get();
    if (!t) {
        if (ai.IsMoving()) ai.Stop();
        return;
    }
    // A decision or game code may change the target during the state, so the movement is compared
    // with it each frame.
    if (ai.target.get() != t) {
        ai.SetTarget(t);
        ai.stoppingDistance = stoppingDistance;
    }
    if (!ai.IsMoving()) ai.Resume();
}

void AIChaseTask::ExitAIState(AIBrain& brain, int index) {
    brain.ai().ClearTarget();
    GiveGearBack(brain, index);
}

void AIAttackTask::UpdateTask(AIBrain& brain, int index) {
    Transform* t = brain.target.get();
    AnimalController* a = brain.Animal();
    if (!t || !a || IsDeadObject(t)) return;
    AITaskMemory& m = brain.Memory(index);
    const float now = Time::time();
    // "next" reads as 0 before the first attack, so a target in range is attacked without an
    // initial wait.
    if (now < m.GetFloat("next")) return;
    const Vector3 here = a->transform()->position();
    const Vector3 there = t->position();
    if (Flat(here, there) > attackRange) return;
    // Two bodies on the same spot give no direction to face.
    if (faceTarget && Flat(here, there) > 1e-3f) {
        // The arguments are x, then z, so yaw 0 faces +z and a target straight along +x gives 90
        // degrees.
        const float yaw = std::atan2(there.x - here.x, there.z - here.z) * Mathf::Rad2Deg;
        a->transform()->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    }
    // The interval starts only when the mode was activated; a refused attempt is tried again next
    // frame.
    if (a->Mode_TryActivate(modeId, abilityIndex)) m.Set("next", now + interval);
}

void AIFleeTask::StartTask(AIBrain& brain, int index) {
    TakeGear(brain, index, speedIndex, sprint);
    NextLeg(brain, index);
}

void AIFleeTask::NextLeg(AIBrain& brain, int index) const {
    AIMovement& ai = brain.ai();
    Transform* threat = brain.target.get();
    // Renewed even without a threat, so a target set later is picked up when the time runs out, if
    // not sooner.
    brain.Memory(index).Set("repath", Time::time() + repathInterval);
    if (!threat) {
        ai.Stop();
        return;
    }
    const Vector3 here = BodyPosition(brain);
    const Vector3 from = threat->position();
    Vector3 away = here - from;
    away.y = 0.0f;
    // On top of the threat there is no direction away. The brain's forward is used instead, or the
    // world's when that one is vertical.
    if (away.sqrMagnitude() < 1e-6f) {
        away = brain.transform()->forward();
        away.y = 0.0f;
        if (away.sqrMagnitude() < 1e-6f) away = Vector3::forward;
    }
    away = away.normalized();
    // Kept as the goal when there is no mesh or no turn gives a better point.
    Vector3 goal = here + away * legDistance;
    if (NavMesh::HasNavMesh()) {
        // Straight away first, then ever wider turns: the first mesh point farther from the
        // threat than here wins.
        for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
            const Vector3 dir = Quaternion::Euler(0.0f, turn, 0.0f) * away;
            NavMeshHit hit;
            // The mesh point may lie up to a leg away from the spot asked for, so it can end up
            // nearer the threat. With the threat 5 m behind and a 15 m leg, the spot is 20 m from
            // it, but the hit could be only 5 m away.
            if (NavMesh::SamplePosition(here + dir * legDistance, hit, legDistance) &&
                Flat(hit.position, from) > Flat(here, from)) {
                goal = hit.position;
                break;
            }
        }
    }
    ai.pointStoppingDistance = 1.0f;
    ai.SetDestination(goal);
}

void AIFleeTask::UpdateTask(AIBrain& brain, int index) {
    // Each new leg is worked out from where the threat is now, so a moving one is noticed before
    // the leg ends.
    if (brain.ai().HasArrived() || Time::time() >= brain.Memory(index).GetFloat("repath"))
        NextLeg(brain, index);
}

void AIFleeTask::ExitAIState(AIBrain& brain, int index) {
    brain.ai().Stop();
    GiveGearBack(brain, index);
}

void AIIdleTask::StartTask(AIBrain& brain, int /*index*/) {
    brain.ai().Stop();
}

// ---------------------------------------------------------------- decisions

bool AIPlayerInDistanceDecision::Decide(AIBrain& brain, int /*index*/) {
    Transform* player = AIBrain::FindPlayer();
    if (!player || IsDeadObject(player)) return false;
    if (Flat(BodyPosition(brain), player->position()) > distance) return false;
    // Only the target is set; moving towards it is left to the tasks of the state.
    if (assignTarget) brain.SetTarget(player);
    return true;
}

bool AITargetLostDecision::Decide(AIBrain& brain, int /*index*/) {
    Transform* t = brain.target.get();
    // The null test comes first because the others use the target. With the default distances, a
    // player noticed within 12 m is lost beyond 25 m, so small moves around either limit don't
    // flip the state back and forth.
    const bool lost = !t || !t->gameObject()->activeInHierarchy() || IsDeadObject(t) ||
                      Flat(BodyPosition(brain), t->position()) > lostDistance;
    if (lost && clearTarget) brain.SetTarget(nullptr);
    return lost;
}

bool AIIsDeadDecision::Decide(AIBrain& brain, int /*index*/) {
    // Having no target counts as not dead.
    if (checkTarget) return IsDeadObject(brain.target.get());
    AnimalController* a = brain.Animal();
    return a && a->IsDead();
}

bool AITasksDoneDecision::Decide(AIBrain& brain, int /*index*/) {
    // The tasks above don't call TaskDone, so a state that uses them is done only when other code
    // marks them.
    return brain.AllTasksDone();
}

bool AIStateTimeDecision::Decide(AIBrain& brain, int /*index*/) {
    // Asked only at thinks, so the state can outlast the limit by about one think interval.
    return brain.StateTime() >= seconds;
}

}  // namespace engine
