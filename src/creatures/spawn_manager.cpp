/*
 * Keeps the number of creatures per species near a quota while a play scene runs. A repeating
 * refill starts staggered spawn routines, which find a point by ray casts, take a creature from
 * the shared pool and set its state; a repeating cull gives far, unseen creatures back. The link
 * between the two is CurrentNumber, raised on a spawn and lowered by DespawnCall, so the next
 * refill sees the gap. Packs are formed shortly after a spawn, or later through a trigger left on
 * a creature that found no pack. Feedback popups are passed straight on to FeedbackPopups.
 */
#include "creatures/spawn_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/feedback_popups.h"
#include "creatures/group_state.h"
#include "packs/pack_data.h"
#include "packs/pack_formation_trigger.h"
#include "packs/pack_manager.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/hud_navigation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace game {
namespace {

using engine::Vector3;

// A placement ray starts this far up and runs twice as far, so from height 200 it reaches down to
// -200.
constexpr float kRayStartHeight = 200.0f;
constexpr float kRayLength = 400.0f;
constexpr int kPlacementAttempts = 5;
constexpr float kCullInterval = 1.5f;

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

int Layer(const char* name) {
    return engine::LayerMask::NameToLayer(name);
}

// Straight down from the point, triggers included (the water is a trigger volume).
bool RayDown(const Vector3& from, int mask, engine::RaycastHit& hit) {
    return engine::Physics::Raycast(from, Vector3::down, hit, kRayLength, mask,
                                    engine::QueryTriggerInteraction::Collide);
}

}  // namespace

void SpawnManager::Awake() {
    Instance = this;
    // The handler captures nothing, so it holds no pointer to this manager; pathStart_ keeps the
    // subscription alive until OnDestroy resets it.
    pathStart_ = engine::AIMovement::Started.Subscribe(
        [](engine::AIMovement& movement) { FitPathController(movement); });
}

// Fits the stop and slow distances to the body's size and then adds the player's reach: a stopping
// distance of 2 at scale 1.5 with a reach of 1 becomes 2 * 1.5 + 1 = 4. The values are changed in
// place, so a second call on the same component would scale the scaled values again.
void SpawnManager::FitPathController(engine::AIMovement& movement) {
    engine::AnimalController* animal = movement.animal.get();
    const engine::Transform* body = animal ? animal->transform() : movement.transform();
    const float k = body->localScale().z;
    movement.stoppingDistance *= k;
    movement.slowingDistance *= k;
    // Without a player the distances are scaled but get no reach added.
    if (Player::player && Player::Instance) {
        const float reach = Player::Instance->boundsCenter;
        movement.stoppingDistance += reach;
        movement.slowingDistance += reach;
    }
    // Both copies are taken last, so they hold the fitted distance and not the one the component
    // started with.
    movement.defaultStopDistance = movement.stoppingDistance;
    movement.pointStoppingDistance = movement.stoppingDistance;
}

void SpawnManager::OnDestroy() {
    // The Ref empties by itself; only the path-controller hook is let go.
    pathStart_.Reset();
}

bool SpawnManager::InPlayScene() const {
    // A substring test, so a scene named "GameScene2" counts as a play scene too.
    return Contains(engine::SceneManager::GetActiveSceneName(), "GameScene");
}

// Looks the pool up again whenever the cached Ref is empty. It can still return null, which is why
// the callers test the result before they spawn or despawn.
engine::SpawnPool* SpawnManager::Pool() {
    if (!EffectPool) EffectPool = engine::PoolManager::Get("EffectPool");
    return EffectPool.get();
}

// Camera and transform are looked up together if either is gone. Code that reads cameraTrans calls
// this first and goes on only when a camera came back.
engine::Camera* SpawnManager::FindCamera() {
    if (!mainCamera || !cameraTrans) {
        mainCamera = engine::Camera::main();
        cameraTrans = mainCamera ? mainCamera->transform() : nullptr;
    }
    return mainCamera.get();
}

void SpawnManager::Start() {
    if (!Pool()) engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\" in the scene");
    if (engine::Camera* cam = FindCamera()) {
        const int h = engine::Screen::height();
        // A height of 0 would make the aspect ratio a division by zero.
        if (h <= 0) {
            engine::Debug::LogWarning("[SpawnManager] screen height is 0; view cone left at 0");
        } else {
            const float aspect =
                static_cast<float>(engine::Screen::width()) / static_cast<float>(h);
            // Half the horizontal view angle in degrees; fov * PI / 360 is already half the
            // vertical angle in radians. A 60 degree field of view at 16:9 gives atan(0.577 *
            // 1.778), about 45.7. CandidatePoint uses it to keep near spawns out of the view.
            cameraAngle =
                std::atan(std::tan(cam->fieldOfView * engine::Mathf::PI / 360.0f) * aspect) *
                engine::Mathf::Rad2Deg;
        }
    }
    if (InPlayScene()) {
        // This also starts the refill timer, while the cull timer is started just below.
        ApplyQualitySpawnLimits();
        InvokeRepeating(&SpawnManager::CullOffscreenEnemies, kCullInterval, kCullInterval);
    }
}

// Gives the full angle, twice what Start keeps in cameraAngle: 60 degrees at 16:9 comes out as
// about 91.5.
float SpawnManager::CalculateHorizontalFOV(float verticalFOV, float aspectRatio) {
    const float half = verticalFOV * engine::Mathf::Deg2Rad * 0.5f;
    return 2.0f * std::atan(std::tan(half) * aspectRatio) * engine::Mathf::Rad2Deg;
}

// ---------------------------------------------------------------- quotas and refill

void SpawnManager::ApplyQualitySpawnLimits() {
    // With no species listed there is nothing to scale, and the refill timer is not started
    // either.
    if (Enemys.empty()) return;
    const float m = SaveStore::SpawnCountMultiplier();
    for (const auto& e : Enemys) {
        if (!e) continue;
        // The unscaled limits are saved once and used for every later scaling, so repeated calls
        // do not compound: a minimum of 4 becomes 2 at multiplier 0.5 and is 4 again at 1.0.
        if (!e->BaseCaptured) {
            e->BaseMinNumber = e->MinNumber;
            e->BaseMaxNumber = e->MaxNumber;
            e->BaseCaptured = true;
        }
        // A small multiplier may not round a quota down to nothing: 0.4 * 1 rounds to 0 and is
        // raised to 1.
        e->MinNumber =
            std::max(1, engine::Mathf::RoundToInt(m * static_cast<float>(e->BaseMinNumber)));
        // The maximum is held at or above the new minimum, so the pair stays in order after
        // rounding.
        e->MaxNumber = std::max(
            e->MinNumber, engine::Mathf::RoundToInt(m * static_cast<float>(e->BaseMaxNumber)));
    }
    if (InPlayScene()) {
        SpawnTime = SaveStore::SpawnIntervalForQuality();
        // A call after a quality change finds the old timer running; without the cancel, two
        // refills would repeat side by side. The first refill comes one full SpawnTime after this
        // call.
        CancelInvoke(&SpawnManager::RespawnRange);
        InvokeRepeating(&SpawnManager::RespawnRange, SpawnTime, SpawnTime);
    }
}

void SpawnManager::RespawnRange() {
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": refill skipped");
        return;
    }
    const auto records = Enemys;  // routines may not change the list, but stay safe
    for (const auto& e : records) {
        // The refill serves species whose pool has been asked for before. IsPoolCreated is set by
        // the first spawn routine or by SpawnAnimalAtPosition, so a species neither has touched is
        // passed over here.
        if (!e || e->CurrentNumber >= e->MinNumber || !e->IsPoolCreated) continue;
        if (!pool->HasPrefabPool(e->EnemyName)) continue;
        // One routine per absent creature: 2 alive with a minimum of 5 starts three. Routines
        // still waiting from an earlier refill are not counted here; each one checks the quota
        // again when it wakes.
        for (int i = e->CurrentNumber; i < e->MinNumber; ++i) {
            StartRoutine(SpawnerEmeny(e, false, 0));
        }
    }
}

// Fills one species up to its minimum at once, by its index in Enemys. Unlike RespawnRange it does
// not look at IsPoolCreated, but a species the pool does not know is still left alone.
void SpawnManager::RespawnEnter(int index) {
    if (index < 0 || index >= static_cast<int>(Enemys.size()) || !Enemys[index]) {
        engine::Debug::LogWarning("[SpawnManager] RespawnEnter: no species at index " +
                                  std::to_string(index));
        return;
    }
    std::shared_ptr<EnemyState> e = Enemys[static_cast<std::size_t>(index)];
    engine::SpawnPool* pool = Pool();
    if (pool && !pool->HasPrefabPool(e->EnemyName)) return;
    for (int i = e->CurrentNumber; i < e->MinNumber; ++i) {
        StartRoutine(SpawnerEmeny(e, false, 0));
    }
}

// The number is a target total, not an addition: with 3 alive and 5 asked for, two routines start,
// and with 5 or more alive none do. The first species whose name occurs in Name is used, and its
// own quota is not consulted.
void SpawnManager::QuestSpawner(const std::string& Name, int number) {
    for (const auto& e : Enemys) {
        if (!e || e->EnemyName.empty() || !Contains(Name, e->EnemyName.c_str())) continue;
        if (number >= e->CurrentNumber) {
            for (int i = e->CurrentNumber; i < number; ++i) {
                StartRoutine(SpawnerEmeny(e, true, number));
            }
        }
        return;
    }
}

// The record comes in as a shared_ptr by value, so the routine's own copy keeps it alive through
// the waits.
engine::Routine SpawnManager::SpawnerEmeny(std::shared_ptr<EnemyState> state, bool isQuest,
                                           int questNumber) {
    // SpawnerNumber counts the waiting routines and spreads their work over time: three started
    // together with none waiting sleep 0.5, 1.0 and 1.5 seconds.
    ++SpawnerNumber;
    co_await engine::WaitForSeconds{static_cast<float>(SpawnerNumber) * 0.5f};
    // The place in the queue is given back before any of the early exits below, so a spawn that
    // fails does not lengthen later waits.
    SpawnerNumber = std::max(0, SpawnerNumber - 1);
    // Other routines may have filled the quota during the wait. From here to the increment of
    // CurrentNumber nothing suspends, so two routines cannot both take the last free place.
    if (!isQuest && state->CurrentNumber >= state->MinNumber) co_return;
    if (isQuest && state->CurrentNumber >= questNumber) co_return;
    if (!state->IsPoolCreated) {
        // The flag records that a pool was asked for, not that one exists; the HasPrefabPool test
        // further down finds out whether the template was there.
        state->IsPoolCreated = true;
        CreatePrefabPool(state->EnemyName);
    }
    Vector3 point;
    if (!FindSpawnPoint(*state, point)) co_return;  // the next refill tries again
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": spawn skipped");
        co_return;
    }
    if (!pool->HasPrefabPool(state->EnemyName)) {
        engine::Debug::LogWarning("Prefab '" + state->EnemyName +
                                  "' not found in Pool. Skipping spawn.");
        co_return;
    }
    engine::Transform* t = pool->Spawn(state->EnemyName, point, engine::Quaternion::identity);
    if (!t) co_return;
    t->SetParent(nullptr);
    // Counted as soon as the pool has handed a creature over. DespawnCall takes the same unit off
    // again through ResetDinosNumber.
    ++state->CurrentNumber;
    FinishSpawn(t->gameObject(), *state, point);
    if (!state->canFormPack) co_return;
    // Lets the teleport and the physics settle before the overlap query.
    const engine::Ref<engine::GameObject> creature(t->gameObject());
    // The Ref is what crosses this wait: the creature may be destroyed or switched off within the
    // half second, and a raw pointer would not show it.
    co_await engine::WaitForSeconds{0.5f};
    engine::GameObject* go = creature.get();
    if (!go || !go->activeInHierarchy()) co_return;  // culled meanwhile
    CheckAndFormPack(*state, go);
    // Asked after the pack attempt, so the trigger goes to a creature that is still alone. It
    // gives the creature another chance through TryFormPackForAnimal.
    if (AnimalStats* stats = go->GetComponent<AnimalStats>(); stats && !stats->IsInPack())
        AddPackFormationTrigger(stats, state->packSearchRadius);
}

// ---------------------------------------------------------------- placement

bool SpawnManager::CandidatePoint(const EnemyState& state, Vector3& point) {
    Vector3 p;
    // A species is placed either around the camera or around a node. Both ways yield a point high
    // above the ground, from which PlaceByRule casts its rays down.
    if (state.IsRandomPoint) {
        engine::Camera* cam = FindCamera();
        if (!cam) {
            engine::Debug::LogWarning("[SpawnManager] no main camera to spawn around");
            return false;
        }
        const float d = engine::Random::Range(RandomMinDistance, RandomMaxDistance);
        // Far points may lie in any direction. Nearer than MinDistanceInView the yaw leaves out
        // the view cone: with a cameraAngle of 45 it is drawn from 45 to 315 degrees off the
        // camera's forward, so a creature does not appear before the player's eyes.
        const float yaw = d >= MinDistanceInView
                              ? static_cast<float>(engine::Random::Range(0, 360))
                              : engine::Random::Range(cameraAngle, 360.0f - cameraAngle);
        // The turn is about the world's up axis and keeps the camera's tilt, so d is measured
        // along the tilted direction. Looking 60 degrees down, a d of 40 lands 20 units away on
        // the map; the height is replaced below.
        spawnDirection = engine::Quaternion::AngleAxis(yaw, Vector3::up) * cameraTrans->forward();
        p = cameraTrans->position() + spawnDirection * d;
        p.y = kRayStartHeight;
    } else {
        const float x = engine::Random::Range(-state.SpawnSize, state.SpawnSize);
        const float z = engine::Random::Range(-state.SpawnSize, state.SpawnSize);
        engine::Transform* centre = nullptr;
        const auto& points = state.SpawnerPoints;
        // The centre is the player when the species has no spawn points, the single point when it
        // has one, and otherwise a random one for each attempt.
        if (points.empty()) {
            centre = PlayerTrans.get();
        } else if (points.size() == 1) {
            centre = points[0].get();
        } else {
            // This relies on the integer Range leaving out its upper bound, so that size() itself
            // is not drawn as an index.
            centre = points[static_cast<std::size_t>(
                                engine::Random::Range(0, static_cast<int>(points.size())))]
                         .get();
        }
        // A list entry can be empty as well as the player node; either way this attempt yields no
        // point.
        if (!centre) {
            engine::Debug::LogWarning("[SpawnManager] no player node or spawn point for " +
                                      state.EnemyName);
            return false;
        }
        p = centre->position() + Vector3(x, kRayStartHeight, z);
    }
    // Keeps the point inside the square map limits. A clamped point can end up nearer to the
    // camera than the distance drawn above. std::clamp needs MinPos to be no greater than MaxPos.
    p.x = std::clamp(p.x, MinPos, MaxPos);
    p.z = std::clamp(p.z, MinPos, MaxPos);
    SetVec = p;
    point = p;
    return true;
}

// Turns a candidate into a final position by the species' kind, which is read from IsGroup and
// from words in its name. The tests run in order and the first match decides, so a group named
// "BoxFlock" follows the "Box" rule. The result is written only when the method returns true.
bool SpawnManager::PlaceByRule(const EnemyState& state, const Vector3& candidate,
                               Vector3& result) const {
    // Layer names are fixed for the scene's life; look them up once.
    if (!layersCached_) {
        waterLayer_ = Layer("Water");
        walkMask_ = engine::LayerMask::GetMask({"WalkLayer"});
        waterMask_ = engine::LayerMask::GetMask({"Water"});
        layersCached_ = true;
    }
    const int water = waterLayer_;
    const int walkMask = walkMask_;
    const int waterMask = waterMask_;
    const int bothMask = walkMask | waterMask;
    const std::string& name = state.EnemyName;
    engine::RaycastHit hit;

    // Ground, not water: the rule of land creatures and of the ground groups.
    auto onGround = [&]() {
        // One ray against both layers stops at whatever is highest. Over a lake that is the water,
        // so the lake bed is refused as ground.
        if (!RayDown(candidate, bothMask, hit)) return false;
        if (hit.collider && hit.collider->layer() == water) return false;
        result = hit.point;
        return true;
    };
    // A height between the floor and the water surface less `clearance`.
    auto inWater = [&](float clearance) {
        // Two separate rays are needed, because a single one over both layers would stop at the
        // surface and not find the floor.
        engine::RaycastHit surface;
        engine::RaycastHit floor;
        if (!RayDown(candidate, waterMask, surface) || !RayDown(candidate, walkMask, floor)) {
            return false;
        }
        const float top = surface.point.y - clearance;
        // Refuses water that is too shallow and land that rises above the surface. With the
        // surface at 10, the floor at 2 and a clearance of 3, the height is drawn between 2 and 7;
        // a floor at 8 fails.
        if (!(floor.point.y < top)) return false;
        result = Vector3(candidate.x, engine::Random::Range(floor.point.y, top), candidate.z);
        return true;
    };

    if (!state.IsGroup) {
        // Among single creatures, names with "Shark" go into the water up to its very surface; the
        // others need dry ground.
        if (Contains(name, "Shark")) return inWater(0.0f);
        return onGround();
    }
    // GroupHight keeps the centre of such a group that far below the surface, so its upper part
    // has room under water.
    if (Contains(name, "Box")) return inWater(GroupHight);
    if (Contains(name, "Flock")) {
        // Water counts as a surface here, so over a lake the height is 7 above the water and not
        // above its bed.
        if (!RayDown(candidate, bothMask, hit)) return false;
        result = hit.point + Vector3(0.0f, 7.0f, 0.0f);
        return true;
    }
    if (Contains(name, "Nectar") || Contains(name, "AppleTree") || Contains(name, "Coin")) {
        return onGround();
    }
    // The remaining groups look for the walk layer alone. The ray passes through water, so the
    // point can be 2 units above a lake bed.
    if (!RayDown(candidate, walkMask, hit)) return false;
    result = hit.point + Vector3(0.0f, 2.0f, 0.0f);
    return true;
}

// Tries up to five random candidates and returns the first that its placement rule accepts. An
// attempt that gives no candidate is used up too. On false the caller must not use the result.
bool SpawnManager::FindSpawnPoint(const EnemyState& state, Vector3& result) {
    // Nothing moves between the attempts: the colliders are brought up to date once.
    engine::Physics::QueryBatch batch;
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        Vector3 candidate;
        if (!CandidatePoint(state, candidate)) continue;
        if (PlaceByRule(state, candidate, result)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- spawning by name

std::shared_ptr<EnemyState> SpawnManager::FindState(const std::string& species) const {
    for (const auto& e : Enemys) {
        // An exact comparison, unlike QuestSpawner and ResetDinosNumber, which look for the
        // species name inside a longer one.
        if (e && e->EnemyName == species) return e;
    }
    return nullptr;
}

namespace {
// The ground below the point (the point itself over no ground).
Vector3 SnapToGround(const Vector3& p) {
    engine::RaycastHit hit;
    // The ray starts 200 above the given point, so ground higher than the point is found too: from
    // height 5 it searches between 205 and -195. Triggers and other layers are ignored, so water
    // does not stop it.
    if (engine::Physics::Raycast(p + Vector3(0.0f, kRayStartHeight, 0.0f), Vector3::down, hit,
                                 kRayLength, engine::LayerMask::GetMask({"WalkLayer"}),
                                 engine::QueryTriggerInteraction::Ignore)) {
        return hit.point;
    }
    return p;
}
}  // namespace

// Spawns one listed species on the ground at a given place, at once and without asking the quota.
// The creature still counts in CurrentNumber, so the refill makes one fewer. Null comes back, with
// a log message, whenever a step fails.
engine::GameObject* SpawnManager::SpawnAnimalAtPosition(const std::string& species,
                                                        const Vector3& position) {
    std::shared_ptr<EnemyState> state = FindState(species);
    if (!state) {
        engine::Debug::LogError("[SpawnManager] 找不到EnemyState: " + species);
        return nullptr;
    }
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": cannot spawn " + species);
        return nullptr;
    }
    // Asks the pool itself and not IsPoolCreated, since that flag can be set although no template
    // was found.
    if (!pool->HasPrefabPool(species)) {
        state->IsPoolCreated = true;
        CreatePrefabPool(species);
    }
    // CreatePrefabPool returns nothing and is silent about an absent template, so this second test
    // is how the failure is noticed.
    if (!pool->HasPrefabPool(species)) {
        engine::Debug::LogError("[SpawnManager] 无法找到物种预制体: " + species);
        return nullptr;
    }
    const Vector3 p = SnapToGround(position);
    engine::Transform* t = pool->Spawn(species, p, engine::Quaternion::identity);
    if (!t) {
        engine::Debug::LogError("[SpawnManager] 生成动物失败: " + species);
        return nullptr;
    }
    t->SetParent(nullptr);
    ++state->CurrentNumber;
    FinishSpawn(t->gameObject(), *state, p);
    return t->gameObject();
}

// Spawns a template by name that need not be listed in Enemys. With no record to go by, it raises
// no count and applies no random size or auto-hide, and leaves out the pack search.
engine::GameObject* SpawnManager::SpawnPrefabByName(const std::string& prefabName,
                                                    const Vector3& position) {
    if (prefabName.empty()) return nullptr;
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": cannot spawn " + prefabName);
        return nullptr;
    }
    if (!pool->HasPrefabPool(prefabName)) CreatePrefabPool(prefabName);
    if (!pool->HasPrefabPool(prefabName)) {
        engine::Debug::LogError("[SpawnManager] 找不到预制体: Resources/Enemy/" + prefabName);
        return nullptr;
    }
    const Vector3 p = SnapToGround(position);
    engine::Transform* t = pool->Spawn(prefabName, p, engine::Quaternion::identity);
    if (!t) {
        engine::Debug::LogError("[SpawnManager] 生成失败: " + prefabName);
        return nullptr;
    }
    t->SetParent(nullptr);
    engine::GameObject* obj = t->gameObject();
    // IsSpawned makes the creature visible to the cull and to the pack search, both of which skip
    // creatures without it.
    if (AnimalStats* stats = obj->GetComponent<AnimalStats>()) {
        stats->IsSpawned = true;
        stats->ResetStats();
    }
    if (auto* animal = obj->GetComponent<engine::AnimalController>()) animal->Teleport(p);
    return obj;
}

// The common last step of the spawn routine and SpawnAnimalAtPosition. A group gets its own
// settings and returns early; a single creature gets its state and size first and is then
// teleported to the point through its controller.
void SpawnManager::FinishSpawn(engine::GameObject* obj, EnemyState& state, const Vector3& point) {
    if (state.IsGroup) {
        SetGroupState(obj, state);
        return;
    }
    SetEnemyState(obj, state);
    if (auto* animal = obj->GetComponent<engine::AnimalController>()) animal->Teleport(point);
}

// ---------------------------------------------------------------- spawn state

namespace {
// On the two lowest quality levels, 0 and 1, auto-hide is switched on for whatever is spawned,
// even if the species does not ask for it.
bool LowTier() {
    return SaveStore::GameQuality() <= 1;
}
}  // namespace

void SpawnManager::SetEnemyState(engine::GameObject* obj, const EnemyState& state) {
    if (!obj) return;
    if (state.rndSize) {
        // One number for all three axes, so the creature keeps its proportions. Without rndSize
        // the scale is left as it came from the pool.
        const float s = engine::Random::Range(state.MinSize, state.MaxSize);
        obj->transform()->SetLocalScale(Vector3(s, s, s));
    }
    AnimalStats* stats = obj->GetComponent<AnimalStats>();
    if (!stats) return;
    // The reset runs before the flags are set, so the values given below are the ones that stand.
    // The same creature may have lived before in the pool.
    stats->ResetStats();
    stats->isFind = false;
    stats->IsSpawned = true;
    if (state.IsAutoHide || LowTier()) {
        stats->IsAutoHide = true;
        // The time of this spawn, so that a reused creature does not keep the start time of its
        // earlier life.
        stats->AutoHideTime = engine::Time::time();
    }
    // The marker a death switched off comes back with the reused creature, so inactive
    // children are searched too.
    if (auto* marker = obj->GetComponentInChildren<engine::HUDNavigationElement>(true))
        marker->gameObject()->SetActive(true);
    // A default of 0 leaves the align modes with their own radii.
    if (stats->defaultLookRadius > 0.0f) {
        // Read after the random size was applied, so it is this life's scale. At k = 2, defaults
        // of 10 and 8 give a look radius of 20 and a distance radius of 8 / 4 = 2. Both start from
        // the stored defaults, so reuse does not compound them. At k = 0 the division is left out.
        const float k = obj->transform()->localScale().z;
        for (auto* align : obj->GetComponentsInChildren<engine::ModeAlign>(false)) {
            align->LookRadius = k * stats->defaultLookRadius;
            align->DistanceRadius =
                k != 0.0f ? stats->defaultDistanceRadius / (k * k) : stats->defaultDistanceRadius;
        }
    }
}

// The group's counterpart of SetEnemyState. The random size is not applied to the group's own
// transform but left in fishScale, with isScale telling whether it counts; when isScale is false,
// fishScale keeps its old value.
void SpawnManager::SetGroupState(engine::GameObject* obj, const EnemyState& state) {
    GroupState* group = obj ? obj->GetComponent<GroupState>() : nullptr;
    if (!group) return;
    group->IsSpawned = true;
    if (state.IsAutoHide || LowTier()) {
        group->IsAutoHide = true;
        group->AutoHideTime = engine::Time::time();
    }
    group->isScale = state.rndSize;
    if (state.rndSize) {
        const float s = engine::Random::Range(state.MinSize, state.MaxSize);
        group->fishScale = Vector3(s, s, s);
    }
}

// Can be called again at no cost, since a name the pool knows returns at once. Templates are
// loaded from the Resources folder "Enemy" by the species name, so the two must agree.
void SpawnManager::CreatePrefabPool(const std::string& name) {
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": no pool for " + name);
        return;
    }
    if (pool->HasPrefabPool(name)) return;
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("Enemy/" + name);
    if (!prefab) return;  // silent: the spawn routine reports the missing template
    pool->CreatePrefabPool(prefab, 0, 0);
}

// ---------------------------------------------------------------- packs

namespace {

bool PackDebug() {
    const PackManager* registry = PackManager::Instance.get();
    return registry && registry->debugMode;
}

}  // namespace

// Collects same-species creatures around the center that are spawned and in no pack. The list can
// include the very creature the search is for. It keeps the order of the overlap query and is not
// sorted by distance.
std::vector<AnimalStats*> SpawnManager::FindNearbyUnpackedAnimals(const std::string& species,
                                                                  float radius,
                                                                  const Vector3& center) {
    std::vector<AnimalStats*> out;
    const int mask = engine::LayerMask::GetMask({"Animal"});
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, mask)) {
        AnimalStats* s = c->gameObject()->GetComponent<AnimalStats>();
        if (!s || s->CreatureName != species || !s->IsSpawned || s->IsInPack()) continue;
        // A creature with several colliders is still one creature.
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

Vector3 SpawnManager::CalculateCenterPosition(const std::vector<AnimalStats*>& animals) {
    return PackManager::CalculateCenterPosition(animals);
}

// Tries to find a pack for a fresh spawn: first a nearby pack of its species with room, then a new
// one if enough loose animals stand around. The animals handled are the loose ones the search
// returns, not just the new creature.
void SpawnManager::CheckAndFormPack(const EnemyState& state, engine::GameObject* spawnedAnimal) {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || !registry->config || !spawnedAnimal) return;
    const bool debug = registry->debugMode;
    // Five or more packs end the attempt here. The test comes before the search for a nearby pack,
    // so joining one is skipped as well.
    if (registry->activePacks.size() > 4) {
        if (debug) engine::Debug::Log("[PackSpawn] 族群数量已达上限(5),不创建新族群");
        return;
    }
    if (!registry->config->IsSocialSpecies(state.EnemyName)) return;
    const std::vector<AnimalStats*> loose = FindNearbyUnpackedAnimals(
        state.EnemyName, state.packSearchRadius, spawnedAnimal->transform()->position());
    if (loose.empty()) return;
    const std::shared_ptr<PackData> nearest = registry->GetNearestPack(
        spawnedAnimal->transform()->position(), state.EnemyName, state.packSearchRadius);
    if (debug) {
        engine::Debug::Log("[PackSpawn] 检查" + state.EnemyName + "族群形成");
        engine::Debug::Log(fmt::format("  - 当前族群数:{}/5", registry->activePacks.size()));
        engine::Debug::Log(fmt::format("  - 附近动物数:{}", loose.size()));
        engine::Debug::Log("  - 附近族群:" + (nearest ? nearest->packName : std::string("无")));
    }
    const int count = static_cast<int>(loose.size());
    // A nearby pack that is already full does not end the attempt; the code goes on to form a new
    // one beside it.
    if (nearest && static_cast<int>(nearest->members.size()) < state.packMaxSize) {
        // Fills the free places and no more: a limit of 6, 4 members and 3 loose animals let two
        // join. The number is fixed before the loop, because the member list may grow while
        // animals are added.
        const int n =
            std::min(count, state.packMaxSize - static_cast<int>(nearest->members.size()));
        for (int i = 0; i < n; ++i)
            registry->AddMemberToPack(nearest, loose[static_cast<std::size_t>(i)]);
        if (debug) {
            engine::Debug::Log(fmt::format("[PackSpawn] {}只{}加入现有族群:{}", n, state.EnemyName,
                                           nearest->packName));
        }
        return;
    }
    // Too few animals leave everything as it was; the spawn routine then puts a formation trigger
    // on the newcomer.
    if (count < state.packMinSize) {
        if (debug) {
            engine::Debug::Log(fmt::format("[PackSpawn] 附近{}数量不足({}<{}),等待更多成员",
                                           state.EnemyName, count, state.packMinSize));
        }
        return;
    }
    // The lower bound of 1 covers a packMaxSize of 0 or less. The loose list is not empty here, so
    // members.front() below has an element.
    const int n = std::min(count, std::max(state.packMaxSize, 1));
    const std::vector<AnimalStats*> members(loose.begin(), loose.begin() + n);
    // The centre is taken over all loose animals found, including those beyond the first n that do
    // not become members.
    const std::shared_ptr<PackData> pack =
        registry->CreatePack(members.front(), members, CalculateCenterPosition(loose));
    if (pack && debug) {
        engine::Debug::Log(fmt::format("[PackSpawn] 创建新族群:{},成员数:{}", pack->packName, n));
    }
}

void SpawnManager::AddPackFormationTrigger(AnimalStats* animal, float radius) {
    // One trigger per animal: a reused creature may still carry the one from an earlier spawn.
    if (!animal || animal->GetComponent<PackFormationTrigger>()) return;
    auto* trigger = animal->gameObject()->AddComponent<PackFormationTrigger>();
    // A radius of 0 or less means none was set, and 80 is used in its place.
    trigger->Initialize(animal, radius > 0.0f ? radius : 80.0f);
    if (PackDebug()) {
        engine::Debug::Log(fmt::format("[PackSpawn] 为 {} 添加族群形成触发器 | 半径: {}m",
                                       animal->CreatureName, radius));
    }
}

// Spawns up to packSize animals around a center and joins them in one pack. The registry, its
// config and the species are checked before anything is spawned, so a refusal leaves the world
// unchanged.
void SpawnManager::SpawnPack(const std::string& species, const Vector3& center, int packSize) {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) {
        engine::Debug::LogError("[SpawnManager] PackManager不存在,无法生成族群!");
        return;
    }
    if (!registry->config) {
        engine::Debug::LogError("[SpawnManager] PackConfig未配置,无法生成族群!");
        return;
    }
    if (!registry->config->IsSocialSpecies(species)) {
        engine::Debug::LogWarning("[SpawnManager] " + species + " 不是社交物种,无法生成族群");
        return;
    }
    std::vector<AnimalStats*> spawned;
    for (int i = 0; i < packSize; ++i) {
        // Only x and z of the random vector are used: (0.5, 0.9, -0.2) shifts the place by 5 and
        // -2 units. The height comes from the ground snap in SpawnAnimalAtPosition.
        const Vector3 u = engine::Random::insideUnitSphere();
        engine::GameObject* go =
            SpawnAnimalAtPosition(species, center + Vector3(10.0f * u.x, 0.0f, 10.0f * u.z));
        AnimalStats* stats = go ? go->GetComponent<AnimalStats>() : nullptr;
        // Failed spawns are left out and a repeated creature is listed once, so the size test
        // below counts distinct animals.
        if (stats && std::find(spawned.begin(), spawned.end(), stats) == spawned.end())
            spawned.push_back(stats);
    }
    const int minSize = registry->config->minPackSize;
    // Animals already spawned stay in the world as loose ones when the pack is not made, and they
    // remain counted.
    if (static_cast<int>(spawned.size()) < minSize) {
        engine::Debug::LogWarning(fmt::format("[SpawnManager] 成员数量不足 ({} < {}),无法创建族群",
                                              spawned.size(), minSize));
        return;
    }
    if (const auto pack = registry->CreatePack(spawned.front(), spawned, center)) {
        engine::Debug::Log(fmt::format("[SpawnManager] 成功创建族群: {}, 成员数: {}",
                                       pack->packName, pack->members.size()));
    }
}

// The later chance for an animal that found no pack when it spawned. It follows the same order as
// CheckAndFormPack, joining before creating, but reads the species' settings from its record and
// removes the formation trigger from animals that got a pack.
void SpawnManager::TryFormPackForAnimal(AnimalStats* animal) {
    PackManager* registry = PackManager::Instance.get();
    if (!animal || animal->IsDead || animal->IsInPack() || !registry || !registry->config) return;
    const bool debug = registry->debugMode;
    const std::shared_ptr<EnemyState> state = FindState(animal->CreatureName);
    if (!state || !state->canFormPack) {
        if (debug) {
            engine::Debug::Log("[PackSpawn] " + animal->CreatureName +
                               " 未配置canFormPack或找不到EnemyState");
        }
        return;
    }
    if (registry->IsFull()) {
        if (debug) engine::Debug::Log("[PackSpawn] 族群数量已达上限,跳过");
        return;
    }
    std::vector<AnimalStats*> loose = FindNearbyUnpackedAnimals(
        animal->CreatureName, state->packSearchRadius, animal->transform()->position());
    // The query can miss the animal itself, for instance when it is not marked as spawned. Putting
    // it in front makes sure it is among the first n chosen and that the list is not empty.
    if (std::find(loose.begin(), loose.end(), animal) == loose.end())
        loose.insert(loose.begin(), animal);
    if (debug) {
        engine::Debug::Log("[PackSpawn] 触发器检测到玩家靠近 " + animal->CreatureName);
        engine::Debug::Log(fmt::format("  - 附近同种未组队动物: {}只", loose.size()));
        engine::Debug::Log(fmt::format("  - 需要最少: {}只", state->packMinSize));
    }
    auto dropTrigger = [](AnimalStats* a) {
        if (auto* t = a->GetComponent<PackFormationTrigger>()) t->RemoveTrigger();
    };
    const int count = static_cast<int>(loose.size());
    const std::shared_ptr<PackData> nearest = registry->GetNearestPack(
        animal->transform()->position(), animal->CreatureName, state->packSearchRadius);
    if (nearest && static_cast<int>(nearest->members.size()) < state->packMaxSize) {
        const int n =
            std::min(count, state->packMaxSize - static_cast<int>(nearest->members.size()));
        for (int i = 0; i < n; ++i) {
            AnimalStats* a = loose[static_cast<std::size_t>(i)];
            // The trigger goes only when the registry accepted the animal; a refused one keeps it
            // and can try again.
            if (registry->AddMemberToPack(nearest, a)) dropTrigger(a);
        }
        if (debug) {
            engine::Debug::Log(fmt::format("[PackSpawn] {}只{}加入现有族群: {}", n,
                                           animal->CreatureName, nearest->packName));
        }
        return;
    }
    // The triggers stay in place here, so a later attempt can succeed once more animals are near.
    if (count < state->packMinSize) {
        if (debug) {
            engine::Debug::Log(fmt::format("[PackSpawn] 附近{}数量不足({}<{}),等待更多成员",
                                           animal->CreatureName, count, state->packMinSize));
        }
        return;
    }
    const int n = std::min(count, std::max(state->packMaxSize, 1));
    const std::vector<AnimalStats*> members(loose.begin(), loose.begin() + n);
    const std::shared_ptr<PackData> pack =
        registry->CreatePack(members.front(), members, CalculateCenterPosition(loose));
    // Also on a failed creation the triggers are kept. After a success the members lose theirs,
    // while loose animals beyond the first n keep them.
    if (!pack) return;
    for (AnimalStats* a : members)
        dropTrigger(a);
    if (debug) {
        engine::Debug::Log(
            fmt::format("[PackSpawn] 玩家靠近触发创建新族群: {} | 成员数: {}", pack->packName, n));
    }
}

// ---------------------------------------------------------------- culling and despawn

bool SpawnManager::IsInView(const Vector3& point) {
    engine::Camera* cam = FindCamera();
    // Without a camera nothing counts as seen.
    if (!cam) return false;
    viewportPoint = cam->WorldToViewportPoint(point);
    // The screen spans 0 to 1 in x and y, edges left out. The depth test is needed too, because a
    // point behind the camera can project into the same range.
    return viewportPoint.x > 0.0f && viewportPoint.x < 1.0f && viewportPoint.y > 0.0f &&
           viewportPoint.y < 1.0f && viewportPoint.z > 0.0f;
}

// Gives back creatures that are both far away and out of sight; each condition alone keeps them.
// With a limit of 100, one at 120 in full view stays and one at 120 behind the camera goes. Start
// repeats this every 1.5 seconds.
void SpawnManager::CullOffscreenEnemies() {
    if (!FindCamera()) return;
    // Read on each pass, so a changed setting takes effect at the next cull.
    const float far = SaveStore::OffscreenDespawnDistance();
    const Vector3 eye = cameraTrans->position();
    auto gone = [&](const Vector3& p) { return Vector3::Distance(p, eye) >= far && !IsInView(p); };
    // A snapshot: despawns switch creatures off as the loop goes.
    for (AnimalStats* s : engine::TrackedObjectsOfType<AnimalStats>()) {
        // The player, companions, family members and dead creatures are exempt, as are creatures
        // placed without IsSpawned, such as those set up in the scene.
        if (s->isPlayer || !s->IsSpawned || s->IsDead ||
            s->AnimalStateType == AnimalStateType::Companion || s->IsPlayerFamilyMember()) {
            continue;
        }
        if (gone(s->transform()->position())) DespawnCall(s->transform());
    }
    for (GroupState* g : engine::TrackedObjectsOfType<GroupState>()) {
        if (!g->IsSpawned) continue;
        // A group leaves through its own RemovePlayer and not through DespawnCall, so the group
        // itself handles its removal.
        if (gone(g->transform()->position())) g->RemovePlayer();
    }
}

// Takes one off the count of the species whose name occurs in the object's name, so
// "Raptor(Clone)" counts for "Raptor". The first match wins, which makes the order of Enemys
// matter when one species' name is part of another's.
void SpawnManager::ResetDinosNumber(const std::string& name) {
    for (const auto& e : Enemys) {
        // An empty name would be found in every name.
        if (!e || e->EnemyName.empty() || !Contains(name, e->EnemyName.c_str())) continue;
        // Objects that were not counted when they spawned can pass through here too, so the count
        // is held at 0.
        e->CurrentNumber = std::max(0, e->CurrentNumber - 1);
        return;
    }
}

// The way back to the pool for a single creature. The count is lowered only once a pool is at
// hand, so a despawn that cannot happen leaves the quota untouched.
void SpawnManager::DespawnCall(engine::Transform* node) {
    if (!node) return;
    engine::SpawnPool* pool = Pool();
    if (!pool) {
        engine::Debug::LogWarning("[SpawnManager] no \"EffectPool\": cannot despawn " +
                                  node->gameObject()->name());
        return;
    }
    // The name is read while the node is still in use, before the pool takes it back.
    ResetDinosNumber(node->gameObject()->name());
    pool->Despawn(node);
}

// ---------------------------------------------------------------- feedback popups

void SpawnManager::SpawnBloodUIEffect(float health, engine::Transform* uiParent, bool isPlayer) {
    // The popup methods from here on hold no state of their own. They pass this manager along with
    // their arguments, except for SpawnEffect.
    FeedbackPopups::SpawnBloodUIEffect(*this, health, uiParent, isPlayer);
}

void SpawnManager::SpawnXPUIEffect(float xp) {
    FeedbackPopups::SpawnXPUIEffect(*this, xp);
}

void SpawnManager::SpawnMissionTipEffect(int currentValue, int maxValue, const std::string& name,
                                         std::shared_ptr<engine::Sprite> icon) {
    FeedbackPopups::SpawnMissionTipEffect(*this, currentValue, maxValue, name, icon);
}

void SpawnManager::SpawnItemPickUpTipEffect(const std::string& name,
                                            std::shared_ptr<engine::Sprite> icon, int num) {
    FeedbackPopups::SpawnItemPickUpTipEffect(*this, name, icon, num);
}

void SpawnManager::SpawnItemUseTipEffect(const std::string& message,
                                         std::shared_ptr<engine::Sprite> icon) {
    FeedbackPopups::SpawnItemUseTipEffect(*this, message, icon);
}

void SpawnManager::SpawnItemDropTipEffect(const std::string& message,
                                          std::shared_ptr<engine::Sprite> icon) {
    FeedbackPopups::SpawnItemDropTipEffect(*this, message, icon);
}

void SpawnManager::SpawnTipsEffect(const std::string& name) {
    FeedbackPopups::SpawnTipsEffect(*this, name);
}

void SpawnManager::SpawnEffect(const std::string& path, const Vector3& position) {
    // Works from the path and the position alone, so no manager is passed.
    FeedbackPopups::SpawnEffect(path, position);
}

void SpawnManager::SpawnUI(const std::string& name, const std::string& header,
                           const std::string& description, const std::string& sound,
                           std::shared_ptr<engine::Sprite> icon) {
    FeedbackPopups::SpawnUI(*this, name, header, description, sound, icon);
}

void SpawnManager::SpawnPickEffect(const std::string& name, const Vector3& worldPoint) {
    FeedbackPopups::SpawnPickEffect(*this, name, worldPoint);
}

}  // namespace game
