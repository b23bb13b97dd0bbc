#include <memory>
#include <string>

#include "content/creatures.h"
#include "content/hud_content.h"
#include "content/item_content.h"
#include "content/item_world_content.h"
#include "content/map_layout.h"
#include "content/scenes.h"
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

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;

std::shared_ptr<engine::TerrainData> MakeTerrainData(const MapLayout& m) {
    auto data = std::make_shared<engine::TerrainData>();
    data->SetHeightmapResolution(m.resolution);
    data->SetSize(engine::Vector3(m.size, m.maxHeight, m.size));
    const int n = m.resolution;
    std::vector<float> heights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const float step = m.size / static_cast<float>(n - 1);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) +
                    static_cast<std::size_t>(x)] =
                m.Height(static_cast<float>(x) * step, static_cast<float>(z) * step) / m.maxHeight;
        }
    }
    data->SetHeights(heights);
    return data;
}

void BuildMapScene(const MapLayout& m) {
    const std::string id = std::to_string(m.id);

    GameObject* terrainObj = GameObject::Create("Terrain");
    terrainObj->SetLayer(engine::LayerMask::NameToLayer("WalkLayer"));
    auto* terrain = terrainObj->AddComponent<engine::Terrain>();
    terrain->terrainData = Resources::Load<engine::TerrainData>("Maps/Map" + id + "/Terrain");
    terrainObj->AddComponent<engine::TerrainCollider>();
    // Creatures follow its paths. Cells of one and a half height samples keep the build to a
    // few milliseconds (and a map loaded again reuses its mesh); open ground loses nothing by it.
    auto* surface = terrainObj->AddComponent<engine::NavMeshSurface>();
    surface->settings.cellSize = 1.5f * m.size / static_cast<float>(m.resolution - 1);

    // One water volume: a trigger box whose top is the water surface.
    GameObject* water = GameObject::Create("Water");
    water->SetLayer(engine::LayerMask::NameToLayer("Water"));
    const float depth = m.waterLevel + 5.0f;
    water->transform()->SetPosition(
        engine::Vector3(m.waterCenter.x, m.waterLevel - depth * 0.5f, m.waterCenter.z));
    auto* box = water->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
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
    BuildCreatureSystems(m, cameraObj, water);
    game::UISkillList* skillPanel = BuildHudSkillPanel();

    // Last, so every system it links already exists when it builds the player.
    auto* loader = GameObject::Create("LoadPlayer")->AddComponent<game::LoadPlayer>();
    loader->skySystem = sky;
    loader->hudNavigationSystem = hud;
    loader->animalCtrl = controls;
    loader->SkillBtn = skillBtn;
    loader->UISkillSet = skillPanel;
    loader->freeLookCamera = freeLook;

    AddItemWorldObjects(m);
}

}  // namespace

std::string MapSceneName(int mapId) {
    return "Scenes/Scene_" + std::to_string(mapId) + "/GameScene";
}

void RegisterMaps() {
    RegisterCreatures();
    RegisterItemWorldTemplates();
    RegisterHudTemplates();
    for (const MapLayout* m : {&MapOne(), &MapTwo()}) {
        const std::string id = std::to_string(m->id);
        Resources::RegisterAsset("Maps/Map" + id + "/Terrain", [m] { return MakeTerrainData(*m); });
        auto pos = std::make_shared<engine::Vector3Var>();
        pos->Value = m->defaultPosition;
        pos->Value.y = m->Height(m->defaultPosition.x, m->defaultPosition.z);
        Resources::Add("DefaultPos/DefaultPosScene" + id, pos);
        for (int character : {0, 1}) {
            auto scale = std::make_shared<engine::FloatVar>();
            scale->Value = 1.0f;
            Resources::Add(
                "DefaultPos/DefaultScalePlayer" + std::to_string(character) + "Scene" + id, scale);
        }
        auto state = std::make_shared<engine::CameraState>();
        state->distance = m->id == 1 ? 6.0f : 8.0f;
        state->height = m->id == 1 ? 2.5f : 1.5f;
        Resources::Add("Camera/CSState" + id, state);
        engine::SceneManager::RegisterScene(MapSceneName(m->id), [m] { BuildMapScene(*m); });
    }
}

}  // namespace content
