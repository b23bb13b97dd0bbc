/*
 * Steers an animal towards a goal by writing the input axis of its controller, which does the
 * actual moving. A goal is either a target object, whose position is read again on each step, or a
 * fixed point, which is also how wander areas are handled. Each update checks for arrival first
 * and otherwise picks the next path point and sets direction and strength. Having a goal, moving
 * and having arrived are separate states, so a stopped animal can go on to the same goal later.
 */
#include "platform/animal/ai_movement.h"

#include <algorithm>
#include <cmath>

#include "platform/animal/animal_controller.h"
#include "platform/navigation.h"
#include "platform/per_run.h"
#include "platform/random.h"
#include "platform/rigidbody.h"
#include "platform/time.h"

namespace engine {

namespace {
// Counted after the frozen check and only for real goals, so refused calls and clearing a target
// do not raise it.
PerRun<std::uint64_t> g_goalRequests{0};

// Height is left out, so a goal on a slope or ledge can still be reached: from (0,0,0) to (3,10,4)
// the result is 5.
float Flat(const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    d.y = 0.0f;
    return d.magnitude();
}
}  // namespace

Vector3 WanderArea::NextPoint() const {
    const float angle = Random::Range(0.0f, 2.0f * Mathf::PI);
    // The square root spreads the points evenly, since area grows with the square of the radius. A
    // draw of 0.25 gives half the radius, and that inner circle holds a quarter of the area.
    const float r = radius * std::sqrt(Random::Range(0.0f, 1.0f));
    return transform()->position() + Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
}

void AIMovement::Start() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
    if (AnimalController* a = animal.get()) a->inputSource = InputSource::AI;
    // Raised after the animal has been looked up, so listeners can use it, though it is null if
    // none was found.
    Started.Raise(*this);
}

std::uint64_t AIMovement::GoalRequests() {
    return g_goalRequests.get();
}

void AIMovement::SetTarget(Transform* newTarget, bool move) {
    // A null target gets through, so a frozen animal can still have its goal cleared.
    if (isFrozen && newTarget) return;  // a frozen animal takes no new goal
    if (newTarget) g_goalRequests = g_goalRequests.get() + 1;
    target = newTarget;
    // Overwrites any distance set for the last target, so a special distance has to be set after
    // this call.
    stoppingDistance = defaultStopDistance;
    InvalidatePath();
    hasGoal_ = newTarget != nullptr;
    wanderPoint_ = false;
    arrived_ = false;
    if (WanderArea* area =
            newTarget ? newTarget->gameObject()->GetComponent<WanderArea>() : nullptr) {
        destination_ = area->NextPoint();
        wanderPoint_ = true;
    }
    // With move false the flag is left alone, so an animal already under way turns to the new
    // goal.
    if (move && hasGoal_) moving_ = true;
    if (!hasGoal_) Halt();
}

void AIMovement::ClearTarget() {
    target = nullptr;
    wanderPoint_ = false;
    hasGoal_ = false;
    Halt();
}

void AIMovement::SetDestination(const Vector3& point, bool move) {
    if (isFrozen) return;  // a frozen animal takes no new goal
    g_goalRequests = g_goalRequests.get() + 1;
    target = nullptr;
    wanderPoint_ = false;
    destination_ = point;
    InvalidatePath();
    hasGoal_ = true;
    arrived_ = false;
    if (move) moving_ = true;
}

void AIMovement::Stop() {
    Halt();
}

void AIMovement::SetFrozen(bool frozen) {
    isFrozen = frozen;
    // Runs on thawing too, so a thawed animal stands until it gets a goal with move true or a
    // Resume.
    Halt();
    // A frozen body keeps still in every axis; a thawed one only stays upright.
    AnimalController* a = animal.get();
    if (!a) a = GetComponentInParent<AnimalController>(true);
    GameObject* bodyObject = a ? a->gameObject() : gameObject();
    if (Rigidbody* body = bodyObject->GetComponent<Rigidbody>()) {
        body->constraints =
            frozen
                ? RigidbodyConstraints::FreezeAll
                : (RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    }
}

void AIMovement::Halt() {
    moving_ = false;
    if (AnimalController* a = animal.get()) a->ResetInput();
}

Vector3 AIMovement::Goal() const {
    // For a wander area the target's own position is the centre of the circle, so the chosen point
    // is used instead.
    if (Transform* t = target.get(); t && !wanderPoint_) return t->position();
    return destination_;
}

float AIMovement::ArrivalDistance() const {
    if (wanderPoint_) {
        if (WanderArea* area = target ? target->gameObject()->GetComponent<WanderArea>() : nullptr)
            return area->stoppingDistance;
    }
    return target ? stoppingDistance : pointStoppingDistance;
}

float AIMovement::RemainingDistance() const {
    const AnimalController* a = animal.get();
    if (!a || !hasGoal_) return 0.0f;
    return Flat(a->transform()->position(), Goal());
}

Vector3 AIMovement::NextPathPoint(const Vector3& from, const Vector3& to) const {
    PathCache& p = path_;
    if (!useNavMesh || !NavMesh::HasNavMesh()) {
        p.corners.clear();
        return to;
    }
    const float now = Time::time();
    const bool stale = p.time < 0.0f || now - p.time >= repathInterval ||
                       Flat(p.goal, to) > repathDistance || p.generation != NavMesh::Generation();
    if (stale) {
        p.time = now;
        p.goal = to;
        p.generation = NavMesh::Generation();
        // Corner 0 is taken as the starting point, so the walk begins with corner 1. The time was
        // set before the search, so a failed search also waits for the interval unless the goal
        // moves.
        p.next = 1;
        NavMeshPath found;
        if (NavMesh::CalculatePath(from, to, areaMask, found))
            p.corners = std::move(found.corners);
        else
            p.corners.clear();
    }
    // Off the mesh, or past the end of a path that stops short: straight on.
    while (p.next < p.corners.size() && Flat(from, p.corners[p.next]) < cornerDistance)
        ++p.next;
    if (p.next >= p.corners.size()) return to;
    return p.corners[p.next];
}

void AIMovement::Arrive() {
    // The input is cleared on every step spent at the goal, but the events are raised once per
    // arrival. The moving flag stays set, which lets Update follow a target that walks off.
    const bool first = !arrived_;
    arrived_ = true;
    if (AnimalController* a = animal.get()) a->ResetInput();
    if (!first) return;
    if (target && !wanderPoint_)
        OnTargetArrived.Raise();
    else
        OnPositionArrived.Raise(destination_);
    // Read after the event, so a listener that gave a new destination is not overruled.
    if (wanderPoint_ && autoNextTarget) {
        if (WanderArea* area =
                target ? target->gameObject()->GetComponent<WanderArea>() : nullptr) {
            destination_ = area->NextPoint();
            arrived_ = false;
        }
    }
}

void AIMovement::Update() {
    AnimalController* a = animal.get();
    if (!a || a->IsDead()) return;
    // A wander point outlives its area, because it was copied into the destination.
    if (target.IsDestroyed() && !wanderPoint_) {
        ClearTarget();
        return;
    }
    if (isFrozen || !moving_ || !hasGoal_) return;

    const Vector3 here = a->transform()->position();
    const Vector3 goal = Goal();
    const float distance = Flat(here, goal);
    if (distance <= ArrivalDistance()) {
        Arrive();
        return;
    }
    arrived_ = false;  // a target that walked away is chased again
    const Vector3 next = NextPathPoint(here, goal);
    Vector3 dir = next - here;
    dir.y = 0.0f;
    dir = dir.normalized();
    float amount = distance < slowingDistance ? 0.5f : 1.0f;
    // Never overshoot the stop in one frame.
    const float step = a->HorizontalSpeed() * Time::deltaTime();
    // Aims at half the arrival distance, and the check avoids a division by zero. With 1.2 to go,
    // an arrival distance of 1 and a step of 2, the input is (1.2 - 0.5) / 2 = 0.35. The floor of
    // 0.05 keeps it creeping forward.
    if (step > 0.0f)
        amount = std::min(amount, std::max(0.05f, (distance - ArrivalDistance() * 0.5f) / step));
    float vertical = 0.0f;
    if (a->InWater() && a->canDive) vertical = std::clamp(goal.y - here.y, -1.0f, 1.0f);
    // The direction is in world axes. With player input the controller would turn it by its input
    // reference.
    a->inputSource = InputSource::AI;
    a->SetInputAxis(Vector3(dir.x * amount, vertical, dir.z * amount));
}

}  // namespace engine
