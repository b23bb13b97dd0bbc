// The item services of the default content.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/item_content.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "engine_fixture.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace game {
namespace {

// Starts the default content, loads the start scene and checks that the item database and the
// inventory sit under one root object that survives scene changes. The single test keeps the
// pointers from the first load and compares them after a trip to a map and back, so a service that
// had been replaced would show up as a different pointer.
class ItemServicesTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { content::RegisterAll(); }
};

TEST_F(ItemServicesTest, OnePersistentObjectFromTheStartScene) {
    engine::SceneManager::LoadScene("StartScene");
    engine::GameObject* root = engine::GameObject::Find("GameSystemManager");
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->transform()->childCount(), 2);  // the bootstrap adds the others
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "ItemManager");
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name(), "EnhancedInventory");
    ItemManager* db = ItemManager::Instance.get();
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    ASSERT_NE(db, nullptr);
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(db->gameObject(), root->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(inv->gameObject(), root->transform()->GetChild(1)->gameObject());
    EXPECT_EQ(inv->items.size(), 3u);  // the database was there when the inventory loaded

    // Through a map and back: the same services, and the start scene's second copy is gone.
    SaveStore::SelectedSceneID = 1;
    engine::SceneManager::LoadScene(content::MapSceneName(1));
    Frames(1);
    EXPECT_EQ(ItemManager::Instance.get(), db);
    inv->AddItem(4001, 3);
    // Taken after the add, so the comparison further down shows that loading the start scene again
    // neither reset nor rewrote the stored inventory.
    const std::string saved = engine::Prefs::GetString("EnhancedInventory");
    engine::SceneManager::LoadScene("StartScene");
    Frames(1);
    EXPECT_EQ(ItemManager::Instance.get(), db);
    EXPECT_EQ(EnhancedInventory::Instance.get(), inv);
    // Counted one frame after the load, so a surplus copy that is removed during that frame does
    // not fail the test.
    EXPECT_EQ(engine::FindObjectsOfType<ItemManager>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<EnhancedInventory>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<content::ItemServicesHolder>(true).size(), 1u);
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), saved);
    // The live count is checked besides the stored text, since either could change without the
    // other.
    EXPECT_EQ(inv->GetItemCount(4001), 3);
}

}  // namespace
}  // namespace game
