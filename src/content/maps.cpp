/*
 * Turns each map definition into loadable assets and a playable scene. RegisterMaps runs first: it
 * registers the shared content, then stores terrain, start position, scales and camera state under
 * paths ending in the map's id, and a scene builder under MapSceneName. When that scene is built,
 * BuildMapScene loads the terrain by the same path, adds water, camera and sky, then the game
 * systems and HUD, and finally wires the player loader to them. The definition is shared by
 * pointer, so nothing about a map is copied into its builders.
 */
#include <memory>
#include <string>

#include "content/creatures.h"
#include "content/family_content.h"
#include "content/hud_content.h"
#include "content/item_content.h"
#include "content/item_screens.h"
#include "content/item_world_content.h"
#include "content/maps/map_def.h"
#include "content/menus_content.h"
#include "content/scenes.h"
#include "content/world_content.h"
#include "core/load_player.h"
#include "core/ui/ui_skill_list.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/terrain.h"
#include "platform/value_assets.h"
#include "platform/world_links.h"
#include "screens/game_scene_ui.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;

// Several objects made here are passed on to later steps: the camera and water to the creature
// systems, the sky to the world, the skill panel to the HUD and the player loader. Moving a step
// up therefore means checking what it takes as arguments.
void BuildMapScene(const MapDef& map) {
    const MapLayout& m = map.layout;
    const std::string id = std::to_string(map.id);

    GameObject* terrainObj = GameObject::Create("Terrain");
    terrainObj->SetLayer(engine::LayerMask::NameToLayer("WalkLayer"));
    terrainObj->SetTag("Plane");  // open ground: scene animals may flee over it
    auto* terrain = terrainObj->AddComponent<engine::Terrain>();
    // The path must match the one RegisterMaps uses for this id.
    terrain->terrainData = Resources::Load<engine::TerrainData>("Maps/Map" + id + "/Terrain");
    terrainObj->AddComponent<engine::TerrainCollider>();
    // Creatures follow its paths. Cells of one and a half height samples keep the build to a
    // few milliseconds (and a map loaded again reuses its mesh); open ground loses nothing by it.
    auto* surface = terrainObj->AddComponent<engine::NavMeshSurface>();
    // A resolution of 257 samples gives 256 intervals, so a 2048 m terrain has samples 8 m apart
    // and cells of 12 m.
    surface->settings.cellSize = 1.5f * m.size / static_cast<float>(m.resolution - 1);

    // One water volume: a trigger box whose top is the water surface.
    GameObject* water = GameObject::Create("Water");
    water->SetLayer(engine::LayerMask::NameToLayer("Water"));
    // The box reaches 5 m below height zero, the lowest ground a layout can return, so it covers
    // the whole water column. With a level of 24 the depth is 29 and the centre lies at 9.5, which
    // spans -5 to 24.
    const float depth = m.waterLevel + 5.0f;
    water->transform()->SetPosition(
        engine::Vector3(m.waterCenter.x, m.waterLevel - depth * 0.5f, m.waterCenter.z));
    auto* box = water->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // The layout stores half sizes while the collider takes full ones: an extent of 140 becomes
    // 280.
    box->size = engine::Vector3(m.waterExtent.x * 2.0f, depth, m.waterExtent.y * 2.0f);

    GameObject* cameraObj = GameObject::Create("Main Camera");
    cameraObj->SetTag("MainCamera");
    cameraObj->AddComponent<engine::Camera>();
    auto* freeLook = cameraObj->AddComponent<engine::FreeLookCamera>();

    auto* sky = GameObject::Create("Sky")->AddComponent<engine::SkySystem>();
    auto* hud = GameObject::Create("HUD Navigation")->AddComponent<engine::HudNavigationSystem>();

    // One on-screen control layout per animal type, in AnimalType order.
    GameObject* controls = GameObject::Create("AnimalController");
    for (const char* layout : {"Land", "Aquatic", "Amphibians", "Fly"}) {
        GameObject::Create(layout)->transform()->SetParent(controls->transform());
    }
    GameObject* skillBtn = GameObject::Create("SkillBtn");

    AddBuffManager();
    // Before the HUD's family parts and the player loader: the first load finds the services.
    BuildFamilySystems();
    BuildCreatureSystems(map, cameraObj, water);
    BuildWorld(map, cameraObj, sky);
    game::UISkillList* skillPanel = BuildHudSkillPanel();
    BuildItemScreens(true);
    BuildGameHud(map, skillPanel, controls, freeLook);
    // Without a game HUD in the scene the family parts are skipped and the build goes on.
    if (auto* gameHud = engine::FindObjectOfType<game::GameSceneUI>(true)) BuildFamilyHud(*gameHud);

    // Last, so every system it links already exists when it builds the player.
    auto* loader = GameObject::Create("LoadPlayer")->AddComponent<game::LoadPlayer>();
    loader->skySystem = sky;
    loader->hudNavigationSystem = hud;
    loader->animalCtrl = controls;
    loader->SkillBtn = skillBtn;
    loader->UISkillSet = skillPanel;
    loader->freeLookCamera = freeLook;

    AddItemWorldObjects(map);
}

}  // namespace

// Registration uses this name, so code that loads a map should build the name here too.
std::string MapSceneName(int mapId) {
    return "Scenes/Scene_" + std::to_string(mapId) + "/GameScene";
}

void RegisterMaps() {
    RegisterCreatures();
    RegisterFamilyContent();
    RegisterWorld();
    RegisterItemWorldTemplates();
    RegisterHudTemplates();
    RegisterItemScreenTemplates();
    for (const MapDef& map : Maps()) {
        // The builders below outlive this loop. They capture a pointer into the static list that
        // Maps() returns, which stays in place for the whole run.
        const MapDef* m = &map;
        const std::string id = std::to_string(m->id);
        // Detail is added to the terrain data after its heights are set, and both come from the
        // same definition.
        Resources::RegisterAsset("Maps/Map" + id + "/Terrain", [m] {
            auto data = MakeTerrainData(m->layout);
            AddWorldDetail(*m, *data);
            return data;
        });
        const MapLayout& l = m->layout;
        auto pos = std::make_shared<engine::Vector3Var>();
        pos->Value = l.defaultPosition;
        // The layout's start has no height of its own, so it is taken from the ground function. On
        // map 2 that is the sea floor, about 13 m, well below the surface at 30 m.
        pos->Value.y = l.Height(l.defaultPosition.x, l.defaultPosition.z);
        Resources::Add("DefaultPos/DefaultPosScene" + id, pos);
        // One scale asset per character index and map; a further character needs its index added
        // here.
        for (int character : {0, 1}) {
            auto scale = std::make_shared<engine::FloatVar>();
            scale->Value = 1.0f;
            Resources::Add(
                "DefaultPos/DefaultScalePlayer" + std::to_string(character) + "Scene" + id, scale);
        }
        auto state = std::make_shared<engine::CameraState>();
        state->distance = m->cameraDistance;
        state->height = m->cameraHeight;
        Resources::Add("Camera/CSState" + id, state);
        engine::SceneManager::RegisterScene(MapSceneName(m->id), [m] { BuildMapScene(*m); });
    }
}

}  // namespace content
