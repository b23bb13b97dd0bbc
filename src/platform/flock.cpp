/*
 * Steers agents in schools: on each update an agent blends its heading with pulls from its
 * neighbours, a goal and its box. A per-engine service owns the member lists, keyed by a
 * transform. An agent joins a list on enable and holds a raw pointer to it until it leaves on
 * disable or destruction. Update rejoins if the key changed, renews the goal when due, limits the
 * turn, then feeds an animal controller or moves the transform itself. The follower at the end
 * uses no school and flies at its target.
 */
#include "platform/flock.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"

namespace engine {

// The enabled agents of one school, in the order they joined.
struct FlockGroup {
    // Null is a key too: agents with neither school nor parent share one group.
    Transform* key = nullptr;
    std::vector<FlockAgent*> members;
};

namespace {

class FlockService : public EngineService {
  public:
    static constexpr int kRank = kRankFlock;
    // Held by pointer so a group keeps its address when the vector reallocates; agents keep raw
    // pointers to it.
    std::vector<std::unique_ptr<FlockGroup>> groups;

    FlockGroup* Join(FlockAgent* agent, Transform* key) {
        FlockGroup* group = nullptr;
        for (auto& g : groups) {
            if (g->key == key) group = g.get();
        }
        if (!group) {
            groups.push_back(std::make_unique<FlockGroup>());
            group = groups.back().get();
            group->key = key;
        }
        group->members.push_back(agent);
        return group;
    }
    void Leave(FlockAgent* agent, FlockGroup* group) {
        std::erase(group->members, agent);
        // The last agent out frees the group, so the caller must drop its pointer afterwards.
        if (group->members.empty())
            std::erase_if(groups, [group](const auto& g) { return g.get() == group; });
    }
};

}  // namespace

// Heading, velocity, goal and group_ stay at their defaults: the copy is in no list until its own
// OnEnable, and a copied group_ would make Join skip it.
FlockAgent::FlockAgent(const FlockAgent& other)
    : Script(other),
      speed(other.speed),
      turnRate(other.turnRate),
      neighbourRadius(other.neighbourRadius),
      separationDistance(other.separationDistance),
      separationWeight(other.separationWeight),
      alignmentWeight(other.alignmentWeight),
      cohesionWeight(other.cohesionWeight),
      goalWeight(other.goalWeight),
      boundsWeight(other.boundsWeight),
      goalInterval(other.goalInterval),
      school(other.school),
      animal(other.animal),
      steerController(other.steerController),
      bounds_(other.bounds_),
      hasBounds_(other.hasBounds_) {}

FlockAgent::~FlockAgent() {
    Leave();
}

void FlockAgent::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    hasBounds_ = true;
    nextGoal_ = 0.0f;  // a goal inside the new box
}

Transform* FlockAgent::SchoolKey() const {
    if (Transform* s = school.get()) return s;
    return transform()->parent();
}

void FlockAgent::Join() {
    if (group_) return;
    group_ = Engine::Current().Service<FlockService>().Join(this, SchoolKey());
}

void FlockAgent::Leave() {
    if (!group_) return;
    // The engine or its service may already be gone, and the groups with it; group_ is then
    // cleared without being followed.
    if (Engine::HasCurrent()) {
        if (FlockService* s = Engine::Current().FindService<FlockService>()) s->Leave(this, group_);
    }
    group_ = nullptr;
}

// Returns a copy, so agents may join or leave while the caller loops over it. It includes this
// agent and is empty outside a group.
std::vector<FlockAgent*> FlockAgent::Schoolmates() const {
    return group_ ? group_->members : std::vector<FlockAgent*>{};
}

void FlockAgent::Start() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
}

void FlockAgent::OnEnable() {
    Vector3 f = transform()->forward();
    heading_ = f.sqrMagnitude() > 1e-6f ? f.normalized() : Vector3::forward;
    velocity_ = heading_ * speed;
    nextGoal_ = 0.0f;
    Join();
}

void FlockAgent::OnDisable() {
    Leave();
    velocity_ = Vector3::zero;
    if (AnimalController* a = animal.get(); a && steerController) a->ResetInput();
}

void FlockAgent::PickGoal() {
    // An interval of 6 gives 4.5 to 7.5 seconds. Without bounds only the time is set, as Steering
    // then ignores goal_.
    nextGoal_ = Time::time() + goalInterval * Random::Range(0.75f, 1.25f);
    if (!hasBounds_) return;
    const Vector3 lo = bounds_.min();
    const Vector3 hi = bounds_.max();
    goal_ =
        Vector3(Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y), Random::Range(lo.z, hi.z));
}

// Needs group_ set, which Update checks first. The result is a weighted sum, not a unit vector;
// Update adds it to the heading and normalises.
Vector3 FlockAgent::Steering(const Vector3& pos) const {
    Vector3 separation, alignment, centre;
    int count = 0;
    const float r2 = neighbourRadius * neighbourRadius;
    for (FlockAgent* other : group_->members) {
        if (other == this) continue;
        const Vector3 p = other->transform()->position();
        const Vector3 d = p - pos;
        const float dist2 = d.sqrMagnitude();
        if (dist2 > r2) continue;
        ++count;
        alignment += other->heading_;
        centre += p;
        // The push is summed over neighbours and grows as the gap closes: 0.25 apart with a
        // separationDistance of 1 gives 0.75.
        if (dist2 < separationDistance * separationDistance) {
            const float dist = std::sqrt(dist2);
            // Two on the same spot part sideways, each its own way.
            const Vector3 away =
                dist > 1e-4f ? -d / dist
                             : (sequence() < other->sequence() ? Vector3::left : Vector3::right);
            separation += away * (1.0f - dist / separationDistance);
        }
    }
    Vector3 steer = separation * separationWeight;
    if (count > 0) {
        steer += (alignment / static_cast<float>(count)).normalized() * alignmentWeight;
        const Vector3 toCentre = centre / static_cast<float>(count) - pos;
        // Cohesion fades near the centre: 2 away with a neighbourRadius of 4 gives half of
        // cohesionWeight.
        const float reach = std::min(1.0f, toCentre.magnitude() / std::max(neighbourRadius, 1e-3f));
        steer += toCentre.normalized() * (cohesionWeight * reach);
    }
    if (hasBounds_) {
        steer += (goal_ - pos).normalized() * goalWeight;
        // Inside a margin along each side the push back grows to full at the side itself.
        const Vector3 lo = bounds_.min();
        const Vector3 hi = bounds_.max();
        Vector3 push;
        for (int axis = 0; axis < 3; ++axis) {
            // Extents of 10 give a margin of 2, extents of 1 give 0.5; the floor keeps a flat box
            // from dividing by zero.
            const float margin = std::max(1e-3f, std::min(2.0f, bounds_.extents[axis] * 0.5f));
            const float low = lo[axis] + margin - pos[axis];
            const float high = pos[axis] - (hi[axis] - margin);
            // With the side at 0 and a margin of 2, a position of 0.5 gives 1.5 / 2 = 0.75. Beyond
            // the side it grows on, up to 2.
            if (low > 0.0f) push[axis] += std::min(low / margin, 2.0f);
            if (high > 0.0f) push[axis] -= std::min(high / margin, 2.0f);
        }
        steer += push * boundsWeight;
    }
    return steer;
}

void FlockAgent::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    if (group_ && group_->key != SchoolKey()) {
        Leave();
        Join();
    }
    if (!group_) return;
    if (Time::time() >= nextGoal_) PickGoal();

    Transform* t = transform();
    Vector3 pos = t->position();
    Vector3 wanted = heading_ + Steering(pos);
    // Pulls that cancel the heading leave no direction to normalise, so the agent goes straight
    // on.
    if (wanted.sqrMagnitude() < 1e-8f) wanted = heading_;
    wanted = wanted.normalized();
    const float angle = Vector3::Angle(heading_, wanted);
    const float step = turnRate * dt;
    // A turnRate of 180 over 0.02 s allows 3.6 degrees, so a wanted turn of 36 is taken a tenth of
    // the way.
    heading_ =
        (angle <= step ? wanted : Vector3::Slerp(heading_, wanted, step / angle)).normalized();
    velocity_ = heading_ * speed;

    AnimalController* a = steerController ? animal.get() : nullptr;
    if (a) {
        if (a->IsDead()) return;
        const float vertical =
            std::clamp(velocity_.y / std::max(a->verticalSpeed, 1e-3f), -1.0f, 1.0f);
        a->inputSource = InputSource::AI;
        a->SetInputAxis(Vector3(heading_.x, vertical, heading_.z));
        return;
    }
    pos += velocity_ * dt;
    if (hasBounds_) {
        const Vector3 lo = bounds_.min();
        const Vector3 hi = bounds_.max();
        for (int axis = 0; axis < 3; ++axis) {
            if (pos[axis] < lo[axis] || pos[axis] > hi[axis]) {
                // With a side at 10 and a heading of 0.6 along this axis, 10.3 becomes 10 and the
                // heading -0.6, which keeps its length.
                pos[axis] = std::clamp(pos[axis], lo[axis], hi[axis]);
                // Glances off the side instead of pressing into it.
                if ((pos[axis] <= lo[axis] && heading_[axis] < 0.0f) ||
                    (pos[axis] >= hi[axis] && heading_[axis] > 0.0f))
                    heading_[axis] = -heading_[axis];
            }
        }
    }
    t->SetPosition(pos);
    t->SetRotation(Quaternion::LookRotation(heading_));
}

void FlockController::Update() {
    const Transform* goal = target.get();
    if (!goal) return;
    Transform* t = transform();
    const Vector3 to = goal->position() - t->position();
    const float dist = to.magnitude();
    if (dist <= arriveDistance) return;
    const float dt = Time::deltaTime();
    const Quaternion face = Quaternion::LookRotation(to / dist);
    t->SetRotation(Quaternion::RotateTowards(t->rotation(), face, turnRate * dt));
    // Moves straight at the target even while the rotation is still catching up. The cap ends the
    // move at arriveDistance: from 1.05 away with an arriveDistance of 1 it moves 0.05, though
    // speed 6 over 0.02 s allows 0.12.
    t->SetPosition(Vector3::MoveTowards(t->position(), goal->position(),
                                        std::min(speed * dt, dist - arriveDistance)));
}

}  // namespace engine
