/*
 * Checks the item database and the assets that can fill it. One part creates an ItemManager over
 * its built-in catalogue and tries lookups, copies, filters and random drops; another writes JSON
 * files to a temporary resource root and follows them through ScriptableGameItem into the
 * database. The manager fills its list as it wakes, so its settings, the asset types and the files
 * must be in place before that. Outcomes are read from returned items and from the captured log,
 * whose message texts are tested too. The last tests need only a bare ScriptableGameItem.
 */
#include "items/item_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/scriptable_game_item.h"
#include "items_fixture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace game {
namespace {

using E = ItemEffectType;
using Q = ItemQuality;
using T = ItemType;
using D = DietType;
using items_testing::WriteText;
using testing_support::TempFolder;

class ItemManagerTest : public testing_support::EngineTest {
  protected:
    // The component wakes when the scope closes on return, so the caller receives a database that
    // is already filled. Passing false skips the search in Resources and with it the warning that
    // nothing was found there.
    ItemManager* AddDatabase(bool fromResources = true) {
        engine::BuildScope scope;  // the field is set before the component wakes
        auto* db = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
        db->loadFromResources = fromResources;
        return db;
    }
};

// The built-in list, exactly as the database must hold it, in this order.
// Without item assets the database makes its own catalogue (what each item does is tested with
// the player: ItemUseWithPlayerTest.BuiltInItemsWhenUsedStackedAndSold).
TEST_F(ItemManagerTest, WithoutAssetsTheBuiltInCatalogueLoadsInIdGroups) {
    ItemManager* db = AddDatabase();
    ASSERT_EQ(ItemManager::Instance.get(), db);
    EXPECT_TRUE(log_.Contains(
        engine::LogLevel::Warning,
        "ItemManager: 未从 Resources/GamePropsItems 加载到任何道具资源，将使用代码创建默认道具"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "ItemManager: 已加载 28 个道具模板"));
    // The order is that of creation, not numeric: 1051 comes before 1034. Code that shows the
    // catalogue in this order would change with any regrouping.
    const std::vector<int> ids = {1001, 1002, 1003, 1011, 1012, 1013, 1021, 1031, 1032, 1033,
                                  1041, 1042, 1051, 1034, 1035, 1036, 1037, 2001, 2002, 2003,
                                  2004, 3001, 3002, 3003, 4001, 4002, 4003, 4011};
    EXPECT_EQ(db->GetAllItemIds(), ids);
    ASSERT_EQ(db->itemTemplates.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto t = db->GetItemTemplate(ids[i]);
        ASSERT_NE(t, nullptr) << ids[i];
        // The lookup by id and the list share one object, so a change through either is seen
        // through both.
        EXPECT_EQ(t.get(), db->itemTemplates[i].get());
        EXPECT_EQ(t->quantity, 0) << "a template holds no units";
    }
}

TEST_F(ItemManagerTest, CreateItemOverridesDefaultsAndMarksSpecialKinds) {
    // A Trophy built by hand: values as given (no factor left), single and not usable.
    auto t = ItemManager::CreateItem(9, "cup", T::Trophy, Q::Legendary, "d", 0, E::None, 10, 3, 1);
    EXPECT_EQ(t->buyPrice, 10);
    EXPECT_EQ(t->gemPrice, 1);
    EXPECT_FALSE(t->isStackable);
    EXPECT_EQ(t->maxStack, 1);
    EXPECT_FALSE(t->isUsable);
    EXPECT_FALSE(t->isConsumable);
    // The group value itself is not one of the single kinds.
    auto c = ItemManager::CreateItem(10, "c", T::Collectible, Q::Common, "d", 0, E::AddCoins);
    EXPECT_TRUE(c->isStackable);
    // The defaults of a stackable kind, where the trophy above was forced to a stack of 1.
    EXPECT_EQ(c->maxStack, 99);
    EXPECT_TRUE(c->isUsable);
}

TEST_F(ItemManagerTest, LookupsCopiesAndFilters) {
    ItemManager* db = AddDatabase(false);
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "Resources/"));
    EXPECT_EQ(db->DatabaseSize(), 28u);

    // The copy is renamed and its quantity changed, and the template keeps its own name and its
    // quantity of 0. Shared storage would let one player's stack rewrite the catalogue.
    auto copy = db->CreateItemInstance(1001, 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->quantity, 5);
    copy->itemName = "mine";
    copy->quantity = 1;
    EXPECT_EQ(db->GetItemTemplate(1001)->itemName, "小型经验药水");
    EXPECT_EQ(db->GetItemTemplate(1001)->quantity, 0);

    EXPECT_EQ(db->GetItemTemplate(9999), nullptr);
    EXPECT_EQ(db->CreateItemInstance(9999), nullptr);
    // Two misses on the same id, one from the lookup and one from creating an instance, give two
    // warnings in total.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "ItemManager: 未找到ID为 9999 的道具模板"), 2);
    EXPECT_TRUE(db->ItemExists(4011));
    EXPECT_FALSE(db->ItemExists(4012));

    // Reduces the templates to their ids, so the comparisons cover the order of the results as
    // well as their content.
    auto ids = [](const std::vector<std::shared_ptr<const GameItem>>& list) {
        std::vector<int> out;
        for (const auto& t : list)
            out.push_back(t->id);
        return out;
    };
    EXPECT_EQ(ids(db->GetItemsByType(T::Drink)), (std::vector<int>{1041, 1042}));
    EXPECT_EQ(ids(db->GetItemsByQuality(Q::Epic)), (std::vector<int>{3002, 4011}));
    EXPECT_EQ(db->GetDroppableItems().size(), 28u);
    EXPECT_EQ(db->GetBuyableItems().size(), 28u);
    EXPECT_TRUE(db->GetCraftableItems().empty());

    // The first template with an id wins; removal takes the id out of both lists.
    auto extra = ItemManager::CreateItem(1001, "dup", T::ExpPotion, Q::Common, "", 1, E::AddExp);
    db->AddItemTemplate(extra);
    // Null is ignored, like the repeated id before it: the size is still 28.
    db->AddItemTemplate(nullptr);
    EXPECT_EQ(db->GetItemTemplate(1001)->itemName, "小型经验药水");
    EXPECT_EQ(db->itemTemplates.size(), 28u);
    // A new id goes to the end, making 29 templates. Removing 1002 brings the list back to 28 and
    // moves 1003 up to index 1.
    db->AddItemTemplate(
        ItemManager::CreateItem(5000, "new", T::Material, Q::Common, "", 0, E::None));
    EXPECT_EQ(db->GetAllItemIds().back(), 5000);
    db->RemoveItemTemplate(1002);
    EXPECT_FALSE(db->ItemExists(1002));
    EXPECT_EQ(db->itemTemplates.size(), 28u);
    EXPECT_EQ(db->GetAllItemIds()[1], 1003);
}

TEST_F(ItemManagerTest, RandomDrops) {
    ItemManager* db = AddDatabase(false);
    // With no luck every weight is 0: the first droppable template comes out.
    auto first = db->GetRandomDropItem(0.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1001);
    EXPECT_EQ(first->quantity, 1);

    // 28 equal weights: a draw at the end picks the last, one just above the first weight the
    // second.
    engine::Random::Source().Script({1.0f, 0.05f / 2.8f, 0.11f / 2.8f});
    EXPECT_EQ(db->GetRandomDropItem()->id, 4011);
    EXPECT_EQ(db->GetRandomDropItem()->id, 1001);
    EXPECT_EQ(db->GetRandomDropItem()->id, 1002);

    // With nothing droppable there is no fallback to the first template: the result is null.
    for (auto& t : db->itemTemplates)
        t->canDrop = false;
    EXPECT_EQ(db->GetRandomDropItem(), nullptr);
}

TEST_F(ItemManagerTest, SecondDatabaseRemovesItself) {
    ItemManager* first = AddDatabase(false);
    engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
    // No frame runs after this, so the duplicate must withdraw while it wakes, before anything
    // could use it.
    other->AddComponent<ItemManager>();
    EXPECT_EQ(ItemManager::Instance.get(), first);
    EXPECT_FALSE(other);  // the whole object went
}

// ---------------------------------------------------------------- item assets

class ItemAssetTest : public testing_support::EngineTest {
  protected:
    // The asset types are registered before any load, so that the "type" field of a file can be
    // matched to a class. Resetting with the temporary folder as resource root then makes the
    // files written by Asset() loadable.
    ItemAssetTest() {
        RegisterItemAssetTypes();
        engine::EngineOptions o;
        o.resourceRoot = root_.str();
        Reset(std::move(o));
    }
    // Takes the path as Resources::Load expects it, without an extension, and adds .json for the
    // file on disk.
    void Asset(const std::string& path, const std::string& json) {
        WriteText(root_.path() / (path + ".json"), json);
    }
    // The extra text is raw JSON pasted after the name. It has to begin with a comma and may hold
    // wrong values on purpose, or repeat a field.
    static std::string Item(int id, const std::string& name, const std::string& extra = "") {
        return R"({"type":"ScriptableGameItem","id":)" + std::to_string(id) + R"(,"itemName":")" +
               name + "\"" + extra + "}";
    }
    TempFolder root_;
};

TEST_F(ItemAssetTest, ReadsEveryField) {
    // The icon and the sound are registered under the paths the asset names. The asset must then
    // refer to these same objects, which the pointer comparisons below confirm.
    engine::Resources::Add("Icons/Potion", std::make_shared<engine::Sprite>());
    engine::Resources::Add("Audio/Gulp", std::make_shared<engine::AudioClip>());
    // Enum fields may be given by name, like itemType, or by number, like quality, where 2 is
    // Rare. The list of diets is combined into one set of flags.
    Asset("GamePropsItems/Consumables/Potion", R"({
        "type": "ScriptableGameItem", "id": 1500, "itemName": "Big Potion",
        "description": "Heals", "itemType": "HealthPotion", "quality": 2, "icon": "Icons/Potion",
        "maxStack": 10, "isStackable": true, "isUsable": true, "isConsumable": false,
        "cooldown": 2.5, "effectType": "AddHealth", "effectValue": 75, "duration": 0,
        "buyPrice": 300, "sellPrice": 90, "gemPrice": 9, "canDrop": false, "canBuy": true,
        "canCraft": true, "dropRate": 0.25, "use3DDroppedItem": true,
        "useSound": "Audio/Gulp", "allowedDiets": ["Carnivore", "Nectar"],
        "craftingCost": 40, "requiredLevel": 3, "isRare": true, "specialTag": "x"})");
    auto a = engine::Resources::Load<ScriptableGameItem>("GamePropsItems/Consumables/Potion");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 1500);
    EXPECT_EQ(a->itemType, T::HealthPotion);
    EXPECT_EQ(a->quality, Q::Rare);
    EXPECT_EQ(a->icon, engine::Resources::Load<engine::Sprite>("Icons/Potion"));
    EXPECT_EQ(a->useSound, engine::Resources::Load<engine::AudioClip>("Audio/Gulp"));
    EXPECT_EQ(a->effectType, E::AddHealth);
    EXPECT_EQ(a->allowedDiets, D::Carnivore | D::Nectar);
    EXPECT_EQ(a->dropRate, 0.25f);
    EXPECT_EQ(a->requiredLevel, 3);

    // The stack copies the shared fields as they are: no per-type defaults, no quality factor.
    auto item = a->CreateInstance(4);
    EXPECT_EQ(item->quantity, 4);
    EXPECT_EQ(item->itemName, "Big Potion");
    EXPECT_EQ(item->effectValue, 75.0f);
    EXPECT_EQ(item->buyPrice, 300);
    EXPECT_EQ(item->gemPrice, 9);
    EXPECT_EQ(item->maxStack, 10);
    EXPECT_FALSE(item->isConsumable);
    EXPECT_FALSE(item->canDrop);
    EXPECT_TRUE(item->canCraft);
    EXPECT_TRUE(item->use3DDroppedItem);
    EXPECT_EQ(item->cooldown, 2.5f);
    EXPECT_EQ(item->icon, a->icon);
    EXPECT_EQ(item->allowedDiets, D::Carnivore | D::Nectar);
}

TEST_F(ItemAssetTest, BadAssetsAreSkippedAndZeroStacksReadAsOne) {
    // A stack size of 0 is repaired with a warning and the asset still loads, unlike the three
    // after it.
    Asset("GamePropsItems/Consumables/A", Item(1, "a", R"(,"maxStack":0)"));
    // No quality has this name, so the whole asset is refused instead of falling back to a default
    // quality.
    Asset("GamePropsItems/Consumables/B", Item(2, "b", R"(,"quality":"Shiny")"));
    // Text where a whole number is expected.
    Asset("GamePropsItems/Consumables/C", Item(3, "c", R"(,"buyPrice":"cheap")"));
    // 3000000000 is above 2147483647, the largest 32-bit int, and must be refused instead of
    // wrapping to a negative id.
    Asset("GamePropsItems/Consumables/D", Item(4, "d", R"(,"id":3000000000)"));
    auto a = engine::Resources::Load<ScriptableGameItem>("GamePropsItems/Consumables/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->maxStack, 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "maxStack 0 read as 1"));
    EXPECT_EQ(engine::Resources::Load<ScriptableGameItem>("GamePropsItems/Consumables/B"), nullptr);
    EXPECT_EQ(engine::Resources::Load<ScriptableGameItem>("GamePropsItems/Consumables/C"), nullptr);
    EXPECT_EQ(engine::Resources::Load<ScriptableGameItem>("GamePropsItems/Consumables/D"), nullptr);
    // One error for each refused asset. The repaired one adds none.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "could not be read"), 3);
}

TEST_F(ItemAssetTest, DatabaseFromAssets) {
    Asset("GamePropsItems/Consumables/A", Item(1001, "first"));
    Asset("GamePropsItems/Consumables/B", Item(1002, "second", R"(,"maxStack":-4)"));
    // Consumables is read before Functional, so this repeat of 1001 loses to "first" and is
    // reported. Of the five files three become templates: 1001, 1002 and 2001.
    Asset("GamePropsItems/Functional/A", Item(1001, "repeat"));
    Asset("GamePropsItems/Functional/B", Item(2001, "card"));
    Asset("GamePropsItems/Loose", Item(7000, "ignored"));  // the sub-folders win
    auto* db = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    EXPECT_EQ(db->GetAllItemIds(), (std::vector<int>{1001, 1002, 2001}));
    EXPECT_EQ(db->GetItemTemplate(1001)->itemName, "first");
    EXPECT_EQ(db->GetItemTemplate(1001)->quantity, 1);  // asset templates carry one
    // A negative stack size is read as 1, just like zero.
    EXPECT_EQ(db->GetItemTemplate(1002)->maxStack, 1);
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "ItemManager: 道具ID 1001 (repeat) 重复，已跳过"));
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Info, "ItemManager: 从Resources文件夹成功加载 3 个道具"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "ItemManager: 已加载 3 个道具模板"));
}

TEST_F(ItemAssetTest, LooseAssetsWhenNoSubFolder) {
    Asset("GamePropsItems/One", Item(10, "one"));
    Asset("GamePropsItems/Two", Item(10, "two"));  // repeats here are skipped quietly
    // With neither known sub-folder present, the search covers the whole tree below
    // GamePropsItems. "Deep/Three" sorts before "One", which puts 11 ahead of 10.
    Asset("GamePropsItems/Deep/Three", Item(11, "three"));
    auto* db = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    EXPECT_EQ(db->GetAllItemIds(), (std::vector<int>{11, 10}));  // sorted by path
    // "One" sorts before "Two", so it keeps the id they share.
    EXPECT_EQ(db->GetItemTemplate(10)->itemName, "one");
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "重复"));
}

// ---------------------------------------------------------------- authoring aids

TEST(ItemAssetAidsTest, Validation) {
    // These tests have no engine fixture, so the log is captured here. It gathers messages over
    // the whole test, and the steps can be told apart because the expected texts differ.
    engine::LogCapture log;
    ScriptableGameItem a;
    // From here the asset breaks one rule at a time, and the previous fault is mended before the
    // next is made.
    a.id = 0;
    a.itemName = "n";
    EXPECT_FALSE(a.ValidateConfiguration());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "道具 n 的ID必须大于0"));
    a.id = 5;
    a.itemName = "";
    EXPECT_FALSE(a.ValidateConfiguration());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "道具ID 5 缺少名称"));
    a.itemName = "n";
    a.maxStack = 0;
    EXPECT_FALSE(a.ValidateConfiguration());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "道具 n 可堆叠但最大堆叠数量为0"));
    // The stack size is still 0, but that matters only for stackable items, so the asset is valid
    // again.
    a.isStackable = false;
    EXPECT_TRUE(a.ValidateConfiguration());
    // Craftable without materials is reported as a warning only, and the result stays true.
    a.canCraft = true;
    EXPECT_TRUE(a.ValidateConfiguration());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "道具 n 标记为可合成但没有设置合成材料"));
    // Two materials against one quantity is an error, because the lists are matched by index.
    a.craftingMaterials = {nullptr, nullptr};
    a.materialQuantities = {1};
    EXPECT_FALSE(a.ValidateConfiguration());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "道具 n 的合成材料数量与材料数组长度不匹配"));
    // An empty quantity list is accepted even though there are two materials.
    a.materialQuantities = {};
    EXPECT_TRUE(a.ValidateConfiguration());
}

TEST(ItemAssetAidsTest, Descriptions) {
    struct Case {
        E effect;
        float value;
        const char* text;
    };
    // Speed and attack hold a factor and show the gain: 1.5 becomes (1.5 - 1) * 100 = 50%. The
    // experience and coin multipliers are shown as they are. The combined food effect gives thirst
    // half of the hunger value, so 35 yields 17.5. Whole numbers are printed without decimals.
    const Case cases[] = {
        {E::AddCoins, 200, "获得 200 金币"},
        {E::AddExp, 1.5f, "获得 1.5 经验值"},
        {E::AddHealth, 50, "恢复 50 生命值"},
        {E::AddMana, 0.1f, "恢复 0.1 法力值"},
        {E::BoostExpMultiplier, 2, "经验获得提升至 2倍"},
        {E::BoostCoinMultiplier, 2.5f, "金币获得提升至 2.5倍"},
        {E::ResetSkillCooldown, 1, "重置所有技能冷却时间"},
        {E::BoostSpeed, 1.5f, "移动速度提升 50%"},
        {E::BoostAttack, 1.25f, "攻击力提升 25%"},
        {E::UnlockFeature, 0, "解锁特殊功能"},
        {E::AddHunger, 20, "恢复 20 饥饿值"},
        {E::AddThirst, 25, "恢复 25 口渴值"},
        {E::AddHungerAndThirst, 35, "恢复 35 饥饿值和 17.5 口渴值"},
        {E::None, 3, "未知效果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptableGameItem a;
        a.effectType = c.effect;
        a.effectValue = c.value;
        EXPECT_EQ(a.GetEffectDescription(), c.text);
    }

    ScriptableGameItem a;
    a.description = "Fish";
    // With no effect, duration or cooldown set, the full text is the description alone, without
    // empty headings.
    EXPECT_EQ(a.GetFullDescription(), "Fish");
    a.effectType = E::AddHunger;
    a.effectValue = 40;
    a.duration = 300;
    a.cooldown = 1.5f;
    // The diets are combined in another order than they are listed: the text follows a fixed
    // order, not the one written here.
    a.allowedDiets = D::Nectar | D::Carnivore | D::FilterFeeder;
    EXPECT_EQ(a.GetDietDescription(), "Carnivore, Filter Feeder, Nectar");
    EXPECT_EQ(a.GetFullDescription(),
              "Fish\n\nEffect: 恢复 40 饥饿值\nDuration: 300s\nCooldown: 1.5s\nDiet: Carnivore, "
              "Filter Feeder, Nectar");
    // An item for every diet needs no restriction shown, so the Diet line disappears.
    a.allowedDiets = D::All;
    EXPECT_EQ(a.GetFullDescription(),
              "Fish\n\nEffect: 恢复 40 饥饿值\nDuration: 300s\nCooldown: 1.5s");

    const engine::Color c = [] {
        ScriptableGameItem s;
        s.quality = Q::Epic;
        return s.GetQualityColor();
    }();
    EXPECT_EQ(c.r, 0.6f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 0.8f);
    ScriptableGameItem plain;
    // A number outside the named qualities, as a cast can produce, must still give a colour. Green
    // at 1.0 tells the fallback from the Epic colour above, where it is 0.2.
    plain.quality = static_cast<Q>(9);
    EXPECT_EQ(plain.GetQualityColor().g, 1.0f);
}

}  // namespace
}  // namespace game
