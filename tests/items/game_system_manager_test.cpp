// The item-system bootstrap: services in order, adoption, the event answers and the autosave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/item_content.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "drops_fixture.h"
#include "items/game_system_manager.h"
#include "items/item_crafting_system.h"
#include "items/item_drop_system.h"
#include "items/item_effect_manager.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace game {
namespace {

using engine::LogLevel;

// Adds the bootstrap to the drops world, whose sound history and popup titles let the tests
// observe how it answers item events.
class GameSystemManagerTest : public items_testing::DropsTest {
  protected:
    // Lists direct children in sibling order, so one comparison checks which services hang below
    // an object, in what order, and that nothing else does.
    static std::vector<std::string> ChildNames(engine::GameObject* root) {
        std::vector<std::string> out;
        for (int i = 0; i < root->transform()->childCount(); ++i)
            out.push_back(root->transform()->GetChild(i)->gameObject()->name());
        return out;
    }
    // Runs one frame after adding the component, and the tests look at the services only after it.
    // That frame also counts towards game time, which matters to the autosave timing.
    GameSystemManager* Bootstrap() {
        auto* b = engine::GameObject::Create("Bootstrap")->AddComponent<GameSystemManager>();
        Frames(1);
        return b;
    }
};

TEST_F(GameSystemManagerTest, TheStartSceneObjectCarriesEveryServiceInOrder) {
    engine::SceneManager::LoadScene("StartScene");
    Frames(1);
    engine::GameObject* root = engine::GameObject::Find("GameSystemManager");
    ASSERT_NE(root, nullptr);
    GameSystemManager* boot = root->GetComponent<GameSystemManager>();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(GameSystemManager::Instance.get(), boot);
    // The sign-in service comes before the crafting system here because the scene already holds
    // it. Where the bootstrap has to create it, as in AdoptsServicesAlreadyInTheScene, it follows
    // the crafting system.
    EXPECT_EQ(
        ChildNames(root),
        (std::vector<std::string>{"ItemManager", "EnhancedInventory", "ItemDropSystem",
                                  "DailyRewardSystem", "ItemCraftingSystem", "ItemEffectManager"}))
        << "the scene brings the sign-in service with its icons";
    // The bootstrap's fields must refer to the same objects as the static instances; otherwise it
    // would check and save a different copy from the one the game uses.
    EXPECT_EQ(boot->itemManager.get(), ItemManager::Instance.get());
    EXPECT_EQ(boot->enhancedInventory.get(), EnhancedInventory::Instance.get());
    EXPECT_EQ(boot->itemDropSystem.get(), ItemDropSystem::Instance.get());
    EXPECT_EQ(boot->itemCraftingSystem.get(), ItemCraftingSystem::Instance.get());
    EXPECT_EQ(boot->itemEffectManager.get(), ItemEffectManager::Instance.get());

    // The database was complete when the inventory loaded (the starter stacks) and when the
    // drop tables were checked; the configured drop system kept its fields.
    EXPECT_EQ(EnhancedInventory::Instance->items.size(), 3u);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "所有掉落表验证通过，共 4 个掉落表"));
    ItemDropSystem* drops = ItemDropSystem::Instance.get();
    EXPECT_TRUE(drops->enable3DDroppedItems);
    ASSERT_NE(drops->defaultDroppedItemPrefab.get(), nullptr);
    EXPECT_EQ(drops->defaultDroppedItemPrefab.get(),
              engine::Resources::Load<engine::GameObject>(content::kDefaultDroppedItemTemplate));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "所有道具系统验证通过"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "GameSystemManager: 道具系统初始化完成"));

    // Through a map and back: the same services, one of each, one pickup container.
    SaveStore::SelectedSceneID = 1;
    // Coming back loads a scene that has its own bootstrap object, while the first one is still
    // alive. The first must win: the same pointers and a count of one per type show that the
    // newcomers are gone.
    engine::SceneManager::LoadScene(content::MapSceneName(1));
    Frames(1);
    engine::SceneManager::LoadScene("StartScene");
    Frames(1);
    EXPECT_EQ(GameSystemManager::Instance.get(), boot);
    EXPECT_EQ(ItemDropSystem::Instance.get(), drops);
    EXPECT_EQ(engine::FindObjectsOfType<GameSystemManager>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ItemManager>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<EnhancedInventory>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ItemDropSystem>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ItemCraftingSystem>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ItemEffectManager>(true).size(), 1u);
    int containers = 0;
    // Counts by name over all objects, because a lookup that returns a single object could not
    // reveal a second container.
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject* g) {
            containers += g->name() == "DroppedItems" ? 1 : 0;
            return false;
        },
        true);
    EXPECT_EQ(containers, 1);
}

TEST_F(GameSystemManagerTest, AdoptsServicesAlreadyInTheScene) {
    // Creates the database and the inventory as separate root objects before the bootstrap exists.
    // It must take them over as they are, so its fields point to them but they do not appear among
    // its children; only the four services that were absent are created below it.
    EnhancedInventory* inv = Services();
    GameSystemManager* boot = Bootstrap();
    EXPECT_EQ(boot->itemManager.get(), ItemManager::Instance.get());
    EXPECT_EQ(boot->enhancedInventory.get(), inv);
    EXPECT_EQ(ChildNames(boot->gameObject()),
              (std::vector<std::string>{"ItemDropSystem", "ItemCraftingSystem", "DailyRewardSystem",
                                        "ItemEffectManager"}));
    EXPECT_EQ(ItemDropSystem::Instance->gameObject()->transform()->parent(), boot->transform());

    // A second bootstrap goes before it creates anything.
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<GameSystemManager>();
    Frames(1);
    EXPECT_EQ(GameSystemManager::Instance.get(), boot);
    EXPECT_EQ(engine::FindObjectsOfType<ItemCraftingSystem>(true).size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

TEST_F(GameSystemManagerTest, MissingServicesAreReported) {
    GameSystemManager* boot = Bootstrap();  // creates all of them
    // Drops what was logged during start-up, so the messages checked below can only come from the
    // calls that follow.
    log_.Clear();
    // Destroyed at once and not at the end of a frame, because ValidateSystems runs directly
    // afterwards and must find these two references dead. Each lost service gets an error of its
    // own, a living one gets none, and a single warning sums up.
    engine::DestroyImmediate(boot->itemManager->gameObject());
    engine::DestroyImmediate(boot->itemCraftingSystem->gameObject());
    boot->ValidateSystems();
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ItemManager未正确初始化"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ItemCraftingSystem未正确初始化"));
    EXPECT_FALSE(log_.Contains(LogLevel::Error, "EnhancedInventory未正确初始化"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "部分道具系统未正确初始化，可能影响游戏功能"));
}

TEST_F(GameSystemManagerTest, SavesTheInventoryEveryMinuteOfGameTime) {
    GameSystemManager* boot = Bootstrap();
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    std::string stored = engine::Prefs::GetString("EnhancedInventory");
    // Writing the field bypasses the inventory's own methods, so the stored text can change only
    // when the autosave runs.
    inv->items[0]->quantity = 42;  // a change that does not save by itself
    // Stops short of a minute, counting the frame that Bootstrap ran. The next 1.5 seconds pass
    // the mark, and the save is then recorded at about 60.
    Run(58.5);
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), stored);
    Run(1.5);
    EXPECT_NE(engine::Prefs::GetString("EnhancedInventory"), stored);
    EXPECT_NEAR(boot->lastAutoSaveTime, 60.0f, 0.02f);

    // Stopped time saves nothing, and neither does a switched-off autosave.
    stored = engine::Prefs::GetString("EnhancedInventory");
    inv->items[0]->quantity = 43;
    // At scale zero the 61 seconds add nothing to game time, so the interval since the last save
    // does not grow.
    engine::Time::SetTimeScale(0.0f);
    Run(61);
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), stored);
    engine::Time::SetTimeScale(1.0f);
    boot->enableAutoSave = false;
    Run(61);
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), stored);
    // Switching the autosave off does not move lastAutoSaveTime. The last save was at about 60 and
    // some 61 seconds of game time have passed since, so the save is overdue and happens on the
    // very next frame.
    boot->enableAutoSave = true;
    Frames(1);
    EXPECT_NE(engine::Prefs::GetString("EnhancedInventory"), stored);
}

TEST_F(GameSystemManagerTest, AnswersItemEventsWithSoundsAndBanners) {
    // The inventory is made before the bootstrap, so it is adopted and not created as a child. The
    // last part of this test depends on that.
    EnhancedInventory* inv = EmptyInventory();
    GameSystemManager* boot = Bootstrap();
    // Three units arrive in one call and give one sound: adding is answered per call, while using
    // is answered per unit.
    inv->AddItem(1011, 3);
    EXPECT_EQ(CountSound("ItemGet"), 1);

    // One answer per unit used.
    ASSERT_TRUE(inv->UseItem(1011, 3));
    EXPECT_EQ(CountSound("ItemUse"), 3);
    // Built from the item's template, so the expected banner follows the content if the amount
    // changes.
    const std::string coins = "+" +
                              std::to_string(static_cast<int>(
                                  ItemManager::Instance->GetItemTemplate(1011)->effectValue)) +
                              " Coins";
    EXPECT_EQ(PopupTitles("ItemUse"), (std::vector<std::string>(3, coins)));

    // A drop shows the drop popup (without a text of its own) unless switched off.
    auto item = ItemManager::Instance->CreateItemInstance(1001, 1);
    // Raises the event directly, so the popup is tested without a real drop or a pickup in the
    // world. After the switch is turned off the count stays at 1, which is the popup of the first
    // event.
    ItemDropSystem::OnItemDropped.Raise(item, engine::Vector3::zero);
    EXPECT_EQ(Popups("ItemDrop").size(), 1u);
    boot->showItemDropNotifications = false;
    ItemDropSystem::OnItemDropped.Raise(item, engine::Vector3::zero);
    EXPECT_EQ(Popups("ItemDrop").size(), 1u);

    // Diagnostics only in debug mode.
    EXPECT_FALSE(log_.Contains(LogLevel::Info, "背包内容已变化"));
    // The additions and uses above ran with debug mode off and left no such line; the next
    // addition is the first that may log one.
    boot->enableDebugMode = true;
    inv->AddItem(1001, 2);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包内容已变化"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "道具已添加: " + item->itemName + " x"));

    // Gone: nothing answers any more.
    const std::size_t sounds = Sounds().size();
    // The services outlive the bootstrap; a second inventory would only destroy itself on waking.
    engine::DestroyImmediate(boot->gameObject());
    // Without this the silence below could simply mean that no inventory was left. With it alive,
    // the same kind of addition that played a sound earlier must now play none, so the handlers
    // went away with the bootstrap.
    ASSERT_TRUE(EnhancedInventory::Instance);
    EnhancedInventory::Instance->AddItem(1001, 1);
    EXPECT_EQ(Sounds().size(), sounds);
}

// Calls the banner method directly with bare items, so no inventory or stored state is involved.
// Amounts print without needless digits: 100.0 as 100, 50.5 as 50.5 and 0.1f as 0.1. The boosts
// and the cooldown reset show fixed texts that leave out the value.
TEST_F(GameSystemManagerTest, UseBannerByEffect) {
    GameSystemManager* boot = Bootstrap();
    struct Case {
        ItemEffectType effect;
        float value;
        const char* text;  // "" for no banner
    };
    const Case cases[] = {
        {ItemEffectType::AddCoins, 100.0f, "+100 Coins"},
        {ItemEffectType::AddExp, 50.5f, "+50.5 Exp"},
        {ItemEffectType::AddHealth, 0.1f, "+0.1 Health"},
        {ItemEffectType::BoostExpMultiplier, 2.0f, "Double Experience Activation"},
        {ItemEffectType::BoostCoinMultiplier, 2.0f, "Double Coins Activation"},
        {ItemEffectType::ResetSkillCooldown, 0.0f, "Skill cooldown reset"},
        {ItemEffectType::AddHunger, 30.0f, ""},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        auto item = std::make_shared<GameItem>();
        item->effectType = c.effect;
        item->effectValue = c.value;
        boot->ShowItemUseEffect(item);
        // Effects without a banner add nothing to the list, so a stray popup for AddHunger would
        // make the actual list longer and fail the comparison.
        if (*c.text) expected.push_back(c.text);
    }
    EXPECT_EQ(PopupTitles("ItemUse"), expected);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "ShowItemUseEffect: +50.5 Exp"));
}

// Three stacks in 20 slots make 3 / 20 = 15.0%, shown with one decimal. Usage counts occupied
// slots, not units. The sign-in lines show a fresh store: a streak of 0 days and today's reward
// still open.
TEST_F(GameSystemManagerTest, StatusReport) {
    GameSystemManager* boot = Bootstrap();  // the starter stacks in 20 slots
    EXPECT_EQ(
        boot->GetSystemStatus(),
        "=== 道具系统状态 ===\n背包使用率: 15.0%\n背包槽位: 3/20\n连续签到: 0天\n今日可签到: True");
}

}  // namespace
}  // namespace game
