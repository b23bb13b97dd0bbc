// The skills section of the host's report, from the player's own casts and levels.
#include "report_skills.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "e2e/game_scene_fixture.h"
#include "platform/scene_manager.h"

namespace host {
namespace {

using SkillsReportTest = testing_support::GameSceneTest;

TEST_F(SkillsReportTest, CastsAreTheSkillsOwnAndUpgradesCountFromTheLevelsItStartedWith) {
    SkillsReport report;
    BootInto(1);
    game::PlayerSkills* skills = game::Player::Instance->mSkill.get();
    ASSERT_TRUE(skills && skills->recordsLoaded());
    report.Tick();
    ASSERT_GE(skills->skills.size(), 2u);
    const int first = skills->skills[0].level;

    // Learned and raised twice by whatever means; cast once.
    game::SaveStore::SetPlayerLevel(50);
    ASSERT_TRUE(skills->Upgrade(0));
    ASSERT_TRUE(skills->Upgrade(0));
    Frames(1);
    report.Tick();
    skills->StartCast(0);
    Frames(1);
    report.Tick();

    const nlohmann::json r = report.Summary();
    EXPECT_EQ(r["skills"][0]["name"], skills->skills[0].name);
    EXPECT_EQ(r["skills"][0]["level"], first + 2);
    EXPECT_EQ(r["skills"][0]["upgrades"], 2);
    EXPECT_EQ(r["skills"][0]["casts"], 1);
    EXPECT_EQ(r["skills"][1]["upgrades"], 0);
    EXPECT_EQ(r["casts"], 1);
    EXPECT_EQ(r["upgrades"], 2);
    EXPECT_EQ(r["taps"]["made"], nlohmann::json::array()) << "no tap made them";

    // Back through the start scene into a map: a new player, the same run's counts.
    engine::SceneManager::LoadScene("StartScene");
    Frames(2);
    EnterMap(1);
    report.Tick();
    EXPECT_EQ(report.Summary()["upgrades"], 2) << "counted from the run's first start";
}

}  // namespace
}  // namespace host
