// The item services of the default content, and the items part of the host's report.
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
#include "items/items_report.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace game {
namespace {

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
    const std::string saved = engine::Prefs::GetString("EnhancedInventory");
    engine::SceneManager::LoadScene("StartScene");
    Frames(1);
    EXPECT_EQ(ItemManager::Instance.get(), db);
    EXPECT_EQ(EnhancedInventory::Instance.get(), inv);
    EXPECT_EQ(engine::FindObjectsOfType<ItemManager>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<EnhancedInventory>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<content::ItemServicesHolder>(true).size(), 1u);
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), saved);
    EXPECT_EQ(inv->GetItemCount(4001), 3);
}

TEST_F(ItemServicesTest, Report) {
    {
        const nlohmann::json none = ItemsReport();
        EXPECT_EQ(none["inventory"], nullptr);
        EXPECT_EQ(none["boosts"], nlohmann::json::array());
    }
    engine::SceneManager::LoadScene("StartScene");
    EnhancedInventory::Instance->AddItem(1041, 4);
    SaveStore::SetItemEffect(ItemEffectType::BoostSpeed, 180);
    SaveStore::SetItemEffect(ItemEffectType::BoostExpMultiplier, -1);  // over
    const nlohmann::json r = ItemsReport();
    EXPECT_EQ(r["inventory"],
              nlohmann::json::parse(R"({"slots":20,"stacks":[{"id":1001,"quantity":2},)"
                                    R"({"id":1011,"quantity":1},{"id":1021,"quantity":2},)"
                                    R"({"id":1041,"quantity":4}]})"));
    ASSERT_EQ(r["boosts"].size(), 1u);
    EXPECT_EQ(r["boosts"][0]["effect"], "BoostSpeed");
    EXPECT_EQ(r["boosts"][0]["end"].get<double>(),
              static_cast<double>(engine::Prefs::GetFloat("ItemEffect_BoostSpeed")));
}

}  // namespace
}  // namespace game
