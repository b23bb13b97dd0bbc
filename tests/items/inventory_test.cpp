/*
 * Runs the inventory component against stored preferences, save files and a captured log, and
 * checks what it holds, what it stores and which events it raises. Services() brings the component
 * up and makes it load, so stored copies must be planted before that call, and events are counted
 * from after it unless the load itself is under test. Restart() starts a new run over the same
 * stored data, while FreshInstall() starts with nothing stored. Tests change the list either
 * through methods that save, such as AddItem, or directly, and then trigger the save they want to
 * see.
 */
#include "items/enhanced_inventory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/save_store.h"
#include "items/item_manager.h"
#include "items_fixture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Prefs;
using items_testing::ReadText;
using items_testing::WriteText;
namespace fs = std::filesystem;

using Stacks = std::vector<std::pair<int, int>>;

// Member order and the lack of spaces matter, because the tests compare the stored text byte for
// byte. It is 86 bytes long, the size that the StorageInfo test expects.
constexpr const char* kStarterJson =
    R"({"items":[{"id":1001,"quantity":2},{"id":1011,"quantity":1},{"id":1021,"quantity":2}]})";

// Keeps list order, so comparisons also check where each stack sits. Quality is not part of the
// pair and has to be checked separately.
Stacks StacksOf(const EnhancedInventory& inv) {
    Stacks out;
    for (const auto& s : inv.items)
        out.emplace_back(s->id, s->quantity);
    return out;
}

class InventoryTest : public items_testing::ItemsTest {
  protected:
    // Services over an empty inventory (the starter items taken out again).
    EnhancedInventory* Empty() {
        EnhancedInventory* inv = Services();
        // Clearing also saves, so the key holds an empty list afterwards. The new marks of the
        // starter items stay behind in the preferences.
        inv->ClearInventory();
        return inv;
    }
    // A stack put straight into the list, the way a load would.
    static void Put(EnhancedInventory* inv, int id, int quantity) {
        // Needs the ItemManager that Services() brings up. Pushing straight into the list skips
        // the slot limit, the merging into stacks, the new mark and the save that AddItem would
        // do, so the stored text stays behind until something saves.
        auto s = ItemManager::Instance->CreateItemInstance(id, quantity);
        inv->items.push_back(s);
    }
};

// ---------------------------------------------------------------- first launch and save text

TEST_F(InventoryTest, FirstLaunchGivesTheStarterItems) {
    EnhancedInventory* inv = Services();
    EXPECT_EQ(EnhancedInventory::Instance.get(), inv);
    EXPECT_EQ(StacksOf(*inv), (Stacks{{1001, 2}, {1011, 1}, {1021, 2}}));
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), kStarterJson);
    EXPECT_EQ(Prefs::GetInt("InventoryStorageMode", -1), 0);
    // Every id given for the first time gets its own key with the value 1, starter items included.
    for (int id : {1001, 1011, 1021})
        EXPECT_EQ(Prefs::GetInt("Item_New_" + std::to_string(id), -1), 1) << id;
    EXPECT_EQ(Prefs::GetInt("ItemTypes_Collected", -1), 3);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "已给予新手道具"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "添加道具: 小型经验药水 x2"));
    // The fallback text is written when a save fails, so a normal first run leaves no such key.
    EXPECT_FALSE(Prefs::HasKey("InventoryBackup"));

    // The next run loads them back instead of giving them again.
    Restart();
    // Cleared so that the log checks below see the second run and not the messages of the first.
    log_.Clear();
    inv = Services();
    EXPECT_EQ(StacksOf(*inv), (Stacks{{1001, 2}, {1011, 1}, {1021, 2}}));
    EXPECT_FALSE(log_.Contains(LogLevel::Info, "已给予新手道具"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "成功加载 3 个道具"));
}

// Pins both stored formats in both directions, since data already saved has to stay readable. The
// writers pass on what they get: equal ids are not merged, and zero, negative and extreme int
// values are written out unchanged.
TEST_F(InventoryTest, SaveTextsByteForByte) {
    struct Case {
        InventorySaveData data;
        const char* json;
        const char* fallback;
    };
    const Case cases[] = {
        {{}, R"({"items":[]})", ""},
        {{{{1001, 2}}}, R"({"items":[{"id":1001,"quantity":2}]})", "1001:2"},
        {{{{4001, 99}, {4001, 99}, {4001, 3}}},
         R"({"items":[{"id":4001,"quantity":99},{"id":4001,"quantity":99},{"id":4001,"quantity":3}]})",
         "4001:99|4001:99|4001:3"},
        {{{{-5, 0}, {2147483647, -2147483647 - 1}}},
         R"({"items":[{"id":-5,"quantity":0},{"id":2147483647,"quantity":-2147483648}]})",
         "-5:0|2147483647:-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(WriteInventoryJson(c.data), c.json);
        EXPECT_EQ(WriteFallbackText(c.data), c.fallback);
        EXPECT_EQ(ReadInventoryJson(c.json), c.data);
        EXPECT_EQ(ReadFallbackText(c.fallback), c.data);
    }
    // Through the component: what a save stores is the same text.
    EnhancedInventory* inv = Empty();
    // This text comes from the clearing done in Empty(), before anything is put in.
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[]})");
    Put(inv, 4001, 99);
    Put(inv, 1001, 7);
    inv->SaveInventory();
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"),
              R"({"items":[{"id":4001,"quantity":99},{"id":1001,"quantity":7}]})");
    // 10 bytes of opening, 25 for the stack of 99, a comma, 24 for the stack of 7 and 2 of closing
    // make 62.
    EXPECT_EQ(inv->GetStorageSize(), 62);
}

// ---------------------------------------------------------------- adding

TEST_F(InventoryTest, AddingFillsStacksThenOpensNewOnes) {
    EnhancedInventory* inv = Empty();
    std::vector<int> addedEvents;
    int changes = 0;
    // Subscribed after Empty(), so the starter items and the clearing do not count towards the
    // events.
    auto s1 = EnhancedInventory::OnItemAdded.Subscribe(
        [&](const std::shared_ptr<const GameItem>&, int amount) { addedEvents.push_back(amount); });
    auto s2 = EnhancedInventory::OnInventoryChanged.Subscribe([&] { ++changes; });

    // The result is the number of units that found room. A stack of 4001 holds 99, so 150 become
    // 99 and 51.
    EXPECT_EQ(inv->AddItem(4001, 150), 150);
    EXPECT_EQ(StacksOf(*inv), (Stacks{{4001, 99}, {4001, 51}}));
    // Quantities are set by hand to leave room for 2 in the first stack and none in the second.
    // Adding 5 then puts 2 in the first and opens a third stack with the other 3.
    inv->items[0]->quantity = 97;
    inv->items[1]->quantity = 99;
    EXPECT_EQ(inv->AddItem(4001, 5), 5);
    EXPECT_EQ(StacksOf(*inv), (Stacks{{4001, 99}, {4001, 99}, {4001, 3}}));
    // Gems do not stack: three units open three slots.
    EXPECT_EQ(inv->AddItem(3001, 3), 3);
    EXPECT_EQ(inv->items.size(), 6u);
    EXPECT_EQ(inv->items.back()->quantity, 1);
    // One event per add, carrying the units added (not the template's quantity), and one change
    // each.
    EXPECT_EQ(addedEvents, (std::vector<int>{150, 5, 3}));
    EXPECT_EQ(changes, 3);
    // A stack must be its own object: if it were the shared template, changing one stack's
    // quantity would change the template as well.
    EXPECT_NE(inv->items[0].get(), ItemManager::Instance->GetItemTemplate(4001).get());
    // Counts the different ids now held, 4001 and 3001. The five stacks of the same ids beyond
    // those two add nothing, nor do the starter items cleared earlier.
    EXPECT_EQ(Prefs::GetInt("ItemTypes_Collected"), 2);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), inv->ToJson());

    // Nothing for nothing.
    EXPECT_EQ(inv->AddItem(4001, 0), 0);
    EXPECT_EQ(inv->AddItem(4001, -4), 0);
    EXPECT_EQ(inv->AddItem(nullptr, 3), 0);
    EXPECT_EQ(inv->AddItem(9999, 1), 0);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "未找到ID为 9999 的道具"));
    // Still 3: the refused adds raised no change event.
    EXPECT_EQ(changes, 3);
}

TEST_F(InventoryTest, FullInventory) {
    EnhancedInventory* inv = Empty();
    // Gems take one slot per unit, which makes them a quick way to fill an exact number of slots.
    EXPECT_EQ(inv->AddItem(3001, 19), 19);  // 19 of the 20 slots
    EXPECT_FALSE(inv->IsInventoryFull());
    // Units that do not fit are dropped, not queued: of 200, 99 go into the last slot and the
    // result tells the caller that 101 were left over.
    EXPECT_EQ(inv->AddItem(1001, 200), 99);  // one slot left: one full stack
    EXPECT_TRUE(inv->IsInventoryFull());
    EXPECT_FLOAT_EQ(inv->GetInventoryUsage(), 1.0f);

    // Full, and no stack of that id has room: nothing happens at all.
    Prefs::SetString("EnhancedInventory", "untouched");
    // The marker just put in the key would be overwritten by any save, so finding it unchanged
    // below shows that a refused add does not save.
    int events = 0;
    auto s = EnhancedInventory::OnInventoryChanged.Subscribe([&] { ++events; });
    auto a = EnhancedInventory::OnItemAdded.Subscribe([&](const auto&, int) { ++events; });
    EXPECT_EQ(inv->AddItem(1001, 1), 0);
    EXPECT_EQ(inv->AddItem(4001, 1), 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), "untouched");
    // The new mark must not be set for an item that never got in, or it would show as already
    // obtained later.
    EXPECT_FALSE(Prefs::HasKey("Item_New_4001"));

    // A stack with room still takes units.
    inv->items.back()->quantity = 90;
    // The stack goes from 90 to 99 and the other 11 units have no slot to go to. The two events
    // are one add and one change.
    EXPECT_EQ(inv->AddItem(1001, 20), 9);
    EXPECT_EQ(events, 2);
}

// A mark has three states: no key means never obtained, 1 means new and 0 means seen. Removing an
// item leaves its 0 in place; deleting the key instead would make the item new again when it is
// next obtained.
TEST_F(InventoryTest, NewMarks) {
    EnhancedInventory* inv = Empty();
    EXPECT_FALSE(inv->IsNewItem(4002));
    inv->AddItem(4002, 1);
    EXPECT_TRUE(inv->IsNewItem(4002));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "道具 4002 标记为新道具"));
    inv->MarkItemAsViewed(4002);
    EXPECT_FALSE(inv->IsNewItem(4002));
    inv->RemoveItem(4002, 1);
    inv->AddItem(4002, 1);  // obtained again: never new again
    EXPECT_EQ(Prefs::GetInt("Item_New_4002", -1), 0);

    inv->AddItem(3001, 2);  // two stacks of one new id
    // Counts stacks, not ids, and looks at held items only: the starter ids still carry a 1 but
    // are no longer in the list.
    EXPECT_EQ(inv->GetNewItemCount(), 2);
    inv->ClearAllNewItemMarks();
    EXPECT_EQ(inv->GetNewItemCount(), 0);
    // Clearing the marks writes 0 and does not delete the key, which keeps the id from turning new
    // again.
    EXPECT_EQ(Prefs::GetInt("Item_New_3001", -1), 0);
}

// ---------------------------------------------------------------- removing, using

TEST_F(InventoryTest, RemovingTakesFromTheLastStackFirst) {
    EnhancedInventory* inv = Empty();
    Put(inv, 4001, 99);
    Put(inv, 1001, 5);
    Put(inv, 4001, 20);
    std::vector<int> removed;
    auto s = EnhancedInventory::OnItemRemoved.Subscribe(
        [&](const std::shared_ptr<GameItem>& item) { removed.push_back(item->quantity); });
    // The last stack gives its 20 and is taken out of the list, then the first gives 10 and drops
    // from 99 to 89. The removal event fires for the emptied stack, whose quantity is already 0,
    // and not for the one that was merely reduced.
    EXPECT_EQ(inv->RemoveItem(4001, 30), 30);
    EXPECT_EQ(StacksOf(*inv), (Stacks{{4001, 89}, {1001, 5}}));
    EXPECT_EQ(removed, (std::vector<int>{0}));
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), inv->ToJson());

    EXPECT_EQ(inv->RemoveItem(4001, 500), 89);  // less than asked: what there was
    EXPECT_EQ(StacksOf(*inv), (Stacks{{1001, 5}}));
    EXPECT_EQ(inv->RemoveItem(4001, 1), 0);
    EXPECT_EQ(inv->RemoveItem(1001, 0), 0);
    EXPECT_EQ(inv->RemoveItem(1001, -3), 0);
    // Zero and negative requests changed nothing; a negative amount must not add units.
    EXPECT_EQ(inv->GetItemCount(1001), 5);
}

TEST_F(InventoryTest, UsingAStack) {
    EnhancedInventory* inv = Empty();
    Put(inv, 1011, 2);   // coin bags
    Put(inv, 1011, 50);  // a second stack of the same id is never drawn on
    Put(inv, 4001, 5);   // ore: not usable
    std::vector<int> used;
    std::vector<int> removed;
    auto u = EnhancedInventory::OnItemUsed.Subscribe(
        [&](const std::shared_ptr<GameItem>& item) { used.push_back(item->quantity); });
    auto r = EnhancedInventory::OnItemRemoved.Subscribe(
        [&](const std::shared_ptr<GameItem>& item) { removed.push_back(item->id); });

    const int coins = SaveStore::GetGameCoins();
    // The two stacks hold 52 together, but a use is checked against the first stack alone and is
    // refused as a whole, with no partial use.
    EXPECT_FALSE(inv->UseItem(1011, 3));  // the first stack holds 2
    EXPECT_FALSE(inv->UseItem(4001, 1));
    EXPECT_FALSE(inv->UseItem(1011, 0));
    EXPECT_FALSE(inv->UseItem(9999, 1));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_TRUE(used.empty());

    EXPECT_TRUE(inv->UseItem(1011, 2));
    // Each bag is worth 200 coins, so using two adds 400.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 400);
    // The used event fires once per unit, after that unit is taken off, so listeners see 1 and
    // then 0. The removal event follows once, for the emptied stack.
    EXPECT_EQ(used, (std::vector<int>{1, 0}));
    EXPECT_EQ(removed, (std::vector<int>{1011}));
    EXPECT_EQ(StacksOf(*inv), (Stacks{{1011, 50}, {4001, 5}}));
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), inv->ToJson());
}

// The order is the number of the type, then id, then quality with the higher first. The sort has
// to be stable, since the stacks of 4 and 9 are equal on all three and must keep their places.
TEST_F(InventoryTest, SortingByTypeIdThenQuality) {
    EnhancedInventory* inv = Empty();
    Put(inv, 4011, 1);  // Crystal 303
    Put(inv, 2004, 1);  // SpeedBoostCard 104
    Put(inv, 1002, 1);  // ExpPotion 11
    Put(inv, 1001, 4);
    Put(inv, 1001, 0);  // empty stacks go
    Put(inv, 1001, 9);  // equals keep their order
    Put(inv, 1011, 1);  // CoinBag 12
    // Pushed last and sorted to the front, ahead of the Common stacks of the same id, so only
    // quality can have moved it.
    auto rare = ItemManager::Instance->CreateItemInstance(1001, 1);
    rare->quality = ItemQuality::Epic;
    inv->items.push_back(rare);
    inv->SortInventory();
    EXPECT_EQ(
        StacksOf(*inv),
        (Stacks{{1001, 1}, {1001, 4}, {1001, 9}, {1002, 1}, {1011, 1}, {2004, 1}, {4011, 1}}));
    // The pairs compared above do not carry quality, so the front stack is checked for it here.
    EXPECT_EQ(inv->items[0]->quality, ItemQuality::Epic);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), inv->ToJson());
}

TEST_F(InventoryTest, QueriesOverStacks) {
    EnhancedInventory* inv = Empty();
    Put(inv, 1001, 3);
    Put(inv, 1041, 2);
    Put(inv, 1001, 4);
    // The same object comes back, not a copy, and it is the first stack of that id.
    EXPECT_EQ(inv->GetItem(1001), inv->items[0]);
    EXPECT_EQ(inv->GetItem(5), nullptr);
    EXPECT_EQ(inv->GetItemCount(1001), 7);
    // Amounts are summed over all stacks of the id, 3 + 4 = 7, unlike UseItem, which looks at the
    // first stack alone.
    EXPECT_TRUE(inv->HasItem(1001, 7));
    EXPECT_FALSE(inv->HasItem(1001, 8));
    EXPECT_EQ(inv->GetItemsByType(ItemType::ExpPotion).size(), 2u);
    EXPECT_EQ(inv->GetItemsByQuality(ItemQuality::Common).size(), 3u);
    EXPECT_EQ(inv->GetAllItems().size(), 3u);
    // Usage is stacks over current slots, however many units each stack holds.
    EXPECT_FLOAT_EQ(inv->GetInventoryUsage(), 3.0f / 20.0f);
}

// ---------------------------------------------------------------- slots

TEST_F(InventoryTest, ExpandingForCoins) {
    EnhancedInventory* inv = Empty();
    // Brings the balance to exactly 499, one coin short of the price, whatever it was before.
    SaveStore::AddGameCoins(499 - SaveStore::GetGameCoins());
    int changes = 0;
    auto s = EnhancedInventory::OnInventoryChanged.Subscribe([&] { ++changes; });
    EXPECT_FALSE(inv->ExpandInventory(5, 500));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "金币不足，无法扩展背包"));
    EXPECT_EQ(inv->CurrentSlots(), 20);
    EXPECT_EQ(SaveStore::GetGameCoins(), 499);
    // A refused expansion leaves slots, coins and listeners alone; the coins must not be taken
    // before the purchase is certain.
    EXPECT_EQ(changes, 0);

    SaveStore::AddGameCoins(1);
    EXPECT_TRUE(inv->ExpandInventory(5, 500));
    EXPECT_EQ(inv->CurrentSlots(), 25);
    EXPECT_EQ(Prefs::GetInt("InventorySlots"), 25);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包扩展成功，当前槽位: 25"));

    // With 48 slots, 5 more are cut to the limit of 50 and still count as a success. Only the next
    // call, which starts at the limit, is refused. A price of 0 keeps coins out of the result.
    inv->SetCurrentSlots(48);
    EXPECT_TRUE(inv->ExpandInventory(5, 0));
    EXPECT_EQ(inv->CurrentSlots(), 50);
    EXPECT_FALSE(inv->ExpandInventory(5, 0));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包已达到最大容量"));

    // The slot count stays within 20..50 whichever way it is written.
    inv->SetCurrentSlots(3);
    EXPECT_EQ(Prefs::GetInt("InventorySlots"), 20);
    inv->SetCurrentSlots(1000);
    EXPECT_EQ(Prefs::GetInt("InventorySlots"), 50);
    Prefs::SetInt("InventorySlots", -7);
    // The value was written past the setter, so the range has to be applied on reading too, not
    // just on writing.
    EXPECT_EQ(inv->CurrentSlots(), 20);
    Prefs::SetInt("InventorySlots", 900);
    EXPECT_EQ(inv->CurrentSlots(), 50);
}

// ---------------------------------------------------------------- lifecycle saves

TEST_F(InventoryTest, SavesOnPauseFocusLossAndDestroy) {
    EnhancedInventory* inv = Empty();
    // Changes the list without saving. A different quantity each time lets every check below prove
    // its own save and not an earlier one.
    auto changeAndForget = [&](int q) {
        inv->items.clear();
        Put(inv, 1001, q);
    };
    changeAndForget(11);
    engine().Pause(false);
    engine().Focus(true);
    // Resuming and regaining focus do not save, so the stored text is still the empty list.
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[]})");
    engine().Pause(true);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[{"id":1001,"quantity":11}]})");
    changeAndForget(12);
    engine().Focus(false);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[{"id":1001,"quantity":12}]})");
    changeAndForget(13);
    // Destroying has to save while the list is still filled, as this is the last chance to store
    // it.
    engine::DestroyImmediate(inv->gameObject());
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[{"id":1001,"quantity":13}]})");
}

TEST_F(InventoryTest, SecondInventoryRemovesItselfAndNeverSaves) {
    EnhancedInventory* first = Services();
    Prefs::SetString("EnhancedInventory", "kept");
    // This reference turns false once its object is destroyed, which the check below relies on.
    engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
    // The duplicate is already gone when AddComponent returns. Its own destruction must not save
    // either, or its empty list would replace the text of the first inventory.
    other->AddComponent<EnhancedInventory>();
    EXPECT_FALSE(other);
    EXPECT_EQ(EnhancedInventory::Instance.get(), first);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), "kept");
    EXPECT_EQ(first->items.size(), 3u);
}

// Without a database nothing could load; whatever is stored stays, whatever asks for a save.
TEST_F(InventoryTest, InventoryThatDidNotLoadNeverSaves) {
    Prefs::SetString("EnhancedInventory", R"({"items":[{"id":1001,"quantity":40}]})");
    Prefs::SetString("InventoryBackup", "1001:40");
    // Adds the component alone, without an ItemManager, so ids cannot be turned into items and
    // nothing is loaded.
    EnhancedInventory* inv = AddInventory();
    EXPECT_FALSE(inv->loaded());
    EXPECT_TRUE(inv->items.empty());
    Frames(2);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                              "EnhancedInventory: ItemManager未找到，某些功能可能无法正常工作"));
    // Each of these calls would otherwise store an empty list over the 40 units, which is why
    // saving depends on a completed load.
    engine().Pause(true);
    engine().Focus(false);
    inv->SaveInventory();
    inv->ClearInventory();
    engine::DestroyImmediate(inv->gameObject());
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), R"({"items":[{"id":1001,"quantity":40}]})");
    EXPECT_EQ(Prefs::GetString("InventoryBackup"), "1001:40");
    EXPECT_FALSE(Prefs::HasKey("InventoryStorageMode"));
    // Several saves were refused above, but the warning is not repeated for each one.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "不保存"), 1);  // said once

    // The next run with a database finds the stacks.
    Restart();
    EXPECT_EQ(StacksOf(*Services()), (Stacks{{1001, 40}}));
}

TEST_F(InventoryTest, ClearAllStorageData) {
    EnhancedInventory* inv = Services();
    // Even an empty list takes 12 bytes, so with a limit of 10 every save goes to the file.
    inv->fileStorageThreshold = 10;
    inv->AddItem(1001, 1);  // now in the file
    inv->AddItem(1001, 1);  // and its backup
    ASSERT_TRUE(fs::exists(MainFile()));
    ASSERT_TRUE(fs::exists(BackupFile()));
    // Planted by hand, because the saves above succeeded and so left no fallback text.
    Prefs::SetString("InventoryBackup", "1:1");
    inv->SetCurrentSlots(30);
    inv->ClearAllStorageData();
    EXPECT_TRUE(inv->items.empty());
    EXPECT_FALSE(Prefs::HasKey("EnhancedInventory"));
    EXPECT_FALSE(Prefs::HasKey("InventoryBackup"));
    EXPECT_FALSE(Prefs::HasKey("InventoryStorageMode"));
    EXPECT_FALSE(fs::exists(MainFile()));
    EXPECT_FALSE(fs::exists(BackupFile()));
    // Slots and new marks are not copies of the item list, so they survive the clearing.
    EXPECT_EQ(Prefs::GetInt("InventorySlots"), 30);
    EXPECT_EQ(Prefs::GetInt("Item_New_1001"), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "已清理所有存储数据"));
}

TEST_F(InventoryTest, StorageInfo) {
    EnhancedInventory* inv = Services();
    // 86 bytes are 0.084 KB, shown with two decimals.
    EXPECT_EQ(inv->GetStorageInfo(),
              "存储模式: Prefs\n数据大小: 86 字节 (0.08 KB)\n道具数量: 3\n槽位使用: 3/20");
    Prefs::SetInt("InventoryStorageMode", 1);
    // The mode line follows the stored mode key, not where the data really is. Searching from
    // position 0 and expecting 0 tests the start of the text.
    EXPECT_EQ(inv->GetStorageInfo().rfind("存储模式: 文件存储\n", 0), 0u);
}

// ---------------------------------------------------------------- storage modes

TEST_F(InventoryTest, SizeThresholdBetweenKeyAndFile) {
    EnhancedInventory* inv = Empty();
    // 20479 one-digit stacks plus 14 two-digit ones make exactly 512000 bytes of JSON.
    for (int i = 0; i < 20479; ++i)
        Put(inv, 4001, i < 14 ? 10 : 1);
    // 20479 entries of 24 bytes make 491496, the commas add 20478, the frame 12 and the second
    // digits 14, which gives 512000.
    ASSERT_EQ(inv->ToJson().size(), 512000u);
    inv->SaveInventory();
    // A text exactly as long as the limit still goes to the key; the file is used from 512001
    // bytes on.
    EXPECT_EQ(Prefs::GetInt("InventoryStorageMode", -1), 0);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory").size(), 512000u);
    EXPECT_FALSE(fs::exists(MainFile()));

    inv->items.back()->quantity = 10;  // one byte more
    inv->SaveInventory();
    EXPECT_EQ(Prefs::GetInt("InventoryStorageMode", -1), 1);
    EXPECT_EQ(ReadText(MainFile()), inv->ToJson());
    // The key keeps an older, complete copy that loading can fall back to; the stored mode says
    // that the file is the current one.
    EXPECT_EQ(Prefs::GetString("EnhancedInventory").size(), 512000u);  // left as it was
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包数据过大，切换到文件存储模式"));
}

TEST_F(InventoryTest, FileModeKeepsABackupOfThePreviousFile) {
    EnhancedInventory* inv = Services();
    const std::string keyText = Prefs::GetString("EnhancedInventory");
    inv->fileStorageThreshold = 10;
    inv->AddItem(1041, 1);
    const std::string first = ReadText(MainFile());
    EXPECT_EQ(first, inv->ToJson());
    // The first file save has no earlier file to copy, so the backup appears with the second save.
    EXPECT_FALSE(fs::exists(BackupFile()));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包数据已保存到文件: " + MainFile().string()));
    inv->AddItem(1041, 1);
    EXPECT_EQ(ReadText(BackupFile()), first);
    EXPECT_EQ(ReadText(MainFile()), inv->ToJson());
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), keyText);
    EXPECT_EQ(Prefs::GetInt("InventoryStorageMode"), 1);
    // Allows just the main file and the backup in the folder, so a leftover working file would
    // fail here.
    for (const auto& e : fs::directory_iterator(SaveFolder()))
        EXPECT_EQ(e.path().extension(), e.path() == MainFile() ? ".dat" : ".backup");

    // A damaged main file is not copied over the good backup.
    WriteText(MainFile(), "{\"items\":[{\"id\":10");
    inv->AddItem(1041, 1);
    // The save still replaces the damaged main file, but the backup stays at the last good text.
    // Copying first without checking would have lost it.
    EXPECT_EQ(ReadText(BackupFile()), first);

    // The next run reads the file.
    const Stacks now = StacksOf(*inv);
    Restart();
    EXPECT_EQ(StacksOf(*Services()), now);
}

TEST_F(InventoryTest, FailedFileSaveLeavesTheFallbackText) {
    // A data folder that is a plain file: no "SaveData" folder can be made in it.
    const fs::path blocker = data_.path() / "blocker";
    WriteText(blocker, "x");
    engine::EngineOptions o;
    o.dataPath = blocker.string();
    Restart(std::move(o));
    EnhancedInventory* inv = Services();
    // Preferences still work here, so the starter items are stored in the key as usual and only
    // the later file save fails.
    const std::string keyText = Prefs::GetString("EnhancedInventory");
    inv->fileStorageThreshold = 10;
    inv->AddItem(4001, 4);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "保存到文件失败: "));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "保存背包数据失败: "));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "已创建简化备份"));
    // The fallback text includes the 4 units just added, so a failed save does not take them back
    // out of the list.
    EXPECT_EQ(Prefs::GetString("InventoryBackup"), "1001:2|1011:1|1021:2|4001:4");
    // The mode must not switch to 1 before a file has been written, or loading would prefer a file
    // that is not there.
    EXPECT_EQ(Prefs::GetInt("InventoryStorageMode", -1), 0);
    EXPECT_EQ(Prefs::GetString("EnhancedInventory"), keyText);
}

// ---------------------------------------------------------------- loading

// Every stored copy corrupted in turn: the newest readable one wins, and the starter items
// come only when none is left.
TEST_F(InventoryTest, LoadFallsBackCopyByCopy) {
    // An absent optional means that copy is not stored at all, while an empty string means it is
    // stored with nothing in it.
    struct Case {
        const char* name;
        std::optional<int> mode;
        std::optional<std::string> main, backup, key, fallback;
        Stacks expected;
    };
    // Each copy holds a different id and quantity, so the loaded stacks show which copy was read:
    // 1001 the newest, then 1002, 1003 and 1011 for the fallback text.
    const std::string good = R"({"items":[{"id":1001,"quantity":5}]})";
    const std::string older = R"({"items":[{"id":1002,"quantity":6}]})";
    const std::string oldest = R"({"items":[{"id":1003,"quantity":7}]})";
    const std::string fb = "1011:8";
    const std::string cut = R"({"items":[{"id":1001,"quan)";
    const Stacks starter{{1001, 2}, {1011, 1}, {1021, 2}};
    const auto none = std::nullopt;
    // With mode 1 the order is main file, backup, key, fallback text, starter items. With any
    // other mode, or none, it begins at the key. A readable empty list ends the search, so a
    // player who used everything up gets neither the fallback nor new starter items.
    const Case cases[] = {
        {"key", none, none, none, good, fb, {{1001, 5}}},
        {"key mode 0 ignores files", 0, older, oldest, good, fb, {{1001, 5}}},
        {"unknown mode reads the key", 7, older, none, good, fb, {{1001, 5}}},
        {"empty key", 0, none, none, "", fb, {{1011, 8}}},
        {"{} key", 0, none, none, "{}", fb, {{1011, 8}}},
        {"truncated key", 0, none, none, cut, fb, {{1011, 8}}},
        {"items not a list", 0, none, none, R"({"items":{"id":1}})", fb, {{1011, 8}}},
        {"root a list", 0, none, none, "[1001]", fb, {{1011, 8}}},
        {"garbage and no fallback", 0, none, none, "\x01\xff garbage", none, starter},
        {"nothing stored", none, none, none, none, none, starter},
        {"an empty inventory is an inventory", 0, none, none, R"({"items":[]})", fb, {}},
        {"file", 1, good, older, oldest, fb, {{1001, 5}}},
        {"truncated file", 1, cut, older, oldest, fb, {{1002, 6}}},
        {"missing file", 1, none, older, oldest, fb, {{1002, 6}}},
        {"empty file", 1, "", older, oldest, fb, {{1002, 6}}},
        {"{} file, bad backup", 1, "{}", "nonsense", oldest, fb, {{1003, 7}}},
        {"files gone", 1, none, none, oldest, fb, {{1003, 7}}},
        {"files and key bad", 1, "", "", "{\"items\":", fb, {{1011, 8}}},
        {"everything bad", 1, cut, cut, cut, "x:y|1:", starter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the previous row left, so a copy this row does not set is really missing.
        FreshInstall();
        if (c.mode) Prefs::SetInt("InventoryStorageMode", *c.mode);
        if (c.main) WriteText(MainFile(), *c.main);
        if (c.backup) WriteText(BackupFile(), *c.backup);
        if (c.key) Prefs::SetString("EnhancedInventory", *c.key);
        if (c.fallback) Prefs::SetString("InventoryBackup", *c.fallback);
        EXPECT_EQ(StacksOf(*Services()), c.expected);
    }
}

TEST_F(InventoryTest, LoadedEntriesAreChecked) {
    Prefs::SetString(
        "EnhancedInventory",
        R"({"items":[{"id":9999,"quantity":3},{"id":1001,"quantity":2},)"
        R"({"id":1002,"quantity":0},{"id":1003,"quantity":-1},{"id":3001,"quantity":5},)"
        R"({"id":1021,"quantity":150},{"id":1041},{"id":"1042","quantity":1},)"
        R"({"quantity":4},7,[1],{"id":1011,"quantity":1,"extra":{"id":5}}],"more":1})");
    // The event belongs to the class and not to an object, so it can be watched before the
    // component exists. That is needed here because the load happens inside Services().
    int changes = 0;
    auto s = EnhancedInventory::OnInventoryChanged.Subscribe([&] { ++changes; });
    EnhancedInventory* inv = Services();
    // Unknown ids and quantities below 1 are dropped, 1041 among them because a missing quantity
    // reads as 0. Amounts over the stack limit are cut, not split: 5 gems become 1 and 150 becomes
    // 99.
    EXPECT_EQ(StacksOf(*inv), (Stacks{{1001, 2}, {3001, 1}, {1021, 99}, {1011, 1}}));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "加载道具失败: ID 9999 不存在"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "ID 1021 的数量 150 超过堆叠上限，按 99 载入"));
    // The four are the id given as text, the entry without an id, the 7 and the [1]. Entries that
    // are well formed but refused later, such as 9999, are not in this count.
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "4 个无效条目已跳过"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "成功加载 4 个道具"));
    EXPECT_EQ(changes, 1);
    // One usable entry is enough for the load to count, so no starter items are added on top.
    EXPECT_FALSE(log_.Contains(LogLevel::Info, "已给予新手道具"));
}

TEST_F(InventoryTest, LoadingAppliesNoSlotLimit) {
    std::string json = R"({"items":[)";
    for (int i = 0; i < 30; ++i)
        json += std::string(i ? "," : "") + R"({"id":3001,"quantity":1})";
    Prefs::SetString("EnhancedInventory", json + "]}");
    EnhancedInventory* inv = Services();
    // Cutting the list to 20 slots would lose 10 stored gems, so the limit applies to adding and
    // not to loading.
    EXPECT_EQ(inv->items.size(), 30u);
    EXPECT_EQ(inv->AddItem(3001, 1), 0);  // but adds respect it
}

// The fallback text skips what it cannot read, and a partial restore is kept as it is.
TEST_F(InventoryTest, FallbackTextParts) {
    struct Case {
        const char* text;
        Stacks expected;
    };
    const Stacks starter{{1001, 2}, {1011, 1}, {1021, 2}};
    // Parts that parse go through the same checks as JSON entries, so 1003:500 becomes 99 and
    // 3002:2 becomes 1. The starter items come when no part yields a stack, as in the last two
    // rows.
    const Case cases[] = {
        {"1001:2|nocolon|1021:1", {{1001, 2}, {1021, 1}}},
        {"1001:2|1021:x", {{1001, 2}}},  // no starter items on top
        {"1001:2|1021:99999999999", {{1001, 2}}},
        {"1001:2|1021:1:1|1021: 3|+1021:3", {{1001, 2}}},
        {"||1001:2||", {{1001, 2}}},
        {"9999:4|1001:0|1002:-3|1003:500|3002:2", {{1003, 99}, {3002, 1}}},
        {"1001:2.5|abc", starter},
        {"|", starter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FreshInstall();
        // An unreadable key is what sends the load on to the fallback text; with a good key the
        // text would not be looked at.
        Prefs::SetString("EnhancedInventory", "corrupt");
        Prefs::SetString("InventoryBackup", c.text);
        EXPECT_EQ(StacksOf(*Services()), c.expected);
    }
}

}  // namespace
}  // namespace game
