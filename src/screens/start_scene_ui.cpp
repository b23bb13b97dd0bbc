/*
 * Runs the start menu: its panels, settings, reward entries, quest badge, ads, map unlocking and
 * the step into the game. Panels such as the achievements hide the character preview, the banner
 * and the main view when they open, and their closing methods bring these back. Start loads saved
 * settings into the controls, then sets up the map list and the reward, quest and gift entries,
 * whose events later refresh the badges. Interstitials from the brief panel and the tabs share one
 * pair of pacing counters. The player card and the gender toggles at the end work on their own
 * from saved values.
 */
#include "screens/start_scene_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/mobile_ads_manager.h"
#include "core/audio_manager.h"
#include "core/save_store.h"
#include "creatures/quality_set.h"
#include "creatures/spawn_manager.h"
#include "items/shop_ui.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/layout_rebuilder.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_system.h"
#include "progression/daily_reward_ui.h"
#include "progression/save_quest.h"
#include "progression/timed_gift.h"
#include "screens/character_select.h"
#include "screens/screen_calls.h"
#include "screens/select_map_item.h"

namespace game {

using screens::Design;
using screens::Show;

namespace {

// The state name serves as both the animator tag and the trigger, so the two must match in the
// animator. The tag check keeps repeated show or hide calls from setting a trigger for a state
// that is already playing.
void PlayWindowState(engine::Animator* animator, std::string_view state) {
    if (!animator) return;
    if (animator->GetCurrentAnimatorStateInfo().IsTag(state)) return;
    animator->SetTrigger(state);
}

}  // namespace

// ---------------------------------------------------------------- creation and start

std::shared_ptr<engine::LanguageSource> StartSceneUI::FindSkinLanguageSource() {
    // Prefers a source already in the scene. Only if none fits is the "Loc" resource instantiated
    // for its source, and the result is null if that fails too.
    for (auto* c : engine::FindObjectsOfType<engine::LanguageSourceComponent>()) {
        // The achievements' own source holds no skin texts.
        if (c->source && c->gameObject()->name().find("LexoAchievements") == std::string::npos)
            return c->source;
    }
    engine::GameObject* loc = engine::Resources::Load<engine::GameObject>("Loc");
    if (!loc) return nullptr;
    auto* c = engine::Instantiate(loc)->GetComponent<engine::LanguageSourceComponent>();
    return c ? c->source : nullptr;
}

void StartSceneUI::Awake() {
    main = this;
    if (!skinLanguageSource) skinLanguageSource = FindSkinLanguageSource();
    engine::Ref<StartSceneUI> self(this);
    if (engine::Slider* s = musicSlider.get()) {
        // The listener is added in Awake so that it is in place before Start sets the slider. Its
        // id is kept because OnDestroy needs it to remove exactly this listener.
        musicListener_ = s->onValueChanged.AddListener([self](float v) {
            if (StartSceneUI* m = self.get()) m->OnMusicValueChange(v);
        });
    }
    if (engine::Slider* s = soundSlider.get()) {
        soundListener_ = s->onValueChanged.AddListener([self](float v) {
            if (StartSceneUI* m = self.get()) m->OnSoundValueChange(v);
        });
    }
    Show(MoreGameBtn, true);
    // The name ending in "IsBack" is the cold start's.
    Design(SaveStore::IsShowStartMainPanel ? "EnterScene:StartScene"
                                           : "EnterScene:StartSceneIsBack");
}

// Takes off the listeners by the ids kept in Awake, so the sliders hold none for a menu that is
// gone.
void StartSceneUI::OnDestroy() {
    if (engine::Slider* s = musicSlider.get()) s->onValueChanged.RemoveListener(musicListener_);
    if (engine::Slider* s = soundSlider.get()) s->onValueChanged.RemoveListener(soundListener_);
}

void StartSceneUI::Start() {
    // A time scale of 0 left by an earlier scene would stall scaled waits such as the one in
    // BriefRoutine.
    engine::Time::SetTimeScale(1.0f);
    if (engine::InputField* name = m_userNameInput.get())
        name->SetTextWithoutNotify(SaveStore::UserName());
    // SetValue is used here, unlike the silent variant for quality, so that the listeners from
    // Awake can pass the saved volumes on to the mixer.
    if (engine::Slider* s = musicSlider.get()) s->SetValue(SaveStore::MusicValue());
    if (engine::Slider* s = soundSlider.get()) s->SetValue(SaveStore::SoundValue());
    if (engine::Slider* s = qualitySlider.get())
        s->SetValueWithoutNotify(static_cast<float>(SaveStore::GameQuality()));
    // The quality slider was set without notifying, so the saved tier has to be applied by hand.
    SetQualityState(SaveStore::GameQuality());
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayBackGroundMusic(BackgroundChip);

    if (SaveStore::IsShowStartMainPanel) {
        // The request counts for one visit only. Awake has already read the flag for its event
        // name, so it can be cleared now.
        SaveStore::IsShowStartMainPanel = false;
        Show(m_StartPanel, false);
        Show(m_MainPanel, true);
        Show(m_characterParent, true);
        screens::TopBanner();
        TryShowDailyRewardAuto();
        Invoke(&StartSceneUI::MainUiShow, 0.5f);
    } else if (engine::Engine::Current().clock().Now() > engine::DateTime{2021, 7, 24} &&
               !screens::IsShown(m_StarterItemsPanel)) {
        // After the release date (19 July 2021 and five days), unless the starter dialog is up.
        screens::BottomBanner();
    }

    InitLanguage();
    SetQuestPoint(0);
    // Whether a rewarded ad is ready can change at any time, so the buttons are checked once a
    // second.
    if (VideoBtn) InvokeRepeating(&StartSceneUI::UpdateAdsButton, 1.0f, 1.0f);
    InitMapPanel();
    InitDailyReward();
    InitDailyQuest();
    InitTimedGift();
}

// Acts only on the return to the app. The gift display is updated at once, since time has passed
// in the meantime.
void StartSceneUI::OnApplicationPause(bool paused) {
    if (paused) return;
    UpdateTimedGiftHud();
    if (!hasClickedRateButton) return;
    // Cleared first, so only the first return after the rate click brings the main view back.
    hasClickedRateButton = false;
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // With an app-open ad ready, the main view waits for the ad to close. Otherwise it comes back
    // after half a second.
    if (ads && ads->IsAppOpenAdReady()) {
        ads->SetAppOpenAdsCloseCallback(
            AdCallback::Bind(this, &StartSceneUI::MainUiShow, "StartSceneUI.MainUiShow"));
        return;
    }
    Invoke(&StartSceneUI::MainUiShow, 0.5f);
}

// ---------------------------------------------------------------- main menu and characters

void StartSceneUI::MainUiShow() {
    PlayWindowState(m_Animator.get(), "Show");
}

void StartSceneUI::MainUiHide() {
    PlayWindowState(m_Animator.get(), "Hide");
}

// Remembers the preview only if it was really on. A second call finds it off and leaves the flag
// alone, so nested panels do not lose the state.
void StartSceneUI::HideCharacters() {
    engine::GameObject* c = m_characterParent.get();
    if (!c || !c->activeSelf()) return;
    characterActive = true;
    c->SetActive(false);
}

// Uses up the flag set by HideCharacters, so a preview that was off before the panel opened stays
// off.
void StartSceneUI::RestoreCharacters() {
    if (!characterActive) return;
    characterActive = false;
    Show(m_characterParent, true);
}

int StartSceneUI::BannerState() const {
    return screens::IsShown(m_SelectScenePanel) ? kBannerBottom : kBannerTop;
}

void StartSceneUI::PlayButtonClick() {
    ButtonSound();
    Design("StartScene:Click:MainPlayBtn");
    Show(m_StartPanel, false);
    Show(m_MainPanel, true);
    // The old banner is taken down before the one at the top is requested.
    HideBannerAds();
    screens::TopBanner();
    // This call also brings in the main view, unless it opens the daily reward panel instead.
    TryShowDailyRewardAuto();
}

void StartSceneUI::ShowAchievementPanel() {
    ButtonSound();
    HideCharacters();
    Show(m_AchievementPanel, true);
    HideBannerAds();
    MainUiHide();
    Design("StartScene:Click:AchievementPanel");
}

void StartSceneUI::HideAchievementPanel() {
    ButtonSound();
    RestoreCharacters();
    Show(m_AchievementPanel, false);
    screens::TopBanner();
    MainUiShow();
}

void StartSceneUI::ShowCodexPanel() {
    ButtonSound();
    HideCharacters();
    Show(m_CodexPanel, true);
    HideBannerAds();
    MainUiHide();
    Design("StartScene:Click:CodexPanel");
}

void StartSceneUI::HideCodexPanel() {
    ButtonSound();
    RestoreCharacters();
    Show(m_CodexPanel, false);
    screens::TopBanner();
    MainUiShow();
}

void StartSceneUI::ShowDailyRewardPanel() {
    DailyRewardUI* panel = dailyRewardUI.get();
    // Returns before anything is hidden. Going on without the panel would leave the player with an
    // empty menu.
    if (!panel) {
        engine::Debug::LogWarning("DailyRewardUI 未设置");
        return;
    }
    ButtonSound();
    HideCharacters();
    panel->Show();
    HideBannerAds();
    MainUiHide();
    Design("StartScene:Click:DailyReward");
}

void StartSceneUI::HideDailyRewardPanel() {
    DailyRewardUI* panel = dailyRewardUI.get();
    if (!panel) return;
    ButtonSound();
    panel->Hide();  // restores the character preview itself
    screens::TopBanner();
    MainUiShow();
}

void StartSceneUI::ShowTimedGiftPanel() {
    TimedGiftUI* gift = timedGiftUI.get();
    if (!gift) {
        engine::Debug::LogWarning("TimedGiftUI 未设置");
        return;
    }
    ButtonSound();
    if (m_characterParent) HideCharacters();
    gift->Show();
    HideBannerAds();
    MainUiHide();
    Design("StartScene:Click:TimedGift");
}

// Unlike HideDailyRewardPanel, this does not stop when the panel is missing, so the preview,
// banner and main view come back in either case.
void StartSceneUI::HideTimedGiftPanel() {
    ButtonSound();
    if (m_characterParent) RestoreCharacters();
    if (TimedGiftUI* gift = timedGiftUI.get()) gift->Hide();
    screens::TopBanner();
    MainUiShow();
    UpdateTimedGiftHud();
}

// Only reports the tab click; it does not open the quest panel.
void StartSceneUI::ShowDailyQuestPanel() {
    Design("StartScene:Click:QuestTab");
}

void StartSceneUI::HideDailyQuestPanel() {
    if (DailyQuestUI* quests = dailyQuestUI.get()) quests->Hide();
    SetQuestPoint(0);
}

void StartSceneUI::ShowVideoPanel() {
    ButtonSound();
    HideCharacters();
    Show(m_VideoPanel, true);
    Design("StartScene:Click:ShowVideoPanel");
}

void StartSceneUI::HideVideoPanel() {
    ButtonSound();
    RestoreCharacters();
    Show(m_VideoPanel, false);
    Design("StartScene:Click:HideVideoPanel");
}

void StartSceneUI::ShowSettingPanel() {
    Show(m_SettingPanel, true);
    // HideSettingPanel takes this ad down again, so closing the panel by another way would leave
    // the ad on screen.
    screens::NativeAd(SettingNativeAdPlacementTarget.get(), true);
}

void StartSceneUI::HideSettingPanel() {
    ButtonSound();
    Show(m_SettingPanel, false);
    screens::HideNativeAd();
    MainUiShow();
}

void StartSceneUI::ShowBriefPanelPanel() {
    ButtonSound();
    // Switched off directly, without setting characterActive, because HideBriefPanelPanel turns
    // the preview on again in any case.
    Show(m_characterParent, false);
    Design("StartScene:Click:ShowBriefPanelPanel");
    HideBannerAds();
    StartRoutine(BriefRoutine());
}

engine::Routine StartSceneUI::BriefRoutine() {
    if (engine::GameObject* info = m_AnimalInfoPanel.get()) {
        if (auto* animator = info->GetComponent<engine::Animator>()) animator->SetTrigger("Hide");
    }
    // Gives the "Hide" animation 0.4 seconds to play before the info panel is switched off.
    co_await engine::WaitForSeconds{0.4f};
    Show(m_AnimalInfoPanel, false);
    // The brief panel opens by one of two ways: from the ad's close callback when an interstitial
    // was started, or right here when none was.
    if (!PacingStep(
            AdCallback::Bind(this, &StartSceneUI::BriefAdsCall, "StartSceneUI.BriefAdsCall"),
            "ShowAds:Interstitial:ShowBrief"))
        Show(m_BriefPanel, true);
}

void StartSceneUI::BriefAdsCall() {
    Show(m_BriefPanel, true);
}

void StartSceneUI::HideBriefPanelPanel() {
    Design("StartScene:Click:HideBriefPanelPanel");
    ButtonSound();
    Show(m_characterParent, true);
    Show(m_AnimalInfoPanel, true);
    Show(m_BriefPanel, false);
    screens::TopBanner();
}

void StartSceneUI::ShowRatePanel() {
    ButtonSound();
    Show(m_RatePanel, true);
}

void StartSceneUI::HideRatePanel() {
    ButtonSound();
    Show(m_RatePanel, false);
}

void StartSceneUI::ShowStarterItemsDialog(const std::vector<std::shared_ptr<const GameItem>>&) {
    HideBannerAds();
    Show(m_StarterItemsPanel, true);
}

void StartSceneUI::HideStarterItemsDialog() {
    screens::BottomBanner();
    screens::UISound("ItemStarterReward");
    Show(m_StarterItemsPanel, false);
}

void StartSceneUI::MoreGameClick() {
    ButtonSound();
    HideBannerAds();
    engine::SceneManager::LoadScene("MoreGameScene");
}

void StartSceneUI::ShowBannerAds() {
    screens::BottomBanner();
}

void StartSceneUI::HideBannerAds() {
    screens::HideBanner();
}

void StartSceneUI::ButtonSound() {
    screens::ButtonSound();
}

void StartSceneUI::ShareButton() {
    ButtonSound();
}

// Switching on follows the tab object's own state, so the preview stays hidden while that tab is
// inactive. Without a tab object the call changes nothing, not even when switching off.
void StartSceneUI::SetCharacterParent(bool isOn) {
    engine::GameObject* tab = characterParentTab.get();
    if (!tab) return;
    if (!isOn) {
        Show(m_characterParent, false);
        return;
    }
    Design("StartScene:Click:CharacterTab");
    Show(m_characterParent, tab->activeSelf());
}

// Only the tab being switched on is reported, so moving from one tab to another does not also send
// an event for the one left behind.
void StartSceneUI::TabEvent(bool isOn, const char* eventName) {
    if (isOn) Design(eventName);
}
void StartSceneUI::SetCharacterParentAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:CharacterTab");
}
void StartSceneUI::SetQuestAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:QuestTab");
}
void StartSceneUI::SetSettingAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:SettingTab");
}
void StartSceneUI::SetMoreGameAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:MoreGameTab");
}
void StartSceneUI::SetCustomizeAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:CustomizeTab");
}
void StartSceneUI::SetAttributesAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:AttributesTab");
}
void StartSceneUI::SetSkillsAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:SkillsTab");
}
void StartSceneUI::SetInventoryAnalytics(bool isOn) {
    TabEvent(isOn, "StartScene:Click:InventoryTab");
}

void StartSceneUI::RestoreCurrentSkin() {
    if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get())
        mgr->ClosePreviewAndShowSelected();
}

void StartSceneUI::Test1() {
    ++aaa;
    if (engine::Text* t = TestButtenLbl.get()) t->text = std::to_string(aaa);
    engine::Debug::Log("[StartSceneUI] Test1 " + std::to_string(aaa));
}

// ---------------------------------------------------------------- quest badge

void StartSceneUI::SetQuestPoint(int) {
    // The count is worked out afresh on each call, which is why callers can just pass 0. It adds
    // claimable daily quests to the saved points, with a negative saved value taken as 0: -2 saved
    // and 3 claimable show 3.
    DailyQuestSystem* quests = DailyQuestSystem::Instance.get();
    const int daily = quests ? quests->ClaimableCount() : 0;
    const int count = std::max(0, SaveStore::QuestPoint()) + daily;
    if (engine::Text* num = QuestPointNum.get()) num->text = std::to_string(count);
    Show(QuestPoint, count > 0);
}

void StartSceneUI::SetQuestNew(bool state) {
    Show(QusetNew, state);
}

void StartSceneUI::OnDailyQuestChanged() {
    SetQuestPoint(0);
}

// ---------------------------------------------------------------- progression entries

void StartSceneUI::TryShowDailyRewardAuto() {
    if (autoShowDailyReward && CanShowDailyRewardAuto()) {
        Invoke(&StartSceneUI::ShowDailyRewardPanel, 0.1f);
        // The date is stored as soon as the panel is scheduled, so CanShowDailyRewardAuto turns
        // down further tries on the same day.
        engine::Prefs::SetString(
            "DailyReward_LastAutoShowDate",
            engine::DeviceCulture::FormatDateTime(engine::DateTimeNow::Today()));
        return;
    }
    // Reached when no reward panel will open, so the main view is shown from here.
    MainUiShow();
}

bool StartSceneUI::CanShowDailyRewardAuto() {
    const DailyRewardSystem* signIn = DailyRewardSystem::Instance.get();
    // Without its panel the menu would be left without its main panel.
    if (!signIn || !dailyRewardUI || !signIn->CanClaimTodayReward()) return false;
    // Reads the date that TryShowDailyRewardAuto wrote, so both sides must use the same
    // DeviceCulture format. A missing or unreadable date counts as never shown.
    const auto shown = engine::DeviceCulture::ParseDateTime(
        engine::Prefs::GetString("DailyReward_LastAutoShowDate", ""));
    // Compares calendar days, not 24 hours: a panel shown at 23:50 may open again ten minutes
    // later, once the new day has begun.
    return !shown || shown->Date() < engine::DateTimeNow::Today();
}

void StartSceneUI::InitDailyReward() {
    if (engine::Button* b = dailyRewardButton.get()) {
        engine::Ref<StartSceneUI> self(this);
        b->onClick.AddListener([self] {
            if (StartSceneUI* m = self.get()) m->ShowDailyRewardPanel();
        });
    }
    UpdateDailyRewardRedDot();
    // The handler uses plain this, unlike the button listener above with its Ref, so the
    // subscription kept in the member must not outlive the menu.
    dailyRewardClaimed_ = DailyRewardSystem::OnDailyRewardClaimed.Subscribe(
        [this](const std::shared_ptr<DailyReward>& reward, int days) {
            OnDailyRewardClaimedCallback(reward, days);
        });
    adBonusClaimed_ = DailyRewardSystem::OnAdBonusRewardClaimed.Subscribe(
        [this](const std::shared_ptr<DailyReward>& reward) {
            OnAdBonusRewardClaimedCallback(reward);
        });
}

// A claim changes whether today's reward is still open, so the red dot is worked out again. The
// event is sent only when there is a reward to take the day from.
void StartSceneUI::OnDailyRewardClaimedCallback(const std::shared_ptr<DailyReward>& reward, int) {
    UpdateDailyRewardRedDot();
    if (reward) Design("DailyReward:Claimed:Day" + std::to_string(reward->day));
}

void StartSceneUI::OnAdBonusRewardClaimedCallback(const std::shared_ptr<DailyReward>& reward) {
    if (reward) Design("DailyReward:AdBonus:Day" + std::to_string(reward->day));
}

void StartSceneUI::UpdateDailyRewardRedDot() {
    const DailyRewardSystem* daily = DailyRewardSystem::Instance.get();
    Show(dailyRewardRedDot, daily && daily->CanClaimTodayReward());
}

void StartSceneUI::InitDailyQuest() {
    // The separate quest button and its dot are switched off. Changes in the quests show up in the
    // shared badge through SetQuestPoint instead.
    if (engine::Button* b = dailyQuestButton.get()) b->gameObject()->SetActive(false);
    Show(dailyQuestRedDot, false);
    if (DailyQuestUI* quests = dailyQuestUI.get()) quests->Hide();
    dailyQuestsChanged_ =
        DailyQuestSystem::OnQuestsChanged.Subscribe([this] { OnDailyQuestChanged(); });
    SetQuestPoint(0);
}

void StartSceneUI::InitTimedGift() {
    if (engine::Button* b = timedGiftButton.get()) {
        engine::Ref<StartSceneUI> self(this);
        b->onClick.AddListener([self] {
            if (StartSceneUI* m = self.get()) m->ShowTimedGiftPanel();
        });
    }
    giftChanged_ = TimedGiftSystem::OnGiftChanged.Subscribe([this] { OnTimedGiftChanged(); });
    // Stops a loop that may still be running, so that there is only one updating the display.
    StopRoutine(_timedGiftHudRoutine);
    _timedGiftHudRoutine = StartRoutine(TimedGiftHudRoutine());
}

// Runs until it is stopped from outside. Waiting in real time keeps the countdown moving even when
// the game's time scale is 0.
engine::Routine StartSceneUI::TimedGiftHudRoutine() {
    for (;;) {
        UpdateTimedGiftHud();
        co_await engine::WaitForSecondsRealtime{1.0f};
    }
}

// Called by the one-second loop, by gift changes, on closing the gift panel and on return to the
// app, so it works everything out from the current state.
void StartSceneUI::UpdateTimedGiftHud() {
    const TimedGiftSystem* gift = TimedGiftSystem::Instance.get();
    Show(timedGiftRedDot, gift && gift->CanClaim());
    if (engine::Text* t = timedGiftCountdownText.get())
        t->text = TimedGiftUI::FormatRemaining(gift);
}

void StartSceneUI::OnTimedGiftChanged() {
    UpdateTimedGiftHud();
}

// ---------------------------------------------------------------- settings

void StartSceneUI::OnMusicValueChange(float value) {
    SaveStore::SetMusicValue(value);
    if (AudioManager* audio = AudioManager::main.get()) audio->SetMusicMixer(value);
}

void StartSceneUI::OnSoundValueChange(float value) {
    SaveStore::SetSoundValue(value);
    if (AudioManager* audio = AudioManager::main.get()) audio->SetSoundMixer(value);
}

void StartSceneUI::OnQualityValueChange() {
    ButtonSound();
    const engine::Slider* s = qualitySlider.get();
    const float v = s ? s->value() : 0.0f;
    // Converting a float that is not finite or does not fit into an int is undefined in C++. Such
    // values become 0 or are clamped first, and the cast then cuts off the fraction, so 1.9 gives
    // tier 1.
    const int tier = std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6f, 1e6f)) : 0;
    // Has to come before SetQualityState, whose fallback passes no tier on and so depends on the
    // saved one.
    SaveStore::SetGameQuality(tier);
    engine::Debug::Log("[StartSceneUI] quality " + std::to_string(SaveStore::GameQuality()));
    Design("setting:Quality");
    SetQualityState(tier);
}

// A QualitySet in the scene takes over the whole job. Without one, the frame rate and the spawn
// limits are applied directly.
void StartSceneUI::SetQualityState(int state) {
    if (QualitySet* q = engine::FindObjectOfType<QualitySet>()) {
        q->SetQuality(state);
        return;
    }
    SaveStore::ApplyTargetFrameRate();
    if (SpawnManager* spawner = SpawnManager::Instance.get()) spawner->ApplyQualitySpawnLimits();
}

void StartSceneUI::OnNameChanged(const std::string& value) {
    SaveStore::SetUserName(value);
}

void StartSceneUI::OnNameEndEdit() {
    Design("setting:namedCharacter");
}

void StartSceneUI::InitLanguage() {
    LanguageNames = engine::LocalizationManager::Languages(true);
    const std::string& current = engine::LocalizationManager::CurrentLanguage();
    const auto it = std::find(LanguageNames.begin(), LanguageNames.end(), current);
    // The position in LanguageNames is also the dropdown index. If the current language is not in
    // the list, -1 is set.
    const int position =
        it == LanguageNames.end() ? -1 : static_cast<int>(it - LanguageNames.begin());
    // Set without notifying, so that showing the current language does not run
    // DropdownValueChanged and send a settings event.
    if (engine::Dropdown* d = LanguageDropdown.get()) d->SetValueWithoutNotify(position);
}

void StartSceneUI::DropdownValueChanged(int index) {
    // An index past the list, or any with the list empty, changes nothing.
    if (LanguageNames.empty() || index >= static_cast<int>(LanguageNames.size())) return;
    // A negative index falls back to the first language: -1 moves the dropdown to 0 and selects
    // LanguageNames[0]. The silent setter keeps this handler from being called again.
    if (index < 0) {
        if (engine::Dropdown* d = LanguageDropdown.get()) d->SetValueWithoutNotify(0);
        index = 0;
    }
    engine::LocalizationManager::SetCurrentLanguage(LanguageNames[static_cast<std::size_t>(index)]);
    Design("setting:language:" + engine::LocalizationManager::CurrentLanguage());
}

// ---------------------------------------------------------------- reward video and pacing

void StartSceneUI::UpdateAdsButton() {
    // One readiness check drives both objects, so they appear and disappear together.
    const bool ready = screens::RewardAdReady();
    Show(AddBtn, ready);
    Show(VideoBtn, ready);
}

void StartSceneUI::VideoPlay() {
    ButtonSound();
    SaveStore::isFirstShowRewardAds = false;
    // Hidden at once so that a second tap cannot ask for another ad. UpdateAdsButton brings it
    // back on a later tick if an ad is ready.
    Show(VideoBtn, false);
    if (screens::RewardAdReady()) {
        MobileAdsManager::Instance->ShowRewardedAd(
            AdCallback::Bind(this, &StartSceneUI::RewardAdClose, "StartSceneUI.RewardAdClose"));
    }
}

// Pays out when the ad reports its close, then leaves the video panel. The 300 appears in both the
// balance change and the reported amount, so the two must be changed together.
void StartSceneUI::RewardAdClose() {
    SaveStore::AddGameCoins(300);
    screens::Resource(engine::FlowType::Source, "Gold", 300, "Reward", "VideoAd");
    RestoreCharacters();
    Show(m_VideoPanel, false);
}

// Returns true only when an ad was started, and then the caller's next step belongs to onClose. On
// false the callback is dropped and the caller has to carry on itself, as BriefRoutine does.
bool StartSceneUI::PacingStep(AdCallback onClose, const char* eventName) {
    // With ShowAdsDelayTimes at 2, two calls only count and the third may show an ad. The limit
    // then becomes 4, so the next ad comes on the fifth call at the earliest.
    if (ShowAdsCount < ShowAdsDelayTimes) {
        ++ShowAdsCount;
        return false;
    }
    if (!screens::InterstitialReady()) return false;  // the next step tries again
    ShowAdsCount = 0;
    ShowAdsDelayTimes += 2;
    MobileAdsManager::Instance->ShowInterstitial(std::move(onClose));
    Design(eventName);
    return true;
}

void StartSceneUI::ShowTabAds() {
    // Nothing waits for this ad to close, so the callback is empty and the result is not needed.
    PacingStep({}, "ShowAds:Interstitial:StartScene Tab");
}

void StartSceneUI::TryShowPanelAds() {
    ShowTabAds();
}

// The counting half of PacingStep, on the same counters. It does not reset them, so a caller that
// goes on to show an ad has to call AddAdsNumber to start the next, longer gap.
bool StartSceneUI::CanShowAds() {
    if (ShowAdsCount < ShowAdsDelayTimes) {
        ++ShowAdsCount;
        return false;
    }
    return true;
}

void StartSceneUI::AddAdsNumber() {
    ShowAdsCount = 0;
    ShowAdsDelayTimes += 2;
}

// ---------------------------------------------------------------- map list and launch

void StartSceneUI::InitMapPanel() {
    const std::vector<engine::GameObject*> cards = engine::Resources::LoadAllTemplates("Map");
    // With no map cards, isMultiScene is not set here, and GotoGameScene then goes straight to
    // loading instead of opening the map choice.
    if (cards.empty()) return;
    isMultiScene = true;
    // Called on the first template before the cards are copied, so its effect is in place by the
    // time InitMapState runs on the copies.
    if (auto* first = cards.front()->GetComponent<SelectMapItem>()) first->SetDefault();
    for (engine::GameObject* t : cards) {
        engine::GameObject* card = engine::Instantiate(t, MapParentTrans.get());
        card->SetActive(true);
        if (auto* item = card->GetComponent<SelectMapItem>()) item->InitMapState();
    }
    if (engine::Transform* parent = MapParentTrans.get()) {
        // Lays out the new cards right away instead of leaving it to a later layout pass.
        if (auto* rt = parent->GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
}

void StartSceneUI::ShowUnlockMapPanel(SelectMapItem* mapItem) {
    if (!mapItem) return;
    HideBannerAds();
    if (engine::Image* image = unlockPanelImage.get()) image->sprite = mapItem->MapSprite;
    if (engine::Text* t = PriceText.get()) t->text = std::to_string(mapItem->PriceValue());
    // UnlockMap charges for this card, so it must be the same one whose picture and price the
    // dialog shows.
    selectedMap = mapItem;
    Show(m_UnlockMapPanel, true);
}

void StartSceneUI::UnlockMap() {
    // If the chosen card no longer exists, the method stops before any coins are taken.
    SelectMapItem* card = selectedMap.get();
    if (!card) return;
    const int price = card->PriceValue();
    // A balance equal to the price is enough: 500 coins buy a map for 500 and leave 0.
    if (SaveStore::GetGameCoins() < price) {
        if (ShopUI* store = m_StorePanel.get()) store->ShowStorePanel("Coin_1");  // dialog stays
        return;
    }
    SaveStore::AddGameCoins(-price);
    // The amount is reported as a positive number because the Sink type already marks it as spent,
    // while AddGameCoins above needs the minus sign.
    screens::Resource(engine::FlowType::Sink, "Gold", price, "Map",
                      "Map" + std::to_string(card->MapId));
    SaveStore::UnlockMap(card->MapId);
    // The count starts from 1 when nothing is stored, so the first unlock saves 2. At the largest
    // int it stays put, since adding 1 would overflow.
    const int n = engine::Prefs::GetInt("UnlockMapNum", 1);
    engine::Prefs::SetInt("UnlockMapNum", n == std::numeric_limits<int>::max() ? n : n + 1);
    card->UnlockedUpdateUI();
    Show(m_UnlockMapPanel, false);
    ShowBannerAds();
    // Sent last, when the payment, the unlock and the new count have all been stored.
    SendQuestMessages(message.get(), true);
}

void StartSceneUI::HideUnlockMapPanel() {
    ShowBannerAds();
    Show(m_UnlockMapPanel, false);
}

void StartSceneUI::GotoGameScene() {
    if (isMultiScene) {
        ShowSelectScenePanel();
    } else {
        HideBannerAds();
        Design("StartScene:Click:GotoGameScene");
        // The target's name is stored before the scene change, because it is "LoadScreen" that
        // gets loaded here and not the game scene itself.
        SaveStore::_sceneToLoad = std::string("GameScene");
        engine::SceneManager::LoadScene("LoadScreen");
    }
    ButtonSound();
}

void StartSceneUI::ShowSelectScenePanel() {
    Design("StartScene:Click:ShowSelectScenePanel");
    HideBannerAds();
    // This asks for the bottom banner, so together with the line above it swaps the top banner for
    // the bottom one, the position BannerState gives for this panel.
    ShowBannerAds();
    Show(m_characterParent, false);
    Show(m_SkinPanel, false);
    Show(m_SelectScenePanel, true);
}

void StartSceneUI::HideSelectScenePanel() {
    ButtonSound();
    Design("StartScene:Click:HideSelectScenePanel");
    // The reverse swap: the bottom banner goes and the menu's top banner returns.
    HideBannerAds();
    screens::TopBanner();
    Show(m_characterParent, true);
    Show(m_SelectScenePanel, false);
    Show(m_SkinPanel, true);
}

// ---------------------------------------------------------------- player card and gender

void PlayerInfoUI::Start() {
    ChangePlayerIcon();
    if (engine::Text* t = levelText.get())
        t->text = std::to_string(engine::Prefs::GetInt("PlayerLevel", 1));
    if (engine::ProgressBar* bar = experienceBar.get()) {
        const float max = SaveStore::MaxExp();
        // The bar takes a fraction, so 30 of 120 experience fills 0.25 of it. A maximum of 0 or
        // less gives an empty bar instead of a division by zero.
        bar->SetFillAmount(max > 0.0f ? SaveStore::PlayerCurrentExp() / max : 0.0f);
    }
    if (engine::Text* t = experienceText.get()) t->text = SaveStore::ExperienceTextString();
    engine::Ref<PlayerInfoUI> self(this);
    // Start sets the icon once, and this subscription keeps it in step with later changes of
    // character until OnDestroy ends it.
    playerChanged_ = CharacterSelectMgr::OnPlayerChanged.Subscribe([self] {
        if (PlayerInfoUI* card = self.get()) card->ChangePlayerIcon();
    });
}

void PlayerInfoUI::OnDestroy() {
    playerChanged_.Reset();
}

void PlayerInfoUI::ChangePlayerIcon() {
    if (engine::Image* icon = playerIcon.get()) {
        // The saved player number picks the sprite by name, so each selectable number needs a
        // matching resource. With nothing saved, this loads "UI/Player0".
        icon->sprite = engine::Resources::Load<engine::Sprite>(
            "UI/Player" + std::to_string(engine::Prefs::GetInt("CurrentPlayer", 0)));
    }
}

// Element 0 is on when UserGender is true and element 1 is its opposite, so the order in the list
// matters. The silent setter keeps this from running OnGenderChanged and saving again.
void GenderController::OnEnable() {
    if (m_GenderToggle.size() < 2) return;
    engine::Toggle* male = m_GenderToggle[0].get();
    engine::Toggle* female = m_GenderToggle[1].get();
    const bool gender = SaveStore::UserGender();
    if (male) male->SetIsOnWithoutNotify(gender);
    if (female) female->SetIsOnWithoutNotify(!gender);
}

// A tag of 0 means the first toggle was changed, and other values mean the second. The stored
// value is true when the first is on, so switching the second on stores false and turns the first
// off. The partner is set without notifying, or each toggle would call back for the other.
void GenderController::OnGenderChanged(int tag) {
    screens::ButtonSound();
    if (m_GenderToggle.size() < 2) return;
    engine::Toggle* first = m_GenderToggle[0].get();
    engine::Toggle* second = m_GenderToggle[1].get();
    if (!first || !second) return;
    if (tag == 0) {
        SaveStore::SetUserGender(first->isOn());
        second->SetIsOnWithoutNotify(!first->isOn());
    } else {
        SaveStore::SetUserGender(!second->isOn());
        first->SetIsOnWithoutNotify(!second->isOn());
    }
}

}  // namespace game
