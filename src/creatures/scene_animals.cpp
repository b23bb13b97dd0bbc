/*
 * Creates groups of scene animals when their spawner comes into view and runs each animal's
 * chasing, fleeing, damage and death. The spawner keeps its copies in _SpawnedObjects and gives
 * each animal a link back, through which DeathDestory takes it off that list. SetState enables the
 * path agent and sets a first destination; FixedUpdate then keeps it current. Hiding an animal
 * stops its damage routine, so the lock also has an end time that OnEnable and getDamaged check.
 */
#include "creatures/scene_animals.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"

namespace game {

using engine::Vector3;

// ---------------------------------------------------------------- SpawnAnimals

void SpawnAnimals::Spawn() {
    if (objectToSpawn.empty()) return;
    // The integer Range leaves out its upper bound, so the index stays inside the list and the
    // heading below ends at 359.
    const int index = engine::Random::Range(0, static_cast<int>(objectToSpawn.size()));
    const engine::GameObject* original = objectToSpawn[static_cast<std::size_t>(index)].get();
    const Vector3 offset = engine::Random::insideUnitSphere() * static_cast<float>(spawnRadius);
    const Vector3 pos = transform()->position();
    // The height of the random point is dropped, so animals start level with the spawner. From
    // (10, 2, 5) with radius 4, the sphere point (0.5, 0.3, -0.25) gives (12, 2, 4).
    _PositionToSpawn = Vector3(pos.x + offset.x, pos.y, pos.z + offset.z);
    const int degrees = engine::Random::Range(0, 359 + 1);
    // An empty template slot makes no animal; the attempt is not repeated with another slot.
    if (!original) return;
    engine::GameObject* copy = engine::Instantiate(
        original, _PositionToSpawn, engine::Quaternion::Euler(0, static_cast<float>(degrees), 0),
        transform()->parent());
    if (!copy) return;
    ++created_;
    if (auto* action = copy->GetComponent<SceneWildAnimalAction>()) action->spawn = this;
    _SpawnedObjects.emplace_back(copy);
}

void SpawnAnimals::Create() {
    const int count = enableGroupSpawning ? maxAnimals : 1;
    for (int i = 0; i < count; ++i)
        Spawn();
}

void SpawnAnimals::OnBecameVisible() {
    // References to destroyed animals read as empty. Clearing them first lets an empty list mean
    // that a new batch is due, and makes the unchecked access in the loop below valid.
    std::erase_if(_SpawnedObjects, [](const auto& g) { return !g; });
    if (_SpawnedObjects.empty()) {
        Create();
        return;
    }
    if (!HideInvisible) return;
    for (const auto& g : _SpawnedObjects)
        g->SetActive(true);
}

void SpawnAnimals::OnBecameInvisible() {
    if (!HideInvisible) return;
    // Walks backwards because erasing shifts only the entries behind the index, which have been
    // handled already.
    for (std::size_t i = _SpawnedObjects.size(); i-- > 0;) {
        engine::GameObject* g = _SpawnedObjects[i].get();
        if (!g) {
            _SpawnedObjects.erase(_SpawnedObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // An animal without the action has no death to look at: it counts as living.
        const auto* action = g->GetComponent<SceneWildAnimalAction>();
        if (action && action->Death) {
            _SpawnedObjects.erase(_SpawnedObjects.begin() + static_cast<std::ptrdiff_t>(i));
            engine::Destroy(g);
        } else {
            g->SetActive(false);
        }
    }
}

// ---------------------------------------------------------------- SceneWildAnimalAction

void SceneWildAnimalAction::Awake() {
    mmTransform = transform();
    anim = GetComponent<engine::Animator>();
    agent = GetComponent<engine::NavMeshAgent>();
}

void SceneWildAnimalAction::OnEnable() {
    EndExpiredLock();
    // A lock cut short by hiding the animal runs on for what is left of it.
    if (isTakingDamage) {
        // With the lock ending at 10.5 s and the animal shown again at 10.3 s, 0.2 s are left.
        // EndExpiredLock has run first, so the rest is above zero.
        const float left =
            static_cast<float>(lockEndsMicros_ - engine::Engine::Current().gameMicros()) * 1e-6f;
        StartRoutine(IsTakingDamageTime(left));
    }
}

void SceneWildAnimalAction::FixedUpdate() {
    if (Death) return;
    if (m_state == State::Evade) {
        Flee();
    } else if (m_state == State::Pursue) {
        Chase();
    }
}

void SceneWildAnimalAction::Chase() {
    engine::Transform* target = pursueTransform.get();
    engine::NavMeshAgent* a = agent.get();
    if (!target || !a) return;
    // Set again on each step because the target moves, even while the agent stands in range.
    a->SetDestination(target->position());
    // The limit is inclusive: with the default 5 the animal stands at 5.0 and runs again at 5.1.
    // Stopping leaves the agent enabled, so it can resume from here without SetState.
    if (TargetDistance() <= pursueTargetDis) {
        transform()->LookAt(target);
        if (anim) anim->SetBool("Run", false);
        a->isStopped = true;
    } else {
        if (a->isStopped) a->isStopped = false;
        if (anim) anim->SetBool("Run", true);
    }
}

void SceneWildAnimalAction::Flee() {
    engine::NavMeshAgent* a = agent.get();
    if (!evadeTransform || !a) return;
    // A path still being computed is left to finish; replacing the destination on each step could
    // keep it from ever being ready.
    if (!a->pathPending() && a->isOnNavMesh()) a->SetDestination(Target());
}

Vector3 SceneWildAnimalAction::Target() const {
    const Vector3 p = transform()->position();
    const engine::Transform* threat = evadeTransform.get();
    if (!threat) return p;
    const float dt = engine::Time::deltaTime();
    // The step grows with the distance from the threat. For an offset of (3, 0, 4), a frame time
    // of 0.02 s and speed 0.4 it is (0.024, 0, 0.032). Each push over blocked ground adds twice
    // that, so the point lies at most 21 steps away.
    const auto away = [&] {
        const Vector3 d = transform()->position() - threat->position();
        return Vector3(d.x, 0, d.z) * (dt * evadeSpeed);
    };
    Vector3 point = p + away();
    // Bounded: a zero step (threat on the animal, no frame time) or ground blocked everywhere
    // would push for ever; the last push is taken.
    for (int i = 0; i < kMaxFleePushes && DetectCollision(point); ++i)
        point += away() * 2.0f;
    return point;
}

float SceneWildAnimalAction::TargetDistance() const {
    const engine::Transform* target = pursueTransform.get();
    if (!target) return engine::Mathf::Infinity;
    return Vector3::Distance(transform()->position(), target->position());
}

bool SceneWildAnimalAction::DetectCollision(const Vector3& point) const {
    const int animal = engine::LayerMask::NameToLayer("Animal");
    // Animals are masked out so that they do not count as obstacles. A negative layer number means
    // the layer does not exist, and shifting by it would be undefined, so all layers are tested
    // then.
    const int mask = animal >= 0 ? ~(1 << animal) : engine::Physics::AllLayers;
    engine::RaycastHit hit;
    // The ray starts 10 above the point and reaches 10 below it. Hitting nothing counts as not
    // blocked.
    if (!engine::Physics::Raycast(point + Vector3::up * 10.0f, Vector3::down, hit, 20.0f, mask))
        return false;
    return hit.collider && !hit.collider->CompareTag("Plane");
}

void SceneWildAnimalAction::StopAgent() {
    engine::NavMeshAgent* a = agent.get();
    // A disabled agent is left alone; an enabled one is stopped before it is switched off, while
    // it can still take the order.
    if (!a || !a->enabled()) return;
    a->isStopped = true;
    a->SetEnabled(false);
}

void SceneWildAnimalAction::SetState(engine::Transform* target, State state) {
    if (Death) return;
    // Chasing or fleeing needs somebody to chase or flee.
    if ((state == State::Pursue || state == State::Evade) && !target) return;
    m_state = state;
    engine::NavMeshAgent* a = agent.get();
    switch (state) {
        case State::Evade:
            if (anim) anim->SetBool("Run", true);
            // Must be set before Target() is called below, which reads the threat from this field.
            evadeTransform = target;
            if (a) {
                // StopAgent may have disabled the agent. If it is not on the mesh yet, no
                // destination is set here and Flee tries again on later steps.
                a->SetEnabled(true);
                a->isStopped = false;
                if (a->isOnNavMesh()) a->SetDestination(Target());
            }
            break;
        case State::Pursue:
            pursueTransform = target;
            if (anim) anim->SetBool("Run", true);
            if (a) {
                a->SetEnabled(true);
                a->isStopped = false;
                if (a->isOnNavMesh()) a->SetDestination(target->position());
            }
            break;
        case State::Nono:
            if (anim) anim->SetBool("Run", false);
            StopAgent();
            break;
        case State::Wander:
            break;
    }
}

void SceneWildAnimalAction::EndExpiredLock() {
    if (isTakingDamage && engine::Engine::Current().gameMicros() >= lockEndsMicros_)
        isTakingDamage = false;
}

engine::Routine SceneWildAnimalAction::IsTakingDamageTime(float time) {
    isTakingDamage = true;
    const std::int64_t ends =
        engine::Engine::Current().gameMicros() +
        static_cast<std::int64_t>(std::llround(static_cast<double>(time) * 1e6));
    // Keeps the later of the two ends, so rounding in the remaining time passed by OnEnable cannot
    // shorten a lock. At 2 s of game time a 0.5 s lock ends at 2,500,000.
    lockEndsMicros_ = std::max(lockEndsMicros_, ends);
    co_await engine::WaitForSeconds{time};
    isTakingDamage = false;
}

// Reacts to a hit but does not lower life; it only reads it to choose between the lock and death.
// A hit during a lock, after death or while inmune has no effect.
void SceneWildAnimalAction::getDamaged() {
    EndExpiredLock();
    if (Death || isTakingDamage || inmune) return;
    if (life > 0) {
        damaged = true;
        // Drops the old end time, so the new lock is measured from this hit alone.
        lockEndsMicros_ = 0;
        StartRoutine(IsTakingDamageTime(damageDelay));
        if (anim) anim->SetTrigger("Damaged");
        return;
    }
    if (anim) anim->SetBool("Run", false);
    StopAgent();
    // From here on SetState, FixedUpdate and further hits do nothing. The object itself stays
    // until DeathDestory, or until its spawner goes out of view with HideInvisible on.
    Death = true;
    if (anim) anim->SetTrigger("Death");
}

void SceneWildAnimalAction::DeathDestory() {
    if (SpawnAnimals* s = spawn.get()) {
        engine::GameObject* self = gameObject();
        // Taken off the list before it is destroyed, so the spawner no longer counts it. An animal
        // without a spawner skips this step.
        std::erase_if(s->_SpawnedObjects, [self](const auto& g) { return g.get() == self; });
    }
    engine::Destroy(gameObject());
}

bool SceneWildAnimalAction::ReceiveMessage(std::string_view name,
                                           const engine::MessageArgument& /*argument*/) {
    // The match is exact, and false tells the sender that the message was not handled here.
    if (name != "DeathDestory") return false;
    DeathDestory();
    return true;
}

}  // namespace game
