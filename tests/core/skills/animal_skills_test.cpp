/*
 * Casts each of the land character's skills in a running scene and checks what it does to the
 * player, to nearby creatures and to the reported events. Cast makes a skill usable and starts it;
 * Run then moves game time on, and the checks look at effect objects, buffs, health or positions
 * at chosen moments. The lengths passed to Run matter, as they place each check before or after a
 * cast time, a hit or an expiry. The saved home flag links the teleport tests with the revive
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../creatures/feedback_fixture.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/animal_skills.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skill_effects.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "items/game_item.h"
#include "platform/animal/modes.h"
#include "platform/audio.h"
#include "platform/effect_settings.h"
#include "platform/physics.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// The land character from the default content with its data skills, and creatures around it.
class AnimalSkillsTest : public testing_support::CreatureTest {
  protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use player_
    // and skills_ without testing them for null.
    void SetUp() override {
        CreatureTest::SetUp();
        player_ = SpawnPlayer();
        ASSERT_NE(player_, nullptr);
        skills_ = player_->mSkill.get();
        ASSERT_NE(skills_, nullptr);
        Frames(1);
    }

    int Index(const std::string& name) const {
        const int i = skills_->GetSkillIndexByName(name);
        EXPECT_GE(i, 0) << name;
        return i;
    }
    // Learns the skill when needed and casts it at once, ready or not.
    void Cast(const std::string& name) {
        // The skill is changed by reference in the player's own list, so the level and the cleared
        // cooldown are what StartCast sees. That is what lets a test cast the same skill twice in
        // a row.
        const int i = Index(name);
        Skill& s = skills_->skills[static_cast<std::size_t>(i)];
        if (s.level < 1) s.level = 1;
        s.cooldownEnd = 0.0f;
        skills_->StartCast(i);
    }
    Vector3 PlayerPos() const { return player_->transform()->position(); }

    // A creature on the "Animal" layer with a body and a jaw collider.
    AnimalStats* Creature(const Vector3& offset) {
        AnimalStats* c = MakeCreature("Wolf", PlayerPos() + offset);
        const int layer = engine::LayerMask::NameToLayer("Animal");
        c->gameObject()->SetLayer(layer);
        for (engine::Transform* t : c->transform()->children())
            t->gameObject()->SetLayer(layer);
        return c;
    }
    // Counts the ice components on the creature and its children, inactive ones included. One
    // freeze adds one, so 2 would mean it was applied twice.
    static int IceCount(const AnimalStats* c) {
        return static_cast<int>(
            c->gameObject()->GetComponentsInChildren<engine::MaterialOnHit>(true).size());
    }
    static engine::AIMovement* Ai(const AnimalStats* c) { return c->aiControl.get(); }
    static float CreatureHealth(const AnimalStats* c) { return c->currentHealth; }

    Player* player_ = nullptr;
    PlayerSkills* skills_ = nullptr;
};

TEST_F(AnimalSkillsTest, EveryCharacterHasTheSameSkillsWithTheTeleportAtIndexThree) {
    const std::vector<std::string> names = {"DoubleClaw", "Frozen", "Shield",
                                            "Teleport",   "Sprint", "IceBall"};
    for (const char* path : {"GameScene/Animal0", "GameScene/Animal1"}) {
        GameObject* t = engine::Resources::Load<GameObject>(path);
        auto* s = t->GetComponent<PlayerSkills>();
        ASSERT_NE(s, nullptr) << path;
        ASSERT_EQ(s->defaultSkills.size(), names.size()) << path;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(s->defaultSkills[i]->name, names[i]);
            EXPECT_GT(s->defaultSkills[i]->maxLevel, 1);
        }
        // The position matters as well as the name: Revive casts whatever skill is at index 3, so
        // reordering the list would make it start another one.
        EXPECT_NE(dynamic_cast<TeleportSkill*>(s->defaultSkills[3].get()), nullptr);
        ASSERT_NE(s->effectMount.get(), nullptr);
        EXPECT_GT(s->effectMount->childCount(), 0);
        EXPECT_NE(t->GetComponent<Skillbar>(), nullptr);
        EXPECT_NE(t->GetComponent<engine::AudioSource>(), nullptr);
    }
    // Learning starts at player level 1.
    SaveStore::SetPlayerLevel(1);
    int learnable = 0;
    // The condition binds before the ?:, so a skill adds 1 if it can be upgraded or is already
    // learned, and not 2 when both hold.
    for (const Skill& s : skills_->skills)
        learnable += skills_->CanUpgrade(s) || s.level > 0 ? 1 : 0;
    EXPECT_GE(learnable, 3);
    auto* bar = player_->GetComponent<Skillbar>();
    EXPECT_EQ(bar->slots[3].reference, "Teleport");
}

TEST_F(AnimalSkillsTest, FreezeCoversEachCreatureInItsRadiusOnceAndAResetThawsIt) {
    // The three stand about 3, 4 and 3.6 units away and the far one 30. Each has two colliders,
    // body and jaw, so a search by collider can find the same creature twice; it must still be
    // frozen once.
    std::vector<AnimalStats*> near = {Creature({3, 0, 0}), Creature({0, 0, 4}),
                                      Creature({-3, 0, -2})};
    AnimalStats* far = Creature({30, 0, 0});
    Frames(1);
    Cast("Frozen");
    Run(0.5);
    for (AnimalStats* c : near) {
        EXPECT_TRUE(Ai(c)->isFrozen);
        EXPECT_EQ(IceCount(c), 1);
        EXPECT_EQ(c->rigid->constraints, engine::RigidbodyConstraints::FreezeAll);
        ASSERT_FALSE(c->skinRender->materials.empty());
        EXPECT_EQ(c->skinRender->materials.back(),
                  engine::Resources::Load<engine::Material>("Materials/Ice"));
    }
    EXPECT_FALSE(Ai(far)->isFrozen);
    EXPECT_EQ(IceCount(far), 0);
    EXPECT_TRUE(player_->GetComponentsInChildren<engine::MaterialOnHit>(true).empty());

    // Frozen ones take no new goal, and a second freeze adds nothing.
    const Vector3 held = near[0]->transform()->position();
    Ai(near[0])->SetDestination(held + Vector3(20, 0, 0));
    EXPECT_FALSE(Ai(near[0])->HasGoal());
    // This cast lands while they are still frozen. The ice count must stay at 1 and the creature
    // must not have moved at all, even though it was just given a goal.
    Cast("Frozen");
    Run(2.0);
    for (AnimalStats* c : near)
        EXPECT_EQ(IceCount(c), 1);
    EXPECT_EQ(near[0]->transform()->position(), held);

    // A creature reused from the pool is thawed and can be frozen again.
    const std::size_t materials = near[0]->skinRender->materials.size();
    // A reset has to undo the whole freeze: the flag, the ice component, the extra material at the
    // end of the list and the full lock of the body. What stays locked is the tilt around X and Z.
    near[0]->ResetStats();
    Frames(1);
    EXPECT_FALSE(Ai(near[0])->isFrozen);
    EXPECT_EQ(IceCount(near[0]), 0);
    EXPECT_EQ(near[0]->skinRender->materials.size(), materials - 1);
    EXPECT_EQ(near[0]->rigid->constraints, engine::RigidbodyConstraints::FreezeRotationX |
                                               engine::RigidbodyConstraints::FreezeRotationZ);
    Run(30.0);
    Cast("Frozen");
    Run(0.5);
    EXPECT_TRUE(Ai(near[0])->isFrozen);
    EXPECT_EQ(IceCount(near[0]), 1);
    EXPECT_TRUE(HasDesign("skill:use:Frozen"));
}

TEST_F(AnimalSkillsTest, DoubleClawStrikesInFrontAndNeverItsCaster) {
    AnimalStats* prey = Creature({0, 0, 2});
    Frames(1);
    const float before = CreatureHealth(prey);
    const float own = player_->Health();
    Cast("DoubleClaw");
    // The checks follow the claw's life: at 0.2 s it exists and carries its caster, by 0.5 s it
    // has hit, and by 1.5 s it is gone. Its triggers name the player's animal as owner, and the
    // player's own health must not change.
    Run(0.2);
    auto* claw = player_->GetComponentInChildren<DoubleClaw>();
    ASSERT_NE(claw, nullptr);
    EXPECT_EQ(claw->transform()->parent(), player_->transform());
    EXPECT_EQ(claw->caster.get(), player_->gameObject());
    EXPECT_EQ(claw->damage, 20);
    for (auto* t : claw->gameObject()->GetComponentsInChildren<engine::AttackTrigger>())
        EXPECT_EQ(t->owner.get(), player_->mAnimal.get());
    EXPECT_EQ(player_->mAnimal->ActiveModeID(), engine::ModeId::Attack1);
    Run(0.3);
    EXPECT_LT(CreatureHealth(prey), before);
    EXPECT_EQ(player_->Health(), own);
    EXPECT_TRUE(HasDesign("skill:use:DoubleClaw"));
    Run(1.0);
    EXPECT_EQ(player_->GetComponentInChildren<DoubleClaw>(), nullptr);
}

TEST_F(AnimalSkillsTest, ProjectileFliesStraightAheadWhereverTheCasterFacesAndHits) {
    struct Case {
        float yaw;
        Vector3 ahead;
    };
    for (const Case& c : {Case{0.0f, Vector3(0, 0, 1)}, Case{90.0f, Vector3(1, 0, 0)}}) {
        player_->transform()->SetEulerAngles(Vector3(0, c.yaw, 0));
        // The mount is read after the turn, since it turns with the player, and before the cast,
        // so that it marks where the flight begins.
        const Vector3 mount = skills_->effectMount->position();
        Cast("IceBall");
        Run(0.25);  // cast time 0.2, then it flies
        auto projectiles = engine::FindObjectsOfType<Projectile>();
        ASSERT_EQ(projectiles.size(), 1u) << c.yaw;
        Projectile* p = projectiles[0];
        EXPECT_NEAR(p->direction.normalized().x, c.ahead.x, 1e-4f);
        EXPECT_NEAR(p->direction.normalized().z, c.ahead.z, 1e-4f);
        Run(0.5);
        const Vector3 flown = p->transform()->position() - mount;
        // The dot product is the distance flown forward. The flight lasts about 0.55 s by now, so
        // more than 8 units means a speed above roughly 14 units a second. What is left after
        // taking the forward part away is sideways drift, which must stay near 0.
        EXPECT_GT(Vector3::Dot(flown, c.ahead), 8.0f) << c.yaw;
        EXPECT_LT((flown - c.ahead * Vector3::Dot(flown, c.ahead)).magnitude(), 0.01f) << c.yaw;
        // The projectile must be gone before the next turn of the loop, which expects to find
        // exactly one.
        Run(2.0);  // removed after its time
        EXPECT_TRUE(engine::FindObjectsOfType<Projectile>().empty());
    }
    player_->transform()->SetEulerAngles(Vector3(0, 0, 0));
    AnimalStats* prey = Creature({0, 0, 10});
    Frames(1);
    const float before = CreatureHealth(prey);
    const float own = player_->Health();
    Cast("IceBall");
    Run(1.0);
    EXPECT_LT(CreatureHealth(prey), before);
    EXPECT_EQ(player_->Health(), own);
}

TEST_F(AnimalSkillsTest, ShieldAndSprintKeepOneEffectEachOfTheirOwnBuff) {
    // Counts the effects that belong to one buff by name, so that a shield effect reused for the
    // sprint would show up as a wrong count.
    auto effects = [&](const std::string& buff) {
        int n = 0;
        for (auto* e : player_->GetComponentsInChildren<BuffSkillEffect>())
            n += e->buffName == buff ? 1 : 0;
        return n;
    };
    Cast("Shield");  // buff time 8 at level 1
    Run(0.1);
    EXPECT_EQ(effects("Shield"), 1);
    Run(5.0);
    Cast("Sprint");
    Run(0.1);
    // The sprint has its own effect: the shield's is neither refreshed nor reused.
    EXPECT_EQ(effects("Shield"), 1);
    EXPECT_EQ(effects("Sprint"), 1);
    EXPECT_TRUE(player_->mAnimal->Sprint());
    // The second shield is cast at about 5.2 s, so its 8 seconds end near 13.2 s. It renews the
    // existing buff in slot 0, which leaves two buffs and not three.
    Cast("Shield");
    Run(0.1);
    EXPECT_EQ(effects("Shield"), 1);
    EXPECT_EQ(skills_->buffs.size(), 2u);
    EXPECT_EQ(skills_->GetBuffIndexByName("Shield"), 0);
    // Now at about 10.3 s: the first shield would have ended at 8 s, so an effect still present
    // proves the renewal. The next 3 s pass the new end.
    Run(5.0);  // past the first shield's end and the sprint's
    EXPECT_EQ(effects("Shield"), 1);
    EXPECT_EQ(effects("Sprint"), 0);
    EXPECT_FALSE(player_->mAnimal->Sprint());
    EXPECT_EQ(skills_->GetBuffIndexByName("Sprint"), -1);
    Run(3.0);
    EXPECT_EQ(effects("Shield"), 0);
    EXPECT_TRUE(skills_->buffs.empty());
    EXPECT_TRUE(HasDesign("skill:use:Shield"));
    EXPECT_TRUE(HasDesign("skill:use:Sprint"));
}

TEST_F(AnimalSkillsTest, TeleportGoesHomeOrStaysAndASecondCastCancelsTheFirst) {
    player_->homePostion = PlayerPos() + Vector3(40, 0, 0);
    const Vector3 start = PlayerPos();
    SaveStore::isHomePostion = true;
    Cast("Teleport");
    Run(1.5);
    Cast("Teleport");
    // At 3.1 s the first cast would be due, while the second is 1.6 s old. The player still being
    // at the start shows that the first was cancelled, and one Teleport object is left. The second
    // moves it home within the next 1.5 s.
    Run(1.6);  // the first would have moved it by now
    EXPECT_LT((PlayerPos() - start).magnitude(), 0.5f);
    EXPECT_EQ(engine::FindObjectsOfType<Teleport>().size(), 1u);
    Run(1.5);
    EXPECT_LT((PlayerPos() - player_->homePostion).magnitude(), 0.5f);
    EXPECT_TRUE(engine::FindObjectsOfType<Teleport>().empty());

    const Vector3 here = PlayerPos();
    // With the flag off the teleport ends where the player stands. The flag holds for one
    // teleport: it is true again afterwards, so the next cast goes home.
    SaveStore::isHomePostion = false;
    Cast("Teleport");
    Run(3.5);
    EXPECT_LT((PlayerPos() - here).magnitude(), 0.5f);
    EXPECT_TRUE(SaveStore::isHomePostion.get());
    EXPECT_TRUE(HasDesign("skill:use:Teleport"));
}

TEST_F(AnimalSkillsTest, ReviveTeleportsOnlyWithASkillAtIndexThree) {
    player_->homePostion = PlayerPos() + Vector3(40, 0, 0);
    const Vector3 here = PlayerPos();
    // Revive clears the home flag and casts the skill at index 3, so the animal comes back where
    // it fell. The finished teleport sets the flag again.
    player_->Revive();  // a land animal: in place
    EXPECT_EQ(skills_->current, 3);
    EXPECT_FALSE(SaveStore::isHomePostion.get());
    Run(3.5);
    EXPECT_LT((PlayerPos() - here).magnitude(), 0.5f);
    EXPECT_TRUE(SaveStore::isHomePostion.get());

    // Three skills leave no index 3. Revive must then start no cast and leave the home flag true;
    // a cleared flag would have no teleport to set it again.
    skills_->skills.resize(3);
    player_->Revive();
    EXPECT_EQ(skills_->current, -1);
    EXPECT_TRUE(SaveStore::isHomePostion.get());
    Run(3.5);
    EXPECT_TRUE(engine::FindObjectsOfType<Teleport>().empty());
}

TEST_F(AnimalSkillsTest, SkillResetCardEndsEveryCooldown) {
    Cast("DoubleClaw");
    Run(0.5);
    // Without a running cooldown the last check would pass even if the card did nothing. Index 0
    // is DoubleClaw, the skill just cast.
    ASSERT_GT(skills_->skills[0].CooldownRemaining(), 0.0f);
    GameItem card(2003, "card", ItemType::SkillResetCard, ItemQuality::Uncommon);
    // The card is given no target and has to find the player's skills by itself.
    card.ApplyEffect();
    EXPECT_TRUE(skills_->skills[0].IsReady());
}

}  // namespace
}  // namespace game
