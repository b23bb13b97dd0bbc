/*
 * Founds a pack when the player comes near a loose social animal. Initialize builds a child sphere
 * whose detector tests the player's colliders on physics steps, and a change from outside to
 * inside calls OnPlayerEnter. That method applies the cooldown and the species check, then
 * TryFormPack gathers nearby kin, spawns the missing ones and hands the list to PackManager. The
 * triggers share one cached player and one cached collider list, both held per run.
 */
#include "packs/pack_formation_trigger.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"

namespace game {

namespace {

bool DebugOn() {
    const PackManager* registry = PackManager::Instance.get();
    return registry && registry->debugMode;
}

// The player's stats, found once and kept; a miss searches the scene at most once a frame so
// that many triggers do not each scan every creature.
AnimalStats* PlayerStats() {
    static engine::PerRun<engine::Ref<AnimalStats>> cached;
    // Starts at -1, which no frame number equals, so the first call of a run may scan.
    static engine::PerRun<std::int64_t> searchedFrame{-1};
    // The flag is read again on a cached hit: an object that stopped being the player is not
    // returned, and the search starts over.
    if (AnimalStats* s = cached.get().get(); s && s->isPlayer) return s;
    if (Player* p = Player::Instance.get()) {
        if (auto* s = p->GetComponentInChildren<AnimalStats>(true); s && s->isPlayer) {
            cached = engine::Ref<AnimalStats>(s);
            return s;
        }
    }
    // The once-a-frame limit covers just the full scan below. The lookup through Player above is
    // cheap and is tried on any call that misses the cache.
    const std::int64_t frame = engine::Time::frameCount();
    if (searchedFrame.get() == frame) return nullptr;
    searchedFrame = frame;
    for (AnimalStats* s : engine::TrackedObjectsOfType<AnimalStats>()) {
        if (s->isPlayer) {
            cached = engine::Ref<AnimalStats>(s);
            return s;
        }
    }
    return nullptr;
}

// The colliders of the player's tree, as GetComponentsInChildren finds them; looked for again
// only once the tree has changed (a component added, removed or switched, an object switched,
// a reparent), not by every trigger on every physics step.
const std::vector<engine::Collider*>& PlayerColliders(engine::GameObject* root) {
    // What the collider list was built from. The list holds raw pointers, so it is good only while
    // root, version and active state still match; callers use the returned reference at once and
    // do not keep it.
    struct Found {
        engine::Ref<engine::GameObject> root;
        std::uint64_t version = 0;
        bool active = false;
        std::vector<engine::Collider*> colliders;
    };
    static engine::PerRun<Found> found;
    Found& f = found.get();
    const std::uint64_t version = root->transform()->hierarchyVersion();
    if (f.root.get() != root || f.version != version || f.active != root->activeInHierarchy()) {
        f.root = root;
        f.version = version;
        f.active = root->activeInHierarchy();
        f.colliders = root->GetComponentsInChildren<engine::Collider>();
    }
    return f.colliders;
}

}  // namespace

// ---------------------------------------------------------------- trigger

void PackFormationTrigger::OnDestroy() {
    // With the animal's whole object going, the sphere goes with it.
    if (gameObject()->isMarkedForDestroy()) return;
    // The sphere is looked up by name if the reference is empty. The parent test limits the
    // removal to a direct child of this animal, so an object moved elsewhere is left alone.
    engine::Transform* sphere = triggerCollider ? triggerCollider->transform() : nullptr;
    if (!sphere) sphere = transform()->Find(kSphereName);
    if (sphere && sphere->parent() == transform()) engine::Destroy(sphere->gameObject());
}

// The radius is stored before the sphere is built because CreateTriggerCollider reads it.
// isInitialized comes last, and OnPlayerEnter ignores calls until it is set. Null stats are
// accepted here, but entries then do nothing.
void PackFormationTrigger::Initialize(AnimalStats* stats, float radius) {
    animalStats = stats;
    triggerRadius = radius;
    CreateTriggerCollider();
    isInitialized = true;
    if (DebugOn()) {
        engine::Debug::Log(fmt::format("[PackFormationTrigger] 初始化: {} | 半径: {}m",
                                       stats ? stats->CreatureName : std::string(), radius));
    }
}

// Replaces a sphere left from an earlier call, so initializing again with another radius does not
// leave two. The old one goes immediately, before its successor takes the same name.
void PackFormationTrigger::CreateTriggerCollider() {
    if (engine::Transform* old = transform()->Find(kSphereName)) {
        engine::DestroyImmediate(old->gameObject());
    }
    engine::GameObject* sphere = engine::GameObject::Create(kSphereName);
    sphere->transform()->SetParent(transform(), false);
    sphere->transform()->SetLocalPosition(engine::Vector3::zero);
    const int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
    // A negative result means the layer name was not found; layer 2 is used then.
    sphere->SetLayer(layer >= 0 ? layer : 2);
    auto* collider = sphere->AddComponent<engine::SphereCollider>();
    collider->isTrigger = true;
    collider->radius = triggerRadius;
    // Out of the physics world: the detector tests the player against it (see its class).
    collider->SetEnabled(false);
    triggerCollider = collider;
    auto* detector = sphere->AddComponent<PackFormationTriggerDetector>();
    detector->parentTrigger = this;
}

// The time is stamped before the pack and species checks, so an entry that founds nothing still
// starts the cooldown. With 5 seconds, an entry at 100 is handled, one at 103 is dropped and one
// at 105 is handled again. The initial -999 lets the first entry through.
void PackFormationTrigger::OnPlayerEnter() {
    AnimalStats* animal = animalStats.get();
    if (!isInitialized || !animal) return;
    const float now = engine::Time::time();
    if (now - lastTriggerTime < cooldownTime) return;
    lastTriggerTime = now;
    if (animal->IsInPack()) {
        if (removeAfterFormation) RemoveTrigger();
        return;
    }
    const PackManager* registry = PackManager::Instance.get();
    if (registry && registry->config && registry->config->IsSocialSpecies(animal->CreatureName))
        TryFormPack();
}

// The checks come before any spawning, so a full registry or a species that may not form packs
// adds no animals to the scene.
void PackFormationTrigger::TryFormPack() {
    PackManager* registry = PackManager::Instance.get();
    SpawnManager* spawner = SpawnManager::Instance.get();
    AnimalStats* animal = animalStats.get();
    if (!registry || !spawner || !registry->config || !animal || registry->IsFull()) return;
    const std::shared_ptr<EnemyState> state = spawner->FindState(animal->CreatureName);
    if (!state || !state->canFormPack) return;
    const int minSize = state->packMinSize;
    const int maxSize = state->packMaxSize;

    std::vector<AnimalStats*> found =
        FindNearbyUnpackedAnimals(animal->CreatureName, state->packSearchRadius);
    // The overlap query can miss the trigger's own animal. It is then put in front, which also
    // makes it the leader.
    if (std::find(found.begin(), found.end(), animal) == found.end())
        found.insert(found.begin(), animal);

    const engine::Vector3 at = animal->transform()->position();
    // The shortfall is counted once: with a minimum of 4 and 2 found, there are two attempts, and
    // a failed one is not repeated. Spawn points lie within 15 m horizontally, at the animal's own
    // height. The size check after the loop stops a list that is still short.
    for (int missing = minSize - static_cast<int>(found.size()); missing > 0; --missing) {
        const engine::Vector3 u = engine::Random::insideUnitSphere();
        engine::GameObject* go = spawner->SpawnAnimalAtPosition(
            animal->CreatureName, at + engine::Vector3(u.x * 15.0f, 0.0f, u.z * 15.0f));
        AnimalStats* extra = go ? go->GetComponent<AnimalStats>() : nullptr;
        if (extra && std::find(found.begin(), found.end(), extra) == found.end())
            found.push_back(extra);
    }
    if (static_cast<int>(found.size()) < minSize) return;

    const engine::Vector3 center = CalculateCenter(found);
    // Trimming keeps the front of the list, leader included. A negative maximum is raised to 0
    // because the cast to size_t would turn it into a huge size; the list is then empty and no
    // pack is made.
    if (static_cast<int>(found.size()) > maxSize)
        found.resize(static_cast<std::size_t>(std::max(maxSize, 0)));
    if (found.empty()) return;
    const std::shared_ptr<PackData> pack = registry->CreatePack(found.front(), found, center);
    if (!pack) return;
    if (DebugOn()) {
        engine::Debug::Log(
            fmt::format("[PackFormationTrigger] 玩家靠近触发创建族群: {} | 成员数: {}",
                        pack->packName, found.size()));
    }
    // The other members lose their triggers whatever removeAfterFormation says, since they now
    // have a pack. This trigger is left out of the loop because its own flag decides below.
    for (AnimalStats* a : found) {
        PackFormationTrigger* other = a->GetComponent<PackFormationTrigger>();
        if (other && other != this) other->RemoveTrigger();
    }
    if (removeAfterFormation) RemoveTrigger();
}

std::vector<AnimalStats*> PackFormationTrigger::FindNearbyUnpackedAnimals(
    const std::string& species, float radius) {
    std::vector<AnimalStats*> out;
    const int mask = engine::LayerMask::GetMask({"Animal"});
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(transform()->position(), radius, mask)) {
        AnimalStats* s = c->gameObject()->GetComponentInParent<AnimalStats>();
        // Species names must match exactly here, case included.
        if (!s || s->CreatureName != species || !s->IsSpawned || s->IsInPack()) continue;
        // An animal with several colliders is reported several times but may be listed once only,
        // or it would count twice towards the minimum size.
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

engine::Vector3 PackFormationTrigger::CalculateCenter(const std::vector<AnimalStats*>& animals) {
    // Falls back to the animal's own position, where the shared helper would return the world
    // origin.
    if (animals.empty()) return transform()->position();
    return PackManager::CalculateCenterPosition(animals);
}

void PackFormationTrigger::RemoveTrigger() {
    if (DebugOn()) {
        const AnimalStats* s = animalStats.get();
        engine::Debug::Log("[PackFormationTrigger] 移除触发器: " +
                           (s ? s->CreatureName : std::string()));
    }
    // Destroys the sphere object, detector included, and then this component. The animal itself
    // stays.
    if (engine::SphereCollider* c = triggerCollider.get()) engine::Destroy(c->gameObject());
    engine::Destroy(this);
}

// ---------------------------------------------------------------- detector

bool PackFormationTriggerDetector::PlayerInside() const {
    const PackFormationTrigger* trigger = parentTrigger.get();
    const engine::SphereCollider* sphere = trigger ? trigger->triggerCollider.get() : nullptr;
    AnimalStats* player = PlayerStats();
    if (!sphere || !player) return false;
    const engine::Collider::Geometry g = sphere->geometry();
    engine::GameObject* root = player->gameObject();
    // The Player object is preferred as root, because the stats may sit on a child and its tree
    // could lack some of the colliders.
    if (Player* p = Player::Instance.get()) root = p->gameObject();
    for (engine::Collider* c : PlayerColliders(root)) {
        if (!c->registered()) continue;
        // Measures to the nearest point of the collider, not its middle: with radius 80, a body
        // centred 81 m away whose near side is at 79 m counts as inside.
        if (engine::Vector3::Distance(c->ClosestPoint(g.center), g.center) <= g.radius) return true;
    }
    return false;
}

void PackFormationTriggerDetector::FixedUpdate() {
    if (!parentTrigger) return;
    const bool inside = PlayerInside();
    // Reports the change from outside to inside. A player who stays in the sphere causes no
    // further calls, even after the cooldown has run out, and must leave and come back.
    if (inside && !playerInside_) {
        if (PackFormationTrigger* t = parentTrigger.get()) t->OnPlayerEnter();
    }
    playerInside_ = inside;
}

void PackFormationTriggerDetector::OnDisable() {
    // Forgets the player, so that enabling the detector again with the player already inside
    // counts as a new entry.
    playerInside_ = false;
}

void PackFormationTriggerDetector::OnTriggerEnter(engine::Collider* other) {
    PackFormationTrigger* trigger = parentTrigger.get();
    if (!trigger || !other) return;
    const AnimalStats* s = other->gameObject()->GetComponentInParent<AnimalStats>();
    if (s && s->isPlayer) trigger->OnPlayerEnter();
}

}  // namespace game
