#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
class QuestGiver;
}

namespace game {

class AchievementData;
class AchievementPopup;
class ItemEffectIndicatorUI;
class ItemUIManager;
class ShopUI;
class TeleportMiniMapClickEvent;
class UIQuestList;
class UISkillList;
class XTweenScale;

// The game scene's HUD: stats pushed by name, panels opened and closed by name, the quest badge,
// the survival clock, the death sequence with its revive offer, the reward-video offer, the
// on-screen control buttons and the way back to the start scene.
class GameSceneUI : public engine::Script {
  public:
    // Set when a HUD is created; reads as absent once that HUD is destroyed.
    static inline engine::Ref<GameSceneUI> Instance;

    GameSceneUI() = default;
    GameSceneUI(const GameSceneUI&) = default;

    std::vector<std::shared_ptr<engine::Sprite>> genderSprite;  // 0: UserGender true
    engine::Ref<engine::Image> playerGender;
    engine::Ref<engine::Text> playerLevel;
    engine::Ref<engine::Image> playerIcon;
    engine::Ref<engine::Text> bloodBarText;
    engine::Ref<engine::Text> playerExpText;
    engine::Ref<engine::Transform> CanvasMain;

    engine::Ref<engine::GameObject> RadarPanel;  // not used here
    engine::Ref<engine::GameObject> SkillPanel;
    engine::Ref<engine::GameObject> AttributesPanel;
    engine::Ref<engine::GameObject> MiniMapPanel;
    engine::Ref<engine::GameObject> MissionPanel;
    engine::Ref<engine::GameObject> ExitPanel;
    engine::Ref<engine::GameObject> VideoPanel;
    engine::Ref<engine::GameObject> NoCoinPanel;
    engine::Ref<engine::GameObject> RevivePanel;
    engine::Ref<engine::GameObject> GameOverPanel;
    engine::Ref<engine::GameObject> ActionPanel;
    engine::Ref<engine::RectTransform> AttributesAdPlacementTarget;
    engine::Ref<engine::RectTransform> SkillAttributesAdPlacementTarget;
    // The item panels, used while the item UI manager has none of its own.
    engine::Ref<engine::GameObject> InventoryPanel;
    engine::Ref<engine::GameObject> CraftingPanel;
    engine::Ref<engine::GameObject> ItemShopPanel;
    engine::Ref<ItemUIManager> itemUIManager;  // looked up at start when unset
    engine::Ref<ItemEffectIndicatorUI> effectIndicatorUI;
    engine::Ref<engine::GameObject> AchievementPanel;   // optional
    engine::Ref<engine::GameObject> CodexPanel;         // optional
    engine::Ref<engine::GameObject> FamilyPanel;        // optional
    engine::Ref<AchievementPopup> AchievementPopupRef;  // optional
    engine::Ref<UIQuestList> UIQuestSet;                // not used here
    engine::Ref<engine::QuestGiver> GiverSet;
    engine::Ref<TeleportMiniMapClickEvent> teleportMiniMmap;
    engine::Ref<UISkillList> UISkillSet;
    engine::Ref<ShopUI> ShopUISet;  // the coin and gem store
    engine::Ref<XTweenScale> GoldTween;
    engine::Ref<XTweenScale> BagTween;   // not used here
    engine::Ref<XTweenScale> DinoTween;  // not used here

    engine::Ref<engine::Image> PlayerHealth;
    engine::Ref<engine::Image> PlayerLevelExp;
    engine::Ref<engine::Image> PlayerMana;  // never filled
    engine::Ref<engine::Image> PlayerHunger;
    engine::Ref<engine::Image> PlayerThirst;
    engine::Ref<engine::Image> PlayerAir;
    engine::Ref<engine::Text> hungerText;
    engine::Ref<engine::Text> thirstText;
    engine::Ref<engine::Text> airText;
    engine::Ref<engine::GameObject> hungerWarningIcon;
    engine::Ref<engine::GameObject> thirstWarningIcon;
    engine::Ref<engine::GameObject> airWarningIcon;
    engine::Ref<engine::GameObject> hungerBarRoot;
    engine::Ref<engine::GameObject> thirstBarRoot;
    engine::Ref<engine::GameObject> airBarRoot;
    engine::Ref<engine::Text> survivalTimeText;
    engine::Ref<engine::GameObject> survivalTimeRoot;  // not used here
    std::shared_ptr<engine::AudioClip> BackgroundChip;

    engine::Ref<engine::GameObject> QuestPoint;
    engine::Ref<engine::GameObject> QusetNew;
    engine::Ref<engine::Text> QuestPointNum;
    engine::Ref<engine::GameObject> AddBtn;
    engine::Ref<engine::GameObject> VideoBtn;
    engine::Ref<engine::GameObject> AdsReviveBtn;
    engine::Ref<engine::GameObject> FishEffectObj;
    engine::Ref<engine::GameObject> JumpBtn;
    engine::Ref<engine::Image> AttackBtnBG;
    std::shared_ptr<engine::Sprite> AttackBGSprite;
    std::shared_ptr<engine::Sprite> AttackBGSpriteNoJump;
    engine::Ref<engine::GameObject> AttackGroundBtn;
    engine::Ref<engine::GameObject> AttackSwimBtn;
    engine::Ref<engine::GameObject> SpeedButton;
    engine::Ref<engine::Image> SpeedImage;
    std::vector<std::shared_ptr<engine::Sprite>> speedBtnSprites;  // gear g shows entry g - 1
    engine::Ref<engine::GameObject> SprayWaterBtn;
    engine::Ref<engine::Text> ReviveCoinsText;
    engine::Ref<engine::GameObject> RevivePanelCloseBtn;
    engine::Ref<engine::GameObject> RevivePanelAdsBtn;
    engine::Ref<engine::GameObject> RevivePanelCoinBtn;

    int lastSurvivalDisplaySecond = -1;
    int ShowAdsCount = 0;
    int ShowAdsDelayTimes = 2;
    std::string HidePanelName;
    int reviveCoins = 800;
    int speed = 1;

    engine::Ref<engine::Animator> MainWindowsAnimation;
    engine::Ref<engine::Animator> HudRadarAnimation;
    engine::Ref<engine::Animator> AnimalControllerAnimation;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- called by other parts of the game ----
    void UpdateData(std::string_view dataName, float currentValue, float maxValue);
    void ShowPanel(const std::string& PanelName);
    void HidePanel(const std::string& PanelName);
    void ShowStorePanel(const std::string& targetChildName);
    void SetQuestPoint(int state);
    void UpdateScripts(std::string_view valueName);
    void UIAnimation(std::string_view type);
    void ShowRevivePanel();
    void SetFishEffect(bool value);
    void SetSwimAttackBtn(bool value);
    void BackToStartScene();

    // ---- bound to the layout ----
    void SetQuestNew(bool state);
    void SkillButton(int skillIndex);
    void ChangeSpeed();
    void SetPlayerRush();
    void SetPlayerSprayWater();
    void StartGiver();
    void UseItem(int itemId);
    void QuickUseExpPotion();
    void QuickUseHealthPotion();
    void CraftItem(int recipeId);
    void ShowItemTooltip(int itemId);
    void ShareBtn();
    void ShowActionPane() {}
    void SetAction() {}
    void SetActionID(int value);
    void CoinRevive();
    void VideoRevive();
    void HideRevivePanel();
    void ShowVideoPanel();
    void HideVideoPanel();
    void VideoPlay();
    void AdsCall();
    bool CanShowAds();
    void AddAdsNumber();

    // ---- internal steps, public for the tests ----
    void ShowRevivePanelUI();
    void ShowReviveCloseBtn();
    void ReviveAdClose();
    void RewardAdClose();
    void UpdateAdsButton();
    void RefreshSurvivalTimeText();
    void DelayHide();
    void ShowMainWindows();
    void HideMainWindows();
    void OnDailyQuestChanged();
    void HandleAchievementCompleted(const std::shared_ptr<AchievementData>& data);
    void InitializeItemUISystem();

    // The survival clock's text for whole seconds s: "mm:ss", minutes not capped.
    static std::string SurvivalClockText(int s);

  private:
    engine::Routine RevivePanelRoutine();
    engine::Subscription dailyQuestsChanged_, achievementCompleted_;
    bool revivePending_ = false;
};

}  // namespace game
