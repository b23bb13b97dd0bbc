/*
 * Builds the start menu out of bare objects, drives it through its public fields and handlers, and
 * checks panels, stored values and recorded events. A typical test calls MakeMenu, attaches the
 * optional widgets it needs, runs Frames(1) so the start-up code can execute, and then clicks or
 * calls. SaveStore and Prefs are the shared state between menu, cards and panels, so tests prepare
 * a situation by writing there and read the outcome from the same place. Map cards come from
 * resource templates, which have to be registered before that first frame.
 */
#include "screens/start_scene_ui.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "items/enhanced_inventory.h"
#include "items/game_item.h"
#include "items/item_effect_manager.h"
#include "items/item_manager.h"
#include "items/shop_ui.h"
#include "platform/application.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_system.h"
#include "progression/daily_reward_ui.h"
#include "progression/timed_gift.h"
#include "screens/character_select.h"
#include "screens/feedback.h"
#include "screens/select_map_item.h"
#include "screens_fixture.h"
#include "support/quest_listener.h"

using game::SaveStore;
using game::SelectMapItem;
using game::StartSceneUI;

namespace {

// Fixture with one current menu. Helpers work on the menu built last, so a test that builds a
// second one has to finish with the first before calling MakeMenu again.
class StartSceneUITest : public testing_support::ScreensTest {
  protected:
    // Map cards for the ids in order, each with its price.
    void RegisterCards(std::vector<std::pair<int, int>> cards) {
        // Templates are numbered by position, not by map id: {{1, 0}, {2, 50}, {3, -5}} registers
        // Map/Card0 to Map/Card2, and Map/Card2 carries map id 3.
        int n = 0;
        for (auto [id, price] : cards) {
            // The builder may run long after this loop, so id and price are captured by value;
            // references to them would dangle by then.
            engine::Resources::RegisterTemplate(
                "Map/Card" + std::to_string(n++), [id, price](engine::GameObject* root) {
                    auto* card = root->AddComponent<SelectMapItem>();
                    card->MapId = id;
                    card->Price = price;
                    auto child = [root](const char* name) {
                        engine::GameObject* g = engine::GameObject::Create(name);
                        g->transform()->SetParent(root->transform(), false);
                        return g;
                    };
                    card->SelectedObj = child("Selected");
                    // Despite its name, UnlockedObj is the buy side of the card: a locked map is
                    // expected to show it while PlayObj is hidden.
                    card->UnlockedObj = child("Buy");
                    card->PlayObj = child("Play");
                    card->MapImage = child("Picture")->AddComponent<engine::Image>();
                    card->UnlockConditionText = child("Price")->AddComponent<engine::Text>();
                });
        }
    }
    // Wires the fields that start-up needs and returns the menu before any frame has run. The
    // store, gift, sign-in, quest and starter-item fields stay unset here; a test that wants one
    // assigns it after this call and before its first Frames call, so that start-up finds it. The
    // BuildScope lives until the return, which keeps the component's creation and its wiring in
    // one scope.
    StartSceneUI* MakeMenu() {
        engine::BuildScope scope;
        menu_ = Ui("Menu", true)->AddComponent<StartSceneUI>();
        menu_->m_characterParent = Ui("Characters", true);
        menu_->m_StartPanel = Ui("Title", true);
        menu_->m_MainPanel = Ui("Main");
        menu_->m_VideoPanel = Ui("Video");
        menu_->m_FeedbackPanel = Ui("Feedback");
        menu_->m_SelectScenePanel = Ui("Maps");
        menu_->m_UnlockMapPanel = Ui("Unlock");
        menu_->m_SkinPanel = Ui("SkinArea", true);
        menu_->MapParentTrans = Ui("Cards", true)->transform();
        menu_->PriceText = UiWith<engine::Text>("UnlockPrice");
        menu_->unlockPanelImage = UiWith<engine::Image>("UnlockPicture");
        menu_->musicSlider = UiWith<engine::Slider>("Music");
        menu_->soundSlider = UiWith<engine::Slider>("Sound");
        menu_->LanguageDropdown = UiWith<engine::Dropdown>("Language");
        menu_->FeedbackIput = UiWith<engine::InputField>("FeedbackText");
        menu_->FeedbackBtn = UiWith<engine::Button>("Send");
        menu_->m_Animator = Ui("MainAnimator", true)->AddComponent<engine::Animator>();
        return menu_;
    }
    // The index is the card's position under MapParentTrans, not its map id: with cards {{0, 0},
    // {2, 0}}, Card(1) is map 2. The cards are there only once the menu has run its first frame.
    SelectMapItem* Card(int i) const {
        return menu_->MapParentTrans->GetChild(i)->GetComponent<SelectMapItem>();
    }
    // Reaches an exact balance through a store call that adds: going from 49 to 50 adds 1, and a
    // lower target adds a negative amount.
    void Coins(int n) { SaveStore::AddGameCoins(n - SaveStore::GetGameCoins()); }

    // Null until MakeMenu, and overwritten by each further call; the earlier menu's object stays
    // in the scene.
    StartSceneUI* menu_ = nullptr;
};

// SaveStore::IsShowStartMainPanel decides which panel start-up opens. The first half leaves it
// untouched and lands on the title, the second sets it and lands on the main panel.
TEST_F(StartSceneUITest, AColdStartStaysOnTheTitleAndAReturnOpensTheMainMenu) {
    MakeMenu();
    Frames(1);
    EXPECT_TRUE(HasDesign("EnterScene:StartSceneIsBack"));
    EXPECT_TRUE(menu_->m_StartPanel->activeSelf());
    EXPECT_FALSE(menu_->m_MainPanel->activeSelf());
    menu_->PlayButtonClick();
    EXPECT_FALSE(menu_->m_StartPanel->activeSelf());
    EXPECT_TRUE(menu_->m_MainPanel->activeSelf());
    EXPECT_TRUE(HasDesign("StartScene:Click:MainPlayBtn"));
    EXPECT_TRUE(menu_->m_Animator->GetTrigger("Show")) << "no sign-in service: the menu shows";

    // The first menu is switched off so that it cannot react alongside the second. The flag is
    // then set before the new menu's first frame, because start-up is where it is read.
    menu_->gameObject()->SetActive(false);
    SaveStore::IsShowStartMainPanel = true;
    MakeMenu();
    Frames(1);
    EXPECT_TRUE(HasDesign("EnterScene:StartScene"));
    // The flag works once: start-up clears it after reading, otherwise a later start would skip
    // the title too.
    EXPECT_FALSE(SaveStore::IsShowStartMainPanel.get());
    EXPECT_FALSE(menu_->m_StartPanel->activeSelf());
    EXPECT_TRUE(menu_->m_MainPanel->activeSelf());
    EXPECT_EQ(StartSceneUI::main.get(), menu_);
}

// Checks the order in which skin texts are looked up: a language source in the scene wins, the one
// named LexoAchievements is passed over, and the Loc template is the fallback.
TEST_F(StartSceneUITest, TheSkinTextsComeFromTheScenesSourceOrTheLocTemplate) {
    // The sources share one key and differ in text, so the string that comes back tells which
    // source was picked.
    auto source = [](const char* text) {
        auto s = std::make_shared<engine::LanguageSource>();
        s->SetTranslation("Skin_Gold", "English", text);
        return s;
    };
    engine::Resources::RegisterTemplate("Loc", [source](engine::GameObject* root) {
        root->AddComponent<engine::LanguageSourceComponent>()->source = source("from Loc");
    });
    // Only the achievements' source in the scene: the template's is taken.
    engine::GameObject::Create("LexoAchievements")
        ->AddComponent<engine::LanguageSourceComponent>()
        ->source = source("achievements");
    MakeMenu();
    Frames(1);
    EXPECT_EQ(game::CharacterSelectMgr::GetLocalizedFromSkinSource("Skin_Gold"), "from Loc");
    EXPECT_EQ(game::CharacterSelectMgr::GetLocalizedFromSkinSource("Skin_None"), "");

    // A scene source of its own comes first.
    menu_->gameObject()->SetActive(false);
    // The first menu left an instance of the template behind. It is destroyed at once, so the
    // second lookup cannot find it and has to choose between the achievements' source, which is
    // still present, and the new SkinLoc.
    engine::DestroyImmediate(engine::GameObject::Find("Loc (Clone)"));
    engine::GameObject::Create("SkinLoc")->AddComponent<engine::LanguageSourceComponent>()->source =
        source("from the scene");
    MakeMenu();
    Frames(1);
    EXPECT_EQ(game::CharacterSelectMgr::GetLocalizedFromSkinSource("Skin_Gold"), "from the scene");
}

// The menu has to remember whether it was the one that hid the preview. Turning the preview on at
// every close would pass the first half and fail the second, where it was already off before the
// panel opened.
TEST_F(StartSceneUITest, FullScreenPanelsHideThePreviewAndRestoreOnlyWhatTheyHid) {
    MakeMenu();
    Frames(1);
    menu_->ShowVideoPanel();
    EXPECT_FALSE(menu_->m_characterParent->activeSelf());
    menu_->HideVideoPanel();
    EXPECT_TRUE(menu_->m_characterParent->activeSelf());

    menu_->m_characterParent->SetActive(false);
    menu_->ShowVideoPanel();
    menu_->HideVideoPanel();
    EXPECT_FALSE(menu_->m_characterParent->activeSelf());
    EXPECT_TRUE(HasDesign("StartScene:Click:HideVideoPanel"));
}

TEST_F(StartSceneUITest, SettingsStoreTheirValues) {
    MakeMenu();
    Frames(1);
    // Two different values make a mix-up of the sliders visible, and both are exact in binary
    // floating point.
    menu_->musicSlider->SetValue(0.25f);
    menu_->soundSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(SaveStore::MusicValue(), 0.25f);
    EXPECT_FLOAT_EQ(SaveStore::SoundValue(), 0.75f);
    // The accented letter takes two bytes in UTF-8, so the name must pass through whole. It is
    // stored on the change itself; ending the edit adds the event.
    menu_->OnNameChanged("Zoé");
    EXPECT_EQ(SaveStore::UserName(), "Zoé");
    menu_->OnNameEndEdit();
    EXPECT_TRUE(HasDesign("setting:namedCharacter"));
}

TEST_F(StartSceneUITest, LanguagesAreChosenFromTheEnabledList) {
    auto source = std::make_shared<engine::LanguageSource>();
    source->SetTranslation("Hello", "English", "Hello");
    source->SetTranslation("Hello", "Chinese", "你好");
    engine::LocalizationManager::AddSource(source);
    MakeMenu();
    // The options go in before the first frame, since LanguageNames and the selected index are
    // expected to be ready right after it.
    menu_->LanguageDropdown->AddOptions({"English", "Chinese"});
    Frames(1);
    ASSERT_EQ(menu_->LanguageNames, (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_EQ(menu_->LanguageDropdown->value(), 0);

    struct Case {
        int index;
        const char* language;  // afterwards
    };
    // The rows run in order and build on each other. With two languages, index 2 gives the last
    // one and -1 the first, as if clamped to 0..1. The final row leaves Chinese selected for the
    // empty-list check below.
    const Case cases[] = {{1, "Chinese"}, {2, "Chinese"}, {-1, "English"}, {1, "Chinese"}};
    for (const Case& c : cases) {
        menu_->DropdownValueChanged(c.index);
        EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), c.language) << c.index;
    }
    EXPECT_TRUE(HasDesign("setting:language:Chinese"));
    // With no names left even index 0 is out of range, so the handler must return without touching
    // the current language. Falling back to the first entry would read past the end.
    menu_->LanguageNames.clear();
    menu_->DropdownValueChanged(0);
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "Chinese") << "an empty list";
}

// Toggle 0 stands for a stored true and toggle 1 for false. The handler receives the index of the
// toggle that was switched on, stores the matching value and turns the other toggle off.
TEST_F(StartSceneUITest, GenderTogglesStayOpposite) {
    // Created inactive so that both toggles and the stored gender are in place when activation
    // makes the controller read them.
    auto* gender = UiWith<game::GenderController>("Gender", false);
    for (int i = 0; i < 2; ++i)
        gender->m_GenderToggle.emplace_back(UiWith<engine::Toggle>("Toggle"));
    SaveStore::SetUserGender(false);
    gender->gameObject()->SetActive(true);
    EXPECT_FALSE(gender->m_GenderToggle[0]->isOn());
    EXPECT_TRUE(gender->m_GenderToggle[1]->isOn());
    // Sets the visual state without firing the toggle's callback, so the handler runs just once,
    // by the explicit call. For a moment both toggles are on, and the index alone tells which one
    // wins.
    gender->m_GenderToggle[0]->SetIsOnWithoutNotify(true);
    gender->OnGenderChanged(0);
    EXPECT_TRUE(SaveStore::UserGender());
    EXPECT_FALSE(gender->m_GenderToggle[1]->isOn());
    gender->m_GenderToggle[1]->SetIsOnWithoutNotify(true);
    gender->OnGenderChanged(1);
    EXPECT_FALSE(SaveStore::UserGender());
    EXPECT_FALSE(gender->m_GenderToggle[0]->isOn());
}

// Follows one map from locked to bought: the state after a first start, a purchase that fails by
// one coin, the same purchase with the exact price, and finally playing a map.
TEST_F(StartSceneUITest, TheFirstRunUnlocksTheFirstMapOnly) {
    RegisterCards({{1, 0}, {2, 50}, {3, -5}});
    MakeMenu();
    Frames(1);
    EXPECT_TRUE(menu_->isMultiScene);
    // The first card's map id becomes the selection, and that map is stored as unlocked under Map_
    // plus the id.
    EXPECT_EQ(engine::Prefs::GetInt("SelectedMap", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Map_1", 0), 1);
    // The second argument is the fallback for a missing key, so this holds whether the count was
    // written as 1 or not written yet.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockMapNum", 1), 1);
    ASSERT_EQ(menu_->MapParentTrans->childCount(), 3);
    EXPECT_TRUE(Card(0)->PlayObj->activeSelf());
    EXPECT_FALSE(Card(1)->PlayObj->activeSelf());
    EXPECT_TRUE(Card(1)->UnlockedObj->activeSelf());
    // A locked map's picture is dimmed to 0.7 per colour channel; buying the map brings it back to
    // full white.
    EXPECT_EQ(Card(1)->MapImage->color, engine::Color(0.7f, 0.7f, 0.7f, 1));
    EXPECT_EQ(Card(2)->UnlockConditionText->text, "0") << "a price below 0 reads as 0";

    // One coin short: the dialog stays and nothing is paid.
    Card(1)->UnlockedMap();
    EXPECT_TRUE(menu_->m_UnlockMapPanel->activeSelf());
    EXPECT_EQ(menu_->PriceText->text, "50");
    Coins(49);
    menu_->UnlockMap();
    EXPECT_EQ(SaveStore::GetGameCoins(), 49);
    EXPECT_TRUE(menu_->m_UnlockMapPanel->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("Map_2", 0), 0);
    // Exactly the price; the unlock reports itself to the quests.
    testing_support::QuestMessageCounter unlocks("Unlock", "Scene");
    menu_->message = menu_->gameObject()->AddComponent<engine::QuestMessageList>();
    menu_->message->messages = {{"Unlock", "Scene", {}}};
    Coins(50);
    // The price of 50 is taken from 50 coins, leaving 0, and the count of unlocked maps goes from
    // 1 to 2. No frame runs before the checks, so the card has to be redrawn within this call.
    menu_->UnlockMap();
    EXPECT_EQ(unlocks.count, 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Map_2", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("UnlockMapNum", 1), 2);
    EXPECT_FALSE(menu_->m_UnlockMapPanel->activeSelf());
    EXPECT_TRUE(Card(1)->PlayObj->activeSelf());
    EXPECT_EQ(Card(1)->MapImage->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(Flow("Map2"), 50);

    // Playing a map names its scene and goes through the loading scene.
    Card(2)->PlayGame();
    EXPECT_EQ(SaveStore::SelectedSceneID.get(), 3);
    EXPECT_EQ(SaveStore::_sceneToLoad.get(), "Scenes/Scene_3/GameScene");
    EXPECT_EQ(engine::Prefs::GetInt("SelectedMap", 0), 1) << "playing does not choose";
}

// Covers three services that the menu mirrors in dots, texts and badges. After the first frame no
// further frame is run, so each update has to come from a service's notification or from the click
// itself, not from polling.
TEST_F(StartSceneUITest, TheGiftSignInAndDailyQuestEntriesFollowTheirServices) {
    // The services are created ahead of the menu's first frame, in which the menu reads their
    // state and hooks itself up to them.
    game::DailyQuestSystem::EnsureExists();
    game::TimedGiftSystem::AutoCreate();
    auto* daily = Ui("DailyRewardSystem", true)->AddComponent<game::DailyRewardSystem>();
    MakeMenu();
    {
        // These optional widgets are attached before Frames(1); the menu wires up the gift button
        // during start-up, so a button assigned later would not respond to the click below.
        engine::BuildScope scope;
        menu_->timedGiftButton = UiWith<engine::Button>("GiftButton");
        menu_->timedGiftRedDot = Ui("GiftDot");
        menu_->timedGiftCountdownText = UiWith<engine::Text>("GiftCountdown");
        menu_->dailyRewardRedDot = Ui("SignInDot");
        menu_->QuestPoint = Ui("QuestBadge");
        menu_->QuestPointNum = UiWith<engine::Text>("QuestBadgeNum");
        engine::GameObject* giftObj = Ui("TimedGiftUI", true);
        auto* gift = giftObj->AddComponent<game::TimedGiftUI>();
        gift->panel = engine::CreateUIObject("Panel", giftObj->transform());
        // The buttons are children of the panel, so they are shown and hidden together with it.
        gift->claimButton = engine::CreateUIObject("Claim", gift->panel->transform())
                                ->AddComponent<engine::Button>();
        gift->closeButton = engine::CreateUIObject("Close", gift->panel->transform())
                                ->AddComponent<engine::Button>();
        menu_->timedGiftUI = gift;
        engine::GameObject* questObj = Ui("DailyQuestUI", true);
        auto* quests = questObj->AddComponent<game::DailyQuestUI>();
        quests->panel = engine::CreateUIObject("Panel", questObj->transform());
        quests->closeButton = engine::CreateUIObject("Close", quests->panel->transform())
                                  ->AddComponent<engine::Button>();
        menu_->dailyQuestUI = quests;
    }
    Frames(1);
    EXPECT_TRUE(menu_->timedGiftRedDot->activeSelf());
    EXPECT_EQ(menu_->timedGiftCountdownText->text, "Ready!");
    EXPECT_TRUE(menu_->dailyRewardRedDot->activeSelf());
    EXPECT_FALSE(menu_->QuestPoint->activeSelf());

    // The gift: opened from its button over a hidden menu, claimed, closed through the menu.
    ASSERT_TRUE(menu_->timedGiftButton->Click());
    EXPECT_TRUE(menu_->timedGiftUI->IsShown());
    EXPECT_TRUE(HasDesign("StartScene:Click:TimedGift"));
    ASSERT_TRUE(menu_->timedGiftUI->claimButton->Click());
    EXPECT_FALSE(menu_->timedGiftRedDot->activeSelf()) << "the claim refreshed the button";
    // A claim starts a two-hour wait. The exact text can be compared because no frame runs between
    // the claim and this line.
    EXPECT_EQ(menu_->timedGiftCountdownText->text, "02:00:00");
    ASSERT_TRUE(menu_->timedGiftUI->closeButton->Click());
    EXPECT_FALSE(menu_->timedGiftUI->IsShown());

    // A claimable daily quest counts in the badge; its panel closes through the menu.
    game::DailyQuestSystem::Instance->AddProgress(game::DailyQuestType::Eat, 1);
    EXPECT_TRUE(menu_->QuestPoint->activeSelf());
    EXPECT_EQ(menu_->QuestPointNum->text, "1");
    menu_->dailyQuestUI->Show();
    ASSERT_TRUE(menu_->dailyQuestUI->closeButton->Click());
    EXPECT_FALSE(menu_->dailyQuestUI->IsShown());

    // The sign-in: the claim clears the dot and is reported by its day.
    ASSERT_TRUE(daily->ClaimTodayReward());
    EXPECT_FALSE(menu_->dailyRewardRedDot->activeSelf());
    EXPECT_TRUE(HasDesign("DailyReward:Claimed:Day1"));
    // Entry 0 is day 1, the day just claimed; the bonus comes on top of that claim and is reported
    // under its own event name.
    ASSERT_TRUE(daily->ClaimAdBonusReward(daily->GetWeeklyRewards()[0]));
    EXPECT_TRUE(HasDesign("DailyReward:AdBonus:Day1"));
}

TEST_F(StartSceneUITest, ShortOfCoinsTheStoreOpensOverThePreviewAndGivesItBack) {
    RegisterCards({{1, 0}, {2, 50}});
    MakeMenu();
    // The store starts inactive and is assigned before the first frame, so its later active state
    // can be put down to the refused purchase.
    auto* store = UiWith<game::ShopUI>("Store", false);
    store->Panel_Store = Ui("StorePanel");
    menu_->m_StorePanel = store;
    Frames(1);
    Coins(10);
    menu_->ShowUnlockMapPanel(Card(1));
    // With 10 coins against a price of 50 nothing is paid. The store opens and the preview is
    // hidden, while the unlock dialog stays ready for another try.
    menu_->UnlockMap();
    EXPECT_TRUE(store->gameObject()->activeSelf());
    EXPECT_TRUE(menu_->m_UnlockMapPanel->activeSelf()) << "the dialog stays";
    EXPECT_FALSE(menu_->m_characterParent->activeSelf());
    EXPECT_EQ(SaveStore::GetGameCoins(), 10);
    // Closed through the store's own method rather than through the menu, so the preview can
    // return only if the menu learns of the closing.
    store->HideStorePanel();
    EXPECT_FALSE(store->gameObject()->activeSelf());
    EXPECT_TRUE(menu_->m_characterParent->activeSelf());
}

// Edge cases of the unlock bookkeeping: a first card with id 0, an unlock with no card chosen, and
// a count that is already at the largest int.
TEST_F(StartSceneUITest, MapUnlocksWithoutACardOrPastTheCountAreSafe) {
    RegisterCards({{0, 0}, {2, 0}});
    MakeMenu();
    Frames(1);
    // A first card with map id 0 unlocks Map_0 but leaves the default unset.
    EXPECT_EQ(engine::Prefs::GetInt("Map_0", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedMap", 0), 0);
    // No dialog has been opened yet, so there is no target card and the count must not move.
    menu_->UnlockMap();  // no card chosen
    EXPECT_EQ(engine::Prefs::GetInt("UnlockMapNum", 1), 1);
    // Adding one to the largest int would be signed overflow, which is undefined behaviour, so the
    // count has to stay where it is. The card costs 0, so the purchase gets as far as the counting
    // without any coins.
    engine::Prefs::SetInt("UnlockMapNum", std::numeric_limits<int>::max());
    menu_->ShowUnlockMapPanel(Card(1));
    menu_->UnlockMap();
    EXPECT_EQ(engine::Prefs::GetInt("UnlockMapNum", 1), std::numeric_limits<int>::max());
}

TEST_F(StartSceneUITest, FeedbackIsOneOrderedJsonObject) {
    // The text contains a quote, a line break and the byte 0xFF, which is never valid in UTF-8. By
    // default nlohmann::json throws when it serialises such a byte; here it is expected to become
    // the replacement character.
    const game::FeedbackData d("app", "Headless", "say \"hi\"\nbye \xff");
    const std::string body = d.ToJson();
    // Comparing the whole string also fixes the order of the keys. A plain nlohmann::json object
    // sorts them by name and would put content before user_id.
    EXPECT_EQ(body, R"({"app_id":"app","user_id":"Headless","content":"say \"hi\"\nbye �"})");
    // With exceptions switched off, a parse error yields a discarded value, so bad JSON shows up
    // as a failed check instead of a throw.
    EXPECT_FALSE(nlohmann::json::parse(body, nullptr, false).is_discarded());

    MakeMenu();
    Frames(1);
    menu_->ShowFeedbackPanel();
    EXPECT_TRUE(menu_->m_FeedbackPanel->activeSelf());
    // Nothing has been typed yet, so the handler must disable the button; the second call, with
    // text in the field, enables it again.
    menu_->OnFeedbackInputChanged();
    EXPECT_FALSE(menu_->FeedbackBtn->interactable());
    menu_->FeedbackIput->SetText("Great game");
    menu_->OnFeedbackInputChanged();
    EXPECT_TRUE(menu_->FeedbackBtn->interactable());
    menu_->SendFeedback();
    EXPECT_FALSE(menu_->m_FeedbackPanel->activeSelf()) << "closed before any reply";
}

TEST_F(StartSceneUITest, StoreLinksNameTheirApplicationEncoded) {
    MakeMenu();
    Frames(1);
    menu_->RateButton();
    EXPECT_TRUE(menu_->hasClickedRateButton);
    EXPECT_TRUE(HasDesign("setting:Rate"));
    auto* more = UiWith<game::PanelMore>("MorePanel");
    // An unencoded & would end the id and begin a new query parameter. The expected result turns &
    // into %26, = into %3D and the space into %20.
    more->ClickMoreApp("com.example.app&x=1 y");
    const auto& urls = engine::Application::openedUrls();
    // ASSERT stops the test here on a wrong count, before the indexing below could read past the
    // end of the list.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=com.animallife.game");
    EXPECT_EQ(urls[1], "https://play.google.com/store/apps/details?id=com.example.app%26x%3D1%20y");

    // Coming back from the store page shows the main menu again, half a second later.
    menu_->m_Animator->ResetTrigger("Show");
    // False means the application has resumed. The click flag is cleared at once, so a later
    // resume does not bring up the menu a second time.
    menu_->OnApplicationPause(false);
    EXPECT_FALSE(menu_->hasClickedRateButton);
    // Slightly more than the half-second delay, so the delayed call has certainly come due.
    Run(0.6);
    EXPECT_TRUE(menu_->m_Animator->GetTrigger("Show"));

    more->CloseMoreApp();
    EXPECT_FALSE(more->gameObject()->activeSelf());
}

TEST_F(StartSceneUITest, BackFromMoreAppsWithoutAdsLoadsTheStartSceneAtOnce) {
    // An empty scene is enough: the test needs a name that can be loaded, not any content. No menu
    // is built, so PanelMore has to manage the return alone.
    engine::SceneManager::RegisterScene("StartScene", [] {});
    auto* more = UiWith<game::PanelMore>("MorePanel");
    more->BackMainScene();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "StartScene");
    // Leaves behind the flag that a start menu reads on its first frame, so the player comes back
    // to the main panel instead of the title.
    EXPECT_TRUE(SaveStore::IsShowStartMainPanel.get());
}

TEST_F(StartSceneUITest, ThePlayerCardFollowsTheSelectedCharacter) {
    // Two separately allocated sprites, so comparing them tells which of the two the card picked.
    for (int i = 0; i < 2; ++i)
        engine::Resources::Add("UI/Player" + std::to_string(i), std::make_shared<engine::Sprite>());
    SaveStore::SetPlayerLevel(3);
    // Kept inactive until its widgets are assigned, since the card fills them when it starts.
    auto* card = UiWith<game::PlayerInfoUI>("Card", false);
    card->playerIcon = UiWith<engine::Image>("Icon");
    card->levelText = UiWith<engine::Text>("Level");
    card->experienceText = UiWith<engine::Text>("Exp");
    card->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(card->levelText->text, "3");
    EXPECT_EQ(card->experienceText->text, SaveStore::ExperienceTextString());
    EXPECT_EQ(card->playerIcon->sprite, engine::Resources::Load<engine::Sprite>("UI/Player0"));
    // The pref is written before the event is raised because the handler reads the index from it;
    // the other way round the card would load the old icon.
    engine::Prefs::SetInt("CurrentPlayer", 1);
    game::CharacterSelectMgr::OnPlayerChanged.Raise();
    EXPECT_EQ(card->playerIcon->sprite, engine::Resources::Load<engine::Sprite>("UI/Player1"));
}

// The menu is already running when the inventory appears, so it has to react to the starter items
// being granted later and cannot rely on a check made at start-up.
TEST_F(StartSceneUITest, TheFirstLaunchShowsTheStarterItemsOverTheMenu) {
    MakeMenu();
    menu_->m_StarterItemsPanel = Ui("Starter");
    Frames(1);
    engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    engine::GameObject::Create("Inventory")->AddComponent<game::EnhancedInventory>();
    // The inventory hands out its starter items in this frame, and the menu answers by opening the
    // panel.
    Frames(1);
    EXPECT_TRUE(game::EnhancedInventory::Instance->HasItem(1001, 2));
    EXPECT_TRUE(menu_->m_StarterItemsPanel->activeSelf());
    menu_->HideStarterItemsDialog();
    EXPECT_FALSE(menu_->m_StarterItemsPanel->activeSelf());
}

// Covers experience gained from an item while no player exists, as happens in the menu. The card
// has to refresh within that call, since no frame follows it.
TEST_F(StartSceneUITest, ItemExperienceWithoutAnAnimalRefreshesTheCard) {
    auto* card = UiWith<game::PlayerInfoUI>("Card");
    card->levelText = UiWith<engine::Text>("Level");
    card->experienceText = UiWith<engine::Text>("Exp");
    card->experienceBar = UiWith<engine::ProgressBar>("Bar");
    Frames(1);
    SaveStore::SetPlayerLevel(1);
    SaveStore::SetPlayerCurrentExp(0);
    // Starting from level 1 with 0 experience, 360 completes the level and 540 is carried over;
    // 540 / 1080 gives the 0.5 expected of the bar.
    game::GameItem::AddExpWhenPlayerIsNull(360 + 540);  // level 2 and half of its 1080
    EXPECT_EQ(card->levelText->text, "2");
    EXPECT_EQ(card->experienceText->text, SaveStore::ExperienceTextString());
    EXPECT_FLOAT_EQ(card->experienceBar->fillAmount(), 0.5f);
    // The item effects flash the card's bar when the HUD has none.
    auto* effects = engine::GameObject::Create("Effects")->AddComponent<game::ItemEffectManager>();
    // The scene has no HUD, so the search has to end at the card's bar, and both must be the same
    // object.
    effects->FindExpBarComponent();
    EXPECT_EQ(effects->expBarProgressBar.get(), card->experienceBar.get());
}

}  // namespace

// Stands after the unnamed namespace has closed; the fixture can still be used because such names
// stay visible for the rest of the file.
TEST_F(StartSceneUITest, TheSignInPanelOpensByItselfOnceADayAndGivesThePreviewBack) {
    Ui("DailyRewardSystem", true)->AddComponent<game::DailyRewardSystem>();
    MakeMenu();
    {
        engine::BuildScope scope;
        engine::GameObject* root = Ui("DailyRewardUI", true);
        auto* signIn = root->AddComponent<game::DailyRewardUI>();
        signIn->rewardPanel = engine::CreateUIObject("RewardPanel", root->transform());
        // Hidden from the start, so IsShown turning true can only mean that the menu opened it.
        signIn->rewardPanel->SetActive(false);
        signIn->daysContainer =
            engine::CreateUIObject("Days", signIn->rewardPanel->transform())->transform();
        menu_->dailyRewardUI = signIn;
    }
    Frames(1);
    menu_->PlayButtonClick();
    // The panel opens a moment after the main menu, not within the click, so some time has to pass
    // before the checks.
    Run(0.2);
    game::DailyRewardUI* signIn = menu_->dailyRewardUI.get();
    EXPECT_TRUE(signIn->IsShown()) << "today can be claimed";
    EXPECT_FALSE(menu_->m_characterParent->activeSelf());
    EXPECT_TRUE(HasDesign("StartScene:Click:DailyReward"));
    // The stored value is the day with its time set to zero, so another click at any hour of that
    // day compares equal.
    EXPECT_EQ(engine::Prefs::GetString("DailyReward_LastAutoShowDate", ""), "01/01/2026 00:00:00");

    // Its own close button (Hide) brings back the menu and the character preview.
    signIn->OnCloseButtonClicked();
    EXPECT_FALSE(signIn->IsShown());
    EXPECT_TRUE(menu_->m_characterParent->activeSelf());

    // Not again today; the button still opens it and the menu closes it.
    menu_->PlayButtonClick();
    Run(0.2);
    EXPECT_FALSE(signIn->IsShown());
    menu_->ShowDailyRewardPanel();
    EXPECT_TRUE(signIn->IsShown());
    menu_->HideDailyRewardPanel();
    EXPECT_FALSE(signIn->IsShown());
    EXPECT_TRUE(menu_->m_characterParent->activeSelf());
}
