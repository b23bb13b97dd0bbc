#pragma once

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/scene_manager.h"

namespace testing_support {

// The real scenes, entered as the start menu's play button does.
class GameSceneTest : public EngineTest {
  protected:
    void SetUp() override { content::RegisterAll(); }

    // Boots through the start scene and the loading screen into the map's game scene.
    void BootInto(int map) {
        engine::SceneManager::LoadScene("Boot");
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveSceneName() != "StartScene"; ++i)
            Frames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), "StartScene");
        EnterMap(map);
    }

    // What the map list's play button does: through the loading screen into the map.
    void EnterMap(int map) {
        game::SaveStore::SelectedSceneID = map;
        game::SaveStore::_sceneToLoad = content::MapSceneName(map);
        engine::SceneManager::LoadScene("LoadScreen");
        for (int i = 0;
             i < 300 && engine::SceneManager::GetActiveSceneName() != content::MapSceneName(map);
             ++i)
            Frames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), content::MapSceneName(map));
        Frames(2);
    }
};

}  // namespace testing_support
