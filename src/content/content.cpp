#include "content/content.h"

#include "content/scenes.h"
#include "core/game_registry.h"
#include "platform/localization.h"
#include "platform/scene_manager.h"

namespace content {

void RegisterAll() {
    game::RegisterGameAssetTypes();
    engine::LocalizationManager::LoadSources();
    RegisterSharedAssets();
    RegisterCharacters();
    engine::SceneManager::RegisterScene("Boot", BuildBootScene);
    engine::SceneManager::RegisterScene("LoadScreen", BuildLoadScreen);
    engine::SceneManager::RegisterScene("StartScene", BuildStartScene);
    RegisterMaps();
}

}  // namespace content
