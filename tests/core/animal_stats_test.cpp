/*
 * Exercises AnimalStats over a creature's whole life: the rank rolled at creation, damage and its
 * popups, death and its rewards, switching off and removal when unseen, and reuse from the pool.
 * Creatures come from the fixture's MakeCreature, hits go in through Damage or an attack trigger,
 * and the results are read from the stats, the saved counters, the recorded analytics events and
 * the log. Random draws are scripted where a rank or damage matters, and time moves only through
 * Frames and Run. Tests with a table reset the engine for each row where saved state would carry
 * over.
 */
#include <gtest/gtest.h>

#include "core/animal_stats.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "creatures/feedback_fixture.h"
#include "platform/ai_brain.h"
#include "platform/flock.h"
#include "platform/hud_navigation.h"
#include "platform/localization.h"
#include "platform/time.h"

using game::AnimalLevel;
using game::AnimalStats;
using game::SaveStore;
using testing_support::CreatureOptions;

namespace {

class AnimalStatsTest : public testing_support::CreatureTest {
  protected:
    // Pins the graphics tier (the one-time detection has already run).
    static void PinTier(int tier) {
        engine::Prefs::SetInt(SaveStore::QualityDetectVersionKey, 2);
        engine::Prefs::SetInt("Game_Quality", tier);
    }
    // The player's jaw, switched on as in an attack.
    engine::AttackTrigger* PlayerJaw() {
        // The trigger stays on after the call. A test that wants a new attack has to switch it off
        // first and then fetch it again through here.
        auto* t = game::Player::Instance->GetComponentInChildren<engine::AttackTrigger>(true);
        t->SetEnabled(true);
        return t;
    }
    // Returns whether the hit counted. A repeated touch within one attack gives false.
    static bool Touch(engine::AttackTrigger* t, AnimalStats* s) {
        return t->Touch(s->gameObject(), s->GetComponent<engine::Collider>());
    }
    // Needs a spawned player.
    float Hunger() { return game::Player::Instance->mStats->Stat_Get("Hunger")->Value; }
};

TEST_F(AnimalStatsTest, RankAndAttackRolledOnceAtCreation) {
    struct Case {
        // Draws of 0 to 0.69 give Normal, 0.7 to 0.89 Elite and from 0.9 Boss. The rows sit on
        // both sides of each limit.
        float rank;    // scripted draw for the rank, times 100
        float factor;  // scripted draw of the boss factor, < 0: none
        AnimalLevel level;
        float damage;
    };
    // DefaultAttack 10 at player level 10: 13 before the rank factor.
    const Case cases[] = {
        {0.0f, -1, AnimalLevel::Normal, 13}, {0.69f, -1, AnimalLevel::Normal, 13},
        {0.7f, -1, AnimalLevel::Elite, 20},  // 19.5 rounded up
        {0.89f, -1, AnimalLevel::Elite, 20}, {0.9f, 0.0f, AnimalLevel::Boss, 26},
        {1.0f, 1.0f, AnimalLevel::Boss, 39}, {0.95f, 0.5f, AnimalLevel::Boss, 33},
    };
    // From the base of 13, Elite takes 1.5 times, 19.5, and Boss 2 to 3 times depending on the
    // second draw: 0 gives 26, 1 gives 39, and 0.5 gives 32.5, which becomes 33. Halves go up
    // here, unlike the coins of a kill.
    SaveStore::SetPlayerLevel(10);
    for (const Case& c : cases) {
        // A Boss uses one draw more than the other ranks. The closing 0.5 feeds a further draw
        // made during creation, and the check that nothing is left over fixes the number at two
        // draws, or three for a Boss.
        if (c.factor < 0) {
            engine::Random::Source().Script({c.rank, 0.5f});
        } else {
            engine::Random::Source().Script({c.rank, c.factor, 0.5f});
        }
        CreatureOptions o;
        o.healthMax = 80.0f;
        AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -50), o);
        EXPECT_EQ(engine::Random::Source().scriptedLeft(), 0u);
        EXPECT_EQ(s->AnimalLevel, c.level) << c.rank;
        EXPECT_FLOAT_EQ(s->aiAttack->Damage(), c.damage) << c.rank;
        EXPECT_FLOAT_EQ(s->hideTime, 45.0f);
        // Health is the template's, whatever the rank.
        EXPECT_FLOAT_EQ(s->HealthStat->MaxValue, 80.0f);
        EXPECT_FLOAT_EQ(s->currentHealth, 80.0f);
        EXPECT_EQ(s->healthText->text, "80/80");
        EXPECT_EQ(s->NameText->text, "Deer");
    }
    // A reset from the pool rolls nothing again.
    AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    const AnimalLevel level = s->AnimalLevel;
    const float damage = s->aiAttack->Damage();
    // All three draws must still be there after the reset. A new roll would use some of them up
    // and could turn the creature into a Boss.
    engine::Random::Source().Script({0.99f, 0.99f, 0.99f});
    s->ResetStats();
    EXPECT_EQ(s->AnimalLevel, level);
    EXPECT_FLOAT_EQ(s->aiAttack->Damage(), damage);
    EXPECT_EQ(engine::Random::Source().scriptedLeft(), 3u);
}

TEST_F(AnimalStatsTest, TranslatedNameAtCreation) {
    auto source = std::make_shared<engine::LanguageSource>();
    // The name is looked up as "Animal_" plus the species. Without an entry, as for Quokka below,
    // the species name itself is shown.
    source->SetTranslation("Animal_Okapi", "English", "Forest Giraffe");
    engine::LocalizationManager::AddSource(source);
    EXPECT_EQ(MakeCreature("Okapi", engine::Vector3(0, 0, -50))->NameText->text, "Forest Giraffe");
    EXPECT_EQ(MakeCreature("Quokka", engine::Vector3(0, 0, -50))->NameText->text, "Quokka");
}

TEST_F(AnimalStatsTest, PlayersKillPaysWithAndWithoutBoosts) {
    struct Case {
        int coins;
        bool boosts;
        float wantXp;
        int wantCoins;
    };
    // Coins are 1.5 times the creature's own, rounded before the boost doubles them: 3 gives 4.5,
    // then 4, then 8, where doubling first would give 9. Experience does not depend on the coins.
    const Case cases[] = {
        {5, false, 150, 8},  // 7.5 -> 8
        {5, true, 300, 16},  // 8 x 2
        {3, false, 150, 4},  // 4.5 -> 4: halves to even
        {3, true, 300, 8},   // 4 x 2
        {1, false, 150, 2},  // 1.5 -> 2
        {0, false, 150, 0},
    };
    for (const Case& c : cases) {
        // Each row needs fresh counters, as the kill counts below are expected to be 1 every time.
        // Pointers from the row before must not be used past this point.
        Reset();
        SetUp();
        game::Player* player = SpawnPlayer();
        ASSERT_NE(player, nullptr);
        Frames(1);
        if (c.boosts) {
            SaveStore::SetItemEffect(game::ItemEffectType::BoostExpMultiplier, 600);
            SaveStore::SetItemEffect(game::ItemEffectType::BoostCoinMultiplier, 600);
        }
        // Starts low enough for the meal to show in full: 20 + 30 = 50.
        player->mStats->Stat_Get("Hunger")->SetValue(20.0f);
        // The rank must be Normal, since a higher one would change the food value.
        engine::Random::Source().Script({0.1f, 0.5f});  // Normal
        CreatureOptions o;
        o.coins = c.coins;
        AnimalStats* deer = MakeCreature("Deer", engine::Vector3(0, 0, -50), o);
        // Payments are compared as differences, so what the player already owns does not matter.
        const int coinsBefore = SaveStore::GetGameCoins();
        const float expBefore = SaveStore::PlayerCurrentExp();
        const float skillBefore = player->skillExperience;

        ASSERT_TRUE(Touch(PlayerJaw(), deer));
        const float hit = PlayerJaw()->Damage();
        // With no damage the loop below would never end.
        ASSERT_GT(hit, 0.0f);
        while (!deer->IsDead) {
            // The jaw does not count the same animal twice in a row within one attack. Without
            // switching it off, the next Touch would return false and stop the test.
            PlayerJaw()->SetEnabled(false);  // the next attack
            ASSERT_TRUE(Touch(PlayerJaw(), deer));
        }
        EXPECT_FLOAT_EQ(SaveStore::PlayerCurrentExp() - expBefore, c.wantXp) << c.coins << c.boosts;
        EXPECT_EQ(SaveStore::GetGameCoins() - coinsBefore, c.wantCoins) << c.coins << c.boosts;
        EXPECT_FLOAT_EQ(player->skillExperience - skillBefore, 100.0f);
        EXPECT_FLOAT_EQ(Hunger(), 50.0f);  // a Normal prey of 100 health feeds 30
        EXPECT_EQ(engine::Prefs::GetInt("Game_Kill_Deer", 0), 1);
        EXPECT_EQ(SaveStore::KillEnemy(), 1);
        EXPECT_TRUE(HasDesign("enemy:TotalDeathNum:1"));
        EXPECT_TRUE(HasDesign("enemy:death:Deer"));
        EXPECT_EQ(deer->healthText->text, "0/100");
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Info,
                                  "*******************SpawnXPUIEffect**********************"));
    }
    // The resource event of the last kill.
    bool resource = false;
    // The flag is set anew at each resource event, so it ends up describing the last one. The
    // empty defaults cover events that lack a field.
    for (const auto& e : analytics_->events) {
        if (e.value("kind", "") != "resource") continue;
        resource = e.value("currency", "") == "Gold" && e.value("itemType", "") == "Reward" &&
                   e.value("itemId", "") == "AnimalDeath";
    }
    EXPECT_TRUE(resource);
}

TEST_F(AnimalStatsTest, KillCountersAddUpPerSpecies) {
    SpawnPlayer();
    Frames(1);
    // Counters start above zero to show that kills add to saved values: two wolves take 4 to 6,
    // and three kills take the total from 9 to 12.
    engine::Prefs::SetInt("Game_Kill_Wolf", 4);
    SaveStore::SetKillEnemy(9);
    for (const char* species : {"Wolf", "Deer", "Wolf"}) {
        AnimalStats* s = MakeCreature(species, engine::Vector3(0, 0, -50));
        // Damage called directly, with no creature's bite behind it, counts as the player's kill.
        s->Damage(1000.0f);
        EXPECT_TRUE(s->IsDead);
    }
    EXPECT_EQ(engine::Prefs::GetInt("Game_Kill_Wolf", 0), 6);
    EXPECT_EQ(engine::Prefs::GetInt("Game_Kill_Deer", 0), 1);
    EXPECT_EQ(SaveStore::KillEnemy(), 12);
    const std::vector<std::string> ids = DesignIds();
    // Each kill sends the total first and then the species, and the total already includes that
    // kill.
    const std::vector<std::string> want = {"enemy:TotalDeathNum:10", "enemy:death:Wolf",
                                           "enemy:TotalDeathNum:11", "enemy:death:Deer",
                                           "enemy:TotalDeathNum:12", "enemy:death:Wolf"};
    std::vector<std::string> kills;
    for (const std::string& id : ids) {
        // rfind with position 0 tests for a prefix. Other design events sent along the way are
        // left out, so the order can be compared as a whole.
        if (id.rfind("enemy:", 0) == 0) kills.push_back(id);
    }
    EXPECT_EQ(kills, want);
}

TEST_F(AnimalStatsTest, FoodValueOfPrey) {
    struct Case {
        float health;
        AnimalLevel level;
        float food;
    };
    // The figures fit 30 percent of health held between 10 and 80, then multiplied by 1.5 for
    // Elite or 2.5 for Boss. The limit comes before the factor: 1000 health is cut to 80, and a
    // Boss still feeds 80 x 2.5 = 200.
    const Case cases[] = {{100, AnimalLevel::Normal, 30},  {100, AnimalLevel::Elite, 45},
                          {100, AnimalLevel::Boss, 75},    {20, AnimalLevel::Normal, 10},
                          {1000, AnimalLevel::Normal, 80}, {1000, AnimalLevel::Boss, 200}};
    for (const Case& c : cases) {
        CreatureOptions o;
        o.healthMax = c.health;
        AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -50), o);
        // Overrides whatever rank was rolled. The food value follows the level at the time of the
        // call, not the one at creation.
        s->AnimalLevel = c.level;
        EXPECT_FLOAT_EQ(s->CalculatePreyHungerRecovery(), c.food) << c.health;
    }
}

TEST_F(AnimalStatsTest, HitsLowerHealthAndTheExactRemainderKills) {
    AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    // 99.5 and 0.5 are exact in binary, so the two hits add up to 100 with no remainder that could
    // keep the creature alive.
    s->Damage(99.5f);
    EXPECT_FALSE(s->IsDead);
    EXPECT_FLOAT_EQ(s->currentHealth, 0.5f);
    EXPECT_EQ(s->healthText->text, "0.5/100");
    // The slider holds a fraction of the maximum: 0.5 / 100.
    EXPECT_FLOAT_EQ(s->healthSlider->value(), 0.005f);
    // The damage number: positive, white on the damage colour, under the creature's bar.
    engine::GameObject* popup = LastPopup("HealthNum");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform()->parent(), s->AnimalUITran.get());
    auto* header = popup->transform()->Find("Header")->gameObject();
    EXPECT_TRUE(header->activeSelf());
    EXPECT_EQ(header->GetComponent<engine::Text>()->text, "99.5");
    EXPECT_EQ(header->GetComponent<engine::Text>()->color, engine::Color::white);
    EXPECT_EQ(header->GetComponent<engine::Outline>()->effectColor, spawner_->colorRed);

    s->Damage(0.5f);
    EXPECT_TRUE(s->IsDead);
    EXPECT_FLOAT_EQ(s->currentHealth, 0.0f);
    // The one popup is still that of the first hit.
    EXPECT_EQ(Popups("HealthNum").size(), 1u);  // a lethal hit shows no number
    EXPECT_EQ(s->animator->TriggerCount("Death"), 1);
    EXPECT_TRUE(s->rigid->useGravity);
    EXPECT_FALSE(s->aiAttack->enabled());  // a corpse does not bite

    // Dead, companions and the player's family take nothing.
    s->Damage(10.0f);
    // A second pass through the death steps would fire the trigger again, and with it repeat
    // whatever else a death does.
    EXPECT_EQ(s->animator->TriggerCount("Death"), 1);
    AnimalStats* friendAnimal = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    // The state alone makes the creature family. 500 damage would kill it five times over, yet its
    // health does not move.
    friendAnimal->AnimalStateType = game::AnimalStateType::Companion;
    friendAnimal->Damage(500.0f);
    EXPECT_FALSE(friendAnimal->IsDead);
    EXPECT_FLOAT_EQ(friendAnimal->currentHealth, 100.0f);
    EXPECT_TRUE(friendAnimal->IsPlayerFamilyMember());

    // The bar hides 1.2 s after the death.
    Run(1.1);
    // Looking at 1.1 s and again at 1.3 s leaves room for frame steps on both sides of the delay.
    EXPECT_TRUE(s->AnimalUITran->gameObject()->activeSelf());
    Run(0.2);
    EXPECT_FALSE(s->AnimalUITran->gameObject()->activeSelf());
}

TEST_F(AnimalStatsTest, LethalHitWithoutOptionalParts) {
    CreatureOptions o;
    o.parts = false;
    AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -50), o);
    // With no player about, the death steps have to cope without one as well as without the bar.
    ASSERT_EQ(game::Player::Instance.get(), nullptr);
    s->Damage(40.0f);  // no bar to show the number under: skipped with a warning
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "HealthNum"));
    s->Damage(60.0f);
    EXPECT_TRUE(s->IsDead);
    EXPECT_EQ(SaveStore::KillEnemy(), 1);  // what the present services allow is still paid
    // Runs past the 1.2 s after which a bar is hidden, so that a delayed step also meets the
    // missing parts.
    Run(2.0);
}

TEST_F(AnimalStatsTest, OneAttackHitsEachAnimalOncePerTurn) {
    SpawnPlayer();
    Frames(1);
    CreatureOptions o;
    // Enough health to survive every hit, so that the loss can be counted in whole hits.
    o.healthMax = 10000.0f;
    AnimalStats* a = MakeCreature("Deer", engine::Vector3(0, 0, -50), o);
    AnimalStats* b = MakeCreature("Boar", engine::Vector3(0, 0, -60), o);
    engine::AttackTrigger* jaw = PlayerJaw();
    const float hit = jaw->Damage();
    // Health lost divided by the damage of one hit, which is the number of hits that counted.
    auto taken = [&](AnimalStats* s) { return (10000.0f - s->currentHealth) / hit; };

    EXPECT_TRUE(Touch(jaw, a));
    EXPECT_FALSE(Touch(jaw, a));
    EXPECT_FLOAT_EQ(taken(a), 1.0f);
    EXPECT_TRUE(Touch(jaw, b));
    // Touching b in between makes a count again within the same attack. The results fit a trigger
    // that remembers just the last animal it hit.
    EXPECT_TRUE(Touch(jaw, a));
    EXPECT_FLOAT_EQ(taken(a), 2.0f);
    EXPECT_FLOAT_EQ(taken(b), 1.0f);
    jaw->SetEnabled(false);  // the next attack
    jaw->SetEnabled(true);
    EXPECT_TRUE(Touch(jaw, a));
    EXPECT_FLOAT_EQ(taken(a), 3.0f);
}

TEST_F(AnimalStatsTest, KillByAnotherCreaturePaysNothing) {
    game::Player* player = SpawnPlayer();
    Frames(1);
    AnimalStats* wolf = MakeCreature("Wolf", engine::Vector3(0, 0, -50));
    CreatureOptions o;
    // One bite has to be enough. The assertion on the bite's damage below makes sure that it is.
    o.healthMax = 10.0f;
    AnimalStats* deer = MakeCreature("Deer", engine::Vector3(0, 0, -52), o);
    const int coins = SaveStore::GetGameCoins();
    const float exp = player->CurrentExp;
    engine::AttackTrigger* bite = wolf->aiAttack.get();
    ASSERT_GE(bite->Damage(), 10.0f);
    ASSERT_TRUE(Touch(bite, deer));
    EXPECT_TRUE(deer->IsDead);
    EXPECT_EQ(deer->animator->TriggerCount("Death"), 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_FLOAT_EQ(player->CurrentExp, exp);
    EXPECT_EQ(SaveStore::KillEnemy(), 0);
    // The counter must not even be created, which a mere comparison with 0 would not show.
    EXPECT_FALSE(engine::Prefs::HasKey("Game_Kill_Deer"));
    EXPECT_FALSE(HasDesign("enemy:death:Deer"));
    // Dead all the same: the bar goes and the spawner may take it back.
    Run(1.3);
    EXPECT_FALSE(deer->AnimalUITran->gameObject()->activeSelf());
}

TEST_F(AnimalStatsTest, HealthChangeNumbers) {
    game::Player* player = SpawnPlayer();
    Frames(1);
    engine::Stat* health = player->mStats->Stat_Get("Health");
    const float max = health->MaxValue;
    health->Modify(-0.5f);  // the needs' small losses show nothing
    EXPECT_TRUE(Popups("HealthNum").empty());
    health->Modify(-5.0f);
    engine::GameObject* popup = LastPopup("HealthNum");
    ASSERT_NE(popup, nullptr);
    // The player's numbers go under a shared parent, a creature's under its own bar. The colours
    // are swapped too: coloured text with a white outline for the player, white text with a
    // coloured outline for creatures.
    EXPECT_EQ(popup->transform()->parent(), otherUI_);
    auto* header = popup->transform()->Find("Header")->gameObject();
    EXPECT_EQ(header->GetComponent<engine::Text>()->text, "-5");
    EXPECT_EQ(header->GetComponent<engine::Text>()->color, spawner_->colorRed);
    EXPECT_EQ(header->GetComponent<engine::Outline>()->effectColor, engine::Color::white);
    health->Modify(3.0f);
    header = LastPopup("HealthNum")->transform()->Find("Header")->gameObject();
    EXPECT_EQ(header->GetComponent<engine::Text>()->text, "3");
    EXPECT_EQ(header->GetComponent<engine::Text>()->color, spawner_->colorGreen);
    // The sum of all three changes, -0.5 - 5 + 3 = -2.5, so the small loss that showed no number
    // is included.
    EXPECT_FLOAT_EQ(player->GetComponent<AnimalStats>()->OldValue, max - 2.5f);

    // A creature's heal: white on green.
    AnimalStats* deer = MakeCreature("Deer", engine::Vector3(0, 0, -50));
    deer->HealthStat->SetValue(50.0f);
    // A popup shows the health minus OldValue. Setting both to 50 gives a known start, so that 55
    // shows as 5.
    deer->OldValue = 50.0f;
    deer->HealthStat->SetValue(55.0f);
    deer->OnHealthChange();
    header = LastPopup("HealthNum")->transform()->Find("Header")->gameObject();
    EXPECT_EQ(header->GetComponent<engine::Text>()->text, "5");
    EXPECT_EQ(header->GetComponent<engine::Text>()->color, engine::Color::white);
    EXPECT_EQ(header->GetComponent<engine::Outline>()->effectColor, spawner_->colorGreen);
    EXPECT_EQ(deer->healthText->text, "55/100");
}

TEST_F(AnimalStatsTest, PlayerDeathReportsOnce) {
    game::Player* player = SpawnPlayer();
    Frames(1);
    const int coins = SaveStore::GetGameCoins();
    // Emptying the stat is enough to count as a death, with no hit or attacker involved.
    player->mStats->Stat_Get("Health")->SetValue(0.0f);
    Frames(2);
    EXPECT_TRUE(HasDesign("Player:Death"));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);  // its own death pays nothing
    EXPECT_EQ(SaveStore::KillEnemy(), 0);
}

// ---------------------------------------------------------------- visibility and removal

TEST_F(AnimalStatsTest, UnseenCreaturesSwitchOffAndLeaveByTier) {
    struct Case {
        int tier;
        float distance;
        double removedBy;  // seconds after it was switched off; < 0: stays
    };
    // Tier 0 removes from a distance of 80 after 3 s, tier 1 from 140 after 8 s. The rows at 79
    // and 139 show that the limit itself is included. On tier 2 a creature at 150 is still there
    // after 70 s.
    const Case cases[] = {
        {0, 79.0f, -1}, {0, 80.0f, 3.0}, {1, 139.0f, -1}, {1, 140.0f, 8.0}, {2, 150.0f, -1}};
    for (const Case& c : cases) {
        Reset();
        SetUp();
        // Comes after the reset and before the creature is made, so that the creature lives under
        // the pinned tier from its first frame.
        PinTier(c.tier);
        AnimalStats* s = MakeCreature("Deer", engine::Vector3(0, 0, -c.distance));
        s->IsAutoHide = true;
        // The Ref turns false once the object is destroyed. The raw pointer s would dangle then,
        // so nothing reads it after the removal.
        engine::Ref<engine::GameObject> go = s->gameObject();
        Frames(2);
        ASSERT_FALSE(s->IsVisible);
        EXPECT_FALSE(s->IsActive);
        EXPECT_FALSE(s->mAnimal->enabled());  // the other scripts are off
        EXPECT_TRUE(s->enabled());
        // Copied now, while the creature still exists, for the comparison after its removal.
        const float offAt = s->AutoHideTime;
        if (c.removedBy < 0) {
            Run(70.0);
            EXPECT_TRUE(go) << c.tier << " " << c.distance;
            continue;
        }
        // Checks just before and just after the due time, so an early removal fails as well as a
        // late one.
        Run(c.removedBy - 0.1);
        EXPECT_TRUE(go) << c.tier << " " << c.distance;
        Run(0.2);
        EXPECT_FALSE(go) << c.tier << " " << c.distance;
        EXPECT_GE(engine::Time::time() - offAt, static_cast<float>(c.removedBy) - 0.1f);
    }
}

TEST_F(AnimalStatsTest, SeenChasingAndDeadCreatures) {
    PinTier(0);
    // Seen: switched back on.
    AnimalStats* seen = MakeCreature("Deer", engine::Vector3(0, 0, -90));
    seen->IsAutoHide = true;
    Frames(2);
    ASSERT_FALSE(seen->IsActive);
    // At 90 on tier 0 the creature would go 3 s after being switched off. Moving it into view in
    // time has to cancel that, and the 5 s run below goes well past the limit.
    seen->transform()->SetPosition(engine::Vector3(0, 0, 90));
    Frames(2);
    EXPECT_TRUE(seen->IsVisible);
    EXPECT_TRUE(seen->IsActive);
    EXPECT_TRUE(seen->mAnimal->enabled());
    Run(5.0);
    EXPECT_TRUE(seen->gameObject()->activeInHierarchy());

    // Chasing: stays on unseen.
    AnimalStats* chaser = MakeCreature("Wolf", engine::Vector3(0, 0, -10));
    engine::GameObject* prey = engine::GameObject::Create("Prey");
    prey->transform()->SetPosition(engine::Vector3(0, 0, -300));
    // Having a target is what keeps the wolf on. It stands behind the camera like the others, and
    // the prey is too far off to be reached in two frames.
    chaser->aiControl->SetTarget(prey->transform());
    Frames(2);
    EXPECT_TRUE(chaser->IsActive);
    EXPECT_TRUE(chaser->mAnimal->enabled());

    // Dead and far: removed without the wait; dead and near: stays.
    AnimalStats* far = MakeCreature("Deer", engine::Vector3(0, 0, -85));
    // On tier 0 the removal distance of 80 lies between the two corpses, at 85 and 20.
    AnimalStats* near = MakeCreature("Deer", engine::Vector3(0, 0, -20));
    engine::Ref<engine::GameObject> farGo = far->gameObject();
    engine::Ref<engine::GameObject> nearGo = near->gameObject();
    far->Damage(1000.0f);
    near->Damage(1000.0f);
    // Two frames are far less than the 3 s a living creature would be given.
    Frames(2);
    EXPECT_FALSE(farGo);
    Run(5.0);
    EXPECT_TRUE(nearGo);
}

// ---------------------------------------------------------------- reuse

TEST_F(AnimalStatsTest, ReusedCreatureComesBackWhole) {
    auto source = std::make_shared<engine::LanguageSource>();
    source->SetTranslation("Animal_Okapi", "English", "Forest Giraffe");
    engine::LocalizationManager::AddSource(source);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle");
    controller->AddState("swim");
    controller->AddState("Death", 1.0f, false);
    // Can fire from any state, so a Death trigger left set after reuse would pull the creature
    // straight back into its death pose. The checks on the trigger and on the state two frames
    // later rely on this.
    controller->AddAnyStateTransition("Death").When("Death");
    for (const char* species : {"Quokka", "Okapi"}) {
        engine::Resources::RegisterTemplate(
            std::string("Test/") + species, [species, controller](engine::GameObject* root) {
                AnimalStats* s = BuildCreature(root, species);
                // Set in the template rather than on one creature, so it holds for every instance
                // the pool builds.
                s->isAnimal = false;  // swims: a reset plays "swim"
                s->animator->controller = controller;
                s->agend = root->AddComponent<engine::FlockAgent>();
                s->aiBrain = root->AddComponent<engine::AIBrain>();
                // A child that death has to hide, while the creature's own object stays active.
                engine::GameObject* marker = engine::GameObject::Create("Marker");
                marker->transform()->SetParent(root->transform());
                marker->AddComponent<engine::HUDNavigationElement>();
            });
        pool_->CreatePrefabPool(
            engine::Resources::Load<engine::GameObject>(std::string("Test/") + species));
    }
    // Spawned, killed, despawned and spawned again, as the spawner does it.
    auto spawn = [&](const char* species) {
        engine::Transform* t =
            pool_->Spawn(species, engine::Vector3(0, 0, -50), engine::Quaternion::identity);
        AnimalStats* s = t->GetComponent<AnimalStats>();
        // Marks the creature as belonging to the pool. When it is removed it then goes back there,
        // while the creatures of the tests above were destroyed.
        s->IsSpawned = true;
        // The pool hands the object back as its last life left it, so the reset has to undo all
        // that death changed.
        s->ResetStats();
        return s;
    };
    AnimalStats* deer = spawn("Quokka");
    // Gives the creature somewhere to go, so that IsMoving being false below shows that death
    // stopped it.
    deer->aiControl->SetDestination(engine::Vector3(0, 0, -80));
    Frames(1);
    deer->Damage(1000.0f);
    Frames(2);
    EXPECT_EQ(deer->animator->currentState(), "Death");
    EXPECT_FALSE(deer->transform()->Find("Marker")->gameObject()->activeSelf());
    EXPECT_TRUE(deer->gameObject()->activeSelf());
    EXPECT_FALSE(deer->aiControl->IsMoving());
    EXPECT_FALSE(deer->agend->enabled());
    EXPECT_FALSE(deer->aiBrain->enabled());
    // Waits until the bar is hidden. Otherwise its being visible after reuse would prove nothing.
    Run(1.5);
    ASSERT_FALSE(deer->AnimalUITran->gameObject()->activeSelf());
    pool_->Despawn(deer->transform());
    // The checks that follow only mean something if the pool returns the very same object, hence
    // the assertion.
    ASSERT_EQ(spawn("Quokka"), deer);

    EXPECT_FALSE(deer->IsDead);
    EXPECT_FLOAT_EQ(deer->currentHealth, 100.0f);
    EXPECT_FLOAT_EQ(deer->HealthStat->Value, 100.0f);
    EXPECT_FALSE(deer->rigid->useGravity);  // the template's gravity again
    EXPECT_TRUE(deer->agend->enabled());    // reused fish swim
    EXPECT_TRUE(deer->aiBrain->enabled());
    EXPECT_TRUE(deer->AnimalUITran->gameObject()->activeSelf());
    EXPECT_EQ(deer->animator->currentState(), "swim");
    EXPECT_FALSE(deer->animator->GetTrigger("Death"));
    EXPECT_EQ(deer->NameText->text, "Quokka");  // no translation: its own name
    EXPECT_EQ(deer->healthText->text, "100/100");
    EXPECT_EQ(deer->aiControl->target.get(), nullptr);
    // The unseen time starts afresh. A value from the last life could make the creature leave
    // right after it appears.
    EXPECT_FLOAT_EQ(deer->AutoHideTime, engine::Time::time());
    Frames(2);
    EXPECT_EQ(deer->animator->currentState(), "swim");

    // Killed while switched off unseen: it comes back switched on.
    AnimalStats* boar = spawn("Okapi");
    // The creature now dies while its scripts are off, so both the switching off and the death
    // have to be undone by one reset.
    boar->IsAutoHide = true;
    Frames(2);
    ASSERT_FALSE(boar->IsActive);
    boar->Damage(1000.0f);
    pool_->Despawn(boar->transform());
    ASSERT_EQ(spawn("Okapi"), boar);
    EXPECT_TRUE(boar->IsActive);
    EXPECT_TRUE(boar->mAnimal->enabled());
    EXPECT_EQ(boar->NameText->text, "Forest Giraffe");

    // A spawned corpse far off screen goes back to the pool through the spawner.
    boar->Damage(1000.0f);
    boar->transform()->SetPosition(engine::Vector3(0, 0, -250));
    Frames(2);
    // The corpse is far beyond the limit and leaves without a wait. It is only inactive, not
    // destroyed, so boar may still be read here.
    EXPECT_FALSE(pool_->IsSpawned(boar->transform()));
    EXPECT_FALSE(boar->gameObject()->activeSelf());
}

}  // namespace
