/*
 * Exercises skills from definition to effect: values that scale with level, lookup by name, casts
 * and cooldowns, buffs, upgrades, saved records, tooltips and the skill bar. The usual path is to
 * register definitions with AddSkill, hand them to MakePlayer, advance frames or simulated time,
 * and then read the player's skill and buff lists, the log or the preferences. Saved records are
 * loaded when the player starts, or earlier if an upgrade comes first, and the first load of a run
 * zeroes the timers. Several tests therefore run a frame before setting levels or timers by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/analytics_manager.h"
#include "core/rpg/catalogue_error.h"
#include "core/save_store.h"
#include "core/skills/level_based.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skill.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "skills_fixture.h"

namespace game {
namespace {

using engine::LogLevel;
using skills_testing::ProbeSkill;
using skills_testing::SkillsTest;

TEST(LevelBasedTest, ValuesGrowPerLevelAndOnlyFloatsGoBelowLevelOne) {
    struct Case {
        int level;
        int asInt;
        std::int64_t asLong;
        float asFloat;
    };
    const LevelBasedInt i{10, 5};
    const LevelBasedLong l{10, 5};
    const LevelBasedFloat f{10.0f, 5.0f};
    // The value is base + bonus * (level - 1), so level 3 gives 10 + 5 * 2 = 20 in all three
    // types. The integer types treat levels below 1 as level 1 and stay at 10, while the float
    // keeps extrapolating: level 0 gives 5 and level -2 gives 10 - 15 = -5.
    for (const Case& c : {Case{0, 10, 10, 5.0f}, Case{1, 10, 10, 10.0f}, Case{3, 20, 20, 20.0f},
                          Case{-2, 10, 10, -5.0f}}) {
        EXPECT_EQ(i.Get(c.level), c.asInt) << c.level;
        EXPECT_EQ(l.Get(c.level), c.asLong) << c.level;
        EXPECT_FLOAT_EQ(f.Get(c.level), c.asFloat) << c.level;
    }
    // 5000000000 + 2 * 3000000000 does not fit in 32 bits, so narrowing anywhere in the
    // calculation would show here.
    EXPECT_EQ((LevelBasedLong{5000000000LL, 3000000000LL}.Get(3)), 11000000000LL);
}

TEST_F(SkillsTest, CatalogueFindsByNameAndThrowsOnlyForAnUnknownName) {
    AddSkill("Claw");
    // No name is assigned to this probe, and it sits one folder deeper than Claw. It must still be
    // found as "Bite", so the last path segment is the key.
    engine::Resources::Add<ProbeSkill>("Skills/Wolf/Bite", std::make_shared<ProbeSkill>());
    EXPECT_EQ(ScriptableSkill::dict().size(), 2u);
    EXPECT_EQ(ScriptableSkill::Find("Bite")->name, "Bite");
    try {
        // A default record matches no registered skill, so reading its definition must throw just
        // as the named ghost does below.
        Skill{}.data();
        FAIL() << "no error";
    } catch (const CatalogueError&) {
    }
    Skill ghost;
    ghost.name = "Ghost";
    try {
        ghost.data();
        FAIL() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "There is no ScriptableSkill with name=Ghost. Make sure that all "
                  "ScriptableSkills are in the Resources folder so they are loaded properly.");
    }
}

TEST_F(SkillsTest, DuplicateNamesLeaveTheCatalogueUnbuiltAndCastsDoNotCrash) {
    engine::Resources::Add<ProbeSkill>("Skills/Warrior/Claw", std::make_shared<ProbeSkill>());
    engine::Resources::Add<ProbeSkill>("Skills/Archer/Claw", std::make_shared<ProbeSkill>());
    // A failed build is not remembered: each call finds the catalogue empty, tries again and logs
    // the duplicate, which is why two reads give a count of 2.
    EXPECT_TRUE(ScriptableSkill::dict().empty());
    EXPECT_TRUE(ScriptableSkill::dict().empty());
    EXPECT_EQ(log_.Count(LogLevel::Error,
                         "Resources folder contains multiple ScriptableSkills with the name Claw."),
              2);
    // A record naming a skill the catalogue cannot give is reported, not thrown at the frame.
    PlayerSkills* s = MakePlayer({});
    // The record is pushed by hand because a definition passed to MakePlayer would not reproduce a
    // name that the catalogue fails to resolve.
    s->skills.push_back(Skill{});
    s->skills.back().name = "Claw";
    s->StartCast(0);
    EXPECT_EQ(s->current, -1);
    EXPECT_FALSE(s->CanUpgrade(s->skills[0]));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "There is no ScriptableSkill with name=Claw"));
}

TEST_F(SkillsTest, CastAppliesAfterItsCastTimeAndCoolsDownFromTheEffect) {
    auto probe = AddSkill("Bite", 2.0f, 10.0f);
    probe->learnDefault = true;
    PlayerSkills* s = MakePlayer({probe});
    ASSERT_EQ(s->skills.size(), 1u);
    EXPECT_EQ(s->skills[0].level, 1);
    // Moves the clock well away from zero, so that absolute end times cannot be mistaken for plain
    // durations.
    Run(100.0);
    const float start = engine::Time::time();
    ASSERT_TRUE(s->skills[0].IsReady());
    s->StartCast(0);
    EXPECT_EQ(s->current, 0);
    EXPECT_TRUE(s->skills[0].IsCasting());
    EXPECT_FLOAT_EQ(s->skills[0].castTimeEnd, start + 2.0f);
    float appliedAt = -1.0f;
    // Steps a single frame at a time so that appliedAt is the time of the very frame that fired
    // the effect. The loop ends only once the effect has fired.
    while (probe->applies == 0)
        Frames(1), appliedAt = engine::Time::time();
    EXPECT_GE(appliedAt, start + 2.0f);
    // The effect fires on the first frame at or after the end of the cast, so it may be late, but
    // by less than 0.02 s.
    EXPECT_LT(appliedAt, start + 2.0f + 0.02f);
    EXPECT_EQ(s->current, -1);
    EXPECT_EQ(probe->lastLevel, 1);
    // The cooldown counts from the effect, not from StartCast. With a start at 100 the effect
    // lands at about 102 and the skill is ready again at about 112.
    EXPECT_FLOAT_EQ(s->skills[0].cooldownEnd, appliedAt + 10.0f);
    EXPECT_FALSE(s->skills[0].IsReady());
    Run(10.0);
    EXPECT_TRUE(s->skills[0].IsReady());
    EXPECT_EQ(probe->applies, 1);
}

TEST_F(SkillsTest, ASecondCastAbandonsTheFirstAndADeadPlayerCastsNothing) {
    auto first = AddSkill("First", 1.0f, 5.0f);
    auto second = AddSkill("Second", 0.5f, 5.0f);
    PlayerSkills* s = MakePlayer({first, second});
    Frames(1);
    s->StartCast(0);
    Frames(6);
    s->StartCast(1);
    // Two seconds outlast both cast times, so the first cast would have applied by now if it were
    // still pending.
    Run(2.0);
    EXPECT_EQ(first->applies, 0);
    EXPECT_EQ(second->applies, 1);
    // The cooldown starts with the effect, so an abandoned cast costs nothing and the skill stays
    // ready.
    EXPECT_EQ(s->skills[0].CooldownRemaining(), 0.0f);
    EXPECT_TRUE(s->skills[0].IsReady());
    EXPECT_GT(s->skills[1].CooldownRemaining(), 0.0f);

    // The second skill fired about 0.5 s into the last run and has some 3.5 s of cooldown left.
    // Waiting it out ensures that the refusal below comes from the death and not from the
    // cooldown.
    Run(5.0);
    KillPlayer();
    s->StartCast(1);
    Run(1.0);
    EXPECT_EQ(second->applies, 1);
    EXPECT_TRUE(s->skills[1].IsReady());
    EXPECT_EQ(s->current, -1);
}

TEST_F(SkillsTest, CastSoundPlaysOnTheCastersAudioSource) {
    auto probe = AddSkill("Howl");
    probe->castSound = std::make_shared<engine::AudioClip>();
    probe->castSound->name = "HowlClip";
    PlayerSkills* s = MakePlayer({probe});
    auto* source = s->gameObject()->AddComponent<engine::AudioSource>();
    s->StartCast(0);
    // No frame runs between StartCast and this check, so the sound has to start inside StartCast
    // itself and not with the effect.
    ASSERT_EQ(source->history().size(), 1u);
    EXPECT_EQ(source->history()[0].clip, "HowlClip");
    EXPECT_TRUE(source->history()[0].oneShot);
}

TEST_F(SkillsTest, SelfBuffRefreshesOneEntryAndExpiredBuffsLeaveInOrder) {
    auto buff = AddSkill<SelfBuffSkill>("Roar");
    buff->buffTime = {10.0f, 5.0f};
    PlayerSkills* s = MakePlayer({buff});
    Frames(1);
    buff->Apply(s->gameObject(), 1, {});
    Run(4.0);
    // Applying the buff again replaces the running entry. At level 2 it lasts 10 + 5 = 15 s from
    // now; the 6 s left of the first one are not added.
    buff->Apply(s->gameObject(), 2, {});
    ASSERT_EQ(s->buffs.size(), 1u);
    EXPECT_EQ(s->buffs[0].level, 2);
    EXPECT_NEAR(s->buffs[0].BuffTimeRemaining(), 15.0f, 1e-4f);

    Skills& list = *s;
    list.buffs.clear();
    const float now = engine::Time::time();
    // The end times are deliberately unsorted, and the entry that runs out first sits in the
    // middle. Removal must look at every entry and keep the order of those that remain.
    for (const auto& [n, end] :
         {std::pair{"A", now + 5.0f}, {"B", now + 1.0f}, {"C", now + 9.0f}}) {
        Buff b;
        b.name = n;
        b.buffTimeEnd = end;
        list.buffs.push_back(b);
    }
    Run(1.0);
    ASSERT_EQ(list.buffs.size(), 2u);
    EXPECT_EQ(list.buffs[0].name, "A");
    EXPECT_EQ(list.buffs[1].name, "C");

    KillPlayer();
    // Emptied first, so that the surviving A and C cannot hide whether a dead player still
    // receives the buff.
    list.buffs.clear();
    buff->Apply(s->gameObject(), 1, {});
    EXPECT_TRUE(list.buffs.empty());
}

TEST_F(SkillsTest, UpgradeRulesFollowMaxLevelPlayerLevelAndPredecessor) {
    auto base = AddSkill("Base");
    base->requiredLevel = {1, 2};  // level 2 needs player level 3
    auto next = AddSkill("Next");
    next->predecessor = base;
    next->predecessorLevel = 2;
    auto capped = AddSkill("Capped", 0.0f, 0.0f, 2);
    PlayerSkills* s = MakePlayer({base, next, capped});
    SaveStore::SetPlayerLevel(1);
    // The requirement is the one for the next level. An unlearned skill asks for level 1, which
    // needs 1; after one upgrade it asks for level 2, which needs 1 + 2 = 3.
    EXPECT_EQ(s->skills[0].upgradeRequiredLevel(), 1);
    EXPECT_TRUE(s->CanUpgrade(s->skills[0]));
    ASSERT_TRUE(s->Upgrade(0));
    EXPECT_EQ(s->skills[0].upgradeRequiredLevel(), 3);
    EXPECT_FALSE(s->CanUpgrade(s->skills[0]));
    EXPECT_FALSE(s->CanUpgrade(s->skills[1]));  // predecessor only at level 1
    SaveStore::SetPlayerLevel(3);
    ASSERT_TRUE(s->Upgrade(0));
    EXPECT_TRUE(s->HasLearnedWithLevel("Base", 2));
    EXPECT_TRUE(s->CanUpgrade(s->skills[1]));
    // The skill is put at its maximum of 2 directly, and a player level of 50 rules out the level
    // requirement as the reason for the refusal.
    s->skills[2].level = 2;
    SaveStore::SetPlayerLevel(50);
    EXPECT_FALSE(s->CanUpgrade(s->skills[2]));
    // An index past the three skills is refused with false instead of being used to read the list.
    EXPECT_FALSE(s->Upgrade(7));
}

TEST_F(SkillsTest, UpgradeSavesCountsUnlockedSkillsAndReportsTheNewLevel) {
    auto recorder = std::make_unique<engine::RecordingAnalyticsBackend>();
    // Ownership moves to Analytics on the next line; this raw pointer stays usable only while that
    // backend remains installed.
    engine::RecordingAnalyticsBackend* rec = recorder.get();
    engine::Analytics::SetBackend(std::move(recorder));
    auto* analytics = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();
    Frames(1);
    // Delivers the backend's successful start, so that the upgrade event checked at the end meets
    // an initialized manager.
    ASSERT_TRUE(rec->Notify(true));
    ASSERT_TRUE(analytics->isInitialized);

    auto claw = AddSkill("Claw");
    claw->learnDefault = true;
    auto frost = AddSkill("Frost");
    frost->requiredLevel = {2, 0};
    PlayerSkills* s = MakePlayer({claw, frost});
    SaveStore::SetPlayerLevel(1);
    Frames(1);
    EXPECT_FALSE(s->Upgrade(1));  // refused: nothing written
    EXPECT_FALSE(engine::Prefs::HasKey("Skills_Unlocked"));
    // The "unset" default tells a key that was never written from an empty string, which is what
    // an unlearned skill is saved as.
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill1", "unset"), "unset");

    SaveStore::SetPlayerLevel(2);
    ASSERT_TRUE(s->Upgrade(1));
    EXPECT_EQ(s->skills[1].level, 1);
    // Claw counts because it is learned by default, and Frost has just been learned, which makes
    // 2.
    EXPECT_EQ(engine::Prefs::GetInt("Skills_Unlocked", 0), 2);
    // rfind with position 0 matches only at the start, so this checks name and level and leaves
    // out the timers that follow.
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill1", "").rfind("Frost_1_", 0), 0u);
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill0", "").rfind("Claw_1_", 0), 0u);
    ASSERT_FALSE(rec->events.empty());
    EXPECT_EQ(rec->events.back()["id"], "skill:upgradeSkill:Frost");
    EXPECT_EQ(rec->events.back()["value"], 1.0);
}

TEST_F(SkillsTest, RecordsRoundTripAndTheFirstLoadOfARunMakesEverySkillReady) {
    auto claw = AddSkill("Claw", 0.0f, 30.0f, 5);
    auto frost = AddSkill("Frost", 0.0f, 30.0f, 5);
    auto idle = AddSkill("Idle");
    PlayerSkills* s = MakePlayer({claw, frost, idle});
    Frames(1);  // Start: first load of the run
    // Starting the player consumes the flag, so later loads in this run keep their timers.
    EXPECT_FALSE(SaveStore::IsFirstLoadSkill.get());
    Run(2.0);
    s->skills[0].level = 3;
    s->skills[0].cooldownEnd = engine::Time::time() + 20.0f;
    s->skills[1].level = 1;
    SaveStore::SaveSkills(*s);
    const std::string claw0 = engine::Prefs::GetString("PlayerSkill0", "");
    EXPECT_EQ(claw0.rfind("Claw_3_", 0), 0u) << claw0;
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill2", "x"), "");

    // A later load in the same run keeps the timers; records are matched by name.
    engine::Prefs::SetString("PlayerSkill0", engine::Prefs::GetString("PlayerSkill1", ""));
    // The two records now sit under each other's keys. A load that went by position would give
    // Claw level 1 and Frost level 3.
    engine::Prefs::SetString("PlayerSkill1", claw0);
    s->skills[0] = Skill(*claw);
    s->skills[1] = Skill(*frost);
    SaveStore::LoadSkills(*s);
    EXPECT_EQ(s->skills[0].level, 3);
    EXPECT_GT(s->skills[0].CooldownRemaining(), 19.0f);
    EXPECT_EQ(s->skills[1].level, 1);

    // A new run: level kept, timers zeroed and written back.
    engine::Prefs::SetString("PlayerSkill0", "Claw_9_120.5_300");
    engine::Prefs::SetString("PlayerSkill1", "");
    SaveStore::IsFirstLoadSkill = true;
    SaveStore::LoadSkills(*s);
    // The stored level 9 is limited to the skill's maximum of 5.
    EXPECT_EQ(s->skills[0].level, 5);
    EXPECT_EQ(s->skills[0].cooldownEnd, 0.0f);
    EXPECT_TRUE(s->skills[0].IsReady());
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill0", ""), "Claw_5_0_0");
    // The same record again, now with the flag cleared by the load above: the level is still
    // limited to 5, but 120.5 and 300 survive as the cast and cooldown ends.
    engine::Prefs::SetString("PlayerSkill0", "Claw_9_120.5_300");
    SaveStore::LoadSkills(*s);
    EXPECT_EQ(s->skills[0].level, 5);
    EXPECT_FLOAT_EQ(s->skills[0].castTimeEnd, 120.5f);
    EXPECT_FLOAT_EQ(s->skills[0].cooldownEnd, 300.0f);
}

TEST_F(SkillsTest, AnUpgradeBeforeTheFirstFrameBuildsOnTheSavedLevel) {
    auto claw = AddSkill("Claw", 0.0f, 0.0f, 5);
    engine::Prefs::SetString("PlayerSkill0", "Claw_3_0_0");
    SaveStore::SetPlayerLevel(50);
    PlayerSkills* s = MakePlayer({claw});
    // The upgrade has to load the record first. Building on the fresh level 0 would store level 1
    // and lose the saved 3.
    ASSERT_TRUE(s->Upgrade(0));  // before its Start
    EXPECT_EQ(s->skills[0].level, 4);
    // Start runs in this frame and must neither bring back level 3 nor upgrade a second time.
    Frames(1);
    EXPECT_EQ(s->skills[0].level, 4);
    EXPECT_EQ(engine::Prefs::GetString("PlayerSkill0", ""), "Claw_4_0_0");
}

TEST_F(SkillsTest, BadRecordsAreSkippedAndLeaveTheSkillAlone) {
    auto claw = AddSkill("Claw", 0.0f, 0.0f, 5);
    PlayerSkills* s = MakePlayer({claw});
    Frames(1);
    s->skills[0].level = 2;
    // The cases cover too few and too many fields, another skill's name, a level that is no
    // number, non-finite times, a time beyond the float range and trailing characters. The skill
    // is at level 2, so an accepted record would show as 3.
    for (const char* bad : {"", "Claw_3_0", "Claw_3_0_0_0", "Wolf_3_0_0", "Claw_x_0_0",
                            "Claw_3_nan_0", "Claw_3_0_inf", "Claw_3_1e99_0", "Claw_3_0_1.5s"}) {
        engine::Prefs::SetString("PlayerSkill0", bad);
        SaveStore::LoadSkills(*s);
        EXPECT_EQ(s->skills[0].level, 2) << bad;
        EXPECT_EQ(s->skills[0].cooldownEnd, s->skills[0].cooldownEnd) << bad;
    }
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "\"Claw_3_nan_0\""));
    // A well-formed record of another skill just does not match; only malformed ones are worth a
    // warning.
    EXPECT_FALSE(log_.Contains(LogLevel::Warning, "\"Wolf_3_0_0\""));
    engine::Prefs::SetString("PlayerSkill0", "Claw_0_0_0");
    SaveStore::LoadSkills(*s);
    EXPECT_EQ(s->skills[0].level, 1);  // clamped up to 1
}

TEST_F(SkillsTest, TooltipsReplaceEveryPlaceholderOfTheirType) {
    auto claw = AddSkill("Claw", 1.5f, 90.0f);
    claw->toolTip =
        "{NAME} {NAME} Lv {LEVEL}\nCast {CASTTIME} CD {COOLDOWN} R {CASTRANGE} "
        "M {MANACOSTS} T {RELEASETIME} D {DAMAGE}";
    claw->castRange = {2.5f, 0.1f};
    claw->manaCosts = {10, 5};
    claw->releaseTime = {0.5f, 0.0f};
    claw->damage = {20, 10};
    claw->requiredLevel = {3, 4};
    claw->requiredSkillExperience = {100, 50};
    auto roar = AddSkill<SelfBuffSkill>("Roar");
    // At level 2 the range is 2.5 + 0.1 = 2.6, the mana 10 + 5 = 15 and the damage 20 + 10 = 30.
    // Formatted times begin with a space, hence the double spaces, and 90 s becomes 1m 30s.
    EXPECT_EQ(claw->ToolTip(2, false),
              "Claw Claw Lv 2\nCast  1.5s CD  1m 30s R 2.6 M 15 T 0.5 D 30");
    Skill unlearned(*claw);
    // A record at level 0 describes what level 1 would give.
    EXPECT_EQ(unlearned.ToolTip(), claw->ToolTip(1, false));
    // The requirements are appended at the end, so cutting off the plain text leaves just them.
    // They show the values for level 1, 3 and 100, even though level 4 was asked for.
    EXPECT_EQ(claw->ToolTip(4, true).substr(claw->ToolTip(4, false).size()),
              "\n<b><i>Required Level: 3</i></b>\n<b><i>Required Skill Exp.: 100</i></b>\n");
    roar->toolTip =
        "{BONUSBLOCKCHANCE}|{BONUSCRITICALCHANCE}|{BONUSSPEED}|{BUFFTIME}|"
        "{BONUSHEALTHMAX}|{DAMAGE}";
    roar->bonusBlockChance = {0.125f, 0.0f};
    roar->bonusCriticalChance = {0.375f, 0.0f};
    roar->bonusSpeed = {1.0f, 0.255f};
    roar->bonusHealthMax = {50, 25};
    roar->buffTime = {60.0f, 0.0f};
    roar->predecessor = claw;
    roar->predecessorLevel = 2;
    // Chances become whole percents with halves going to the even number: 12.5 gives 12 and 37.5
    // gives 38. {DAMAGE} stays as written because a buff has no such value.
    EXPECT_EQ(roar->ToolTip(2, false), "12|38|1.25| 1m|75|{DAMAGE}");
    EXPECT_NE(roar->ToolTip(1, true).find("<b><i>Required Skill: Claw Lv. 2 </i></b>\n"),
              std::string::npos);
    Buff b(*roar, 1);
    EXPECT_EQ(b.ToolTip(), roar->ToolTip(1, false));
}

TEST_F(SkillsTest, SkillbarNamesEachSkillInOrderWithDigitHotKeys) {
    // A braced list is evaluated left to right, so A is registered before B and the order of the
    // default skills is fixed.
    PlayerSkills* s = MakePlayer({AddSkill("A"), AddSkill("B")});
    auto* bar = s->gameObject()->AddComponent<Skillbar>();
    bar->skills = s;
    // The hot keys are in place before any frame runs, whereas the references below are filled in
    // during the first one.
    EXPECT_EQ(bar->slots[0].hotKey, engine::KeyCode::Alpha1);
    EXPECT_EQ(bar->slots[5].hotKey, engine::KeyCode::Alpha6);
    Frames(1);
    EXPECT_EQ(bar->slots[0].reference, "A");
    EXPECT_EQ(bar->slots[1].reference, "B");
    EXPECT_EQ(bar->slots[2].reference, "");
    bar->SaveSkillbar();
    EXPECT_EQ(engine::Prefs::GetString("Player_skillbar_1", ""), "B");
}

}  // namespace
}  // namespace game
