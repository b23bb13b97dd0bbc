#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/creatures.h"
#include "content/map_layout.h"
#include "content/pack_content.h"
#include "creatures/emeny_spawn_manager.h"
#include "creatures/enemy_state.h"
#include "creatures/quality_set.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "platform/collider.h"
#include "platform/image_effects.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_helpers.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

// One species of a map's list as the scene sets it up.
struct SpeciesPlan {
    std::string name;
    int minNumber = 1;
    int maxNumber = 3;
    std::vector<Vector2> points;  // none: the ring around the camera
    float spawnSize = 50.0f;
    bool awake = true;  // false: dormant until a trigger zone, a quest or a spawn by name
    bool group = false;
    bool pack = false;
};

struct ZonePlan {
    int speciesIndex = 0;
    Vector2 centre;
    Vector3 size;
};

// Map 1: land around the start, a lake to the east. Wolves, rabbits and goats live near the
// start; deer, boars and bears are met anywhere; foxes wake when the player walks north-east.
std::vector<SpeciesPlan> MapOneSpecies() {
    return {
        {"Wolf", 6, 7, {{960, 850}}, 50.0f, true, false, true},
        {"Deer", 6, 8, {}, 0.0f, true, false, false},
        {"Rabbit", 6, 8, {{860, 960}, {830, 860}}, 40.0f, true, false, false},
        {"Boar", 4, 5, {}, 0.0f, true, false, false},
        {"Goat", 5, 6, {{1000, 780}}, 50.0f, true, false, false},
        {"Fox", 4, 5, {{800, 980}}, 40.0f, false, false, false},
        {"Bear", 3, 4, {}, 0.0f, true, false, false},
    };
}

// Map 2: open sea with three islands. Fish schools in the deep water around the start, land
// species on the islands; bears wake when the player swims out of the start.
std::vector<SpeciesPlan> MapTwoSpecies() {
    return {
        {FishSchoolName(), 3, 4, {{1000, 1080}, {1080, 960}, {940, 940}}, 30.0f, true, true, false},
        {"Deer", 3, 5, {{600, 600}}, 70.0f, true, false, false},
        {"Goat", 3, 4, {{1500, 700}}, 50.0f, true, false, false},
        {"Rabbit", 3, 5, {{1300, 1550}}, 90.0f, true, false, false},
        // On the south-west island's shore that faces the start: the land nearest to it.
        {"Wolf", 6, 7, {{640, 640}}, 40.0f, true, false, true},
        {"Boar", 2, 3, {{1500, 700}}, 50.0f, true, false, false},
        {"Bear", 1, 2, {{600, 600}}, 70.0f, false, false, false},
    };
}

ZonePlan ZoneFor(const MapLayout& m) {
    // Beside the start, where the autopilot hunts and roams.
    const Vector2 home(m.defaultPosition.x, m.defaultPosition.z);
    if (m.id == 1) return {5, home + Vector2(25, 25), Vector3(30, 40, 30)};
    return {6, home + Vector2(20, -20), Vector3(40, 60, 40)};
}

engine::SpawnPool* MakePool(const char* name) {
    auto* pool = GameObject::Create(name)->AddComponent<engine::SpawnPool>();
    pool->poolName = name;
    return pool;
}

}  // namespace

void BuildCreatureSystems(const MapLayout& m, GameObject* cameraObj, GameObject* waterObj) {
    const std::vector<SpeciesPlan> plans = m.id == 1 ? MapOneSpecies() : MapTwoSpecies();

    // Every species' template and every popup are in the pool from the start; dormant species
    // wait there until something wakes them.
    engine::SpawnPool* effects = MakePool("EffectPool");
    for (const SpeciesPlan& p : plans) {
        effects->CreatePrefabPool(Resources::Load<GameObject>("Enemy/" + p.name));
    }
    for (const char* popup : {"HealthNum", "XP", "MissionTips", "ItemPickup", "ItemUse", "ItemDrop",
                              "DailyReward", "InventoryFull", "CraftSuccess", "LevelUp"}) {
        effects->CreatePrefabPool(
            Resources::Load<GameObject>(std::string("PopupTemplates/") + popup));
    }
    engine::SpawnPool* fish = MakePool("FishPool");
    fish->CreatePrefabPool(Resources::Load<GameObject>("EnemyFish/" + SchoolFish().name));

    // The HUD canvas and the anchors the popups appear under.
    engine::Canvas* canvas = engine::CreateCanvas("UICanvas");
    auto anchor = [canvas](const char* name, Vector2 at) {
        GameObject* go = engine::CreateUIObject(name, canvas->transform());
        go->GetComponent<engine::RectTransform>()->SetAnchoredPosition(at);
        return go->transform();
    };

    auto* spawner = GameObject::Create("SpawnManager")->AddComponent<game::SpawnManager>();
    spawner->UICanvas = canvas;
    spawner->OtherUIPos = anchor("OtherUIPos", Vector2(0, 0));
    spawner->PickUps = anchor("PickUps", Vector2(0, 200));
    spawner->BagPos = anchor("BagPos", Vector2(300, -250));
    spawner->CoinPos = anchor("CoinPos", Vector2(-300, 250));
    spawner->DinoPos = anchor("DinoPos", Vector2(300, 250));

    const std::shared_ptr<game::PackConfig> packConfig = LoadPackConfig();
    GameObject* points = GameObject::Create("SpawnPoints");
    for (const SpeciesPlan& p : plans) {
        auto e = std::make_shared<game::EnemyState>();
        e->EnemyName = p.name;
        e->MinNumber = p.minNumber;
        e->MaxNumber = p.maxNumber;
        e->IsRandomPoint = p.points.empty();
        e->SpawnSize = p.spawnSize;
        e->IsPoolCreated = p.awake;
        e->IsGroup = p.group;
        e->canFormPack = p.pack;
        // A pack the spawner founds is never below the registry's own minimum.
        if (p.pack) e->packMinSize = std::max(e->packMinSize, packConfig->minPackSize);
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            GameObject* point = GameObject::Create(p.name + "Point" + std::to_string(i + 1));
            point->transform()->SetParent(points->transform());
            const Vector2 at = p.points[i];
            point->transform()->SetPosition(Vector3(at.x, m.Height(at.x, at.y), at.y));
            e->SpawnerPoints.emplace_back(point->transform());
        }
        spawner->Enemys.push_back(std::move(e));
    }

    BuildPackSystem(packConfig);

    // The zone that wakes one more species, on the player's way out of the start.
    const ZonePlan zone = ZoneFor(m);
    GameObject* zoneObj = GameObject::Create("EmenySpawnZone");
    zoneObj->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
    const float ground = m.Height(zone.centre.x, zone.centre.y);
    zoneObj->transform()->SetPosition(
        Vector3(zone.centre.x, std::max(ground, m.waterLevel), zone.centre.y));
    auto* box = zoneObj->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = zone.size;
    auto* trigger = zoneObj->AddComponent<game::EmenySpawnManager>();
    trigger->Manager = spawner;
    trigger->SpawnIndex = zone.speciesIndex;
    trigger->Col = box;

    if (auto* volume = waterObj->GetComponent<engine::BoxCollider>()) {
        SetCreatureWater(volume->bounds());
    }

    // The graphics tier: the water surface and the camera's image effects.
    auto* water = waterObj->AddComponent<engine::WaterSurface>();
    auto* quality = GameObject::Create("QualitySet")->AddComponent<game::QualitySet>();
    quality->WaterSet = water;
    quality->ReflectLayers = engine::LayerMask::GetMask({"Default", "WalkLayer", "Animal"});
    quality->BloomSet = cameraObj->AddComponent<engine::Bloom>();
    quality->AntiSet = cameraObj->AddComponent<engine::AntiAliasingEffect>();
    quality->ColorSet = cameraObj->AddComponent<engine::ColorCurvesEffect>();
}

}  // namespace content
