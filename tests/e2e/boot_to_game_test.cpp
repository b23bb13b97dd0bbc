/*
 * Drives the real boot, start menu and loading screen scenes frame by frame and checks the state
 * the player and the loading code end up in. Inputs go in through SaveStore and Prefs before a
 * scene is loaded, and results are read from the live objects afterwards. BootInto is the shared
 * path into a map for the spawn tests. The loading tests register small target scenes instead, so
 * that only the loading screen's own behaviour counts.
 */
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes.h"
#include "core/loading_scene_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/animal/stats.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/value_assets.h"

using game::SaveStore;

namespace {

class BootToGame : public testing_support::EngineTest {
  protected:
    void SetUp() override { content::RegisterAll(); }
    // Boots the real scenes and, once the start menu is up, launches the map as its play button
    // will.
    void BootInto(int map, int character) {
        engine::SceneManager::LoadScene("Boot");
        // At most 600 single frames, so a boot that gets stuck fails at the check below instead of
        // looping forever.
        for (int i = 0; i < 60 * 10 && engine::SceneManager::GetActiveSceneName() != "StartScene";
             ++i)
            Frames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), "StartScene");
        // The character, the map id and the scene name must be in place before LoadScreen is
        // loaded, since that scene goes on to whatever _sceneToLoad names.
        engine::Prefs::SetInt("CurrentPlayer", character);
        SaveStore::SelectedSceneID = map;
        SaveStore::_sceneToLoad = content::MapSceneName(map);
        engine::SceneManager::LoadScene("LoadScreen");
        for (int i = 0;
             i < 60 * 5 && engine::SceneManager::GetActiveSceneName() != content::MapSceneName(map);
             ++i)
            Frames(1);
        // A failed ASSERT leaves only this helper and not the calling test, so callers still check
        // the player for null.
        ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), content::MapSceneName(map));
        Frames(1);
    }
};

TEST_F(BootToGame, PlayerSpawnsAtTheDefaultPlaceWithStoredAttributes) {
    // Level and attribute are stored before the boot because the player takes them up when it
    // spawns.
    SaveStore::SetPlayerLevel(5);
    engine::Prefs::SetInt("AttLevel0", 4);
    BootInto(1, 0);
    game::Player* p = game::Player::Instance.get();
    ASSERT_NE(p, nullptr);
    auto def = engine::Resources::Load<engine::Vector3Var>("DefaultPos/DefaultPosScene1");
    EXPECT_TRUE(p->homePostion == def->Value);
    EXPECT_EQ(p->CurrentLevel, 5);
    // 3 * 4 + 15 * 5 + 100 = 12 + 75 + 100 = 187, from attribute level 4 and player level 5.
    EXPECT_FLOAT_EQ(p->mStats->Stat_Get("Health")->MaxValue, 3.0f * 4 + 15.0f * 5 + 100.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Scenes/Scene_1/GameScene");
}

TEST_F(BootToGame, NextBootSpawnsAtTheSavedPosition) {
    BootInto(1, 0);
    // What the HUD's back button will do when leaving the map.
    SaveStore::SaveVector3AsString("SceneSavePostion1", engine::Vector3(950.5f, 41.0f, 880.25f));
    EXPECT_EQ(engine::Prefs::GetString("SceneSavePostion1"), "950.5,41,880.25");
    engine().Quit();
    Reset();  // a new run on the same store
    // SetUp registered the content for the first run only; the new run after Reset needs it again
    // before any scene can load.
    content::RegisterAll();
    BootInto(1, 0);
    game::Player* p = game::Player::Instance.get();
    ASSERT_NE(p, nullptr);
    // All three numbers are exact in binary, so they survive the trip through text and can be
    // compared with ==.
    EXPECT_TRUE(p->homePostion == engine::Vector3(950.5f, 41.0f, 880.25f));
}

TEST_F(BootToGame, LoadingBarFillsForHalfASecondThenFades) {
    engine::SceneManager::RegisterScene("Target", [] { engine::GameObject::Create("target"); });
    SaveStore::IsFirstLoad = false;  // a later pass: the plain panel from the start
    SaveStore::_sceneToLoad = "Target";
    engine::SceneManager::LoadScene("LoadScreen");
    EXPECT_TRUE(engine::GameObject::Find("LoadingObjPanel") == nullptr) << "shown at start";
    Frames(1);
    EXPECT_NE(engine::GameObject::Find("LoadingObjPanel"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("AdsTipsPanel"), nullptr);
    int frames = 0;
    while (engine::SceneManager::GetActiveSceneName() != "Target" && frames < 600) {
        // Steps of 10000 microseconds make 0.7 s of bar and fade come to 70 frames, the lower
        // bound below.
        Frames(1, 10000);
        ++frames;
    }
    // 0.5 s of bar at speed 2, 0.2 s of fade, a frame or two of hand-over.
    EXPECT_GE(frames, 70);
    EXPECT_LE(frames, 75);
}

TEST_F(BootToGame, FirstPassKeepsTheAdNoticeAndALoadWithoutABarStillFinishes) {
    engine::SceneManager::RegisterScene("Target", [] {});
    // This loading scene has a manager and nothing else: no bar or panel is assigned, and
    // autoLoading alone has to carry it to the target.
    engine::SceneManager::RegisterScene("BareLoad", [] {
        auto* m = engine::GameObject::Create("m")->AddComponent<game::LoadingSceneManager>();
        m->autoLoading = true;
    });
    SaveStore::_sceneToLoad = "Target";
    engine::SceneManager::LoadScene("BareLoad");
    Run(1.0);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Target");
    // IsFirstLoad is not set by this test, unlike the one above, so the change to false is the
    // work of the loading pass itself.
    EXPECT_FALSE(SaveStore::IsFirstLoad);
    EXPECT_TRUE(SaveStore::IsShowAdsBefore);
}

}  // namespace
