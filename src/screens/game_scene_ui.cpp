/*
 * Drives the in-game screen: stat bars and labels, named panels, the quest badge, the survival
 * clock, the revive flow, reward-video offers and the control buttons. Other code pushes values
 * and panel names in as strings, and each is matched to the scene objects it concerns. Start fills
 * the screen from saved data and the current player, then starts two repeating refreshes, one for
 * the video offer and one for the clock. Death runs through a coroutine and advert callbacks that
 * end in a revive or in the game-over panel. Most scene references may be missing, and the step
 * that needs one is then skipped.
 */
#include "screens/game_scene_ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ads/mobile_ads_manager.h"
#include "core/audio_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "core/ui/ui_skill_list.h"
#include "creatures/x_tweener.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/enhanced_inventory.h"
#include "items/game_item.h"
#include "items/inventory_ui.h"
#include "items/item_crafting_system.h"
#include "items/item_manager.h"
#include "items/item_shop_ui.h"
#include "items/item_ui_manager.h"
#include "items/shop_ui.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/states.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "progression/achievement_system.h"
#include "progression/achievement_tracker.h"
#include "progression/achievement_ui.h"
#include "progression/daily_quest_system.h"
#include "progression/save_quest.h"
#include "screens/screen_calls.h"

namespace game {

using screens::Design;
using screens::Show;

namespace {

// Room for any float's shortest text and any int pair with a separator.
using Buffer = char[64];

// A finite value, else 0.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Truncated toward zero after clamping into the int range (non-finite reads as 0).
int Whole(float v) {
    // The clamp is done in double because the largest int has no exact float: it would round up to
    // 2147483648, and casting that to int is undefined. For example, 3e9 gives 2147483647 and -2.7
    // gives -2.
    const double d = Finite(v);
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(d, lo, hi));
}

// The share of the bar: 0 for a maximum of 0 or less, or for a value that is not finite.
float Ratio(float current, float max) {
    if (!std::isfinite(current) || !std::isfinite(max) || max <= 0.0f) return 0.0f;
    // The share is not clamped here: 150 of 100 gives 1.5 and a negative value gives a negative
    // share. Two finite values can still overflow when the maximum is tiny, hence the second
    // finite test.
    const float r = current / max;
    return std::isfinite(r) ? r : 0.0f;
}

// Writes the shortest text that reads back as the same float, so 100 appears as "100" and 75.5 as
// "75.5". The returned pointer is where the next piece goes; nothing is null-terminated, so
// callers must pass both ends on to SetLabel.
char* PutFloat(char* at, char* end, float v) {
    return std::to_chars(at, end, Finite(v)).ptr;
}
char* PutInt(char* at, char* end, int v) {
    return std::to_chars(at, end, v).ptr;
}
// Within the buffer: a number that did not fit leaves `at` at its end.
char* PutSlash(char* at, const char* end) {
    if (at != end) *at++ = '/';
    return at;
}

// Writes the label only when its text changes, so an unchanged stat allocates nothing.
void SetLabel(engine::Text* label, const char* begin, const char* end) {
    if (!label) return;
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    if (label->text != text) label->text.assign(text);
}

void Fill(engine::Image* bar, float ratio) {
    if (bar) bar->SetFillAmount(ratio);
}

// Sets the trigger unless the first layer's state already carries the tag of the same name.
void PlayWindowState(engine::Animator* animator, std::string_view state) {
    if (!animator) return;
    if (animator->GetCurrentAnimatorStateInfo().IsTag(state)) return;
    animator->SetTrigger(state);
}

Player* CurrentPlayer() {
    return Player::Instance.get();
}

std::shared_ptr<engine::Sprite> Entry(const std::vector<std::shared_ptr<engine::Sprite>>& list,
                                      int index) {
    // The sign is tested before the cast, since a negative index would wrap to a huge unsigned
    // value. Callers take null as "keep the sprite already shown".
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

// ---------------------------------------------------------------- creation and start

void GameSceneUI::Awake() {
    Instance = this;
    // Both handlers capture this object, so the subscriptions are kept in members and OnDestroy
    // can end them before the object goes away.
    achievementCompleted_ = AchievementSystem::OnAchievementCompleted.Subscribe(
        [this](const std::shared_ptr<AchievementData>& data) { HandleAchievementCompleted(data); });
    dailyQuestsChanged_ =
        DailyQuestSystem::OnQuestsChanged.Subscribe([this] { OnDailyQuestChanged(); });
}

void GameSceneUI::HandleAchievementCompleted(const std::shared_ptr<AchievementData>& data) {
    AchievementPopup* popup = AchievementPopupRef.get();
    if (!popup || !data) return;
    // The popup's object is activated before ShowPopup, so the popup never starts on an object
    // that is itself switched off.
    if (!popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(true);
    popup->ShowPopup(data);
}

void GameSceneUI::OnDestroy() {
    dailyQuestsChanged_.Reset();
    achievementCompleted_.Reset();
}

void GameSceneUI::Start() {
    // The time scale is global and outlives a scene change, so play begins at normal speed
    // whatever was set before.
    engine::Time::SetTimeScale(1.0f);
    const int character = engine::Prefs::GetInt("CurrentPlayer", 0);
    if (engine::Image* icon = playerIcon.get()) {
        // A player who has never chosen a character reads index 0 and gets "UI/Player0".
        icon->sprite =
            engine::Resources::Load<engine::Sprite>("UI/Player" + std::to_string(character));
    }
    if (engine::Image* gender = playerGender.get()) {
        if (auto s = Entry(genderSprite, SaveStore::UserGender() ? 0 : 1)) gender->sprite = s;
    }
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayBackGroundMusic(BackgroundChip);
    // The jump, spray and speed controls follow the current player's abilities. Without a player
    // they keep the state the scene gave them.
    if (Player* p = CurrentPlayer()) {
        Show(JumpBtn, p->CanJump);
        if (engine::Image* bg = AttackBtnBG.get())
            bg->sprite = p->CanJump ? AttackBGSprite : AttackBGSpriteNoJump;
        Show(SprayWaterBtn, p->CanSprayWater);
        Show(SpeedButton, p->CanSetSpeed);
    }
    // The argument is ignored; the call just recounts the badge.
    SetQuestPoint(0);
    // The offer is checked once a second because an advert can become ready or run out at any time
    // during play. The timer is not started when there is no button to update.
    if (AddBtn) InvokeRepeating(&GameSceneUI::UpdateAdsButton, 1.0f, 1.0f);
    Design("EnterScene:GameScene" + std::to_string(SaveStore::SelectedSceneID));
    InitializeItemUISystem();
    if (survivalTimeText) InvokeRepeating(&GameSceneUI::RefreshSurvivalTimeText, 0.0f, 1.0f);
}

void GameSceneUI::InitializeItemUISystem() {
    // References set on the object win, and the scene search only fills gaps. If no item manager
    // is found, ShowPanel and DelayHide fall back to switching the plain panel objects.
    if (!itemUIManager) itemUIManager = engine::FindObjectOfType<ItemUIManager>();
    if (!effectIndicatorUI) effectIndicatorUI = engine::FindObjectOfType<ItemEffectIndicatorUI>();
    if (ItemUIManager* items = itemUIManager.get()) items->UpdateDailyRewardNotification();
}

// ---------------------------------------------------------------- stats

void GameSceneUI::UpdateData(std::string_view dataName, float currentValue, float maxValue) {
    // The text is built in a stack buffer and compared with the label before anything is stored,
    // so frequent calls with unchanged values stay cheap. An unknown name changes nothing.
    Buffer buf;
    char* const end = buf + sizeof buf;
    if (dataName == "Level") {
        SetLabel(playerLevel.get(), buf, PutFloat(buf, end, currentValue));
    } else if (dataName == "LevelExp") {
        Fill(PlayerLevelExp.get(), Ratio(currentValue, maxValue));
        char* at = PutSlash(PutFloat(buf, end, currentValue), end);
        SetLabel(playerExpText.get(), buf, PutFloat(at, end, maxValue));
    } else if (dataName == "Health") {
        Fill(PlayerHealth.get(), Ratio(currentValue, maxValue));
        // A living player with a fraction of a point must not read as zero: 0.4 of 100 shows
        // "1/100", while 0 shows "0/100" and 57.9 shows "57/100". The bar still uses the exact
        // value.
        const int shown = currentValue > 0.0f && currentValue < 1.0f ? 1 : Whole(currentValue);
        char* at = PutSlash(PutInt(buf, end, shown), end);
        SetLabel(bloodBarText.get(), buf, PutFloat(at, end, maxValue));
    } else if (dataName == "Hunger" || dataName == "Thirst" || dataName == "Air") {
        // The three needs share one path, with hunger as the starting choice and the others
        // replacing all three targets together.
        engine::Image* bar = PlayerHunger.get();
        engine::Text* label = hungerText.get();
        engine::GameObject* warning = hungerWarningIcon.get();
        if (dataName == "Thirst") {
            bar = PlayerThirst.get();
            label = thirstText.get();
            warning = thirstWarningIcon.get();
        } else if (dataName == "Air") {
            bar = PlayerAir.get();
            label = airText.get();
            warning = airWarningIcon.get();
        }
        const float ratio = Ratio(currentValue, maxValue);
        Fill(bar, ratio);
        char* at = PutSlash(PutInt(buf, end, Whole(currentValue)), end);
        SetLabel(label, buf, PutInt(at, end, Whole(maxValue)));
        // The warning tests the share, not the rounded label: 29 of 100 turns it on and 30 of 100
        // turns it off. A maximum of 0 or less counts as a share of 0, so it turns the warning on
        // as well.
        if (warning) warning->SetActive(ratio < 0.3f);
    }
}

// ---------------------------------------------------------------- panels

void GameSceneUI::ShowPanel(const std::string& PanelName) {
    screens::UISound("PanelShow");
    // Item panels open through their own UI class when the manager has one; the plain object is
    // switched on only as a fallback. DelayHide makes the same choice, so a new panel needs a
    // matching branch in both methods, with its advert handled the same way in each.
    ItemUIManager* items = itemUIManager.get();
    if (PanelName == "NoCoinPanel") {
        Show(NoCoinPanel, true);
        screens::BottomBanner();
    } else if (PanelName == "ItemShopPanel") {
        if (ItemShopUI* shop = items ? items->itemShopUI.get() : nullptr) {
            shop->Show();
        } else {
            Show(ItemShopPanel, true);
        }
        screens::BottomBanner();
    } else if (PanelName == "InventoryPanel") {
        if (InventoryUI* inventory = items ? items->inventoryUI.get() : nullptr) {
            inventory->Show();
        } else {
            Show(InventoryPanel, true);
        }
        screens::BottomBanner();
    } else if (PanelName == "CraftingPanel") {
        if (CraftingUI* crafting = items ? items->craftingUI.get() : nullptr) {
            crafting->Show();
        } else {
            Show(CraftingPanel, true);
        }
        screens::BottomBanner();
    } else if (PanelName == "MissionPanel") {
        Show(MissionPanel, true);
        screens::BottomBanner();
    } else if (PanelName == "ExitPanel") {
        // Quest progress is saved as the exit panel opens, so it is already stored if the player
        // goes on to leave.
        if (SaveQuest* quests = SaveQuest::Instance.get()) quests->SaveQuestProgress();
        Show(ExitPanel, true);
        screens::HideNativeAd();
        screens::BottomBanner();
    } else if (PanelName == "AttributesPanel") {
        Show(AttributesPanel, true);
        screens::NativeAd(AttributesAdPlacementTarget.get(), true);
    } else if (PanelName == "SkillPanel") {
        Show(SkillPanel, true);
        screens::NativeAd(SkillAttributesAdPlacementTarget.get(), false);
    } else if (PanelName == "AchievementPanel") {
        Show(AchievementPanel, true);
    } else if (PanelName == "CodexPanel") {
        Show(CodexPanel, true);
    } else if (PanelName == "FamilyPanel") {
        Show(FamilyPanel, true);
    } else if (PanelName == "MiniMapPanel") {
        Show(MiniMapPanel, true);
    } else if (PanelName == "ActionPanel") {
        Show(ActionPanel, true);
    } else if (PanelName == "ShopPanel") {
        // The store places its own ads.
        if (ShopUI* store = ShopUISet.get()) store->ShowStorePanel();
    }
    // Runs for unknown names too: they play the sound and send this event but open nothing.
    Design("GameScene:Click:Show" + PanelName);
}

void GameSceneUI::HidePanel(const std::string& PanelName) {
    screens::UISound("PanelHide");
    // The name is kept in a member because AdsCall has no parameter and repeats the hide for the
    // last name given here.
    HidePanelName = PanelName;
    DelayHide();
}

void GameSceneUI::AdsCall() {
    DelayHide();
}

// Hides at once; nothing in it waits. It can run again for the same name through AdsCall, then
// without the sound.
void GameSceneUI::DelayHide() {
    const std::string& name = HidePanelName;
    ItemUIManager* items = itemUIManager.get();
    // Starts true for the banner panels in the first branches and is cleared in the last one, so
    // an unknown name or one without a banner leaves the current banner alone. Add a new banner
    // panel above that branch.
    bool banner = true;  // the panels that had the bottom banner drop it
    if (name == "NoCoinPanel") {
        Show(NoCoinPanel, false);
    } else if (name == "ItemShopPanel") {
        if (ItemShopUI* shop = items ? items->itemShopUI.get() : nullptr) {
            shop->Hide();
        } else {
            Show(ItemShopPanel, false);
        }
    } else if (name == "InventoryPanel") {
        if (InventoryUI* inventory = items ? items->inventoryUI.get() : nullptr) {
            inventory->Hide();
        } else {
            Show(InventoryPanel, false);
        }
    } else if (name == "CraftingPanel") {
        if (CraftingUI* crafting = items ? items->craftingUI.get() : nullptr) {
            crafting->Hide();
        } else {
            Show(CraftingPanel, false);
        }
    } else if (name == "MissionPanel") {
        Show(MissionPanel, false);
    } else if (name == "ExitPanel") {
        Show(ExitPanel, false);
    } else {
        banner = false;
        if (name == "AttributesPanel") {
            Show(AttributesPanel, false);
            screens::HideNativeAd();
        } else if (name == "SkillPanel") {
            Show(SkillPanel, false);
            screens::HideNativeAd();
        } else if (name == "AchievementPanel") {
            Show(AchievementPanel, false);
        } else if (name == "CodexPanel") {
            Show(CodexPanel, false);
        } else if (name == "FamilyPanel") {
            Show(FamilyPanel, false);
        } else if (name == "MiniMapPanel") {
            Show(MiniMapPanel, false);
        } else if (name == "ActionPanel") {
            Show(ActionPanel, false);
        }
        // "ShopPanel": the store closes itself.
    }
    if (banner) screens::HideBanner();
}

void GameSceneUI::ShowStorePanel(const std::string& targetChildName) {
    screens::UISound("PanelShow");
    if (ShopUI* store = ShopUISet.get()) store->ShowStorePanel(targetChildName);
    Design("GameScene:Click:ShowStorePanel");
}

// ---------------------------------------------------------------- badge, scripts, effects

void GameSceneUI::SetQuestPoint(int) {
    DailyQuestSystem* quests = DailyQuestSystem::Instance.get();
    const int daily = quests ? quests->ClaimableCount() : 0;
    // A negative saved count is raised to 0 before the claimable daily quests are added, so it
    // cannot hide them: -2 saved with 3 claimable shows 3.
    const int count = std::max(0, SaveStore::QuestPoint()) + daily;
    if (engine::Text* num = QuestPointNum.get()) num->text = std::to_string(count);
    Show(QuestPoint, count > 0);
}

void GameSceneUI::OnDailyQuestChanged() {
    SetQuestPoint(0);
}

void GameSceneUI::SetQuestNew(bool state) {
    Show(QusetNew, state);
}

void GameSceneUI::UpdateScripts(std::string_view valueName) {
    if (valueName != "UISkillList") return;
    if (UISkillList* list = UISkillSet.get()) list->UpdateDate();
}

void GameSceneUI::UIAnimation(std::string_view type) {
    if (type != "Coin") return;
    if (XTweenScale* tween = GoldTween.get()) tween->SetEnabled(true);
}

void GameSceneUI::SetFishEffect(bool value) {
    Show(FishEffectObj, value);
}

void GameSceneUI::SetSwimAttackBtn(bool value) {
    Show(AttackGroundBtn, !value);
    Show(AttackSwimBtn, value);
}

// ---------------------------------------------------------------- survival clock

std::string GameSceneUI::SurvivalClockText(int s) {
    s = std::max(0, s);
    const int minutes = s / 60;
    const int seconds = s % 60;
    return (s < 600 ? "0" : "") + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds);
}

void GameSceneUI::RefreshSurvivalTimeText() {
    engine::Text* label = survivalTimeText.get();
    if (!label) return;
    const AchievementTracker* tracker = AchievementTracker::Active.get();
    const int s = tracker ? engine::Mathf::FloorToInt(tracker->SurvivalTimer()) : 0;
    // The label is rebuilt only when the whole second changes, so a timer that stands still costs
    // no new string.
    if (s == lastSurvivalDisplaySecond) return;
    lastSurvivalDisplaySecond = s;
    label->text = SurvivalClockText(s);
}

// ---------------------------------------------------------------- death and revive

void GameSceneUI::ShowRevivePanel() {
    StartRoutine(RevivePanelRoutine());
}

engine::Routine GameSceneUI::RevivePanelRoutine() {
    // The windows get half a second to animate out before an interstitial or the revive panel
    // covers the screen. ShowRevivePanelUI follows on both paths, either as the advert's callback
    // or directly.
    HideMainWindows();
    co_await engine::WaitForSeconds{0.5f};
    if (screens::InterstitialReady()) {
        MobileAdsManager::Instance->ShowInterstitial(AdCallback::Bind(
            this, &GameSceneUI::ShowRevivePanelUI, "GameSceneUI.ShowRevivePanelUI"));
    } else {
        ShowRevivePanelUI();
    }
}

void GameSceneUI::ShowRevivePanelUI() {
    if (engine::Text* t = ReviveCoinsText.get()) t->text = std::to_string(reviveCoins);
    // The way out is held back for five seconds. With a rewarded ad ready, the panel first offers
    // the video alone, and ShowReviveCloseBtn then adds the coin and close buttons. Without one,
    // the coin button is there from the start and only the close button is delayed.
    Show(RevivePanelCloseBtn, false);
    // Without a rewarded ad (or an ad service) the revive offers coins only.
    const bool video = screens::RewardAdReady();
    Show(RevivePanelAdsBtn, video);
    Show(RevivePanelCoinBtn, !video);
    Show(RevivePanel, true);
    Invoke(&GameSceneUI::ShowReviveCloseBtn, 5.0f);
}

void GameSceneUI::ShowReviveCloseBtn() {
    Show(RevivePanelCloseBtn, true);
    Show(RevivePanelCoinBtn, true);
}

void GameSceneUI::CoinRevive() {
    screens::ButtonSound();
    // A balance equal to the price is enough. When it falls short, the revive panel stays open
    // under the no-coin panel, so the player can still choose another way; nothing has been
    // charged at this point.
    if (SaveStore::GetGameCoins() < reviveCoins) {
        Show(NoCoinPanel, true);
        screens::BottomBanner();
        return;
    }
    Show(RevivePanel, false);
    SaveStore::AddGameCoins(-reviveCoins);
    if (Player* p = CurrentPlayer()) p->Revive();
    ShowMainWindows();
    screens::Resource(engine::FlowType::Sink, "Gold", reviveCoins, "Revive", "GoldRevive");
    Design("GameScene:Revive:Coin");
}

void GameSceneUI::VideoRevive() {
    screens::ButtonSound();
    // Nothing is revived here. The panel stays up until the advert's callback reaches
    // ReviveAdClose, which revives the player and brings the windows back.
    if (!screens::RewardAdReady()) return;
    MobileAdsManager::Instance->ShowRewardedAd(
        AdCallback::Bind(this, &GameSceneUI::ReviveAdClose, "GameSceneUI.ReviveAdClose"));
    Design("GameScene:Revive:Video");
}

void GameSceneUI::ReviveAdClose() {
    Show(RevivePanel, false);
    if (Player* p = CurrentPlayer()) p->Revive();
    ShowMainWindows();
}

// Declining the revive leads to the game-over panel. The main windows are not brought back here,
// so they stay as HideMainWindows left them.
void GameSceneUI::HideRevivePanel() {
    screens::ButtonSound();
    Show(RevivePanel, false);
    Show(GameOverPanel, true);
    Design("GameScene:Revive:GameOver");
    Design("GameScene:GameOver");
    screens::BottomBanner();
}

void GameSceneUI::ShowMainWindows() {
    PlayWindowState(MainWindowsAnimation.get(), "Show");
    PlayWindowState(HudRadarAnimation.get(), "Show");
    PlayWindowState(AnimalControllerAnimation.get(), "Show");
}

void GameSceneUI::HideMainWindows() {
    PlayWindowState(MainWindowsAnimation.get(), "Hide");
    PlayWindowState(HudRadarAnimation.get(), "Hide");
    PlayWindowState(AnimalControllerAnimation.get(), "Hide");
}

// ---------------------------------------------------------------- reward-video offer

void GameSceneUI::UpdateAdsButton() {
    if (screens::RewardAdReady()) {
        Show(AddBtn, true);
        // The larger offer appears only until the player first presses play, since VideoPlay
        // clears this flag and hides the button. The smaller button keeps following advert
        // readiness after that.
        if (SaveStore::isFirstShowRewardAds) Show(VideoBtn, true);
        return;
    }
    Show(AddBtn, false);
    Show(VideoBtn, false);
}

void GameSceneUI::ShowVideoPanel() {
    screens::ButtonSound();
    Show(VideoPanel, true);
    Show(AdsReviveBtn, screens::RewardAdReady());
    Design("GameScene:Click:ShowVideoPanel");
}

void GameSceneUI::HideVideoPanel() {
    screens::HideBanner();
    screens::ButtonSound();
    Show(VideoPanel, false);
    Design("GameScene:Click:HideVideoPanel");
}

void GameSceneUI::VideoPlay() {
    screens::HideBanner();
    screens::ButtonSound();
    // The flag is cleared before readiness is checked, so the press counts as the first one even
    // when no advert can be shown.
    SaveStore::isFirstShowRewardAds = false;
    Show(VideoBtn, false);
    if (screens::RewardAdReady()) {
        MobileAdsManager::Instance->ShowRewardedAd(
            AdCallback::Bind(this, &GameSceneUI::RewardAdClose, "GameSceneUI.RewardAdClose"));
    }
}

void GameSceneUI::RewardAdClose() {
    // The amount credited and the amount reported are separate literals and must be changed
    // together.
    SaveStore::AddGameCoins(300);
    screens::Resource(engine::FlowType::Source, "Gold", 300, "Reward", "VideoAd");
    Show(VideoPanel, false);
}

// Refuses the first ShowAdsDelayTimes calls and then allows every call until AddAdsNumber restarts
// the count with two more refusals. With a delay of 2, calls one and two return false and the
// third returns true; after AddAdsNumber, four are refused.
bool GameSceneUI::CanShowAds() {
    if (ShowAdsCount < ShowAdsDelayTimes) {
        ++ShowAdsCount;
        return false;
    }
    return true;
}

void GameSceneUI::AddAdsNumber() {
    ShowAdsCount = 0;
    ShowAdsDelayTimes += 2;
}

// ---------------------------------------------------------------- control buttons

void GameSceneUI::SkillButton(int skillIndex) {
    Player* p = CurrentPlayer();
    PlayerSkills* skills = p ? p->mSkill.get() : nullptr;
    if (!skills) return;
    // The index comes from a button, so it is checked against the skills this player really has
    // before the cast starts.
    if (skillIndex < 0 || static_cast<std::size_t>(skillIndex) >= skills->skills.size()) return;
    skills->StartCast(skillIndex);
}

void GameSceneUI::ChangeSpeed() {
    screens::ButtonSound();
    if (speed >= 1 && speed <= 3) {
        // Cycles 1 to 2, 2 to 3 and 3 back to 1. The sprite list counts from 0, so speed 2 uses
        // entry 1. A speed outside 1 to 3 is left as it is and still passed to the player.
        speed = speed % 3 + 1;
        if (engine::Image* image = SpeedImage.get()) {
            if (auto s = Entry(speedBtnSprites, speed - 1)) image->overrideSprite = s;
        }
    }
    if (Player* p = CurrentPlayer()) p->SpeedChange(speed);
}

void GameSceneUI::SetPlayerRush() {
    if (Player* p = CurrentPlayer()) p->SetRush();
}

void GameSceneUI::SetPlayerSprayWater() {
    if (Player* p = CurrentPlayer()) p->SetSprayWater();
}

void GameSceneUI::StartGiver() {
    if (engine::QuestGiver* giver = GiverSet.get()) giver->StartDialogueWithoutUI();
}

void GameSceneUI::UseItem(int itemId) {
    EnhancedInventory* inventory = EnhancedInventory::Instance.get();
    if (!inventory) return;
    const bool used = inventory->UseItem(itemId, 1);
    engine::Debug::Log(std::string("[GameSceneUI] ") + (used ? "used" : "could not use") +
                       " item " + std::to_string(itemId));
}

void GameSceneUI::QuickUseExpPotion() {
    EnhancedInventory* inventory = EnhancedInventory::Instance.get();
    if (!inventory) return;
    // The order is the priority: with 1002 and 1003 in the inventory, 1002 is used. One call uses
    // at most one item, and if that use fails the later ones are not tried.
    for (int id : {1001, 1002, 1003}) {
        if (inventory->HasItem(id, 1)) {
            UseItem(id);
            return;
        }
    }
}

void GameSceneUI::QuickUseHealthPotion() {
    EnhancedInventory* inventory = EnhancedInventory::Instance.get();
    if (inventory && inventory->HasItem(1021, 1)) UseItem(1021);
}

void GameSceneUI::CraftItem(int recipeId) {
    ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    if (!crafting) return;
    const bool done = crafting->CraftItem(recipeId);
    engine::Debug::Log(std::string("[GameSceneUI] recipe ") + std::to_string(recipeId) +
                       (done ? " crafted" : " not crafted"));
}

void GameSceneUI::ShowItemTooltip(int itemId) {
    ItemManager* items = ItemManager::Instance.get();
    auto item = items ? items->GetItemTemplate(itemId) : nullptr;
    if (!item) return;
    engine::Debug::Log("[GameSceneUI] " + item->itemName + ": " + item->description);
}

void GameSceneUI::ShareBtn() {
    screens::ButtonSound();
}

void GameSceneUI::SetActionID(int value) {
    engine::Debug::Log("[GameSceneUI] action " + std::to_string(value));
}

// ---------------------------------------------------------------- back to the start scene

void GameSceneUI::BackToStartScene() {
    screens::HideBanner();
    if (Player* p = CurrentPlayer()) {
        engine::AnimalController* animal = p->mAnimal.get();
        // An aquatic player in the death state sets the home flag instead of storing a position,
        // so the place saved earlier for this scene is not overwritten by the place of death. In
        // every other case the position is stored under the scene's own key, such as
        // "SceneSavePostion2" for scene 2.
        const bool deadInWater = p->animalType == AnimalType::Aquatic && animal &&
                                 animal->ActiveStateID() == engine::StateId::Death;
        if (deadInWater) {
            SaveStore::isHomePostion = true;
        } else {
            SaveStore::SaveVector3AsString(
                "SceneSavePostion" + std::to_string(SaveStore::SelectedSceneID),
                p->transform()->position());
        }
    }
    Design(screens::IsShown(GameOverPanel) ? "GameScene:DeathBackToStartScene"
                                           : "GameScene:BackToStartScene");
    // The loading screen is loaded first, and the target scene's name travels in this shared
    // field, so it must be set before LoadScene.
    SaveStore::_sceneToLoad = std::string("StartScene");
    SaveStore::IsShowStartMainPanel = true;
    engine::SceneManager::LoadScene("LoadScreen");
}

}  // namespace game
