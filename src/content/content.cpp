/*
 * Registers the game's content under names: asset types, localized texts, shared assets, templates
 * and scenes. The shared assets and templates go in ahead of the scenes that load them.
 */
#include "content/content.h"

#include "content/menus_content.h"
#include "content/progression_content.h"
#include "content/scenes.h"
#include "core/game_registry.h"
#include "platform/localization.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"

namespace content {

void RegisterAll() {
    // Bodies land on the maps' walkable colliders as well as on terrain.
    engine::Physics::groundLayers = engine::LayerMask::GetMask({"WalkLayer"});
    game::RegisterGameAssetTypes();
    engine::LocalizationManager::LoadSources();
    RegisterSharedAssets();
    RegisterCharacters();
    RegisterAdTemplates();
    RegisterMenuAssets();
    RegisterProgressionAssets();
    // Scenes are registered as functions, not built here; "LoadScreen" must match the name the
    // boot screen is given as its target.
    engine::SceneManager::RegisterScene("Boot", BuildBootScene);
    engine::SceneManager::RegisterScene("LoadScreen", BuildLoadScreen);
    engine::SceneManager::RegisterScene("StartScene", BuildStartScene);
    engine::SceneManager::RegisterScene("MoreGameScene", BuildMoreGameScene);
    RegisterMaps();
}

}  // namespace content
