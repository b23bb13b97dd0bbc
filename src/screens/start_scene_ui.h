#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/callback.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/routine.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine {
class QuestMessageList;
}

namespace game {

class CameraBgStateTween;
class DailyQuestUI;
class DailyRewardUI;
class TimedGiftUI;
struct DailyReward;
class GameItem;
class ShopUI;
class SelectMapItem;

// The start scene's hub: title and main menu, the 3-D character area, settings, the map list and
// its unlock dialog, the progression screens' entries, the quest badge, the reward-video offer,
// more apps, the starter-items dialog, feedback and rating.
class StartSceneUI : public engine::Script {
  public:
    // Set when a menu is created; reads as absent once that menu is destroyed.
    static inline engine::Ref<StartSceneUI> main;

    // Settings: the feedback endpoint and the store's app-details page (its "id" query names the
    // application). The host may point them elsewhere.
    static inline engine::PerRun<std::string> FeedbackUrl{
        std::string("http://127.0.0.1:8001/feedback")};
    static inline engine::PerRun<std::string> StorePageBase{
        std::string("https://play.google.com/store/apps/details")};
    // A feedback reply is read up to this size; a request ends after FeedbackTimeoutMs.
    static constexpr std::size_t kFeedbackReplyLimit = 64 * 1024;
    static inline engine::PerRun<long> FeedbackTimeoutMs{30000L};
    // Raised with the line a feedback request logged: "Response: ..." or "Error: ...".
    static inline engine::StaticEvent<const std::string&> OnFeedbackResult;
    // The banner anchors of the ad service: upper centre and lower centre.
    static constexpr int kBannerTop = 1;
    static constexpr int kBannerBottom = 7;

    StartSceneUI() = default;
    StartSceneUI(const StartSceneUI&) = default;

    engine::Ref<engine::GameObject> m_characterParent;
    engine::Ref<engine::GameObject> m_StartPanel;
    engine::Ref<engine::GameObject> m_MainPanel;
    engine::Ref<engine::GameObject> m_MainBottomPanel;  // not used here
    engine::Ref<engine::GameObject> m_SettingPanel;
    engine::Ref<engine::GameObject> m_RatePanel;
    engine::Ref<engine::GameObject> m_VideoPanel;
    engine::Ref<engine::GameObject> m_FeedbackPanel;
    engine::Ref<engine::GameObject> m_SelectScenePanel;
    engine::Ref<engine::GameObject> m_UnlockMapPanel;
    engine::Ref<ShopUI> m_StorePanel;  // the coin and gem store, opened on "Coin_1" or "Gem_1"
    engine::Ref<engine::GameObject> m_StarterItemsPanel;
    engine::Ref<engine::GameObject> m_AnimalInfoPanel;
    engine::Ref<engine::GameObject> m_SkinPanel;
    engine::Ref<engine::GameObject> m_BriefPanel;
    engine::Ref<engine::GameObject> m_AchievementPanel;  // optional
    engine::Ref<engine::GameObject> m_CodexPanel;        // optional
    engine::Ref<engine::Animator> m_Animator;            // optional
    engine::Ref<DailyRewardUI> dailyRewardUI;
    engine::Ref<DailyQuestUI> dailyQuestUI;
    engine::Ref<TimedGiftUI> timedGiftUI;
    engine::Ref<engine::Button> dailyRewardButton;
    engine::Ref<engine::GameObject> dailyRewardRedDot;
    bool autoShowDailyReward = true;
    engine::Ref<engine::Button> dailyQuestButton;
    engine::Ref<engine::GameObject> dailyQuestRedDot;
    engine::Ref<engine::Button> timedGiftButton;
    engine::Ref<engine::GameObject> timedGiftRedDot;
    engine::Ref<engine::Text> timedGiftCountdownText;
    engine::RoutineHandle _timedGiftHudRoutine;
    engine::Ref<engine::InputField> m_userNameInput;
    std::shared_ptr<engine::LanguageSource> skinLanguageSource;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Slider> qualitySlider;
    engine::Ref<engine::Dropdown> LanguageDropdown;
    std::vector<std::string> LanguageNames;
    engine::Ref<engine::GameObject> QuestPoint;
    engine::Ref<engine::GameObject> QusetNew;
    engine::Ref<engine::Text> QuestPointNum;
    engine::Ref<engine::GameObject> AddBtn;
    engine::Ref<engine::GameObject> VideoBtn;
    engine::Ref<engine::GameObject> MoreGameBtn;
    engine::Ref<CameraBgStateTween> CameraControl;
    bool characterActive = false;
    bool hasClickedRateButton = false;
    engine::Ref<engine::RectTransform> SettingNativeAdPlacementTarget;  // optional
    std::shared_ptr<engine::AudioClip> BackgroundChip;
    engine::Ref<engine::QuestMessageList> message;  // the quest messages of a map unlock
    engine::Ref<engine::Transform> MapParentTrans;
    engine::Ref<engine::Image> unlockPanelImage;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<SelectMapItem> selectedMap;
    bool isMultiScene = false;
    engine::Ref<engine::GameObject> characterParentTab;  // optional
    engine::Ref<engine::InputField> FeedbackIput;
    engine::Ref<engine::Button> FeedbackBtn;
    std::string url = FeedbackUrl;
    int ShowAdsCount = 0;
    int ShowAdsDelayTimes = 0;
    engine::Ref<engine::Text> TestButtenLbl;
    int aaa = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- called by other parts of the game ----
    void ShowVideoPanel();
    void MainUiShow();
    void MainUiHide();
    // The starter items are not read: the dialog lays them out itself.
    void ShowStarterItemsDialog(
        const std::vector<std::shared_ptr<const GameItem>>& starterItems = {});
    int BannerState() const;
    void HideAchievementPanel();
    void HideCodexPanel();
    void HideDailyQuestPanel();
    void HideTimedGiftPanel();
    void SetQuestPoint(int state);

    // ---- bound to the layout ----
    void SetQuestNew(bool state);
    void PlayButtonClick();
    void MoreGameClick();
    void ShowSettingPanel();
    void HideSettingPanel();
    void OnNameChanged(const std::string& value);
    void OnNameEndEdit();
    void OnMusicValueChange(float value);
    void OnSoundValueChange(float value);
    void OnQualityValueChange();
    void DropdownValueChanged(int index);
    void ButtonSound();
    void ShowBriefPanelPanel();
    void HideBriefPanelPanel();
    void SetCharacterParent(bool isOn);
    void SetCharacterParentAnalytics(bool isOn);
    void SetQuestAnalytics(bool isOn);
    void SetSettingAnalytics(bool isOn);
    void SetMoreGameAnalytics(bool isOn);
    void SetCustomizeAnalytics(bool isOn);
    void SetAttributesAnalytics(bool isOn);
    void SetSkillsAnalytics(bool isOn);
    void SetInventoryAnalytics(bool isOn);
    void RestoreCurrentSkin();
    void ShowRatePanel();
    void HideRatePanel();
    void ShareButton();
    void HideStarterItemsDialog();
    void HideVideoPanel();
    void VideoPlay();
    void ShowBannerAds();
    void HideBannerAds();
    void TryShowPanelAds();
    void ShowTabAds();
    bool CanShowAds();
    void AddAdsNumber();
    void Test1();
    void ShowAchievementPanel();
    void ShowCodexPanel();
    void ShowDailyRewardPanel();
    void HideDailyRewardPanel();
    void ShowDailyQuestPanel();
    void ShowTimedGiftPanel();

    // ---- the map list and the launch ----
    void InitMapPanel();
    void ShowUnlockMapPanel(SelectMapItem* mapItem);
    void UnlockMap();
    void HideUnlockMapPanel();
    void GotoGameScene();
    void ShowSelectScenePanel();
    void HideSelectScenePanel();

    // ---- feedback, rating ----
    void ShowFeedbackPanel();
    void OnFeedbackInputChanged();
    void SendFeedback();
    engine::Routine PostRequest(std::string jsonData);
    void RateButton();
    // The store's app-details page of the application with that package identifier.
    static std::string StorePageUrl(std::string_view packageId);

    // ---- internal steps, public for the tests ----
    void SetQualityState(int state);
    void TryShowDailyRewardAuto();
    bool CanShowDailyRewardAuto();
    void InitLanguage();
    void InitDailyReward();
    void InitDailyQuest();
    void InitTimedGift();
    void UpdateDailyRewardRedDot();
    void UpdateTimedGiftHud();
    void UpdateAdsButton();
    void RewardAdClose();
    void BriefAdsCall();
    void OnDailyQuestChanged();
    void OnTimedGiftChanged();

    // The scene's language source for skins and characters: the first one that is not the
    // achievements', else the one of the template "Loc".
    static std::shared_ptr<engine::LanguageSource> FindSkinLanguageSource();

    // The 3D character preview, hidden under full-screen panels and restored after them.
    void HideCharacters();
    void RestoreCharacters();

  private:
    // One interstitial pacing step; true when it showed an interstitial (with that close call).
    bool PacingStep(engine::Callback<> onClose, const char* eventName);
    void TabEvent(bool isOn, const char* eventName);
    engine::Routine BriefRoutine();
    engine::Routine TimedGiftHudRoutine();
    void OnDailyRewardClaimedCallback(const std::shared_ptr<DailyReward>& reward, int days);
    void OnAdBonusRewardClaimedCallback(const std::shared_ptr<DailyReward>& reward);
    engine::Subscription dailyRewardClaimed_, adBonusClaimed_, dailyQuestsChanged_, giftChanged_;
    engine::UIEvent<float>::ListenerId musicListener_ = 0;
    engine::UIEvent<float>::ListenerId soundListener_ = 0;
};

// The start menu's player card: the character's icon, the level and the experience bar.
class PlayerInfoUI : public engine::Script {
  public:
    PlayerInfoUI() = default;
    PlayerInfoUI(const PlayerInfoUI&) = default;

    engine::Ref<engine::Image> playerIcon;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::ProgressBar> experienceBar;
    engine::Ref<engine::Text> experienceText;

    void Start() override;
    void OnDestroy() override;
    void ChangePlayerIcon();

  private:
    engine::Subscription playerChanged_;
};

// Keeps the settings' two gender toggles opposite and in step with the stored gender.
class GenderController : public engine::Script {
  public:
    std::vector<engine::Ref<engine::Toggle>> m_GenderToggle;  // 0: UserGender true

    void OnEnable() override;
    // Bound to both toggles: 0 for toggle 0, anything else for toggle 1.
    void OnGenderChanged(int tag);
};

}  // namespace game
