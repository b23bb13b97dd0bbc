#pragma once

#include "content/content.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace bench_support {

// Quiet, with the default content registered, in a map's game scene (the aquatic character in
// the water map), as a level load from the start menu leaves it. Call with an engine current.
inline void EnterMap(int map) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    content::RegisterAll();
    engine::Prefs::SetInt("CurrentPlayer", map == 2 ? 1 : 0);
    game::SaveStore::SelectedSceneID = map;
    engine::SceneManager::LoadScene(content::MapSceneName(map));
}

}  // namespace bench_support
