/*
 * Tests the panels where coins buy attribute levels and skills are upgraded. Attribute tests build
 * AttributesContentUI from loose text widgets, set the coin balance, and compare the row texts
 * with the levels kept in SaveStore. Skill tests load a real map scene so that the slots display
 * and change the skills of a live player. Refreshes are expected to follow directly from a change
 * in coins or level, so several checks run without a frame in between.
 */
#include "screens/upgrade_panels.h"

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/ui_skill_slots.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/scene_manager.h"
#include "screens/game_scene_ui.h"
#include "screens_fixture.h"
#include "support/quest_listener.h"

using game::AttributesContentUI;
using game::SaveStore;
using game::SkillContentUI;

namespace {

class UpgradePanelsTest : public testing_support::ScreensTest {
  protected:
    // Row i shows attribute i, so rows must exceed the highest index a test touches. The quest
    // message list is left unset; a test that counts messages adds its own.
    AttributesContentUI* MakeAttributes(int rows) {
        engine::BuildScope scope;
        auto* panel = UiWith<AttributesContentUI>("Attributes");
        panel->levelText = UiWith<engine::Text>("Level");
        panel->healthText = UiWith<engine::Text>("Health");
        panel->damageText = UiWith<engine::Text>("Damage");
        for (int i = 0; i < rows; ++i) {
            panel->attributUIs.push_back(
                {UiWith<engine::Text>("RowLevel"), UiWith<engine::Text>("RowPrice")});
        }
        panel->colorNoCoin = engine::Color::red;
        panel->colorNormal = engine::Color::white;
        return panel;
    }
    void Coins(int n) { SaveStore::AddGameCoins(n - SaveStore::GetGameCoins()); }
};

TEST_F(UpgradePanelsTest, AttributeLevelsAreBoughtAtTheTablesPrice) {
    // One coin below the first price of 20, so the row starts out in the colour for too few coins.
    Coins(19);
    AttributesContentUI* panel = MakeAttributes(4);
    Frames(1);
    // The reference remains valid because no row is added after this point, and it sees later
    // refreshes since they rewrite the same text widgets.
    const game::AttributUI& row = panel->attributUIs[0];
    EXPECT_EQ(row.levelText->text, "1");
    EXPECT_EQ(row.upgradeCoinText->text, "20");
    EXPECT_EQ(row.upgradeCoinText->color, engine::Color::red);

    panel->UpgradeAttribute(0);  // no store in this scene: nothing happens
    EXPECT_EQ(SaveStore::GetAttributeLevel(0), 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), 19);

    Coins(20);
    EXPECT_EQ(row.upgradeCoinText->color, engine::Color::white) << "coins changed: rows refresh";
    testing_support::QuestMessageCounter upgrades("Upgrade", "Attribute");
    panel->message = panel->gameObject()->AddComponent<engine::QuestMessageList>();
    panel->message->messages = {{"Upgrade", "Attribute", {}}};
    // Pays 20 of 20 coins and raises the level from 1 to 2. The next price is 40, so with 0 coins
    // left the row turns red again.
    panel->UpgradeAttribute(0);
    EXPECT_EQ(upgrades.count, 1);
    EXPECT_EQ(SaveStore::GetAttributeLevel(0), 2);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(row.levelText->text, "2");
    EXPECT_EQ(row.upgradeCoinText->text, "40");
    EXPECT_EQ(row.upgradeCoinText->color, engine::Color::red);
    EXPECT_EQ(panel->healthText->text, std::to_string(SaveStore::MaxHealth()));
    EXPECT_EQ(Flow("UpgradeAttribute0"), 20);

    // The last price stands for every level from 14 on.
    for (int level : {14, 15, 40}) {
        // Writing the pref directly bypasses the refresh that a purchase would cause, hence the
        // explicit update. Key AttLevel3 belongs to row 3, which is why this test builds four
        // rows. Levels beyond the table have to reuse its last price instead of indexing past the
        // end.
        engine::Prefs::SetInt("AttLevel3", level);
        panel->UpdateAttributUI();
        EXPECT_EQ(panel->attributUIs[3].upgradeCoinText->text, "2500") << level;
    }
}

TEST_F(UpgradePanelsTest, ShortOfCoinsInTheGameOpensTheStoreThroughTheHud) {
    // The HUD is what gives access to the store here: its event proves that the refused purchase
    // was passed on to it, while the level stays at 1.
    Ui("HUD", true)->AddComponent<game::GameSceneUI>();
    AttributesContentUI* panel = MakeAttributes(1);
    Coins(0);
    Frames(1);
    panel->UpgradeAttribute(0);
    EXPECT_TRUE(HasDesign("GameScene:Click:ShowStorePanel"));
    EXPECT_EQ(SaveStore::GetAttributeLevel(0), 1);
}

TEST_F(UpgradePanelsTest, TipsKeepTheStatLinesInTheCurrentLanguage) {
    auto source = std::make_shared<engine::LanguageSource>();
    source->SetTranslation("Skills_Damage", "English", "Power");
    source->SetTranslation("Skills_Cooldown", "English", "Rest");
    engine::LocalizationManager::AddSource(source);
    // The first two lines, name and level, are dropped. The remaining labels are replaced by their
    // translations, so "Damage: 12" becomes "Power: 12", and each kept line ends with a line
    // break.
    EXPECT_EQ(SkillContentUI::TipsText("Bite\nLevel 2\nDamage: 12\nCooldown: 3s"),
              "Power: 12\nRest: 3s\n");
    EXPECT_EQ(SkillContentUI::TipsText("Bite\nLevel 2"), "");
    // A line that has no label with a translation is kept as it stands.
    EXPECT_EQ(SkillContentUI::TipsText("Bite\nLevel 2\nSpeed Boost 10%"), "Speed Boost 10%\n");
}

// The skills panel over the real player's skills.
class SkillContentUITest : public UpgradePanelsTest {
  protected:
    // Registers the game's content first, because the test then loads a map scene by its name.
    void SetUp() override { content::RegisterAll(); }
    game::UISkillPanelSlot* Slot(int skillIndex) {
        auto* slot = UiWith<game::UISkillPanelSlot>("Slot");
        slot->skillIndex = skillIndex;
        slot->image = UiWith<engine::Image>("Icon");
        slot->amountText = UiWith<engine::Text>("Amount");
        // Starts visible, so finding it hidden later shows that the panel really refreshed this
        // slot.
        slot->unlernedOverlay = Ui("Overlay", true);
        slot->unlernedCondition = UiWith<engine::Text>("Condition");
        slot->upgradeButton = UiWith<engine::Button>("Upgrade");
        slot->upgradeConditionText = UiWith<engine::Text>("UpgradeCondition");
        slot->tipsText = UiWith<engine::Text>("Tips");
        return slot;
    }
};

TEST_F(SkillContentUITest, SlotsShowTheirSkillAndUpgradeIt) {
    // Character, level and map are chosen before the scene loads, so the player is created with
    // them already in place.
    engine::Prefs::SetInt("CurrentPlayer", 0);
    SaveStore::SetPlayerLevel(50);  // every skill may be learned
    SaveStore::SelectedSceneID = 1;
    engine::SceneManager::LoadScene(content::MapSceneName(1));
    canvas_ = engine::CreateCanvas("UICanvas");
    // Gives the scene time to load and the player time to start before Player::Instance is read.
    Frames(2);
    game::Player* p = game::Player::Instance.get();
    ASSERT_NE(p, nullptr);
    game::PlayerSkills* skills = p->mSkill.get();
    ASSERT_GE(skills->skills.size(), 2u);

    auto* panel = UiWith<SkillContentUI>("Skills", false);
    panel->panel = Ui("SkillsPage", false);
    game::UISkillPanelSlot* first = Slot(0);
    // Indices -1 and 99 lie on either side of the skill list. The panel must skip both slots,
    // which the preset text makes visible, and must still fill the valid one.
    game::UISkillPanelSlot* stray = Slot(-1);
    stray->amountText->text = "untouched";
    game::UISkillPanelSlot* past = Slot(99);
    past->amountText->text = "untouched";
    panel->skillPanelSlots = {first, stray, past};
    // Activated only after the slots are assigned, so the first refresh already covers them.
    panel->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(panel->panel->activeSelf());
    EXPECT_EQ(stray->amountText->text, "untouched");
    EXPECT_EQ(past->amountText->text, "untouched");

    const game::Skill& skill = skills->skills[0];
    const bool can = skills->CanUpgrade(skill);
    ASSERT_TRUE(can);
    EXPECT_EQ(first->amountText->text,
              std::to_string(skill.level) + "/" + std::to_string(skill.maxLevel()));
    EXPECT_EQ(first->upgradeButton->gameObject()->activeSelf(), can);
    EXPECT_EQ(first->unlernedOverlay->activeSelf(), skill.level <= 0 && !can);
    EXPECT_EQ(first->image->sprite, skill.image());
    // Copied into an int because the click changes the level, and the reference above would show
    // the new value.
    const int before = skill.level;
    first->upgradeButton->Click();
    EXPECT_EQ(skills->skills[0].level, before + 1);
    // The label must change within the click, as no frame runs in between.
    EXPECT_EQ(first->amountText->text,
              std::to_string(before + 1) + "/" + std::to_string(skills->skills[0].maxLevel()));
}

}  // namespace
