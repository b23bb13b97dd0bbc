/*
 * Checks how kit items are found by name, how duplicate names and bad asset files are reported,
 * how tooltips are filled in and how slot amounts stay in bounds. The KitTest cases add assets in
 * memory before they first call ScriptableItem::dict(), because a successful build is cached and
 * later assets stay unseen. The KitAssetFileTest cases write JSON files instead and let the same
 * catalogue read them. An Item made from a name resolves its data through that catalogue, so a
 * failed lookup surfaces as a CatalogueError from the accessor that needed the data.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/rpg/catalogue_error.h"
#include "core/rpg/item.h"
#include "core/rpg/item_slot.h"
#include "core/rpg/scriptable_item.h"
#include "core/rpg/usable_item.h"
#include "engine_fixture.h"
#include "items/scriptable_game_item.h"
#include "kit_fixture.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

using game::CatalogueError;
using game::Item;
using game::ItemSlot;
using game::ScriptableItem;
using kit_testing::KitTest;

TEST(CatalogueErrorTest, MessagesOfBothCatalogues) {
    const CatalogueError item("ScriptableItem", "Ring");
    EXPECT_STREQ(item.what(),
                 "There is no ScriptableItem with name=Ring. Make sure that all ScriptableItems "
                 "are in the Resources folder so they are loaded properly.");
    EXPECT_EQ(item.name(), "Ring");
    EXPECT_EQ(item.kind(), "ScriptableItem");
    EXPECT_EQ(CatalogueError::Message("ScriptableSkill", "Claw"),
              "There is no ScriptableSkill with name=Claw. Make sure that all ScriptableSkills "
              "are in the Resources folder so they are loaded properly.");
    // Callers can catch it as the standard key-not-found family.
    EXPECT_THROW(throw CatalogueError("ScriptableItem", "x"), std::out_of_range);
}

// The sword is added as "Weapons/Sword" but found as "Sword": the key is the last path segment, so
// folders do not take part in the name. Items compare by name with case respected, so "Potion" and
// "potion" differ.
TEST_F(KitTest, CatalogueByAssetNameWithSubfolders) {
    AddStandardItems();
    const ScriptableItem::Catalogue& dict = ScriptableItem::dict();
    ASSERT_EQ(dict.size(), 3u);
    EXPECT_EQ(dict.at("Sword")->maxStack, 1);
    EXPECT_EQ(Item("Potion").maxStack(), 5);
    EXPECT_EQ(Item("Arrow").data(), dict.at("Arrow"));
    EXPECT_EQ(Item(*dict.at("Sword")).name, "Sword");
    EXPECT_TRUE(Item("Potion") == Item(*dict.at("Potion")));
    EXPECT_FALSE(Item("Potion") == Item("potion"));

    // A try block is used instead of EXPECT_THROW so that the name and text of the error can be
    // read. FAIL() returns from the test if nothing is thrown.
    try {
        (void)Item("Shield").data();
        FAIL() << "expected a CatalogueError";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(e.name(), "Shield");
        EXPECT_NE(std::string(e.what()).find("There is no ScriptableItem with name=Shield."),
                  std::string::npos);
    }
    // Built once: an asset added later is not seen during the run.
    AddItem("Late", 3);
    EXPECT_EQ(ScriptableItem::dict().size(), 3u);
}

// Two pairs of assets share a last path segment, which gives one error per repeated name, not one
// per asset. The unique Potion does not rescue the catalogue: a single clash leaves all of it
// unbuilt.
TEST_F(KitTest, DuplicateNamesLeaveTheCatalogueUnbuilt) {
    AddItem("Warrior/Ring", 1);
    AddItem("Archer/Ring", 1);
    AddItem("Warrior/Axe", 1);
    AddItem("Archer/Axe", 1);
    AddItem("Potion", 5);
    EXPECT_TRUE(ScriptableItem::dict().empty());
    // The cache stays without a value, which is what makes the next access build again. An empty
    // folder differs: there the cache holds a value that happens to be an empty map.
    EXPECT_FALSE(ScriptableItem::cache->has_value());
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "multiple ScriptableItems"), 2);
    // Reported in the order the names first occur by path: "Archer/Axe" comes first.
    std::vector<std::string> reported;
    // Ring was added first, yet Axe must be reported first, because by path the order is
    // Archer/Axe, Archer/Ring, Potion, Warrior/Axe, Warrior/Ring.
    for (const auto& r : log_.Records()) {
        if (r.level == engine::LogLevel::Error) reported.push_back(r.message);
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("the name Axe."), std::string::npos);
    EXPECT_TRUE(log_.Contains(
        engine::LogLevel::Error,
        "Resources folder contains multiple ScriptableItems with the name Ring. If you are using "
        "subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
        "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead."));
    // Every lookup meets an empty catalogue: the one catalogue error, never a crash.
    EXPECT_THROW((void)Item("Potion").data(), CatalogueError);
    // Each access tries again.
    log_.Clear();
    (void)ScriptableItem::dict();
    // The log was cleared just before, so two fresh errors prove that the build really ran again.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "multiple ScriptableItems"), 2);
}

// Having no items is a valid result and is cached, while lookups still fail with the usual error.
TEST_F(KitTest, EmptyFolderGivesAnEmptyCatalogue) {
    EXPECT_TRUE(ScriptableItem::dict().empty());
    EXPECT_TRUE(ScriptableItem::cache->has_value());
    EXPECT_THROW((void)Item("Anything").maxStack(), CatalogueError);
}

TEST_F(KitTest, ToolTips) {
    auto ring = AddItem("Ring", 1);
    auto bow = AddItem<kit_testing::ScriptedUsable>("Bow", 1);
    ring->sellable = false;
    ring->sellPrice = 4;
    ring->buyPrice = 12;
    ring->toolTip = "{NAME} sells for {SELLPRICE} ({SELLABLE}), costs {BUYPRICE}; {NAME} x{AMOUNT}";
    // The item replaces every {NAME} but leaves {AMOUNT} standing, since the amount belongs to the
    // slot. The slot's own ToolTip fills it in below, and a slot with amount 0 gives an empty
    // text.
    EXPECT_EQ(ring->ToolTip(), "Ring sells for 4 (No), costs 12; Ring x{AMOUNT}");
    EXPECT_EQ(ItemSlot(Item("Ring"), 3).ToolTip(), "Ring sells for 4 (No), costs 12; Ring x3");
    EXPECT_EQ(ItemSlot(Item("Ring"), 0).ToolTip(), "");
    ring->sellable = true;
    // This price does not fit in 32 bits, so it shows that the value is neither stored nor printed
    // through a narrower type.
    ring->sellPrice = 9000000000LL;
    ring->toolTip = "{SELLABLE} {SELLPRICE}";
    EXPECT_EQ(Item("Ring").ToolTip(), "Yes 9000000000");

    bow->cooldown = 1.5f;
    bow->toolTip = "{NAME}: {COOLDOWN}s, again {COOLDOWN}";
    EXPECT_EQ(Item("Bow").ToolTip(), "Bow: 1.5s, again 1.5");  // virtual through the item
    // 0.1f has no exact binary form; the tooltip must still print the short "0.1" and not the
    // digits of its nearest float.
    bow->cooldown = 0.1f;
    EXPECT_EQ(bow->ToolTip(), "Bow: 0.1s, again 0.1");
    kit_testing::ScriptedUsable fresh;
    EXPECT_EQ(fresh.maxStack, 1);
    EXPECT_TRUE(fresh.sellable);
}

TEST_F(KitTest, SlotArithmetic) {
    AddItem("Potion", 10);
    struct Case {
        int amount;
        int increaseBy;
        int added;
        int after;
    };
    // The amount added is limited by the room left: 8 of 10 leaves 2, so asking for 5 adds 2 and
    // ends at 10. With INT_MAX the plain sum 8 + INT_MAX would overflow, so the limit has to be
    // applied without forming it. Negative requests change nothing.
    const Case increases[] = {
        {8, 5, 2, 10},
        {8, 1, 1, 9},
        {0, 25, 10, 10},
        {10, 3, 0, 10},
        {8, -3, 0, 8},
        {8, INT_MAX, 2, 10},
        {14, 3, 0, 14},  // above the stack limit: nothing
                         // added, nothing taken away
        {14, -3, 0, 14},
    };
    for (const Case& c : increases) {
        ItemSlot slot(Item("Potion"), c.amount);
        EXPECT_EQ(slot.IncreaseAmount(c.increaseBy), c.added) << c.amount << "+" << c.increaseBy;
        EXPECT_EQ(slot.amount, c.after);
    }
    // Case is reused here: increaseBy is the amount asked to be taken and added is the amount
    // really taken. Taking 20 from 8 yields 8 and leaves 0, and a slot already at -2 stays as it
    // is.
    const Case decreases[] = {
        {8, 3, 3, 5}, {8, 20, 8, 0}, {8, -3, 0, 8}, {0, 2, 0, 0}, {-2, 1, 0, -2},
    };
    for (const Case& c : decreases) {
        ItemSlot slot(Item("Potion"), c.amount);
        EXPECT_EQ(slot.DecreaseAmount(c.increaseBy), c.added) << c.amount << "-" << c.increaseBy;
        EXPECT_EQ(slot.amount, c.after);
    }
}

class KitAssetFileTest : public testing_support::ResourceFolderTest {};

TEST_F(KitAssetFileTest, ReadsItemFilesAndRejectsBadOnes) {
    Write("Inventory/Ring.json",
          R"({"type": "ScriptableItem", "maxStack": 3, "buyPrice": 10, "sellPrice": 25,
              "sellable": false, "toolTip": "{NAME}"})");
    // Of the four files two survive. A maxStack of the wrong type or a price too large to read
    // drops the whole file with an error, whereas a maxStack of 0 is raised to 1 with a warning.
    Write("Inventory/Bad/Broken.json", R"({"type": "ScriptableItem", "maxStack": "many"})");
    Write("Inventory/Zero.json", R"({"type": "ScriptableItem", "maxStack": 0})");
    Write("Inventory/Huge.json", R"({"type": "ScriptableItem", "buyPrice": 99999999999})");
    const ScriptableItem::Catalogue& dict = ScriptableItem::dict();
    ASSERT_EQ(dict.size(), 2u);
    const ScriptableItem& ring = *dict.at("Ring");
    EXPECT_EQ(ring.maxStack, 3);
    EXPECT_EQ(ring.buyPrice, 10);
    EXPECT_EQ(ring.sellPrice, 10);  // validated: never above the buy price
    EXPECT_FALSE(ring.sellable);
    EXPECT_EQ(ring.ToolTip(), "Ring");
    EXPECT_EQ(dict.at("Zero")->maxStack, 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "maxStack 0 read as 1"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Broken.json could not be read"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Huge.json could not be read"));
}

TEST_F(KitAssetFileTest, GameItemCraftingMaterialsAreKitItems) {
    // The types are registered before the load, because the JSON file names its class only by the
    // "type" string.
    game::RegisterItemAssetTypes();
    Write("Inventory/Wood.json", R"({"type": "ScriptableItem", "maxStack": 50})");
    Write("GamePropsItems/Table.json",
          R"({"type": "ScriptableGameItem", "id": 4100, "itemName": "Table",
              "craftingMaterials": ["Inventory/Wood", "Inventory/Missing"],
              "materialQuantities": [2, 1]})");
    auto table = engine::Resources::Load<game::ScriptableGameItem>("GamePropsItems/Table");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->craftingMaterials.size(), 2u);
    ASSERT_TRUE(table->craftingMaterials[0]);
    EXPECT_EQ(table->craftingMaterials[0]->name, "Wood");
    EXPECT_EQ(table->craftingMaterials[0]->maxStack, 50);
    // Loading by path and looking up by name must give the same shared object, not two equal
    // copies.
    EXPECT_EQ(table->craftingMaterials[0], ScriptableItem::dict().at("Wood"));
    // The missing material stays in the list as a null entry, so indices still line up with
    // materialQuantities.
    EXPECT_FALSE(table->craftingMaterials[1]);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "craftingMaterials 'Inventory/Missing' is no kit item"));
}

}  // namespace
