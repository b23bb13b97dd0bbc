/*
 * Checks the in-game HUD by calling GameSceneUI directly and reading back the texts, fills, active
 * flags, saved values and analytics events it leaves. MakeHud builds the widgets and stores the
 * component in hud_, so a test calls it before using that pointer. Tests on the plain fixture add
 * no player and feed the HUD by hand; those on the player fixture enter a map through Enter, where
 * the player's stats, death and stay drive the same widgets. SaveStore and Prefs are shared state,
 * so tests set the coins, scene number or flags they depend on themselves.
 */
#include "screens/game_scene_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ads/mobile_ads_manager.h"
#include "content/content.h"
#include "content/scenes.h"
#include "core/load_player.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "progression/achievement_system.h"
#include "progression/achievement_ui.h"
#include "progression/daily_quest_system.h"
#include "screens/skin_manager.h"
#include "screens_fixture.h"

using game::GameSceneUI;
using game::SaveStore;

namespace {

class GameSceneUITest : public testing_support::ScreensTest {
  protected:
    // A HUD with the bars, texts and panels the tests read.
    GameSceneUI* MakeHud() {
        // The component is added first and its fields are filled afterwards, all within one build
        // scope that ends when the function returns.
        engine::BuildScope scope;
        hud_ = Ui("HUD", true)->AddComponent<GameSceneUI>();
        // The tests read fillAmount() from these images, so each one is switched to the Filled
        // type here.
        auto bar = [this](const char* name) {
            auto* image = UiWith<engine::Image>(name);
            image->type = engine::Image::Type::Filled;
            return image;
        };
        hud_->PlayerHealth = bar("Health");
        hud_->PlayerLevelExp = bar("Exp");
        hud_->PlayerHunger = bar("Hunger");
        hud_->PlayerThirst = bar("Thirst");
        hud_->PlayerAir = bar("Air");
        hud_->bloodBarText = UiWith<engine::Text>("HealthText");
        hud_->playerExpText = UiWith<engine::Text>("ExpText");
        hud_->playerLevel = UiWith<engine::Text>("LevelText");
        hud_->hungerText = UiWith<engine::Text>("HungerText");
        hud_->thirstText = UiWith<engine::Text>("ThirstText");
        hud_->airText = UiWith<engine::Text>("AirText");
        hud_->hungerWarningIcon = Ui("HungerWarning");
        hud_->thirstWarningIcon = Ui("ThirstWarning");
        hud_->airWarningIcon = Ui("AirWarning");
        hud_->survivalTimeText = UiWith<engine::Text>("Clock");
        // The roots start active, so the inactive thirst root that ThePlayerPushesItsStatsAndNeeds
        // expects must be the result of a call that hid it.
        hud_->hungerBarRoot = Ui("HungerBar", true);
        hud_->thirstBarRoot = Ui("ThirstBar", true);
        hud_->airBarRoot = Ui("AirBar", true);
        hud_->QuestPoint = Ui("QuestPoint");
        hud_->QuestPointNum = UiWith<engine::Text>("QuestPointNum");
        // Every panel field gets an object of its own, but they share the name "Panel". Tests
        // therefore have to reach them through the HUD's fields and not by object name.
        for (auto* panel :
             {&hud_->SkillPanel, &hud_->AttributesPanel, &hud_->MiniMapPanel, &hud_->MissionPanel,
              &hud_->ExitPanel, &hud_->VideoPanel, &hud_->NoCoinPanel, &hud_->RevivePanel,
              &hud_->GameOverPanel, &hud_->ActionPanel, &hud_->InventoryPanel, &hud_->CraftingPanel,
              &hud_->ItemShopPanel}) {
            *panel = Ui("Panel");
        }
        hud_->ReviveCoinsText = UiWith<engine::Text>("ReviveCoins");
        hud_->RevivePanelCloseBtn = Ui("ReviveClose");
        hud_->RevivePanelAdsBtn = Ui("ReviveAds");
        hud_->RevivePanelCoinBtn = Ui("ReviveCoin");
        // Revive tests read the "Hide" and "Show" triggers from this animator to see when the main
        // windows leave and return.
        hud_->MainWindowsAnimation = Ui("MainWindows", true)->AddComponent<engine::Animator>();
        return hud_;
    }
    // Null until MakeHud runs.
    GameSceneUI* hud_ = nullptr;
};

// One loop sends each case through UpdateData and compares the label and, where there is one, the
// bar. The hunger checks after the loop use the same HUD, so they start from the state the last
// case left.
TEST_F(GameSceneUITest, StatsShowByName) {
    MakeHud();
    Frames(1);
    struct Case {
        const char* stat;
        float current, max;
        // Pointers to members let a row name the widget it expects to change, so a single loop can
        // cover stats that write to different labels and bars.
        engine::Ref<engine::Text> GameSceneUI::*label;
        const char* text;
        engine::Ref<engine::Image> GameSceneUI::*bar;  // null: no bar
        float fill;
    };
    // Health, thirst, hunger and air drop the fraction of the current value in the text but keep
    // it in the bar: 37.9 of 120 reads "37/120" and fills 37.9 / 120, about 0.316. A health of 0.4
    // reads 1, so a living player does not see 0, while a true 0 stays 0. Experience keeps its
    // fraction, as in "350.5/1080", and so does a maximum such as 112.5.
    const Case cases[] = {
        {"Health", 0.4f, 100, &GameSceneUI::bloodBarText, "1/100", &GameSceneUI::PlayerHealth,
         0.004f},
        {"Health", 0, 100, &GameSceneUI::bloodBarText, "0/100", &GameSceneUI::PlayerHealth, 0},
        {"Health", 37.9f, 120, &GameSceneUI::bloodBarText, "37/120", &GameSceneUI::PlayerHealth,
         37.9f / 120},
        {"Health", 50, 112.5f, &GameSceneUI::bloodBarText, "50/112.5", &GameSceneUI::PlayerHealth,
         50 / 112.5f},
        {"LevelExp", 350.5f, 1080, &GameSceneUI::playerExpText, "350.5/1080",
         &GameSceneUI::PlayerLevelExp, 350.5f / 1080},
        {"Level", 12, 50, &GameSceneUI::playerLevel, "12", nullptr, 0},
        {"Thirst", 80.9f, 100, &GameSceneUI::thirstText, "80/100", &GameSceneUI::PlayerThirst,
         0.809f},
        {"Air", 5, 20, &GameSceneUI::airText, "5/20", &GameSceneUI::PlayerAir, 0.25f},
        // A maximum of 0 or less, or a value that is not finite, fills nothing; texts read such
        // values as 0 and whole numbers stay within the int range.
        {"Health", 50, 0, &GameSceneUI::bloodBarText, "50/0", &GameSceneUI::PlayerHealth, 0},
        {"Health", NAN, 100, &GameSceneUI::bloodBarText, "0/100", &GameSceneUI::PlayerHealth, 0},
        {"LevelExp", 10, INFINITY, &GameSceneUI::playerExpText, "10/0",
         &GameSceneUI::PlayerLevelExp, 0},
        {"Hunger", 1e12f, -5, &GameSceneUI::hungerText, "2147483647/-5", &GameSceneUI::PlayerHunger,
         0},
        {"Hunger", -INFINITY, 100, &GameSceneUI::hungerText, "0/100", &GameSceneUI::PlayerHunger,
         0},
    };
    for (const Case& c : cases) {
        hud_->UpdateData(c.stat, c.current, c.max);
        EXPECT_EQ((hud_->*c.label)->text, c.text) << c.stat << " " << c.current << "/" << c.max;
        if (c.bar) {
            // The tolerance absorbs float rounding: 80.9f / 100 and the literal 0.809f need not be
            // the same bits.
            EXPECT_NEAR((hud_->*c.bar)->fillAmount(), c.fill, 1e-6) << c.stat;
        }
    }
    // The warning shows below 30 %; mana and unknown names change nothing.
    hud_->UpdateData("Hunger", 29, 100);
    EXPECT_EQ(hud_->hungerText->text, "29/100");
    EXPECT_TRUE(hud_->hungerWarningIcon->activeSelf());
    // The limit itself is outside the warning: 29 of 100 lights the icon, and exactly 30 of 100
    // puts it out again.
    hud_->UpdateData("Hunger", 30, 100);
    EXPECT_FALSE(hud_->hungerWarningIcon->activeSelf());
    hud_->UpdateData("Mana", 1, 100);
    hud_->UpdateData("Stamina", 1, 100);
    // Still the text of the last hunger update, so neither of the two calls above wrote to this
    // label.
    EXPECT_EQ(hud_->hungerText->text, "30/100");
}

// The formatting is checked through the static function, which needs no HUD, and then through the
// label that a HUD fills in its first frame.
TEST_F(GameSceneUITest, SurvivalClockCountsMinutesWithoutCap) {
    // Minutes do not roll over into hours: 3725 s is 62 * 60 + 5 and reads "62:05". Both parts are
    // padded to two digits, as 65 s gives "01:05".
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {3725, "62:05"}};
    for (const auto& [s, text] : cases)
        EXPECT_EQ(GameSceneUI::SurvivalClockText(s), text) << s;
    MakeHud();
    Frames(1);
    EXPECT_EQ(hud_->survivalTimeText->text, "00:00");  // no tracker: no time survived
    // The remembered second agrees with the label after the first frame.
    EXPECT_EQ(hud_->lastSurvivalDisplaySecond, 0);
}

TEST_F(GameSceneUITest, PanelsOpenAndCloseByName) {
    MakeHud();
    // Set before the first frame because the enter event carries this number in its name: 2 gives
    // "EnterScene:GameScene2".
    SaveStore::SelectedSceneID = 2;
    Frames(1);
    EXPECT_TRUE(HasDesign("EnterScene:GameScene2"));

    hud_->ShowPanel("MiniMapPanel");
    EXPECT_TRUE(hud_->MiniMapPanel->activeSelf());
    EXPECT_TRUE(HasDesign("GameScene:Click:ShowMiniMapPanel"));
    hud_->HidePanel("MiniMapPanel");
    EXPECT_FALSE(hud_->MiniMapPanel->activeSelf());
    // Closing a panel also records its name in HidePanelName.
    EXPECT_EQ(hud_->HidePanelName, "MiniMapPanel");

    // Without the item UI manager the fallback panels open.
    hud_->ShowPanel("InventoryPanel");
    EXPECT_TRUE(hud_->InventoryPanel->activeSelf());
    hud_->HidePanel("InventoryPanel");
    EXPECT_FALSE(hud_->InventoryPanel->activeSelf());

    // A name outside the table opens nothing but still counts the click.
    const std::size_t before = Designs().size();
    hud_->ShowPanel("Foo");
    EXPECT_TRUE(HasDesign("GameScene:Click:ShowFoo"));
    EXPECT_EQ(Designs().size(), before + 1);
    // Another panel is opened by hand to prove that hiding "ShopPanel" does not close a panel it
    // was not asked for.
    hud_->AttributesPanel->SetActive(true);
    hud_->HidePanel("ShopPanel");  // the store closes itself
    EXPECT_TRUE(hud_->AttributesPanel->activeSelf());
    EXPECT_EQ(Designs().size(), before + 1) << "HidePanel sends no event";
}

// The stored count may be negative, but the badge shows 0 and is hidden then; a positive count
// brings it back.
TEST_F(GameSceneUITest, QuestBadgeCountsNeverBelowZero) {
    MakeHud();
    SaveStore::SetQuestPoint(-3);
    Frames(1);
    EXPECT_EQ(hud_->QuestPointNum->text, "0");
    EXPECT_FALSE(hud_->QuestPoint->activeSelf());
    SaveStore::SetQuestPoint(2);
    // The label shows 2 although 0 is passed, so the number comes from the saved count and not
    // from the argument.
    hud_->SetQuestPoint(0);
    EXPECT_EQ(hud_->QuestPointNum->text, "2");
    EXPECT_TRUE(hud_->QuestPoint->activeSelf());
}

TEST_F(GameSceneUITest, ACompletionActivatesAndFillsThePopup) {
    MakeHud();
    auto done = std::make_shared<game::AchievementData>();
    done->achievementId = "H001";
    done->achievementName = "First Hunt";
    // AchievementPopupRef is still unset, so this first event must pass without touching a null
    // popup.
    game::AchievementSystem::OnAchievementCompleted.Raise(done);  // no popup yet: nothing
    game::AchievementPopup* popup;
    {
        engine::BuildScope scope;
        // The root is made inactive, so the handler has to activate it as well as the panel
        // inside.
        engine::GameObject* root = Ui("AchievementPopup", false);
        popup = root->AddComponent<game::AchievementPopup>();
        popup->popupPanel = engine::CreateUIObject("Panel", root->transform());
        popup->achievementName = engine::CreateUIObject("Name", popup->popupPanel->transform())
                                     ->AddComponent<engine::Text>();
        hud_->AchievementPopupRef = popup;
    }
    game::AchievementSystem::OnAchievementCompleted.Raise(done);
    // activeInHierarchy() also requires the inactive root to have been switched on; activeSelf()
    // would look at the panel alone. No frame runs in this test, so the popup must be filled
    // within Raise.
    EXPECT_TRUE(popup->popupPanel->activeInHierarchy());
    EXPECT_EQ(popup->achievementName->text, "First Hunt");
    EXPECT_EQ(popup->currentData, done);
}

TEST_F(GameSceneUITest, TheBadgeAddsClaimableDailyQuestsAndTheGiverStarts) {
    // The daily quest system is created before the HUD, and the test later reports progress
    // through its Instance.
    game::DailyQuestSystem::EnsureExists();
    MakeHud();
    hud_->GiverSet = Ui("Giver", true)->AddComponent<engine::QuestGiver>();
    auto quest = std::make_shared<engine::Quest>();
    quest->id = "Unlock New Scene";
    hud_->GiverSet->questList = {quest};
    Frames(1);
    // Stored before the progress is added, since that change is what redraws the badge: 1 saved
    // point plus 1 daily quest that became claimable gives 2.
    SaveStore::SetQuestPoint(1);
    game::DailyQuestSystem::Instance->AddProgress(game::DailyQuestType::Eat, 1);
    EXPECT_EQ(hud_->QuestPointNum->text, "2") << "refreshed by the daily quest change";
    hud_->StartGiver();
    // The registry is asked by quest id, so this string must match the id given to the quest
    // above.
    EXPECT_EQ(engine::QuestRegistry::GetQuestState("Unlock New Scene"),
              engine::QuestState::WaitingToStart);
}

// Follows the offer in time and then tries its two ways out: paying with coins, which brings the
// main windows back, and declining, which ends in the game over panel.
TEST_F(GameSceneUITest, DeathOffersTheCoinReviveAndGameOver) {
    MakeHud();
    Frames(1);
    hud_->ShowRevivePanel();
    EXPECT_TRUE(hud_->MainWindowsAnimation->GetTrigger("Hide"));
    // The panel waits half a second after the call: still closed at 0.4 s, open at 0.6 s.
    Run(0.4);
    EXPECT_FALSE(hud_->RevivePanel->activeSelf());
    Run(0.2);
    // Without an ad service the offer is coins only, the coin button at once.
    EXPECT_TRUE(hud_->RevivePanel->activeSelf());
    EXPECT_EQ(hud_->ReviveCoinsText->text, "800");
    EXPECT_TRUE(hud_->RevivePanelCoinBtn->activeSelf());
    EXPECT_FALSE(hud_->RevivePanelAdsBtn->activeSelf());
    EXPECT_FALSE(hud_->RevivePanelCloseBtn->activeSelf());
    // The close button is held back for five seconds after the panel opens. With the half-second
    // wait that is 5.5 s after the call, and this run ends at 5.6 s.
    Run(5.0);
    EXPECT_TRUE(hud_->RevivePanelCloseBtn->activeSelf());

    struct Case {
        int coins;
        bool revived;
        int left;
    };
    // The price is 800, so 799 is the largest balance that is refused and 800 the smallest that
    // pays. A refusal leaves the coins and the offer in place and opens NoCoinPanel; a payment
    // leaves 0 and closes the offer.
    for (const Case c : {Case{799, false, 799}, Case{800, true, 0}}) {
        // Both panels are put back first, because the previous round may have changed them.
        hud_->RevivePanel->SetActive(true);
        hud_->NoCoinPanel->SetActive(false);
        // AddGameCoins takes a difference, so the current balance is subtracted to land on the
        // wanted one. From 799 left by the first case, the second adds 1.
        SaveStore::AddGameCoins(c.coins - SaveStore::GetGameCoins());
        hud_->CoinRevive();
        EXPECT_EQ(SaveStore::GetGameCoins(), c.left) << c.coins;
        EXPECT_EQ(hud_->RevivePanel->activeSelf(), !c.revived) << c.coins;
        EXPECT_EQ(hud_->NoCoinPanel->activeSelf(), !c.revived) << c.coins;
    }
    // One attempt was refused and one paid, and the recorded flow equals a single price.
    EXPECT_EQ(Flow("GoldRevive"), 800);
    EXPECT_TRUE(HasDesign("GameScene:Revive:Coin"));
    EXPECT_TRUE(hud_->MainWindowsAnimation->GetTrigger("Show"));

    hud_->RevivePanel->SetActive(true);
    // Declining closes the offer and opens the game over panel, without the five-second wait being
    // involved.
    hud_->HideRevivePanel();
    EXPECT_FALSE(hud_->RevivePanel->activeSelf());
    EXPECT_TRUE(hud_->GameOverPanel->activeSelf());
    const auto d = Designs();
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // to a huge number.
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[d.size() - 2], "GameScene:Revive:GameOver");
    EXPECT_EQ(d.back(), "GameScene:GameOver");
}

// The gear counts from 1 and the images from 0, so gear n shows image n - 1. Starting at gear 1,
// three steps give gears 2, 3, 1 and images 1, 2, 0.
TEST_F(GameSceneUITest, SpeedGearCyclesThroughItsImages) {
    MakeHud();
    hud_->SpeedImage = UiWith<engine::Image>("SpeedImage");
    for (int i = 0; i < 3; ++i)
        hud_->speedBtnSprites.push_back(std::make_shared<engine::Sprite>());
    Frames(1);
    const int want[] = {1, 2, 0};
    for (int entry : want) {
        hud_->ChangeSpeed();
        EXPECT_EQ(hud_->SpeedImage->overrideSprite, hud_->speedBtnSprites[entry]);
    }
    EXPECT_EQ(hud_->speed, 1);
    // A list shorter than the gears leaves the image as it is.
    hud_->speedBtnSprites.resize(1);
    // Gear 2 would need image 1, which is gone. The gear still advances, and the image stays at
    // entry 0, where the wrap to gear 1 had put it.
    hud_->ChangeSpeed();
    EXPECT_EQ(hud_->speed, 2);
    EXPECT_EQ(hud_->SpeedImage->overrideSprite, hud_->speedBtnSprites[0]);
    // A gear outside 1..3 is passed on unchanged.
    hud_->speed = 7;
    hud_->ChangeSpeed();
    EXPECT_EQ(hud_->speed, 7);
}

TEST_F(GameSceneUITest, WithARewardedAdTheCoinReviveComesFiveSecondsLater) {
    {
        // The ad manager is built and its scope closed before the HUD exists, so the HUD finds the
        // service when the revive offer is made.
        engine::BuildScope scope;
        auto* ads = engine::GameObject::Create("Ads")->AddComponent<game::MobileAdsManager>();
        ads->adPanel = Ui("adPanel");
        ads->adCountdownPanel = Ui("adCountdownPanel");
    }
    MakeHud();
    Run(1.5);  // both networks start and load
    // A precondition for the rest: without a loaded interstitial the checks on timing below would
    // say nothing about the ad path.
    ASSERT_TRUE(game::MobileAdsManager::Instance->IsInterstitialReady());
    hud_->ShowRevivePanel();
    Run(1.0);
    EXPECT_FALSE(hud_->RevivePanel->activeSelf()) << "the interstitial first";
    Run(6.0);
    ASSERT_TRUE(hud_->RevivePanel->activeSelf());
    EXPECT_TRUE(hud_->RevivePanelAdsBtn->activeSelf());
    EXPECT_FALSE(hud_->RevivePanelCoinBtn->activeSelf());
    // The offer now leads with the ad button, and coins come later, unlike the offer without ads,
    // where the coin button is there at once. The panel was already open before this run, so 5.1 s
    // more is past its five-second delay.
    Run(5.1);
    EXPECT_TRUE(hud_->RevivePanelCoinBtn->activeSelf()) << "with the close button, 5 s on";
    EXPECT_TRUE(hud_->RevivePanelCloseBtn->activeSelf());
}

// ---------------------------------------------------------------- with the real player

class GameSceneUIPlayerTest : public GameSceneUITest {
  protected:
    // Enter loads a map scene by its content name, so the content is registered before the test
    // body runs.
    void SetUp() override { content::RegisterAll(); }
    // Puts a chosen character on a chosen map and returns the spawned player, which may be null,
    // so callers assert it first. The character and map are stored before LoadScene, because the
    // spawn depends on them. canvas_ is then replaced by one created after the load, and the HUD
    // is built last. Two frames let the scene and HUD start.
    game::Player* Enter(int character, int map) {
        engine::Prefs::SetInt("CurrentPlayer", character);
        SaveStore::SelectedSceneID = map;
        engine::SceneManager::LoadScene(content::MapSceneName(map));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        canvas_ = engine::CreateCanvas("UICanvas");
        MakeHud();
        Frames(2);
        return game::Player::Instance.get();
    }
};

TEST_F(GameSceneUIPlayerTest, SkillButtonsOutsideTheListAreSkipped) {
    game::Player* p = Enter(0, 1);
    ASSERT_NE(p, nullptr);
    const int count = static_cast<int>(p->mSkill->skills.size());
    // The press of button 0 at the end needs at least one skill to exist.
    ASSERT_GT(count, 0);
    // One below the first index, one past the last, and one far outside. After them current is
    // still -1, the value for no skill in use.
    for (int index : {-1, count, 1000})
        hud_->SkillButton(index);
    EXPECT_EQ(p->mSkill->current, -1);
    hud_->SkillButton(0);
    EXPECT_EQ(p->mSkill->current, 0);
}

TEST_F(GameSceneUIPlayerTest, ThePlayerPushesItsStatsAndNeeds) {
    game::Player* p = Enter(1, 2);  // aquatic: no thirst
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(hud_->hungerBarRoot->activeSelf());
    EXPECT_FALSE(hud_->thirstBarRoot->activeSelf());
    EXPECT_TRUE(hud_->airBarRoot->activeSelf());
    engine::Stat* hunger = p->mStats->Stat_Get("Hunger");
    // No frame runs before the checks, so the change must reach the HUD within SetValue.
    hunger->SetValue(20);
    EXPECT_EQ(hud_->hungerText->text, "20/" + std::to_string(static_cast<int>(hunger->MaxValue)));
    EXPECT_TRUE(hud_->hungerWarningIcon->activeSelf());

    p->UpdateMainUI();
    EXPECT_EQ(hud_->playerLevel->text, std::to_string(p->CurrentLevel));
    const engine::Stat* health = p->mStats->Stat_Get("Health");
    // The maximum in the health text comes from SaveStore, whereas the fill checked below is
    // relative to the stat's own MaxValue.
    EXPECT_EQ(hud_->bloodBarText->text, std::to_string(static_cast<int>(health->Value)) + "/" +
                                            std::to_string(SaveStore::MaxHealth()));
    p->mStats->Stat_Get("Health")->SetValue(health->MaxValue * 0.5f);
    Frames(1);
    EXPECT_NEAR(hud_->PlayerHealth->fillAmount(), 0.5f, 1e-4);
}

TEST_F(GameSceneUIPlayerTest, ThePlayersDeathOpensTheReviveOffer) {
    game::Player* p = Enter(0, 1);
    ASSERT_NE(p, nullptr);
    // Death is caused through the stat, with no direct call to ShowRevivePanel, so this covers the
    // path from the player to the HUD.
    p->mStats->Stat_Get("Health")->SetValue(0);
    Run(2.4);
    EXPECT_FALSE(hud_->RevivePanel->activeSelf());
    Run(0.3);  // 2 s after the death, then the half-second wait
    EXPECT_TRUE(hud_->RevivePanel->activeSelf());
    // Exactly the price, so a successful revive leaves 0.
    SaveStore::AddGameCoins(800 - SaveStore::GetGameCoins());
    hud_->CoinRevive();
    Frames(2);
    EXPECT_FALSE(p->mAnimal->IsDead());
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
}

TEST_F(GameSceneUIPlayerTest, TheSurvivalClockShowsThePlayersStay) {
    ASSERT_NE(Enter(0, 1), nullptr);
    // Whole seconds are shown, so 65.5 s reads as 65. The half second keeps the result clear of a
    // boundary, as Enter has already run a few frames.
    Run(65.5, 100000);
    EXPECT_EQ(hud_->survivalTimeText->text, "01:05");
}

TEST_F(GameSceneUIPlayerTest, TheWornSkinDressesTheSpawnedPlayer) {
    game::Player* p = Enter(0, 1);
    ASSERT_NE(p, nullptr);
    auto* skins = engine::GameObject::Create("Skins")->AddComponent<game::SkinManager>();
    auto data = std::make_shared<game::CharacterSkinData>();
    // The test saves no chosen skin, so Gold has to be picked as the default of this catalogue.
    data->defaultSkinId = "Gold";
    game::SkinInfo gold;
    gold.skinId = "Gold";
    gold.isDefault = true;
    auto material = std::make_shared<engine::Material>();
    gold.overrideMaterialsForAll = {material};
    engine::Resources::RegisterTemplate("Test/Sparkle", [](engine::GameObject*) {});
    gold.hasSpecialEffect = true;
    gold.specialEffect = engine::Resources::Load<engine::GameObject>("Test/Sparkle");
    data->skins.push_back(gold);
    // A single catalogue, at index 0 for character 0. Index 3, used at the end, therefore has
    // none.
    skins->characterSkinDatas = {data};

    auto* loader = game::LoadPlayer::main.get();
    loader->TryApplySavedSkinToRuntimePlayer(p->gameObject(), 0);
    for (const auto& m : p->playerSkin->materials)
        EXPECT_EQ(m, material);
    auto* attachment = p->GetComponent<game::SkinAttachment>();
    ASSERT_NE(attachment, nullptr);
    // The reference reads as false once its object is destroyed, which is how the replacement is
    // noticed after the skin is applied a second time.
    engine::Ref<engine::GameObject> first = attachment->currentEffect;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), p->transform());
    loader->TryApplySavedSkinToRuntimePlayer(p->gameObject(), 0);
    Frames(1);
    EXPECT_FALSE(first) << "the earlier effect is replaced";
    EXPECT_TRUE(attachment->currentEffect);
    loader->TryApplySavedSkinToRuntimePlayer(p->gameObject(), 3);  // no catalogue: nothing
    EXPECT_TRUE(attachment->currentEffect);
}

TEST_F(GameSceneUIPlayerTest, BackToTheStartSceneSavesWhereALandAnimalStood) {
    game::Player* p = Enter(0, 1);
    ASSERT_NE(p, nullptr);
    // Read before leaving, so the saved value is compared with where the player stood at the time
    // of the call.
    const engine::Vector3 at = p->transform()->position();
    hud_->BackToStartScene();
    EXPECT_EQ(SaveStore::LoadVector3FromString("SceneSavePostion1"), at);
    EXPECT_EQ(SaveStore::_sceneToLoad.get(), "StartScene");
    EXPECT_TRUE(SaveStore::IsShowStartMainPanel.get());
    EXPECT_TRUE(HasDesign("GameScene:BackToStartScene"));
}

TEST_F(GameSceneUIPlayerTest, ADeadAquaticAnimalGoesHomeAndSavesNothing) {
    game::Player* p = Enter(1, 2);
    ASSERT_NE(p, nullptr);
    // Cleared first, so the true value checked below can come only from going back.
    SaveStore::isHomePostion = false;
    p->mAnimal->State_Force(engine::StateId::Death);
    hud_->GameOverPanel->SetActive(true);
    hud_->BackToStartScene();
    // The key ends in the map number, here 2; the land animal's test reads the one ending in 1.
    EXPECT_FALSE(engine::Prefs::HasKey("SceneSavePostion2"));
    EXPECT_TRUE(SaveStore::isHomePostion.get());
    EXPECT_TRUE(HasDesign("GameScene:DeathBackToStartScene"));
}

// With no player there is no position to store, but the change of scene must still go ahead.
TEST_F(GameSceneUITest, BackToTheStartSceneWithoutAPlayerStillLeaves) {
    MakeHud();
    SaveStore::SelectedSceneID = 1;
    Frames(1);
    hud_->BackToStartScene();
    EXPECT_FALSE(engine::Prefs::HasKey("SceneSavePostion1"));
    EXPECT_EQ(SaveStore::_sceneToLoad.get(), "StartScene");
}

}  // namespace
