/*
 * Checks item records at two levels. The plain tests work on bare GameItem values and static
 * helpers: constructor defaults, quality, diets, texts and stack arithmetic. The GameItemUseTest
 * cases run inside the engine fixture, because using an item writes coins, experience and boost
 * ends to SaveStore and leaves log lines. They share one path: build an item with Usable, call
 * Use, then compare the remaining quantity and the stored state with what was read beforehand.
 * Most cases are rows of a local table, traced so that a failure names its row.
 */
#include "items/game_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save_store.h"
#include "engine_fixture.h"
#include "items/buff_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {
namespace {

using E = ItemEffectType;
using Q = ItemQuality;
using T = ItemType;
using D = DietType;

// The four-argument constructor: per-type defaults times the quality factor, computed in single
// precision, prices rounded to the nearest with halves to even; the duration is never scaled.
TEST(GameItemTest, PerTypeDefaultsScaledByQuality) {
    struct Case {
        T type;
        Q quality;
        E effect;
        float value;
        float duration;
        int buy, sell, gem;
    };
    // The expected products repeat the single-precision multiplication, because EXPECT_EQ on
    // floats demands exact equality. A product worked out in double precision could differ in the
    // last bit.
    const float f12 = 1.2f, f15 = 1.5f;
    // Legendary triples a default, so a CoinBag worth 200 gives 600, while its coin prices stay 0
    // because zero times any factor is zero. Halves go to the even neighbour: for the Rare Drink
    // 37.5 becomes 38 but 4.5 becomes 4. The last two rows cast numbers outside the quality range
    // and must equal the Common row.
    const Case cases[] = {
        {T::SpeedBoostCard, Q::Common, E::None, 0, 0, 0, 0, 0},  // no per-type defaults
        {T::AttackBoostCard, Q::Epic, E::None, 0, 0, 0, 0, 0},
        {T::ManaPotion, Q::Rare, E::None, 0, 0, 0, 0, 0},
        {T::RareOre, Q::Legendary, E::None, 0, 0, 0, 0, 0},
        {T::ExpPotion, Q::Common, E::AddExp, 100, 0, 150, 50, 6},
        {T::ExpPotion, Q::Uncommon, E::AddExp, f12 * 100.0f, 0, 180, 60, 7},  // 7.2
        {T::ExpPotion, Q::Rare, E::AddExp, 150, 0, 225, 75, 9},
        {T::Drink, Q::Rare, E::AddThirst, 37.5f, 0, 120, 38, 4},  // 37.5 -> 38, 4.5 -> 4
        {T::SkillResetCard, Q::Rare, E::ResetSkillCooldown, 1.5f, 0, 600, 195, 22},  // 22.5
        {T::CoinBag, Q::Legendary, E::AddCoins, 600, 0, 0, 0, 30},
        {T::HealthPotion, Q::Epic, E::AddHealth, 100, 0, 240, 80, 10},
        {T::Food, Q::Uncommon, E::AddHunger, f12 * 20.0f, 0, 120, 36, 5},  // 4.8
        {T::DoubleExpCard, Q::Uncommon, E::BoostExpMultiplier, f12 * 2.0f, 300, 720, 240, 24},
        {T::CoinBoostCard, Q::Rare, E::BoostCoinMultiplier, f15 * 2.0f, 300, 900, 300, 30},
        {T::ExpPotion, static_cast<Q>(7), E::AddExp, 100, 0, 150, 50, 6},  // unknown: Common
        {T::ExpPotion, static_cast<Q>(-1), E::AddExp, 100, 0, 150, 50, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ItemTypeName(c.type)) + " " +
                     std::to_string(static_cast<int>(c.quality)));
        const GameItem item(7, "x", c.type, c.quality);
        EXPECT_EQ(item.id, 7);
        EXPECT_EQ(item.itemName, "x");
        // The constructor fills in worth and effect but holds no units, so a caller has to set or
        // add a quantity before the item can be used.
        EXPECT_EQ(item.quantity, 0);
        EXPECT_EQ(item.effectType, c.effect);
        EXPECT_EQ(item.effectValue, c.value);
        EXPECT_EQ(item.duration, c.duration);
        EXPECT_EQ(item.buyPrice, c.buy);
        EXPECT_EQ(item.sellPrice, c.sell);
        EXPECT_EQ(item.gemPrice, c.gem);
        EXPECT_TRUE(item.isConsumable);
        EXPECT_EQ(item.allowedDiets, D::All);
    }
}

// Numbers outside 0 to 4 must fall back to the first row, with factor 1 and the grey colour. The
// table keeps the quality as a plain int so that 5 and -3 can be cast in beside the real values.
TEST(GameItemTest, QualityFactorAndColours) {
    struct Case {
        int quality;
        float factor;
        engine::Color color;
    };
    const Case cases[] = {
        {0, 1.0f, {0.6f, 0.6f, 0.6f, 1}},  {1, 1.2f, {0.3f, 0.7f, 0.3f, 1}},
        {2, 1.5f, {0.2f, 0.4f, 0.8f, 1}},  {3, 2.0f, {0.5f, 0.2f, 0.7f, 1}},
        {4, 3.0f, {0.9f, 0.5f, 0.1f, 1}},  {5, 1.0f, {0.6f, 0.6f, 0.6f, 1}},
        {-3, 1.0f, {0.6f, 0.6f, 0.6f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        GameItem item;
        item.quality = static_cast<Q>(c.quality);
        EXPECT_EQ(QualityFactor(item.quality), c.factor);
        const engine::Color got = item.GetQualityColor();
        EXPECT_EQ(got.r, c.color.r);
        EXPECT_EQ(got.g, c.color.g);
        EXPECT_EQ(got.b, c.color.b);
        EXPECT_EQ(got.a, c.color.a);
    }
}

// Matching is exact: a different case, a missing inner space or a leading space makes the text
// unknown. Unknown and empty texts give All, the most permissive diet, so a misspelt entry lets
// the player eat anything instead of nothing.
TEST(GameItemTest, DietTexts) {
    struct Case {
        const char* text;
        D diet;
    };
    const Case cases[] = {
        {"Carnivore", D::Carnivore}, {"Herbivore", D::Herbivore},
        {"Omnivore", D::Omnivore},   {"Filter Feeder", D::FilterFeeder},
        {"Nectar", D::Nectar},       {"carnivore", D::All},
        {"CARNIVORE", D::All},       {"FilterFeeder", D::All},
        {" Nectar", D::All},         {"", D::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameItem::ParseDietType(c.text), c.diet);
    }
}

// Diets are bit flags, and a player may eat when the two masks share a bit. Carnivore | Omnivore
// therefore refuses Herbivore, and a player mask of All overlaps it. The exception is an allowed
// mask of None, which shares no bit with anyone yet admits the player; a player mask of None gets
// no such exception.
TEST(GameItemTest, DietRules) {
    struct Case {
        D allowed;
        D player;
        bool ok;
    };
    const D meat = D::Carnivore | D::Omnivore;
    const Case cases[] = {
        {D::None, D::Herbivore, true},  // 0 and 31 let every diet eat
        {D::All, D::Herbivore, true},
        {meat, D::Carnivore, true},
        {meat, D::Omnivore, true},
        {meat, D::Herbivore, false},
        {meat, D::FilterFeeder, false},
        {meat, D::All, true},  // a player without a codex entry eats anything
        {D::Herbivore | D::Nectar, D::Nectar, true},
        {D::Carnivore, D::None, false},
    };
    for (const Case& c : cases) {
        // Packs both masks into one number for the trace. The player mask is at most 31, so it
        // stays within the last two digits.
        SCOPED_TRACE(static_cast<int>(c.allowed) * 100 + static_cast<int>(c.player));
        EXPECT_EQ(GameItem::DietAllows(c.allowed, c.player), c.ok);
    }
}

// Only the four boosts have texts of their own; other effects fall back to the enumerator's name
// and an empty description. GameItem and BuffManager both offer these lookups, so each row is
// checked against both to keep them from drifting apart.
TEST(GameItemTest, BoostTexts) {
    struct Case {
        E effect;
        const char* name;
        const char* desc;
    };
    const Case cases[] = {
        {E::BoostExpMultiplier, "双倍经验", "经验获取翻倍"},
        {E::BoostCoinMultiplier, "双倍金币", "金币获取翻倍"},
        {E::BoostSpeed, "速度加成", "移动速度提升"},
        {E::BoostAttack, "攻击加成", "攻击力提升"},
        {E::ResetSkillCooldown, "ResetSkillCooldown", ""},
        {E::AddCoins, "AddCoins", ""},
        {E::None, "None", ""},
        {E::AddHungerAndThirst, "AddHungerAndThirst", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameItem::GetBuffName(c.effect), c.name);
        EXPECT_EQ(GameItem::GetBuffDescription(c.effect), c.desc);
        EXPECT_EQ(BuffManager::GetBuffName(c.effect), c.name);
        EXPECT_EQ(BuffManager::GetBuffDescription(c.effect), c.desc);
    }
}

// Both quantity calls return the number of units really moved, not the number asked for. With 95
// held and a limit of 99, adding 10 moves 4; removing 120 from 99 moves 99 and leaves zero, not a
// negative count.
TEST(GameItemTest, QuantitiesAndClones) {
    GameItem item(1001, "potion", T::ExpPotion);
    item.quantity = 95;
    EXPECT_EQ(item.AddQuantity(10), 4);  // up to maxStack
    EXPECT_EQ(item.quantity, 99);
    EXPECT_EQ(item.RemoveQuantity(120), 99);
    EXPECT_TRUE(item.IsEmpty());
    // The stack is empty here, so the refusal comes from the flag and not from a lack of room.
    item.isStackable = false;
    EXPECT_EQ(item.AddQuantity(1), 0);

    // Set directly, because AddQuantity accepts nothing while isStackable is false.
    item.quantity = 3;
    item.icon = std::make_shared<engine::Sprite>();
    auto copy = item.Clone();
    EXPECT_EQ(copy->quantity, 3);
    EXPECT_EQ(copy->icon, item.icon);  // references are shared, never copied
    copy->quantity = 50;
    copy->itemName = "changed";
    EXPECT_EQ(item.quantity, 3);
    EXPECT_EQ(item.itemName, "potion");
}

// ---------------------------------------------------------------- use without a player animal

class GameItemUseTest : public testing_support::EngineTest {
  protected:
    // Builds an item with the given effect and leaves diets, duration and the usable and
    // consumable flags at their defaults, so each test changes only the field it is about. The
    // default quantity of 1 means that a single use empties it.
    static GameItem Usable(E effect, float value, int quantity = 1) {
        GameItem item;
        item.id = 1;
        item.itemName = "thing";
        item.effectType = effect;
        item.effectValue = value;
        item.quantity = quantity;
        return item;
    }
};

// A record made with no arguments, as the game treats it: any animal may use it, a use spends a
// unit and does nothing else, one stack holds 99, and it is worth nothing.
TEST_F(GameItemUseTest, ADefaultItemIsSpentWithoutEffectStacksTo99AndIsWorthNothing) {
    GameItem item;
    EXPECT_EQ(item.itemName, "Unknown Item");
    EXPECT_EQ(item.description, "No description available.");
    EXPECT_FALSE(item.Use()) << "none held";
    EXPECT_EQ(item.AddQuantity(150), 99);
    EXPECT_EQ(item.AddQuantity(1), 0) << "the stack is full";

    // Read before the use, so the later comparisons show that spending the unit left coins and
    // experience alone.
    const int coins = SaveStore::GetGameCoins();
    const float exp = SaveStore::PlayerCurrentExp();
    for (D diet : {D::Carnivore, D::Herbivore, D::Omnivore, D::FilterFeeder, D::Nectar})
        EXPECT_TRUE(GameItem::DietAllows(item.allowedDiets, diet));
    EXPECT_TRUE(item.Use());
    EXPECT_EQ(item.quantity, 98);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_EQ(SaveStore::PlayerCurrentExp(), exp);
    for (E boost : {E::BoostExpMultiplier, E::BoostCoinMultiplier, E::BoostSpeed, E::BoostAttack})
        EXPECT_FALSE(SaveStore::IsItemEffectActive(boost));
    EXPECT_EQ(item.sellPrice, 0);
    EXPECT_EQ(item.buyPrice, 0);
    EXPECT_EQ(item.gemPrice, 0);
}

// Covers two separate reasons for refusal: the item is marked unusable, or no unit is held. Both
// items carry 100 coins, so an effect applied by mistake would show in the total. The missing log
// line shows that Use returns before it reaches the effect.
TEST_F(GameItemUseTest, RefusedUsesChangeNothing) {
    const int coins = SaveStore::GetGameCoins();
    GameItem unusable = Usable(E::AddCoins, 100);
    unusable.isUsable = false;
    EXPECT_FALSE(unusable.Use());
    GameItem empty = Usable(E::AddCoins, 100, 0);
    EXPECT_FALSE(empty.Use());
    EXPECT_EQ(unusable.quantity, 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Info, "ApplyEffect"));
}

// 2.5 gives 2 and 3.5 gives 4, as both go to the even neighbour. 0.49 rounds to no coins at all,
// yet the use still succeeds and spends the unit.
TEST_F(GameItemUseTest, CoinsRoundHalvesToEven) {
    struct Case {
        float value;
        int gain;
    };
    for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{200.0f, 200}, Case{0.49f, 0}}) {
        SCOPED_TRACE(c.value);
        // Read again for each row, since the stored total keeps growing from one row to the next.
        const int before = SaveStore::GetGameCoins();
        GameItem bag = Usable(E::AddCoins, c.value);
        EXPECT_TRUE(bag.Use());
        EXPECT_EQ(SaveStore::GetGameCoins() - before, c.gain);
        EXPECT_EQ(bag.quantity, 0);
    }
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "=========ApplyEffect==============="));
}

// Effects whose receiver is the animal do nothing in the start scene, but the unit is spent.
TEST_F(GameItemUseTest, AnimalEffectsWithoutAnimalStillSpendTheUnit) {
    for (E effect : {E::AddHealth, E::AddHunger, E::AddThirst, E::AddHungerAndThirst,
                     E::ResetSkillCooldown, E::AddMana, E::UnlockFeature, E::None}) {
        SCOPED_TRACE(ItemEffectTypeName(effect));
        // Two units are held, so the remaining 1 shows that exactly one was spent.
        GameItem item = Usable(effect, 40, 2);
        EXPECT_TRUE(item.Use());
        EXPECT_EQ(item.quantity, 1);
    }
}

// Three uses of 10 coins give 30 while the single unit stays, so isConsumable governs only the
// spending and not the effect.
TEST_F(GameItemUseTest, NonConsumableAppliesEveryTime) {
    GameItem charm = Usable(E::AddCoins, 10, 1);
    charm.isConsumable = false;
    const int before = SaveStore::GetGameCoins();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(charm.Use());
    EXPECT_EQ(charm.quantity, 1);
    EXPECT_EQ(SaveStore::GetGameCoins() - before, 30);
}

// Experience in the start scene goes straight to the stored level and experience.
TEST_F(GameItemUseTest, ExperienceWithoutAnimal) {
    struct Case {
        int level;
        float exp;
        float gain;
        int endLevel;
        float endExp;
    };
    // The requirements come from the store, so most rows follow the level curve if it changes. The
    // first row still relies on level 1 needing more than 110.
    const float need1 = static_cast<float>(SaveStore::PlayerLevelExp(1));
    const float need2 = static_cast<float>(SaveStore::PlayerLevelExp(2));
    const float need49 = static_cast<float>(SaveStore::PlayerLevelExp(49));
    // Each level passed subtracts its own requirement: need1 + need2 + 5 from level 1 ends at
    // level 3 with 5 left. From level 49, need49 - 10 plus 30 makes need49 + 20, so 20 remains at
    // level 50. Surplus is kept on reaching the top even when it is large, but a potion used at
    // level 50 leaves the stored experience as it was.
    const Case cases[] = {
        {1, 10, 100, 1, 110},
        {1, 0, need1, 2, 0},                             // exactly the requirement
        {1, 0, need1 + need2 + 5, 3, 5},                 // two levels at once
        {49, need49 - 10, 30, 50, 20},                   // to the top, surplus kept
        {49, 0, need49 * 10, 50, need49 * 10 - need49},  // no level beyond 50
        {50, 7, 1000, 50, 7},                            // at the top nothing is stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 1000 + static_cast<int>(c.gain));
        // Level and experience persist in the store, so both are set again before each row;
        // otherwise a row would start from the previous result.
        SaveStore::SetPlayerLevel(c.level);
        SaveStore::SetPlayerCurrentExp(c.exp);
        GameItem potion = Usable(E::AddExp, c.gain);
        EXPECT_TRUE(potion.Use());
        EXPECT_EQ(SaveStore::PlayerLevel(), c.endLevel);
        EXPECT_EQ(SaveStore::PlayerCurrentExp(), c.endExp);
    }
}

// With no BuffManager present, the use writes the boost's end straight to the store. The remaining
// time is checked as a lower bound, so a value slightly above 180 also passes.
TEST_F(GameItemUseTest, BoostWithoutBoostServiceStoresItsEnd) {
    GameItem card = Usable(E::BoostSpeed, 1.5f, 1);
    card.duration = 180;
    EXPECT_TRUE(card.Use());
    EXPECT_EQ(card.quantity, 0);
    EXPECT_TRUE(SaveStore::IsItemEffectActive(E::BoostSpeed));
    EXPECT_GE(SaveStore::GetItemEffectRemainingTime(E::BoostSpeed), 180.0f);
}

// When the service exists, a timed boost must appear in two places: in activeBuffs, keyed by its
// effect, and in the store.
TEST_F(GameItemUseTest, BoostGoesThroughTheBoostService) {
    auto* buffs = engine::GameObject::Create("BuffManager")->AddComponent<BuffManager>();
    GameItem card = Usable(E::BoostExpMultiplier, 2, 2);
    card.duration = 300;
    EXPECT_TRUE(card.Use());
    ASSERT_EQ(buffs->activeBuffs.count(E::BoostExpMultiplier), 1u);
    EXPECT_EQ(buffs->activeBuffs.at(E::BoostExpMultiplier).buffName, "双倍经验");
    EXPECT_EQ(buffs->activeBuffs.at(E::BoostExpMultiplier).duration, 300.0f);
    EXPECT_TRUE(SaveStore::IsItemEffectActive(E::BoostExpMultiplier));

    // Without a length the service is bypassed, and the store ends the boost.
    GameItem blank = Usable(E::BoostCoinMultiplier, 2, 1);
    // A boost of 500 is already running when the item of zero duration is used. The use replaces
    // the stored end instead of adding to it; adding zero would have left the 500 in force.
    SaveStore::SetItemEffect(E::BoostCoinMultiplier, 500);
    EXPECT_TRUE(blank.Use());
    EXPECT_EQ(buffs->activeBuffs.count(E::BoostCoinMultiplier), 0u);
    EXPECT_FALSE(SaveStore::IsItemEffectActive(E::BoostCoinMultiplier));
}

// With no animal the player's diet counts as All, which overlaps every non-empty mask, so even
// food for carnivores only can be used.
TEST_F(GameItemUseTest, PlayerDietIsAllWithoutAnimal) {
    EXPECT_EQ(GameItem::GetPlayerDietType(), D::All);
    GameItem meat = Usable(E::AddHunger, 20);
    meat.allowedDiets = D::Carnivore;
    EXPECT_TRUE(meat.CanPlayerUseDiet());
    EXPECT_TRUE(meat.Use());
}

}  // namespace
}  // namespace game
