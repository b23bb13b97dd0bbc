/*
 * Tests life in the player's family: joining, stat bonuses, feeding, healing, protection,
 * courtship and the return of a saved mate. One base class builds the player and three services on
 * one object: the family system, which owns the family pack and the bonuses; the care service,
 * which changes hunger and health and picks shared targets; and the courtship manager, which turns
 * a candidate into a mate. Companions are real pack members made through the registry, so a change
 * of hunger acts on the player's stats once the bonus is recalculated. Coins, names and the mate
 * are kept in saved preferences, which the tests read directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "pack_life_fixture.h"
#include "packs/ageing_system.h"
#include "packs/courtship.h"
#include "packs/family_damage_receiver.h"
#include "packs/family_interaction.h"
#include "packs/pack_data.h"
#include "packs/pack_dev_tools.h"
#include "packs/pack_manager.h"
#include "packs/player_family_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"

using game::AnimalStats;
using game::PackMember;
using game::PlayerFamilySystem;
using game::SaveStore;

namespace {

// The pack world with the land player, the family and family-care services (their timers
// stopped: tests run hunger steps and scans by hand) and a courtship manager.
class FamilyTest : public testing_support::PackLifeTest {
  protected:
    // The order matters: the player has to exist before the family pack can be made, and the
    // services need one frame to start before their repeating jobs can be cancelled.
    void SetUp() override {
        PackLifeTest::SetUp();
        player_ = SpawnPlayer();
        ASSERT_NE(player_, nullptr);
        {
            engine::BuildScope scope;
            engine::GameObject* go = engine::GameObject::Create("FamilySystems");
            family_ = go->AddComponent<PlayerFamilySystem>();
            family_->debugMode = false;
            care_ = go->AddComponent<game::FamilyInteraction>();
            care_->debugMode = false;
            courtship_ = go->AddComponent<game::CourtshipManager>();
            courtship_->debugMode = false;
            // With automatic candidates off, the only courtship candidates are the ones a test
            // assigns.
            courtship_->autoSpawnMate = false;
        }
        Frames(1);
        care_->CancelInvoke();
        registry_->CancelInvoke();
        ASSERT_TRUE(family_->EnsureFamilyPack());
    }

    AnimalStats* PlayerStats() { return family_->PlayerStats(); }
    engine::Vector3 PlayerAt() const { return player_->transform()->position(); }

    // A wolf `ahead` metres along +x from the player, on the creatures' layer.
    AnimalStats* WolfNear(float ahead) {
        AnimalStats* w = Wolf(PlayerAt() + engine::Vector3(ahead, 0, 0));
        w->gameObject()->SetLayer(engine::LayerMask::NameToLayer("Animal"));
        return w;
    }

    // A companion with the given hunger joined to the family.
    std::shared_ptr<PackMember> Companion(float hunger, float ahead = 3.0f) {
        AnimalStats* w = WolfNear(ahead);
        // Joining comes first because it is what gives the wolf the packMember read on the next
        // line. Hunger is set before the conversion, so a bonus worked out from then on sees the
        // wanted value.
        EXPECT_TRUE(registry_->AddMemberToPack(family_->family, w));
        std::shared_ptr<PackMember> m = w->packMember;
        m->hunger = hunger;
        family_->ConvertToFamilyMember(w);
        return m;
    }

    // The stat is found by its name; the healing test relies on this when it renames the stat to
    // make it vanish.
    static engine::Stat* Health(AnimalStats* s) { return s->mAnimal->stats->Stat_Get("Health"); }
    float Attack() const { return player_->attackVar->Value; }

    game::Player* player_ = nullptr;
    PlayerFamilySystem* family_ = nullptr;
    game::FamilyInteraction* care_ = nullptr;
    game::CourtshipManager* courtship_ = nullptr;
};

TEST_F(FamilyTest, BuffFollowsTheMembersThatAreNotHungryAndCutsButNeverRaisesHealth) {
    struct Case {
        std::vector<float> hunger;  // companions
        float attack, defence, health;
    };
    // The pair 20.5 and 20.0 fixes the threshold: exactly 20 counts as hungry. The last row has
    // five companions but one at 10, so it gets the same bonus as four.
    const std::vector<Case> cases = {
        {{}, 1.0f, 1.0f, 1.0f},
        {{20.5f}, 1.05f, 1.0f, 1.0f},
        {{20.0f}, 1.0f, 1.0f, 1.0f},
        {{50, 50}, 1.05f, 1.0f, 1.0f},
        {{50, 50, 50}, 1.10f, 1.05f, 1.0f},
        {{50, 50, 50, 50}, 1.10f, 1.05f, 1.0f},
        {{50, 50, 50, 50, 50}, 1.15f, 1.15f, 1.15f},
        {{50, 50, 50, 50, 10}, 1.10f, 1.05f, 1.0f},
    };
    std::vector<std::shared_ptr<PackMember>> companions;
    for (int i = 0; i < 5; ++i)
        companions.push_back(Companion(0.0f, 3.0f + i));
    const float maxHealth = static_cast<float>(SaveStore::MaxHealth());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hunger.size() << " companions");
        // All five companions exist in every row; those beyond the row's list are set to 0 and so
        // do not count.
        for (std::size_t i = 0; i < companions.size(); ++i)
            companions[i]->hunger = i < c.hunger.size() ? c.hunger[i] : 0.0f;
        engine::Stat* h = Health(PlayerStats());
        // The maximum left by the previous row becomes the starting health. That makes the last
        // row the one that cuts: it begins at 1.15 times the plain maximum and must come down to
        // the plain one, while the row before it gains maximum and must not gain health.
        const float before = h->MaxValue;
        h->SetValue(before);
        family_->RecalcFamilyBuff();
        EXPECT_FLOAT_EQ(family_->attackMultiplier, c.attack);
        EXPECT_FLOAT_EQ(family_->defenseMultiplier, c.defence);
        EXPECT_FLOAT_EQ(family_->allStatMultiplier, c.health);
        EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * c.attack);
        EXPECT_FLOAT_EQ(player_->doubleAttackVar->Value, 2.0f * SaveStore::MaxAttack() * c.attack);
        EXPECT_FLOAT_EQ(Health(PlayerStats())->MaxValue, maxHealth * c.health);
        EXPECT_FLOAT_EQ(h->Value, std::min(before, maxHealth * c.health)) << "cut, never raised";
    }
    // A raised maximum leaves a hurt player's health where it was.
    for (auto& m : companions)
        m->hunger = 20.0f;
    // Five companions at exactly 20 count for nothing, so the maximum is plain again before the
    // player is hurt.
    family_->RecalcFamilyBuff();
    Health(PlayerStats())->SetValue(40.0f);
    for (auto& m : companions)
        m->hunger = 100.0f;
    family_->RecalcFamilyBuff();
    EXPECT_FLOAT_EQ(Health(PlayerStats())->MaxValue, maxHealth * 1.15f);
    EXPECT_FLOAT_EQ(Health(PlayerStats())->Value, 40.0f);
}

TEST_F(FamilyTest, PlayBuffSurvivesALevelUpAndABoostAndRestartsItsFullDuration) {
    Companion(100.0f);
    family_->RecalcFamilyBuff();
    family_->StartPlayBuff(1.1f, 30.0f);
    // One fed companion gives 1.05 and the play bonus multiplies it: 1.05 * 1.1 = 1.155 times the
    // plain attack.
    EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * 1.05f * 1.1f);
    // A level-up writes the plain values; the next frame puts the factors back.
    SaveStore::SetPlayerLevel(SaveStore::PlayerLevel() + 1);
    player_->CurrentLevel += 1;
    player_->UpdatePlayerAttribute();
    // The factors are put back during a frame, not inside UpdatePlayerAttribute, so the check must
    // wait for one.
    Frames(1);
    EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * 1.05f * 1.1f);
    // A boost's factor multiplies with them instead of dropping them.
    player_->SetAttackFactor(2.0f);
    EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * 2.0f * 1.05f * 1.1f);
    player_->SetAttackFactor(1.0f);

    Run(20.0);
    // Started 20 s into the first run. If the first timer were still alive, it would end the bonus
    // 10 s from here, well before the check at 29.5 s.
    family_->StartPlayBuff(1.1f, 30.0f);
    Run(29.5);
    EXPECT_FLOAT_EQ(family_->tempPlayMultiplier, 1.1f) << "the second start runs its full 30 s";
    Run(1.0);
    EXPECT_FLOAT_EQ(family_->tempPlayMultiplier, 1.0f);
    // When the play bonus ends, the companion's 1.05 must remain.
    EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * 1.05f);
}

// One call has to change the creature, its pack record and the saved keys together, since a later
// restore has only the keys to go by.
TEST_F(FamilyTest, AddMateMakesACompanionAndWritesTheKeys) {
    AnimalStats* mate = WolfNear(5.0f);
    mate->CreatureName = "Mate";
    ASSERT_TRUE(family_->AddMate(mate));
    // The mate's keys carry the character's index, so each character has its own mate, name and
    // hunger.
    const int i = PlayerFamilySystem::CharIndex();
    EXPECT_EQ(mate->AnimalStateType, game::AnimalStateType::Companion);
    EXPECT_EQ(mate->packMember->role, game::PackRole::Mate);
    EXPECT_EQ(family_->GetMate(), mate->packMember);
    EXPECT_EQ(engine::Prefs::GetInt(PlayerFamilySystem::KeyHasMate(i)), 1);
    EXPECT_EQ(engine::Prefs::GetString(PlayerFamilySystem::KeyMateName(i)), "Mate");
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(PlayerFamilySystem::KeyMateHunger(i)), 100.0f);
    EXPECT_EQ(engine::Prefs::GetInt("Courtship_Success"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Family_MemberCount"), 2);
    // A new mate starts at hunger 100 and so counts as a fed companion at once, with no separate
    // recalculation by the test.
    EXPECT_FLOAT_EQ(Attack(), SaveStore::MaxAttack() * 1.05f);

    // Names: the mate's per character, others per member record; an unnamed member without
    // stats reads "Member".
    std::shared_ptr<PackMember> cub = Companion(100.0f);
    family_->RenameMember(mate->packMember->memberID, "Luna");
    family_->RenameMember(cub->memberID, "Bit");
    EXPECT_EQ(engine::Prefs::GetString(PlayerFamilySystem::KeyMateName(i)), "Luna");
    EXPECT_EQ(engine::Prefs::GetString(PlayerFamilySystem::NameKey(cub->memberID)), "Bit");
    EXPECT_EQ(family_->GetMemberName(mate->packMember), "Luna");
    EXPECT_EQ(family_->GetMemberName(cub), "Bit");
    // A record made by hand, with no animal and no stored name, reaches the last fallback for the
    // name.
    auto bare = std::make_shared<PackMember>();
    bare->memberID = "nobody";
    EXPECT_EQ(family_->GetMemberName(bare), "Member");
}

TEST_F(FamilyTest, MendsWildWolvesStayOutAndOneFamilyRecordStandsAfterManyRestores) {
    AnimalStats* mate = WolfNear(3.0f);
    ASSERT_TRUE(family_->AddMate(mate));
    // The player's character is a wolf like the wild packs, but a wild wolf never finds the
    // family record as its nearest pack.
    EXPECT_EQ(registry_->GetNearestPack(PlayerAt(), PlayerStats()->CreatureName, 1000.0f), nullptr);

    // Every rebuild of the family (a restore forgets it) leaves one record, and a living mate
    // moves into it with its id, role and hunger.
    const std::string id = mate->packMember->memberID;
    // 42 differs from the 100 a new mate starts with, so the check below can tell a moved record
    // from a fresh one.
    mate->packMember->hunger = 42.0f;
    for (int n = 0; n < 5; ++n) {
        // Only the system's own pointers are cleared; the registry still holds the old family pack
        // with the living mate in it. EnsureFamilyPack must leave one family record in the end,
        // not add another each time.
        family_->family = nullptr;
        family_->playerStats = nullptr;
        ASSERT_TRUE(family_->EnsureFamilyPack());
    }
    int records = 0;
    for (const auto& p : registry_->activePacks)
        records += p->isPlayerFamily ? 1 : 0;
    EXPECT_EQ(records, 1);
    std::shared_ptr<PackMember> moved = family_->GetMate();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->memberID, id);
    EXPECT_FLOAT_EQ(moved->hunger, 42.0f);
    EXPECT_EQ(mate->GetPack(), family_->family);
}

TEST_F(FamilyTest, AWonRollTheFamilyRefusesShowsFailureAndKeepsTheCandidate) {
    // A full registry refuses the family record itself.
    family_->family = nullptr;
    // The loop runs over a copy of the list because DisbandPack removes entries from the original.
    for (const auto& p : std::vector(registry_->activePacks))
        registry_->DisbandPack(p);
    // Packs of two are enough, since only the number of packs counts towards the limit. With every
    // place taken, the family pack cannot be created again.
    for (int n = 0; n < config_->maxActivePacks; ++n)
        Pack(2, engine::Vector3(100.0f * static_cast<float>(n + 1), 0, 300));
    AnimalStats* candidate = WolfNear(3.0f);
    candidate->gameObject()->AddComponent<game::CourtshipTarget>();
    courtship_->currentMate = candidate;
    game::CourtshipUI* ui;
    engine::Text* text;
    {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("CourtshipUI", nullptr);
        ui = go->AddComponent<game::CourtshipUI>();
        text = engine::CreateUIObject("Result", go->transform())->AddComponent<engine::Text>();
        ui->resultText = text;
        ui->courtButton = engine::CreateUIObject("Court", go->transform());
    }
    courtship_->ui = ui;
    // A hit rate of 1 wins without a roll, so the failure shown can only come from the family
    // refusing the candidate.
    courtship_->OnMiniGameComplete(1.0f);
    EXPECT_EQ(text->text, "求偶失败...");
    EXPECT_EQ(courtship_->currentMate.get(), candidate);
    // The candidate must stay marked and selected, so that the player can try again without a new
    // one being found.
    EXPECT_NE(candidate->GetComponent<game::CourtshipTarget>(), nullptr);
    EXPECT_FALSE(courtship_->inProgress);
    EXPECT_TRUE(ui->courtButton->activeSelf()) << "the candidate is in range";
}

// The chance depends on both the player's level and the share of hits: level 50 without a hit
// stands at 0.95, above level 10 with three hits of five at 0.76.
TEST_F(FamilyTest, ChanceAndRoll) {
    struct Case {
        int level;
        float hitRate, chance;
    };
    for (const Case& c : std::vector<Case>{{1, 0.0f, 0.46f}, {10, 0.6f, 0.76f}, {50, 0.0f, 0.95f}})
        EXPECT_NEAR(courtship_->Chance(c.level, c.hitRate), c.chance, 1e-5f) << c.level;

    // Five hits of five win at any level, with no roll.
    player_->CurrentLevel = 1;
    // So low a base rate leaves nothing to win by luck, which separates the sure win at five hits
    // from the roll used below that.
    courtship_->baseSuccessRate = -10.0f;
    AnimalStats* candidate = WolfNear(3.0f);
    courtship_->currentMate = candidate;
    courtship_->OnMiniGameComplete(1.0f);
    EXPECT_EQ(candidate->AnimalStateType, game::AnimalStateType::Companion);
    EXPECT_EQ(courtship_->currentMate.get(), nullptr);
    // A chance below every draw never wins.
    AnimalStats* other = WolfNear(4.0f);
    courtship_->currentMate = other;
    // Four hits of five go through the roll. A failure keeps currentMate, so the same candidate
    // can be tried twenty times without being set again.
    for (int n = 0; n < 20; ++n)
        courtship_->OnMiniGameComplete(0.8f);
    EXPECT_NE(other->AnimalStateType, game::AnimalStateType::Companion);
}

TEST_F(FamilyTest, MiniGameHitsItsWindowOnRealTimeAndADisabledGameFailsTheCourtship) {
    game::CourtshipMiniGame* game;
    {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("MiniGame", nullptr);
        game = go->AddComponent<game::CourtshipMiniGame>();
    }
    Frames(1);
    float rate = -1.0f;
    // The callback receives the share of hits after the fifth tap; the starting value of -1 would
    // show that it was never called.
    game->StartGame([&rate](float r) { rate = r; });
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The window runs from 0.4 to 0.6 with both ends included. Here 0.4, 0.6 and 0.5 hit while
    // 0.39 and 0.61 miss, so the rate is 3 / 5 = 0.6.
    for (float t : {0.4f, 0.6f, 0.39f, 0.61f, 0.5f}) {
        game->t = t;
        game->OnTap();
    }
    EXPECT_FLOAT_EQ(rate, 0.6f);
    // The game stops time while it runs, so the last tap has to set the scale back to 1 or the
    // world would stay frozen.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // The sweep runs while the game is paused, 0 to 1 in 1/1.2 s.
    game->StartGame([](float) {});
    Run(0.5);
    // After half a second the marker has moved 0.5 * 1.2 = 0.6; the tolerance allows for whole
    // frames. After a full second it would have travelled 1.2, so it has turned at 1 and is moving
    // back.
    EXPECT_NEAR(game->t, 0.6f, 0.03f);
    EXPECT_EQ(game->dir, 1);
    Run(0.5);
    EXPECT_EQ(game->dir, -1);

    // Disabled mid-game: time flows again and the manager's courtship ends as failed.
    AnimalStats* candidate = WolfNear(20.0f);
    courtship_->currentMate = candidate;
    courtship_->miniGame = game;
    // The sweep game above is still running and has to be ended before the manager can start its
    // own.
    game->Finish();
    courtship_->BeginCourtship();
    ASSERT_TRUE(courtship_->inProgress);
    // The game is switched off without any tap. The manager must still hear of an ending, or
    // inProgress would stay set and time would stay stopped.
    game->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(courtship_->inProgress);
    // As after a lost roll, the candidate is kept for another try.
    EXPECT_EQ(courtship_->currentMate.get(), candidate);
    EXPECT_NE(candidate->AnimalStateType, game::AnimalStateType::Companion);
}

TEST_F(FamilyTest, CourtButtonShowsWithinSixMetres) {
    game::CourtshipUI* ui;
    {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("CourtshipUI", nullptr);
        ui = go->AddComponent<game::CourtshipUI>();
        ui->courtButton = engine::CreateUIObject("Court", go->transform());
    }
    courtship_->ui = ui;
    // Made without a brain or movement, so that it cannot walk away from the exact distance under
    // test.
    AnimalStats* candidate = Wolf(PlayerAt() + engine::Vector3(6.0f, 0, 0), 100, 10, false);
    courtship_->currentMate = candidate;
    // The test never sets the button itself; the manager updates it from the distance while time
    // runs. Exactly 6 m still shows it and 6.01 m hides it.
    Run(0.5);
    EXPECT_TRUE(ui->courtButton->activeSelf());
    candidate->transform()->SetPosition(PlayerAt() + engine::Vector3(6.01f, 0, 0));
    Run(0.5);
    EXPECT_FALSE(ui->courtButton->activeSelf());
}

// Feeding adds 40 up to a limit of 100 and costs 500 coins; healing costs 300 for each member; a
// hunger step stops at 0.
TEST_F(FamilyTest, FeedingHealingAndHungerSteps) {
    std::shared_ptr<PackMember> full = Companion(75.0f);
    std::shared_ptr<PackMember> low = Companion(30.0f);
    // Adding the difference brings the balance to exactly 499, one short of the price, whatever
    // the player started with.
    SaveStore::AddGameCoins(499 - SaveStore::GetGameCoins());
    EXPECT_FALSE(care_->FeedFamily());
    // A refused feeding must neither take coins nor change hunger.
    EXPECT_EQ(SaveStore::GetGameCoins(), 499);
    EXPECT_FLOAT_EQ(low->hunger, 30.0f);
    SaveStore::AddGameCoins(1);
    EXPECT_TRUE(care_->FeedFamily());
    EXPECT_EQ(SaveStore::GetGameCoins(), 0) << "one price for the whole family";
    // 75 + 40 would be 115 and is held at 100, while 30 + 40 gives 70.
    EXPECT_FLOAT_EQ(full->hunger, 100.0f);
    EXPECT_FLOAT_EQ(low->hunger, 70.0f);
    full->hunger = low->hunger = 10.0f;
    // The reward fills each companion to 100 and does not add the usual 40; both stand at 10 here,
    // so adding would give 50.
    care_->OnHungerAdRewarded();
    EXPECT_FLOAT_EQ(full->hunger, 100.0f);
    EXPECT_FLOAT_EQ(low->hunger, 100.0f);

    // Heal: a member without "Health" costs nothing; one with it is healed to full.
    SaveStore::AddGameCoins(1000);
    engine::Stat* h = Health(low->animalStats.get());
    h->SetValue(10.0f);
    EXPECT_TRUE(care_->HealMemberByCoins(low));
    EXPECT_FLOAT_EQ(h->Value, h->MaxValue);
    // 1000 - 300 = 700; the same balance is expected after the two refusals below.
    EXPECT_EQ(SaveStore::GetGameCoins(), 700);
    h->Name = "Stamina";  // the set keeps no "Health" now
    EXPECT_FALSE(care_->CanHeal(low));
    EXPECT_FALSE(care_->HealMemberByCoins(low));
    EXPECT_EQ(SaveStore::GetGameCoins(), 700);
    EXPECT_FALSE(care_->HealMemberByCoins(family_->family->leader)) << "never the player";

    // A cub in cub form: 5 -> 0, then a step that changes nothing neither recalculates nor saves.
    family_->family->members.erase(
        std::remove(family_->family->members.begin(), family_->family->members.end(), full),
        family_->family->members.end());
    // An ordinary companion loses 4 in a step, which would leave 1 of 5. Reaching 0 shows that the
    // cub form loses more.
    low->keepCubForm = true;
    low->hunger = 5.0f;
    care_->DecayHunger();
    EXPECT_FLOAT_EQ(low->hunger, 0.0f);
    // 7 is a value no bonus step produces, so it survives only if nothing recalculates.
    family_->attackMultiplier = 7.0f;
    care_->DecayHunger();
    EXPECT_FLOAT_EQ(low->hunger, 0.0f);
    EXPECT_FLOAT_EQ(family_->attackMultiplier, 7.0f) << "no recalculation";
}

// The coins would cover the price, so the refusal comes from there being no companion to feed; the
// player does not count.
TEST_F(FamilyTest, FamilyAloneCannotBeFedAndIsNotCharged) {
    SaveStore::AddGameCoins(1000);
    const int coins = SaveStore::GetGameCoins();
    EXPECT_FALSE(care_->FeedFamily());
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
}

// Three nearer wolves have to be passed over, each for its own reason: one belongs to the family,
// one is being courted and one is dead. The fourth stands exactly at the limit, which is outside
// the range.
TEST_F(FamilyTest, ProtectionPicksTheNearestForeignCreatureWithinTwentyFiveMetres) {
    std::shared_ptr<PackMember> companion = Companion(100.0f, 2.0f);
    AnimalStats* candidate = WolfNear(3.0f);
    candidate->gameObject()->AddComponent<game::CourtshipTarget>();
    AnimalStats* corpse = WolfNear(4.0f);
    corpse->IsDead = true;
    AnimalStats* edge = WolfNear(25.0f);
    Frames(1);
    care_->CancelInvoke();
    // Read through the pack on each call, because the target changes during the test and a stored
    // value would go stale.
    auto target = [&] { return family_->family->GetSharedTarget(); };

    care_->ScanAndAlert();
    EXPECT_EQ(target(), nullptr) << "candidate, companion, corpse and one at 25 m are skipped";
    AnimalStats* near = WolfNear(24.9f);
    Frames(1);
    care_->CancelInvoke();
    care_->ScanAndAlert();
    EXPECT_EQ(target(), near->transform());
    // The scan sets the pack's shared target and also hands it to the companion's brain, which is
    // what makes the companion act on it.
    EXPECT_EQ(companion->animalStats->aiBrain->target.get(), near->transform());

    // Switching off clears the target already set, and a scan made while protection is off must
    // not set one again.
    care_->SetProtection(false);
    EXPECT_EQ(target(), nullptr);
    care_->ScanAndAlert();
    EXPECT_EQ(target(), nullptr);
    care_->SetProtection(true);
    EXPECT_EQ(target(), near->transform()) << "switching on scans at once";
    (void)edge;
}

TEST_F(FamilyTest, HitsAmongTheFamilyAreRefusedAndAWildBiteDrawsTheFamily) {
    std::shared_ptr<PackMember> companion = Companion(100.0f);
    AnimalStats* c = companion->animalStats.get();
    // Companion() converted this wolf before it had a receiver, so the conversion is run again
    // below now that there is one.
    auto* receiver = c->gameObject()->AddComponent<game::FamilyDamageReceiver>();
    receiver->animal = c->mAnimal;
    family_->ConvertToFamilyMember(c);
    engine::Stat* h = Health(c);
    const float before = h->Value;

    engine::DamageInfo fromPlayer;
    fromPlayer.amount = 10.0f;
    fromPlayer.attacker = PlayerStats()->mAnimal;
    fromPlayer.source = PlayerStats()->gameObject();
    // A refused hit returns false, leaves health alone and, as checked below, does not turn the
    // family against the player.
    EXPECT_FALSE(receiver->ReceiveDamage(fromPlayer));
    EXPECT_FLOAT_EQ(h->Value, before);
    EXPECT_EQ(family_->family->GetSharedTarget(), nullptr);

    AnimalStats* wild = WolfNear(8.0f);
    engine::DamageInfo bite;
    bite.amount = 10.0f;
    bite.attacker = wild->mAnimal;
    bite.source = wild->gameObject();
    // The same amount from a wolf outside the family goes through, and its source becomes the
    // family's shared target.
    EXPECT_TRUE(receiver->ReceiveDamage(bite));
    EXPECT_LT(h->Value, before);
    EXPECT_EQ(family_->family->GetSharedTarget(), wild->transform());
}

TEST_F(FamilyTest, AtTimeScaleZeroHungerAndProtectionStandStill) {
    std::shared_ptr<PackMember> companion = Companion(100.0f);
    care_->hungerDecayInterval = 1.0f;
    // SetUp cancelled the hunger job, so it is started here with a short period of one second.
    care_->InvokeRepeating(&game::FamilyInteraction::DecayHunger, 1.0f, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    // Five real seconds would be five steps if the job ran on unscaled time; at scale 0 none may
    // happen.
    Run(5.0);
    EXPECT_FLOAT_EQ(companion->hunger, 100.0f);
    engine::Time::SetTimeScale(1.0f);
    // Slightly over two seconds gives two steps and no third: 100 - 2 * 4 = 92. The extra 0.05 s
    // keeps the second step from falling just after the end of the run.
    Run(2.05);
    EXPECT_FLOAT_EQ(companion->hunger, 92.0f);
}

}  // namespace

namespace {

// A stored hunger inside 0..100 is used as it is. A missing one means 100 without a warning, while
// one outside the range is brought to the nearer end, with a warning.
TEST_F(FamilyTest, RestoreBringsTheMateBackAheadWithItsStoredHunger) {
    struct Case {
        const char* label;
        std::optional<float> stored;
        float hunger;
        bool warned;
    };
    const int i = PlayerFamilySystem::CharIndex();
    for (const Case& c : std::vector<Case>{{"35", 35.0f, 35.0f, false},
                                           {"absent", std::nullopt, 100.0f, false},
                                           {"above", 140.0f, 100.0f, true},
                                           {"below", -5.0f, 0.0f, true}}) {
        SCOPED_TRACE(c.label);
        // Each restore starts from a player without a mate.
        if (std::shared_ptr<PackMember> old = family_->GetMate()) {
            engine::Destroy(old->animalStats->gameObject());
            // The frame lets the destruction take effect, so that GetMate no longer finds the old
            // mate and a new one has to be made.
            Frames(1);
        }
        // Without this, the warning from the "above" row would still be there to satisfy the next
        // one.
        log_.Clear();
        // Written again for each row, since the restore goes by this key to know that there is a
        // mate to bring back.
        engine::Prefs::SetInt(PlayerFamilySystem::KeyHasMate(i), 1);
        if (c.stored)
            engine::Prefs::SetFloat(PlayerFamilySystem::KeyMateHunger(i), *c.stored);
        else
            engine::Prefs::DeleteKey(PlayerFamilySystem::KeyMateHunger(i));
        family_->RestoreFamilyOnLoad();
        // The restore is not finished when the call returns; it needs a few frames to spawn the
        // wolf and join it.
        Frames(3);
        std::shared_ptr<PackMember> mate = family_->GetMate();
        ASSERT_NE(mate, nullptr);
        EXPECT_FLOAT_EQ(mate->hunger, c.hunger);
        EXPECT_EQ(log_.Contains(engine::LogLevel::Warning, "outside 0..100"), c.warned);
        // The mate is placed 3 m along the player's facing direction. The half metre of tolerance
        // leaves room for it to settle or move during those frames.
        const engine::Vector3 ahead = PlayerAt() + player_->transform()->forward() * 3.0f;
        EXPECT_LT(engine::Vector3::Distance(mate->transform->position(), ahead), 0.5f);
        EXPECT_EQ(mate->animalStats->AnimalStateType, game::AnimalStateType::Companion);
    }
}

TEST_F(FamilyTest, RestoreWaitsTenUnscaledSecondsForTheSpawnerThenGivesUp) {
    const int i = PlayerFamilySystem::CharIndex();
    engine::Prefs::SetInt(PlayerFamilySystem::KeyHasMate(i), 1);
    engine::GameObject* spawner = spawner_->gameObject();
    // Both the object and the global pointer are put out of reach, so the restore cannot find a
    // spawner by either route.
    spawner->SetActive(false);
    game::SpawnManager::Instance = nullptr;
    // With game time stopped, only a wait on unscaled time can run out during the 10.5 s below.
    engine::Time::SetTimeScale(0.0f);
    family_->RestoreFamilyOnLoad();
    Run(10.5);
    // The spawner returns just after the limit. If the wait were still going on, the next second
    // would bring the mate back.
    game::SpawnManager::Instance = spawner_;
    Run(1.0);
    EXPECT_EQ(family_->GetMate(), nullptr) << "gave up before the spawner came back";
    EXPECT_EQ(engine::Prefs::GetInt(PlayerFamilySystem::KeyHasMate(i)), 1) << "tried again later";
    // The time scale is shared by the whole engine, so it is set back before the test ends.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

TEST_F(FamilyTest, DevToolNamesReportsAndTheGrowthKey) {
    using game::AgeStage;
    using game::PackInfoUI;
    using game::PackRole;
    // The tables cover each role and stage checked here; Mate is the one role that gets the text
    // for "unknown".
    const std::vector<std::pair<PackRole, const char*>> roles = {
        {PackRole::Alpha, "首领"},    {PackRole::Beta, "副首领"},   {PackRole::Mate, "未知"},
        {PackRole::Hunter, "猎手"},   {PackRole::Guardian, "守卫"}, {PackRole::Scout, "侦察员"},
        {PackRole::Juvenile, "幼崽"}, {PackRole::Elder, "长者"}};
    for (const auto& [role, name] : roles)
        EXPECT_EQ(PackInfoUI::GetRoleName(role), name);
    const std::vector<std::pair<AgeStage, const char*>> stages = {{AgeStage::Newborn, "新生"},
                                                                  {AgeStage::Juvenile, "幼年"},
                                                                  {AgeStage::Adult, "成年"},
                                                                  {AgeStage::Elder, "年老"}};
    for (const auto& [stage, name] : stages)
        EXPECT_EQ(PackInfoUI::GetAgeStageLocalName(stage), name);

    // Growth goes to the first living member that is not Elder, packs in registry order: the
    // family's player first, then the next one.
    AddService<game::AgeingSystem>();
    game::PackSystemTester* tester;
    {
        engine::BuildScope scope;
        tester = engine::GameObject::Create("Tester")->AddComponent<game::PackSystemTester>();
    }
    std::shared_ptr<PackMember> mate = Companion(100.0f);
    std::shared_ptr<PackMember> leader = family_->family->leader;
    // Each call moves one member up by one stage. The leader goes from Adult to Elder, so the
    // second call passes over it and reaches the companion.
    tester->ForceGrowthFirstJuvenile();
    EXPECT_EQ(leader->ageStage, AgeStage::Elder);
    EXPECT_EQ(mate->ageStage, AgeStage::Adult);
    tester->ForceGrowthFirstJuvenile();
    EXPECT_EQ(mate->ageStage, AgeStage::Elder);

    const std::string packs = registry_->GetPackStats();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the report begins with the given text.
    EXPECT_EQ(packs.rfind("=== 族群统计 ===\n总族群数: 1\n\n【My Family】\n", 0), 0u) << packs;
    EXPECT_NE(packs.find("  成员: 2/2\n"), std::string::npos);
}

}  // namespace
