/*
 * Covers the experience, level and combat components. Experience reads its maximum from the linked
 * Level and raises that level as points come in; kills feed it a reward balanced by the level gap,
 * and deaths take a share away. Combat adds a level-based value to the bonuses of components found
 * on child objects. The tests trace these sums with small numbers, and several continue from the
 * totals left by the previous step.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/rpg/combat.h"
#include "core/rpg/damage_area.h"
#include "core/rpg/experience.h"
#include "core/rpg/experience_reward.h"
#include "core/rpg/level.h"
#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace {

using game::Experience;
using game::Level;

TEST(KitExperienceBalanceReward, Table) {
    struct Case {
        std::int64_t reward;
        int attacker;
        int victim;
        std::int64_t expected;
    };
    // The reward changes by 10 % per level of difference and stays between nothing and double. A
    // victim 3 levels above gives 100 + 30 = 130 and one 3 below gives 70; 39 above stops at 200,
    // and 15 below gives 0.
    const Case cases[] = {
        {100, 5, 8, 130},  {100, 20, 5, 0},  {15, 1, 2, 16},  // 16.5 goes to the even neighbour
        {100, 1, 40, 200}, {100, 5, 5, 100}, {100, 8, 5, 70}, {0, 1, 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Experience::BalanceReward(c.reward, c.attacker, c.victim), c.expected)
            << c.reward << " " << c.attacker << " " << c.victim;
    }
}

class KitExperienceTest : public testing_support::EngineTest {
  protected:
    // Experience needs its Level linked before use. The top level of 5 is low enough to test the
    // cap, and the listener counts level-ups for the whole test.
    KitExperienceTest() {
        engine::GameObject* go = engine::GameObject::Create("Hero");
        level_ = go->AddComponent<Level>();
        level_->max = 5;
        xp_ = go->AddComponent<Experience>();
        xp_->level = level_;
        xp_->onLevelUp.AddListener([this] { ++levelUps_; });
    }
    Level* level_ = nullptr;
    Experience* xp_ = nullptr;
    int levelUps_ = 0;
};

TEST_F(KitExperienceTest, GainsRaiseTheLevelAndLossesDoNot) {
    // Each level needs ten times its number: 35 - 10 reaches level 2, 25 - 20 reaches level 3, and
    // 5 is left of that level's 30.
    xp_->SetCurrent(35);
    EXPECT_EQ(level_->current, 3);
    EXPECT_EQ(xp_->current(), 5);
    EXPECT_EQ(levelUps_, 2);
    EXPECT_EQ(xp_->max(), 30);
    EXPECT_FLOAT_EQ(xp_->Percent(), 5.0f / 30.0f);

    xp_->SetCurrent(-7);  // a loss stops at 0 and keeps the level
    EXPECT_EQ(xp_->current(), 0);
    EXPECT_EQ(level_->current, 3);
    EXPECT_FLOAT_EQ(xp_->Percent(), 0.0f);

    // At the top level a gain is capped at that level's maximum.
    level_->current = 5;
    xp_->SetCurrent(70);
    EXPECT_EQ(xp_->current(), 50);
    EXPECT_EQ(levelUps_, 2);
    EXPECT_FLOAT_EQ(xp_->Percent(), 1.0f);
}

TEST_F(KitExperienceTest, DeathLossAndKills) {
    level_->current = 3;
    xp_->SetCurrent(1);
    xp_->OnDeath();  // loses 1.5 -> 2, held at 0
    EXPECT_EQ(xp_->current(), 0);
    // Writes the field directly and so bypasses SetCurrent. The loss is 5 % of the maximum and not
    // of the points held: 30 * 0.05 = 1.5, rounded to 2, leaves 18.
    xp_->_current = 20;
    xp_->OnDeath();
    EXPECT_EQ(xp_->current(), 18);

    engine::GameObject* wolf = engine::GameObject::Create("Wolf");
    xp_->OnKilledEnemy(wolf);  // no reward: nothing
    EXPECT_EQ(xp_->current(), 18);
    wolf->AddComponent<game::ExperienceReward>()->amount = 10;
    xp_->OnKilledEnemy(wolf);  // a reward without a Level: a warning, nothing gained
    EXPECT_EQ(xp_->current(), 18);
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "Wolf has an ExperienceReward but no Level"));
    wolf->AddComponent<Level>()->current = 8;  // 5 above: +50 %
    xp_->OnKilledEnemy(wolf);                  // 18 + 15 fills level 3's 30
    EXPECT_EQ(level_->current, 4);
    EXPECT_EQ(xp_->current(), 3);
    EXPECT_EQ(levelUps_, 1);
}

TEST_F(KitExperienceTest, LevelValidation) {
    struct Case {
        int current, max, expected;
    };
    // The level is held between 1 and max, and the lower bound wins: with a max of 0 the result is
    // still 1.
    for (const Case& c : {Case{0, 5, 1}, Case{7, 5, 5}, Case{3, 5, 3}, Case{4, 0, 1}}) {
        level_->current = c.current;
        level_->max = c.max;
        level_->OnValidate();
        EXPECT_EQ(level_->current, c.expected) << c.current << "/" << c.max;
    }
}

// Supplies fixed bonuses, different for damage and defence, so that mixing up the two would change
// the sums.
class Armour : public engine::Script, public game::ICombatBonus {
  public:
    int GetDamageBonus() override { return 2; }
    int GetDefenseBonus() override { return 5; }
};

class KitCombatTest : public testing_support::EngineTest {};

TEST_F(KitCombatTest, DamageDefenseAndTheHitEffect) {
    engine::GameObject* fighter;
    {
        // The gear joins after Combat but inside the same scope, and the bonus list is read only
        // once the scope has closed.
        engine::BuildScope scope;
        fighter = engine::GameObject::Create("Fighter");
        auto* level = fighter->AddComponent<Level>();
        level->current = 3;
        level->max = 10;
        auto* combat = fighter->AddComponent<game::Combat>();
        combat->level = level;
        // The first number is the value at level 1 and the second the growth for each level after
        // it, so level 3 gives 4 + 3 * 2 = 10 damage before bonuses.
        combat->baseDamage = {4, 3};
        combat->baseDefense = {1, 1};
        engine::GameObject* gear = engine::GameObject::Create("Gear");
        gear->transform()->SetParent(fighter->transform(), false);
        gear->AddComponent<Armour>();
        fighter->AddComponent<game::DamageArea>();
    }
    auto* combat = fighter->GetComponent<game::Combat>();
    ASSERT_EQ(combat->bonusComponents.size(), 1u);
    EXPECT_EQ(combat->damage(), 4 + 3 * 2 + 2);
    EXPECT_EQ(combat->defense(), 1 + 1 * 2 + 5);
    EXPECT_FLOAT_EQ(fighter->GetComponent<game::DamageArea>()->multiplier, 1.0f);

    // A destroyed bonus drops out.
    engine::DestroyImmediate(fighter->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(combat->damage(), 10);
    combat->level = nullptr;  // no level reads as level 1
    EXPECT_EQ(combat->damage(), 4);

    // Without a template nothing appears; with one a copy faces away from the surface.
    combat->ShowDamageEffect(3, engine::Vector3(1, 2, 3), engine::Vector3(0, 0, 1));
    engine::GameObject* spark = engine::GameObject::Create("Spark");
    // Any scene object can act as the template; the copy is found by the " (Clone)" suffix added
    // to its name.
    combat->onDamageEffect = spark;
    combat->ShowDamageEffect(3, engine::Vector3(1, 2, 3), engine::Vector3(0, 0, 1));
    engine::GameObject* copy = engine::GameObject::Find("Spark (Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->position(), engine::Vector3(1, 2, 3));
    // Compared by distance because a computed rotation may not give exact components.
    EXPECT_LT(engine::Vector3::Distance(copy->transform()->forward(), engine::Vector3(0, 0, -1)),
              1e-4f);
    // Nothing is asserted here: the calls only have to return, first for a target without a Combat
    // component and then for no target at all.
    combat->DealDamageAt(spark, 5, engine::Vector3::zero, engine::Vector3::up, nullptr);
    combat->DealDamageAt(nullptr, 5, engine::Vector3::zero, engine::Vector3::up, nullptr);
}

}  // namespace
