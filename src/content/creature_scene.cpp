/*
 * Assembles what a map needs for its creatures, from the pools and the spawner to the trigger
 * zone. The map's species list drives it: a plan becomes a pooled template and a spawner entry at
 * the same index, and the zone later refers to a species by index. The pack settings are loaded
 * once, read while the entries are made, then handed to the pack system. The templates must
 * already be registered, and the water object's collider supplies the box for the probe that
 * creatures share.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/creatures.h"
#include "content/kit/popups.h"
#include "content/kit/ui_kit.h"
#include "content/maps/map_def.h"
#include "content/pack_content.h"
#include "creatures/emeny_spawn_manager.h"
#include "creatures/enemy_state.h"
#include "creatures/quality_set.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "platform/animal/terrain_probe.h"
#include "platform/collider.h"
#include "platform/image_effects.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

engine::SpawnPool* MakePool(const char* name) {
    auto* pool = GameObject::Create(name)->AddComponent<engine::SpawnPool>();
    pool->poolName = name;
    return pool;
}

}  // namespace

void BuildCreatureSystems(const MapDef& map, GameObject* cameraObj, GameObject* waterObj) {
    const MapLayout& m = map.layout;
    const std::vector<SpeciesPlan>& plans = map.species;

    // Every species' template and every popup are in the pool from the start; dormant species
    // wait there until something wakes them.
    engine::SpawnPool* effects = MakePool("EffectPool");
    for (const SpeciesPlan& p : plans) {
        effects->CreatePrefabPool(Resources::Load<GameObject>("Enemy/" + p.name));
    }
    kit::AddPopupPools(*effects);
    engine::SpawnPool* fish = MakePool("FishPool");
    // The same path that BuildFishSchool gives its population, so this pool and the schools refer
    // to one template.
    fish->CreatePrefabPool(Resources::Load<GameObject>("EnemyFish/" + SchoolFish().name));

    // The HUD canvas and the anchors the popups appear under.
    engine::Canvas* canvas = kit::MakeCanvas("UICanvas", kit::UiLayer::Hud);
    auto anchor = [canvas](const char* name, Vector2 at) {
        return kit::Container(canvas->transform(), {.name = name, .box = {.at = at}})->transform();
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
        // With no points listed the species is placed at random, and the loop below then adds
        // nothing to SpawnerPoints.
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
            // Map points are flat: their y is the world's z, and the world height comes from the
            // layout. A point (30, 40) lands at x 30, z 40, on the ground there.
            const Vector2 at = p.points[i];
            point->transform()->SetPosition(Vector3(at.x, m.Height(at.x, at.y), at.y));
            e->SpawnerPoints.emplace_back(point->transform());
        }
        // One entry per plan, with none skipped, keeps Enemys in the order of map.species. The
        // zone's SpawnIndex comes from map.SpeciesIndex and relies on that order.
        spawner->Enemys.push_back(std::move(e));
    }

    BuildPackSystem(packConfig);

    // The zone that wakes one more species, on the player's way out of the start.
    const int zoneSpecies = map.zone ? map.SpeciesIndex(map.zone->species) : -1;
    // A map without a zone gives -1 and no trigger is built; a negative index from the lookup ends
    // the same way.
    if (zoneSpecies >= 0) {
        const Vector2 centre = Vector2(m.defaultPosition.x, m.defaultPosition.z) + map.zone->offset;
        GameObject* zoneObj = GameObject::Create("EmenySpawnZone");
        zoneObj->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
        const float ground = m.Height(centre.x, centre.y);
        // Over water the box is centred on the surface instead of the bed: ground at -5 with the
        // water level at 0 gives height 0, while ground at 3 gives 3.
        zoneObj->transform()->SetPosition(
            Vector3(centre.x, std::max(ground, m.waterLevel), centre.y));
        auto* box = zoneObj->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = map.zone->size;
        auto* trigger = zoneObj->AddComponent<game::EmenySpawnManager>();
        trigger->Manager = spawner;
        trigger->SpawnIndex = zoneSpecies;
        trigger->Col = box;
    }

    if (auto* volume = waterObj->GetComponent<engine::BoxCollider>()) {
        // The probe is one shared object, so setting the box here reaches creatures built earlier
        // as well as later ones. Without a BoxCollider on the water the probe keeps what it had.
        CreatureProbe()->SetWater(volume->bounds());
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
