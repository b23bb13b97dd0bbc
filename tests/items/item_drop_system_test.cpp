// Drop tables, luck, weighted rolls and delivery to the inventory or the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drops_fixture.h"
#include "items/dropped_item_pickup.h"
#include "items/item_drop_system.h"
#include "platform/random.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector3;

// Follows a drop from the chance test through the weighted pick to its delivery into the bag or
// the world. The fixture listens to two static events: one reports each roll of a table, even one
// that gave nothing, and the other each delivery with its quantity and place. Tests feed scripted
// random numbers, which the code draws in a fixed order of chance, entry and quantity, so a change
// in that order breaks the expected results. They then compare the recorded events with the
// inventory, the popups and the pickups found in the world.
class ItemDropSystemTest : public items_testing::DropsTest {
  protected:
    void SetUp() override {
        DropsTest::SetUp();
        // The template adds nothing to its object, so a pickup component found later was put there
        // by the drop system, not by the model.
        engine::Resources::RegisterTemplate("Test/DropModel", [](engine::GameObject*) {});
        dropSub_ = ItemDropSystem::OnItemDropped.Subscribe(
            [this](const std::shared_ptr<GameItem>& item, const Vector3& pos) {
                // Copies the id and quantity at the moment of the event, so later changes to the
                // item do not alter the record.
                dropped_.push_back({item->id, item->quantity});
                droppedAt_.push_back(pos);
            });
        rollSub_ = ItemDropSystem::OnDropRolled.Subscribe(
            [this](const DropTable& table, const std::shared_ptr<GameItem>& item) {
                // The item is null when a roll gives nothing; that is stored as id 0 so the roll
                // itself still counts.
                rolls_.push_back({table.tableName, item ? item->id : 0});
            });
    }
    // Rolls that produced an item.
    int RollsThatDropped() const {
        return static_cast<int>(
            std::count_if(rolls_.begin(), rolls_.end(), [](const Roll& r) { return r.item != 0; }));
    }
    ItemDropSystem* Drops() {
        return engine::GameObject::Create("ItemDropSystem")->AddComponent<ItemDropSystem>();
    }
    static engine::GameObject* Model() {
        return engine::Resources::Load<engine::GameObject>("Test/DropModel");
    }
    // The world pickups made so far.
    static std::vector<DroppedItemPickup*> Pickups() {
        return engine::FindObjectsOfType<DroppedItemPickup>();
    }
    std::shared_ptr<GameItem> Item(int id, int quantity) {
        return ItemManager::Instance->CreateItemInstance(id, quantity);
    }

    struct Drop {
        int id;
        int quantity;
        // Lets a whole list of deliveries be compared at once, order included.
        bool operator==(const Drop&) const = default;
    };
    std::vector<Drop> dropped_;
    std::vector<Vector3> droppedAt_;
    struct Roll {
        std::string table;
        int item;  // 0: nothing
    };
    std::vector<Roll> rolls_;
    engine::Subscription dropSub_, rollSub_;
};

TEST_F(ItemDropSystemTest, BuiltInTablesValidateAgainstTheDatabase) {
    Services();
    ItemDropSystem* drops = Drops();
    ASSERT_EQ(drops->dropTables.size(), 4u);
    EXPECT_EQ(drops->dropTables[0]->tableName, "NormalEnemy");
    EXPECT_EQ(drops->dropTables[3]->tableName, "QuestReward");
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "所有掉落表验证通过，共 4 个掉落表"));
    ASSERT_NE(drops->droppedItemsContainer.get(), nullptr);
    EXPECT_EQ(drops->droppedItemsContainer->name(), "DroppedItems");

    // An entry the database does not hold is reported, never removed.
    drops->dropTables[1]->dropEntries.push_back({9999, 1.0f, 1, 1});
    // Checks the tables again by hand after the bad entry went in. It only reports: the entry is
    // still there afterwards, making four in this table.
    drops->ValidateDropTables();
    EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                              "掉落表 'EliteEnemy' 中包含无效的道具ID: 9999，该道具未在 "
                              "ItemManager 中注册"));
    EXPECT_EQ(drops->dropTables[1]->dropEntries.size(), 4u);

    // A second drop system removes itself.
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<ItemDropSystem>();
    EXPECT_EQ(ItemDropSystem::Instance.get(), drops);
    EXPECT_TRUE(engine::FindObjectsOfType<ItemDropSystem>().size() == 1u);
}

TEST_F(ItemDropSystemTest, LuckGrowsWithTheLevelAndScalesTheChance) {
    EmptyInventory();
    ItemDropSystem* drops = Drops();
    // Luck is 1.5 plus 0.01 for each level, and 1.5 alone without a player: level 1 gives 1.51 and
    // level 50 gives 2.0.
    EXPECT_FLOAT_EQ(drops->CalculateLuckModifier(), 1.5f);  // no player yet

    struct Case {
        int level;  // 0: no player
        const char* table;
        float draw;
        bool drops;
    };
    // The draws sit just on either side of chance times luck. For NormalEnemy the limits are 0.45,
    // 0.453 and 0.6, which is 0.3 times 1.5, 1.51 and 2.0. EliteEnemy reaches a certain drop
    // between level 16 and 17, where luck goes from 1.66 to 1.67. Boss and QuestReward pass even
    // the highest draw at level 1.
    const Case cases[] = {
        {0, "NormalEnemy", 0.449f, true},  {0, "NormalEnemy", 0.451f, false},
        {1, "NormalEnemy", 0.452f, true},  {1, "NormalEnemy", 0.454f, false},
        {50, "NormalEnemy", 0.599f, true}, {50, "NormalEnemy", 0.601f, false},
        {16, "EliteEnemy", 1.0f, false},   {17, "EliteEnemy", 1.0f, true},
        {1, "Boss", 1.0f, true},           {1, "QuestReward", 1.0f, true},
    };
    for (const Case& c : cases) {
        // Nothing here takes a player away again, so the rows without one have to come first.
        if (c.level > 0) PlayerAtLevel(c.level);
        const int before = RollsThatDropped();
        // Chance, entry and quantity, in the order they are drawn. A failed chance test leaves the
        // last two unused, and clearing the script afterwards keeps them out of the next row.
        engine::Random::Source().Script({c.draw, 0.0f, 0.0f});
        drops->ProcessDrop(c.table, Vector3(1, 0, 2));
        engine::Random::Source().ClearScript();
        EXPECT_EQ(RollsThatDropped() - before, c.drops ? 1 : 0)
            << c.table << " at level " << c.level << " with " << c.draw;
    }
    PlayerAtLevel(1);
    EXPECT_FLOAT_EQ(drops->CalculateLuckModifier(), 1.51f);
    PlayerAtLevel(50);
    EXPECT_FLOAT_EQ(drops->CalculateLuckModifier(), 2.0f);
    // All ten rows were announced, including those that dropped nothing; index 6 is the EliteEnemy
    // row that failed.
    EXPECT_EQ(rolls_.size(), 10u);
    EXPECT_EQ(rolls_[6].table, "EliteEnemy");

    EXPECT_EQ(ItemDropSystem::GetDropTableName(AnimalLevel::Normal), "NormalEnemy");
    EXPECT_EQ(ItemDropSystem::GetDropTableName(AnimalLevel::Elite), "EliteEnemy");
    EXPECT_EQ(ItemDropSystem::GetDropTableName(AnimalLevel::Boss), "Boss");
}

TEST_F(ItemDropSystemTest, WeightedRollGoesToTheFirstEntryReached) {
    Services();
    ItemDropSystem* drops = Drops();
    // Plain pointers into tables owned by the drop system; they stay valid because this test
    // removes no table.
    const DropTable* normal = drops->GetDropTable("NormalEnemy").get();
    const DropTable* boss = drops->GetDropTable("Boss").get();
    // Equal weights put the boundary at exactly half of the total, so a pick of 0.5 lands right on
    // it.
    DropTable tie("Tie", 1.0f, {{1001, 1.0f, 1, 1}, {1011, 1.0f, 1, 1}});

    struct Case {
        const DropTable* table;
        float luck;
        float pick;
        float quantityDraw;
        int id;
        int quantity;
    };
    // The pick is a share of the total weight, and the entries are walked in order until their
    // running sum reaches it. The quantity draw spreads over the entry's range: for 1021, draws of
    // 0.0, 0.5 and 0.99 give 1, 2 and 3. For Boss, 4/11 is about 0.36364, so 0.3636 still falls to
    // 1003 and 0.3637 goes on to 1013.
    const Case cases[] = {
        {normal, 1.51f, 0.0f, 0.0f, 1001, 1},
        {normal, 1.51f, 0.44f, 0.99f, 1001, 2},
        {normal, 1.51f, 0.45f, 0.5f, 1011, 1},
        {normal, 1.51f, 0.77f, 0.0f, 1011, 1},
        {normal, 1.51f, 0.79f, 0.0f, 1021, 1},
        {normal, 1.51f, 0.79f, 0.5f, 1021, 2},
        {normal, 1.51f, 1.0f, 0.99f, 1021, 3},
        // Luck scales every weight alike: "Boss" gives 1003 for the first 4/11 at any level.
        {boss, 1.51f, 0.3636f, 0.0f, 1003, 1},
        {boss, 2.0f, 0.3636f, 0.0f, 1003, 1},
        {boss, 1.51f, 0.3637f, 0.0f, 1013, 1},
        {boss, 2.0f, 0.3637f, 0.0f, 1013, 1},
        {&tie, 1.0f, 0.5f, 0.0f, 1001, 1},  // a boundary belongs to the earlier entry
    };
    for (const Case& c : cases) {
        // Two draws only: RollDropTable is called directly, past the chance test that ProcessDrop
        // makes first.
        engine::Random::Source().Script({c.pick, c.quantityDraw});
        std::shared_ptr<GameItem> item = drops->RollDropTable(c.table, c.luck);
        engine::Random::Source().ClearScript();
        ASSERT_NE(item, nullptr) << c.table->tableName << " " << c.pick;
        EXPECT_EQ(item->id, c.id) << c.table->tableName << " " << c.pick;
        EXPECT_EQ(item->quantity, c.quantity) << c.table->tableName << " " << c.pick;
    }

    // Nothing to roll, or an entry the database does not hold: nothing, and no other entry is
    // tried.
    DropTable empty("Empty", 1.0f, {});
    EXPECT_EQ(drops->RollDropTable(&empty, 1.5f), nullptr);
    DropTable bad("Bad", 1.0f, {{9999, 1.0f, 1, 1}, {1001, 1.0f, 1, 1}});
    // A pick of 0.0 lands on the first entry, the unknown id. The valid 1001 behind it must not be
    // used in its place.
    engine::Random::Source().Script({0.0f});
    EXPECT_EQ(drops->RollDropTable(&bad, 1.5f), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "尝试掉落无效的道具ID: 9999，跳过该掉落"));

    // An empty table passes its chance test and still drops nothing; an unknown name warns.
    drops->AddDropTable(std::make_shared<DropTable>(empty));
    drops->ProcessDrop("Empty", Vector3::zero);
    drops->ProcessDrop("Nowhere", Vector3::zero);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "未找到掉落表: Nowhere"));
    // The single entry is the roll of Empty. The direct calls to RollDropTable above were not
    // announced; ProcessDrop is what reports a roll.
    ASSERT_EQ(rolls_.size(), 1u) << "a table that is not there is not rolled";
    EXPECT_EQ(RollsThatDropped(), 0);
    EXPECT_TRUE(dropped_.empty());
}

TEST_F(ItemDropSystemTest, TablesAreFoundByTheirFirstName) {
    Services();
    ItemDropSystem* drops = Drops();
    auto first = std::make_shared<DropTable>("Twice", 0.1f, std::vector<DropEntry>{});
    auto second = std::make_shared<DropTable>("Twice", 0.9f, std::vector<DropEntry>{});
    // Pushed straight into the list, because AddDropTable refuses a name that is already taken and
    // could not create the pair.
    drops->dropTables.push_back(first);
    drops->dropTables.push_back(second);
    EXPECT_EQ(drops->GetDropTable("Twice"), first);
    drops->AddDropTable(std::make_shared<DropTable>("Boss", 0.5f, std::vector<DropEntry>{}));
    drops->AddDropTable(nullptr);
    // The four built-in tables and the two pushed ones. The second Boss and the null pointer were
    // both turned away, and Boss keeps its chance of 1.0 instead of 0.5.
    EXPECT_EQ(drops->dropTables.size(), 6u);
    EXPECT_EQ(drops->GetDropTable("Boss")->dropChance, 1.0f);
    drops->RemoveDropTable("Twice");
    // One call removes every table of that name, not just the first.
    EXPECT_EQ(drops->dropTables.size(), 4u);
    EXPECT_EQ(drops->GetDropTable("twice"), nullptr);  // names are case-sensitive

    // By a table's own name, the list holding the only pointer to it and a later namesake.
    auto names = [drops] {
        std::vector<std::string> out;
        for (const auto& t : drops->dropTables)
            out.push_back(t->tableName);
        return out;
    };
    const std::vector<std::string> before = names();
    auto twice = [] {
        return std::make_shared<DropTable>("Twice", 0.1f, std::vector<DropEntry>{});
    };
    drops->dropTables.insert(drops->dropTables.begin() + 1, twice());
    drops->dropTables.push_back(twice());
    // The name passed in is the string inside the first table to be removed, and that table is
    // freed as it leaves the list. If the name were then read through a reference, the second
    // Twice at the end could be missed.
    drops->RemoveDropTable(drops->dropTables[1]->tableName);
    EXPECT_EQ(names(), before);
}

TEST_F(ItemDropSystemTest, BuiltInItemsGoStraightIntoTheInventory) {
    EnhancedInventory* inv = EmptyInventory();
    ItemDropSystem* drops = Drops();
    drops->defaultDroppedItemPrefab = Model();  // not asked for by built-in items

    // Two quantities because the popup shows a count only above one: x3 for the first and no
    // suffix for the second.
    for (int quantity : {3, 1}) {
        drops->CreateDroppedItem(Item(1021, quantity), Vector3(4, 0, 5));
    }
    EXPECT_EQ(inv->GetItemCount(1021), 4);
    EXPECT_EQ(CountSound("ItemDrop"), 2);
    const std::string name = ItemManager::Instance->GetItemTemplate(1021)->itemName;
    EXPECT_EQ(PopupTitles("ItemDrop"), (std::vector<std::string>{"+" + name + " x3", "+" + name}));
    EXPECT_EQ(dropped_, (std::vector<Drop>{{1021, 3}, {1021, 1}}));
    EXPECT_TRUE(Pickups().empty());

    // The whole roll, from the chance test to the bag.
    engine::Random::Source().Script({0.0f, 0.0f, 0.99f});
    drops->HandleEnemyDrop(AnimalLevel::Normal, Vector3(1, 2, 3));
    EXPECT_EQ(inv->GetItemCount(1001), 2);
    EXPECT_EQ(droppedAt_.back(), Vector3(1, 2, 3));
    // Only the enemy drop is a roll; the two items handed over directly above were delivered
    // without one.
    ASSERT_EQ(rolls_.size(), 1u);
    EXPECT_EQ(rolls_[0].table, "NormalEnemy");
    EXPECT_EQ(rolls_[0].item, 1001);
}

TEST_F(ItemDropSystemTest, ItemsThatAskForAWorldModelLieInTheWorld) {
    EnhancedInventory* inv = EmptyInventory();
    ItemDropSystem* drops = Drops();
    std::shared_ptr<GameItem> item = Item(1001, 2);
    item->use3DDroppedItem = true;

    // No model anywhere: the inventory.
    drops->CreateDroppedItem(item->Clone(), Vector3::zero);
    EXPECT_EQ(inv->GetItemCount(1001), 2);
    // Calling the world path directly without a model logs a warning and falls back to the bag as
    // well, so the count goes from 2 to 4.
    drops->Create3DDroppedItem(item->Clone(), Vector3::zero);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "无法创建3D掉落物：" + item->itemName));
    EXPECT_EQ(inv->GetItemCount(1001), 4);

    // Its own model, or the default one; switched off: the inventory again.
    for (bool own : {true, false}) {
        std::shared_ptr<GameItem> copy = item->Clone();
        if (own) copy->droppedItemPrefab = Model();
        // Each pass leaves exactly one source for the model: the item's own with no default, then
        // the default with none on the item.
        drops->defaultDroppedItemPrefab = own ? nullptr : Model();
        drops->CreateDroppedItem(copy, Vector3(7, 0, 8));
    }
    // The default model is still set from the second pass, so only this switch sends the next drop
    // to the bag, raising the count from 4 to 6.
    drops->enable3DDroppedItems = false;
    drops->CreateDroppedItem(item->Clone(), Vector3::zero);
    EXPECT_EQ(inv->GetItemCount(1001), 6);

    const std::vector<DroppedItemPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.size(), 2u);
    for (DroppedItemPickup* p : pickups) {
        // Pickups are made under the system's own container object.
        EXPECT_EQ(p->transform()->parent(), drops->droppedItemsContainer->transform());
        ASSERT_NE(p->itemData, nullptr);
        EXPECT_EQ(p->itemData->id, 1001);
        EXPECT_EQ(p->quantity, 2);
        EXPECT_EQ(p->startPosition, Vector3(7, 0, 8));
    }
    // Three deliveries went to the bag and two to the world; the fallback from the world path to
    // the bag is not announced twice.
    EXPECT_EQ(dropped_.size(), 5u);  // every delivery announces itself once
}

TEST_F(ItemDropSystemTest, WhatDoesNotFitLiesInTheWorldWhenItCan) {
    EnhancedInventory* inv = EmptyInventory();
    FillInventory(inv, 4001);
    inv->RemoveItem(4001, 2);  // room for 2 units of 4001, and nothing else
    ItemDropSystem* drops = Drops();

    // Without a world model the rest is lost, and a drop that does not fit at all too.
    drops->defaultDroppedItemPrefab = nullptr;
    // Two of the three units fill the stack and the third is lost; the event reports the 2 that
    // went in, not the 3 that dropped.
    drops->CreateDroppedItem(Item(4001, 3), Vector3::zero);
    EXPECT_EQ(inv->GetItemCount(4001), 99 * inv->CurrentSlots());
    // The full stacks are of another id and no slot is free, so nothing is added and no event is
    // sent.
    drops->CreateDroppedItem(Item(1001, 1), Vector3::zero);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包已满，无法拾取道具"));
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(dropped_, (std::vector<Drop>{{4001, 2}}));

    // With one, the part that fits goes in and the rest becomes a pickup of its own.
    inv->RemoveItem(4001, 2);
    drops->defaultDroppedItemPrefab = Model();
    // One drop is delivered in two parts, each with its own event: two units into the bag and
    // three into a pickup at the drop's position.
    drops->CreateDroppedItem(Item(4001, 5), Vector3(3, 0, 3));
    drops->CreateDroppedItem(Item(1001, 1), Vector3(6, 0, 6));
    EXPECT_EQ(inv->GetItemCount(4001), 99 * inv->CurrentSlots());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包已满，创建3D掉落物到地面"));
    const std::vector<DroppedItemPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0]->itemData->id, 4001);
    EXPECT_EQ(pickups[0]->quantity, 3);
    EXPECT_EQ(pickups[0]->startPosition, Vector3(3, 0, 3));
    EXPECT_EQ(pickups[1]->itemData->id, 1001);
    EXPECT_EQ(pickups[1]->quantity, 1);
    EXPECT_EQ(dropped_, (std::vector<Drop>{{4001, 2}, {4001, 2}, {4001, 3}, {1001, 1}}));
    const std::string name = ItemManager::Instance->GetItemTemplate(4001)->itemName;
    // Only units that entered the bag raise a popup; the pickups in the world raise none yet.
    EXPECT_EQ(PopupTitles("ItemDrop"),
              (std::vector<std::string>{"+" + name + " x2", "+" + name + " x2"}));
}

TEST_F(ItemDropSystemTest, GrantsAnnounceOnlyWhatFitted) {
    EnhancedInventory* inv = EmptyInventory();
    ItemDropSystem* drops = Drops();
    struct Gift {
        int day;
        int id;
        int quantity;
    };
    // The gifts repeat weekly: day 14 equals day 7, and day 10 equals day 3, which is used again
    // further down. A negative day does not fail but gives a single 1001.
    for (const Gift& g : {Gift{7, 2001, 1}, Gift{14, 2001, 1}, Gift{10, 1021, 5}, Gift{-3, 1001, 1},
                          Gift{6, 1012, 3}}) {
        EXPECT_EQ(ItemDropSystem::DailyRewardFor(g.day), std::make_pair(g.id, g.quantity)) << g.day;
        // Measured as a difference because 2001 is given on two of these days.
        const int before = inv->GetItemCount(g.id);
        drops->ProcessDailyReward(g.day, Vector3::zero);
        EXPECT_EQ(inv->GetItemCount(g.id) - before, g.quantity) << g.day;
    }
    EXPECT_EQ(dropped_.size(), 5u);

    // 0.5 times five items is 2.5, which falls on index 2. That is 2001, the third one after days
    // 7 and 14.
    engine::Random::Source().Script({0.5f});  // the third of the five advertisement items
    drops->ProcessAdReward(Vector3::zero);
    EXPECT_EQ(inv->GetItemCount(2001), 3);

    // A full bag: nothing given, nothing announced, the failure logged.
    inv->ClearInventory();
    FillInventory(inv, 4001);
    inv->RemoveItem(4001, 2);
    const std::size_t popups = PopupTitles("ItemDrop").size();
    dropped_.clear();
    // The draw is not scripted this time, so the refusal has to hold whichever advertisement item
    // comes up.
    drops->ProcessAdReward(Vector3::zero);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "广告奖励未能发放"));
    EXPECT_TRUE(dropped_.empty());
    // Compared with the earlier count because popups from the grants above are still in the list.
    EXPECT_EQ(PopupTitles("ItemDrop").size(), popups);

    // A gift that fits in part shows what was added.
    inv->RemoveItem(4001, 99);
    inv->AddItem(1021, 97);  // a new stack with room for 2 more
    // Day 3 grants five units. Two bring the stack from 97 to its limit of 99 and the other three
    // are not given, so the event and the popup both show 2 and the log says 2/5.
    drops->ProcessDailyReward(3, Vector3::zero);
    EXPECT_EQ(inv->GetItemCount(1021), 99);
    EXPECT_EQ(dropped_, (std::vector<Drop>{{1021, 2}}));
    const std::string name = ItemManager::Instance->GetItemTemplate(1021)->itemName;
    EXPECT_EQ(PopupTitles("ItemDrop").back(), "+" + name + " x2");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "每日奖励只发放了 2/5"));
}

TEST_F(ItemDropSystemTest, APlayerKillRollsTheCreaturesTable) {
    EmptyInventory();
    // The returned pointer is not needed: a kill reaches the drop system without the test passing
    // it along.
    Drops();
    AnimalStats* prey = MakeCreature("Deer", Vector3(0, 0, -20));
    AnimalStats* other = MakeCreature("Deer", Vector3(0, 0, -30));
    // The table follows from this level, not from the creature's name; both creatures here are
    // deer.
    prey->AnimalLevel = AnimalLevel::Boss;
    Frames(1);
    // Without a second argument the damage counts as the player's, so the death rolls a table and
    // the drop appears at the creature's position.
    prey->Damage(1000.0f);
    ASSERT_EQ(rolls_.size(), 1u);
    EXPECT_EQ(rolls_[0].table, "Boss");
    // Boss has a chance of 1.0 and luck is above 1, so this holds without scripting the draws.
    EXPECT_NE(rolls_[0].item, 0);  // a boss always drops
    ASSERT_EQ(droppedAt_.size(), 1u);
    EXPECT_EQ(droppedAt_[0], Vector3(0, 0, -20));
    other->Damage(1000.0f, false);  // not the player's kill: no rewards, no drop
    EXPECT_EQ(rolls_.size(), 1u);
}

}  // namespace
}  // namespace game
