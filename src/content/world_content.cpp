/*
 * Turns a map's world plan into scene objects in two stages. RegisterWorld names the tree layer
 * and puts the takeoff sound and the two animal templates under resource paths; BuildWorld later
 * loads those same paths, so registration has to come first. Ground positions come from the map's
 * layout: the flock and the scene animals are offset from the default position, the lake creatures
 * lie on a bearing from the water's centre. The trigger and hit components on a fawn's child
 * objects pass what they sense to the action on its root. AddWorldDetail stands apart and writes
 * only a grass mask into terrain data.
 */
#include "content/world_content.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/lake_creatures.h"
#include "content/maps/map_def.h"
#include "creatures/creature_ai.h"
#include "creatures/scene_animals.h"
#include "creatures/spinosaurus_ai.h"
#include "creatures/world_scripts.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/navigation.h"
#include "platform/particle_system.h"
#include "platform/physics.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/sky.h"
#include "platform/terrain.h"

namespace content {

using engine::GameObject;
using engine::Resources;
using engine::Vector3;

namespace {

// RegisterWorld names this layer and BuildLakeCreatures hands it to the manager by number, so both
// have to use the same constant.
constexpr int kTreeLayer = 11;
constexpr const char* kBird = "World/Pigeon";
constexpr const char* kFawn = "World/Fawn";
constexpr const char* kTakeoff = "Audio/World/FlockTakeoff";

int Layer(const char* name) {
    return engine::LayerMask::NameToLayer(name);
}

GameObject* Child(GameObject* parent, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent->transform(), false);
    return g;
}

std::shared_ptr<const engine::AnimatorController> BirdController() {
    // Built on the first call and shared by each bird after that; being const, it can't be altered
    // through one bird for the rest.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Idle", 2.0f);
        c->AddState("Fly", 0.5f);
        // One flag drives both directions, so a bird returns to Idle as soon as Fly is cleared,
        // with no separate landing signal.
        c->AddTransition("Idle", "Fly").If("Fly");
        c->AddTransition("Fly", "Idle").IfNot("Fly");
        return c;
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> FawnController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Idle", 2.0f);
        c->AddState("Run", 0.6f);
        c->AddState("Damaged", 0.4f, false);
        // The end of the death animation removes the animal.
        c->AddState("Death", 1.5f, false).AddEvent(1.0f, "DeathDestory");
        // Reachable from any state, so a death can cut a Damaged animation short. No transition
        // leads out of Death.
        c->AddAnyStateTransition("Death").When("Death");
        c->AddTransition("Idle", "Damaged").When("Damaged");
        c->AddTransition("Run", "Damaged").When("Damaged");
        // Damaged always leaves to Idle, even when the hit came during Run. If the Run flag is
        // still set, the next transition takes the animal from Idle back to Run.
        c->AddTransition("Damaged", "Idle").ExitTime(1.0f);
        c->AddTransition("Idle", "Run").If("Run");
        c->AddTransition("Run", "Idle").IfNot("Run");
        return c;
    }();
    return controller;
}

void BuildBird(GameObject* bird) {
    bird->SetTag("Pigeon");
    bird->SetLayer(Layer("Ignore Raycast"));
    auto* trigger = bird->AddComponent<engine::SphereCollider>();
    trigger->radius = 0.2f;
    trigger->isTrigger = true;
    // Its own body: one shared by the flock would never pair with the flock's trigger.
    bird->AddComponent<engine::Rigidbody>()->isKinematic = true;
    bird->AddComponent<game::Flock>();
    GameObject* model = Child(bird, "Model");
    model->AddComponent<engine::Animator>()->controller = BirdController();
}

// The root carries the animation, the navigation and the action. The solid body and the wide sense
// are separate children because each collider needs its own script to answer it.
void BuildFawn(GameObject* root) {
    auto* anim = root->AddComponent<engine::Animator>();
    anim->controller = FawnController();
    auto* agent = root->AddComponent<engine::NavMeshAgent>();
    agent->speed = 4.0f;
    agent->radius = 0.3f;
    agent->height = 1.0f;
    auto* action = root->AddComponent<game::SceneWildAnimalAction>();
    action->itemType = game::SceneItemType::None;

    GameObject* body = Child(root, "Body");
    body->SetLayer(Layer("Animal"));
    body->transform()->SetLocalPosition({0, 0.5f, 0});
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1.0f;
    // Direction 2 is the z axis, so the capsule lies lengthwise. With its centre 0.5 up and a
    // radius of 0.25 it fills heights 0.25 to 0.75, clear of the ground.
    capsule->direction = 2;
    body->AddComponent<SceneAnimalHit>();

    GameObject* sense = Child(root, "Sense");
    sense->SetLayer(Layer("Animal"));
    auto* sphere = sense->AddComponent<engine::SphereCollider>();
    sphere->radius = 10.0f;
    sphere->isTrigger = true;
    // The sense reaches the action through this reference and ignores the player when it is null;
    // the body's hit script looks the action up through its parents instead.
    sense->AddComponent<AnimalSense>()->animal = action;
}

// Where the shore is on a bearing from the water's centre: the first point at or above the
// water level, in metres.
float ShoreRadius(const MapLayout& l, float bearing) {
    // Sine goes to x and cosine to z, so bearing 0 points along +z and 90 along +x.
    // BuildLakeCreatures has to use the same convention to land on the shore found here.
    const float s = std::sin(bearing * engine::Mathf::Deg2Rad);
    const float c = std::cos(bearing * engine::Mathf::Deg2Rad);
    // Steps of one metre give a whole number that can overshoot the shore by up to a metre: a bank
    // crossing at 23.4 returns 24.
    for (float r = 0.0f; r < l.size; r += 1.0f) {
        if (l.Height(l.waterCenter.x + r * s, l.waterCenter.z + r * c) >= l.waterLevel) return r;
    }
    // No shore within the map's size also gives 0, the same answer as a centre that is already
    // dry, so the caller then measures from the water's centre.
    return 0.0f;
}

void BuildSkyAndWeather(const MapDef& map, GameObject* mainCamera, engine::SkySystem* sky) {
    mainCamera->AddComponent<game::SkyRoatate>();
    auto* skybox = mainCamera->AddComponent<engine::Skybox>();
    skybox->material = std::make_shared<engine::Material>();
    skybox->material->shader = "Skybox/Panoramic";
    skybox->material->SetFloat("_Rotation", 0.0f);
    skybox->material->SetFloat("_Exposure", 1.0f);
    // Without a sky system the plan's weather names and interval go unused, but the skybox, rain
    // camera and weather controller are still made.
    if (sky) {
        for (const std::string& name : map.world.weather)
            sky->presets.push_back({name});
        sky->changeInterval = map.world.weatherInterval;
    }
    GameObject* rain = GameObject::Create("RainCamera");
    rain->AddComponent<engine::Camera>();
    auto* drops = rain->AddComponent<engine::ParticleSystem>();
    drops->loop = true;
    drops->emission.rateOverTime = 400.0f;
    // Rain starts switched off; the weather controller gets the object itself, so it can be
    // reached while inactive.
    rain->SetActive(false);
    GameObject::Create("Weather")->AddComponent<game::WeatherController>()->RainCamera = rain;
}

void BuildFlock(const MapDef& map, const FlockPlan& plan) {
    const MapLayout& l = map.layout;
    const float x = l.defaultPosition.x + plan.offset.x;
    // The plan's offsets are two-dimensional, so their y is the ground's z. Height is taken from
    // the ground at the shifted point: ground at 12 with a plan height of 8 puts the flock at 20.
    const float z = l.defaultPosition.z + plan.offset.y;
    const Vector3 at(x, l.Height(x, z) + plan.height, z);
    GameObject* rest = GameObject::Create("FlockRest");
    // Only x and z are shifted, so the resting point keeps the flock's height rather than
    // following the ground below it. It is not a child of the flock, so moving the flock leaves it
    // in place.
    rest->transform()->SetPosition(at + Vector3(plan.restOffset.x, 0, plan.restOffset.y));
    GameObject* g = GameObject::Create("GlobalFlock");
    g->SetLayer(Layer("Ignore Raycast"));
    g->transform()->SetPosition(at);
    auto* trigger = g->AddComponent<engine::SphereCollider>();
    trigger->radius = plan.triggerRadius;
    trigger->isTrigger = true;
    auto* takeoff = g->AddComponent<engine::AudioSource>();
    takeoff->playOnAwake = false;
    takeoff->clip = Resources::Load<engine::AudioClip>(kTakeoff);
    auto* flock = g->AddComponent<game::GlobalFlock>();
    flock->birdPrefab = Resources::Load<GameObject>(kBird);
    flock->flightLimits = plan.flightLimits;
    flock->numBirds = plan.birds;
    flock->playerAvoidance = true;
    flock->returnPos = rest->transform();
    // Scaring the birds is worth a quest's progress: the flock sends its first entry.
    g->AddComponent<engine::QuestMessageList>()->messages = {{"Scare", "Birds", {}}};
}

void BuildSceneAnimals(const MapDef& map, const SceneAnimalsPlan& plan) {
    const MapLayout& l = map.layout;
    const float x = l.defaultPosition.x + plan.offset.x;
    const float z = l.defaultPosition.z + plan.offset.y;
    GameObject* group = GameObject::Create("SceneAnimals");
    GameObject* g = GameObject::Create("SpawnAnimals");
    g->transform()->SetParent(group->transform());
    g->transform()->SetPosition({x, l.Height(x, z) + 0.5f, z});
    auto* marker = g->AddComponent<engine::MeshRenderer>();
    // Bounds take a full size, hence the doubling: a radius of 15 gives a box 30 by 2 by 30 around
    // the spawn point.
    marker->localBounds =
        engine::Bounds(Vector3::zero, Vector3(2.0f * plan.radius, 2.0f, 2.0f * plan.radius));
    auto* spawn = g->AddComponent<game::SpawnAnimals>();
    spawn->spawnRadius = plan.radius;
    spawn->objectToSpawn = {Resources::Load<GameObject>(kFawn)};
    spawn->enableGroupSpawning = true;
    spawn->maxAnimals = plan.maxAnimals;
}

void BuildLakeCreatures(const MapDef& map, GameObject* mainCamera) {
    const MapLayout& l = map.layout;
    for (const LakeCreaturePlan& p : map.world.lakeCreatures) {
        // A positive fromShore moves away from the water's centre and a negative one into the
        // lake: shore at 24 with -6 gives 18.
        const float r = ShoreRadius(l, p.bearing) + p.fromShore;
        const float x = l.waterCenter.x + r * std::sin(p.bearing * engine::Mathf::Deg2Rad);
        const float z = l.waterCenter.z + r * std::cos(p.bearing * engine::Mathf::Deg2Rad);
        LakeCreatureDef def;
        def.species = p.species;
        // The height is that of the ground, which is the lake bed for a creature placed in the
        // water; the surface is passed separately as waterY.
        def.position = Vector3(x, l.Height(x, z), z);
        def.herbivorous = p.herbivorous;
        def.canAttack = p.canAttack;
        def.water = p.water;
        def.waterY = l.waterLevel;
        BuildLakeCreature(def);
    }
    // One manager serves all the creatures, so it is added after the loop and not per creature.
    auto* manager = mainCamera->AddComponent<game::ManagerAI>();
    manager->RealtimeGame = true;
    manager->UseRaycast = false;
    manager->walkableLayer = Layer("WalkLayer");
    manager->waterLayer = Layer("Water");
    manager->treeLayer = kTreeLayer;
}

}  // namespace

// ---------------------------------------------------------------- scene animal parts

int AnimalSense::Evades(int spawnerId) {
    // Looks up with find instead of indexing, so asking about an unknown spawner doesn't add an
    // empty entry.
    const auto& counts = evades_.get();
    auto it = counts.find(spawnerId);
    return it == counts.end() ? 0 : it->second;
}

void AnimalSense::OnTriggerEnter(engine::Collider* other) {
    game::SceneWildAnimalAction* a = animal.get();
    // A dead animal neither flees nor adds to the count.
    if (!a || !other || !other->CompareTag("Player") || a->Death) return;
    a->SetState(other->transform(), game::SceneWildAnimalAction::State::Evade);
    const game::SpawnAnimals* s = a->spawn.get();
    // Indexing starts a new spawner at zero. Each entry counts, so a player who walks in, out and
    // in again adds 2. Animals without a spawner share key 0.
    ++evades_.get()[s ? s->GetInstanceID() : 0];
}

void AnimalSense::OnTriggerExit(engine::Collider* other) {
    game::SceneWildAnimalAction* a = animal.get();
    if (!a || !other || !other->CompareTag("Player")) return;
    a->SetState(nullptr, game::SceneWildAnimalAction::State::Nono);
}

// Returns false and records nothing when no parent has the action. The damage details go to Record
// only; getDamaged takes no amount, so the animal is told of a hit but not its size.
bool SceneAnimalHit::ReceiveDamage(const engine::DamageInfo& info) {
    auto* a = GetComponentInParent<game::SceneWildAnimalAction>();
    if (!a) return false;
    Record(info);
    a->getDamaged();
    return true;
}

// ---------------------------------------------------------------- registration

void RegisterWorld() {
    engine::LayerMask::SetLayerName(kTreeLayer, "Tree");
    RegisterLakeCreatureAssets();
    auto takeoff = std::make_shared<engine::AudioClip>();
    takeoff->length = 2.0f;
    Resources::Add(kTakeoff, takeoff);
    // Templates are registered as build functions, so no bird or fawn is put together by this
    // function itself.
    Resources::RegisterTemplate(kBird, BuildBird);
    Resources::RegisterTemplate(kFawn, BuildFawn);
}

void AddWorldDetail(const MapDef& map, engine::TerrainData& data) {
    const WorldPlan& w = map.world;
    // A radius of zero or less means the map has no grass, and no layer is added at all.
    if (w.grassRadius <= 0) return;
    const MapLayout& l = map.layout;
    const int n = data.heightmapResolution();
    engine::DetailLayer grass;
    grass.name = "Grass";
    grass.Resize(n);
    const Vector3 size = data.size();
    for (int v = 0; v < n; ++v) {
        for (int u = 0; u < n; ++u) {
            // Half a cell is added to sample the middle of each cell: 200 metres over 100 cells
            // puts cell 0 at 1 metre and cell 99 at 199.
            const float x = (static_cast<float>(u) + 0.5f) * size.x / static_cast<float>(n);
            const float z = (static_cast<float>(v) + 0.5f) * size.z / static_cast<float>(n);
            const float dx = x - l.waterCenter.x, dz = z - l.waterCenter.z;
            if (dx * dx + dz * dz > w.grassRadius * w.grassRadius) continue;
            // The circle also covers the lake, so this keeps grass out of the water and off a
            // strip half a metre above it: with the level at 10, ground at 10.5 stays bare.
            if (l.Height(x, z) <= l.waterLevel + 0.5f) continue;
            grass.Set(u, v, 1.0f);
        }
    }
    data.detailLayers.push_back(std::move(grass));
}

// The main camera must not be null, since the sky step adds components to it unconditionally; the
// sky may be. The flock, scene animals and creatures are each built only if the map plans them.
void BuildWorld(const MapDef& map, GameObject* mainCamera, engine::SkySystem* sky) {
    // The birds, the flock's trigger and the creatures' parts keep out of sight casts on
    // "Ignore Raycast"; none of them needs contacts with the ground, which would cost a terrain
    // test for each of them every physics step.
    engine::Physics::IgnoreLayerCollision(Layer("Ignore Raycast"), Layer("WalkLayer"));
    BuildSkyAndWeather(map, mainCamera, sky);
    if (map.world.flock) BuildFlock(map, *map.world.flock);
    if (map.world.sceneAnimals) BuildSceneAnimals(map, *map.world.sceneAnimals);
    if (!map.world.lakeCreatures.empty()) BuildLakeCreatures(map, mainCamera);
}

}  // namespace content
