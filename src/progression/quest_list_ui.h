#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/quests/quest.h"
#include "platform/quests/quest_ui_templates.h"

namespace engine {
class Button;
class Image;
class Slider;
class Sprite;
class Text;
}  // namespace engine

namespace game {

// The quest package's icon row with a progress bar and the slot buttons.
class QuestIconTemplate : public engine::IconTemplate {
  public:
    QuestIconTemplate() = default;
    QuestIconTemplate(const QuestIconTemplate& other);

    engine::Ref<engine::Slider> m_progressSlider;
    engine::Ref<engine::GameObject> m_skipBtn;
    engine::Ref<engine::GameObject> m_ongoing;
    engine::Ref<engine::GameObject> m_cliamBtn;
    engine::Ref<engine::GameObject> m_acceptBtn;

    engine::Slider* progressSlider() const { return m_progressSlider.get(); }
    engine::GameObject* SkipBtn() const { return m_skipBtn.get(); }
    engine::GameObject* OnGoing() const { return m_ongoing.get(); }
    engine::GameObject* CliamBtn() const { return m_cliamBtn.get(); }
    engine::GameObject* AcceptBtn() const { return m_acceptBtn.get(); }

    // "current/maximum", blanks allowed around each number; the bar redraws.
    void SetProgress(const std::string& text);
    void Assign(const std::shared_ptr<engine::Sprite>& sprite, int count,
                const std::string& caption, const std::string& progress);
    using engine::IconTemplate::Assign;
    // Shows exactly the given buttons.
    void ShowButtons(bool skip, bool ongoing, bool claim, bool accept);
};

// The quest window: the three story-quest slots (main tab) and the three daily quests.
class UIQuestList : public engine::Script {
  public:
    static constexpr int kSlots = 3;

    UIQuestList() = default;
    UIQuestList(const UIQuestList& other);

    std::shared_ptr<engine::QuestDatabase> database;
    std::vector<std::shared_ptr<engine::Quest>> quests;
    engine::Ref<engine::GameObject> AbandonPanel;
    engine::Ref<engine::TextTemplate> m_headingTemplate;
    engine::Ref<engine::TextTemplate> m_bodyTemplate;
    engine::Ref<engine::IconListTemplate> currentIconListTemplate;
    std::vector<engine::Ref<QuestIconTemplate>> iconList;
    int questIndex = 0;
    int iconIndex = 0;
    engine::Ref<engine::QuestGiver> GiverSet;
    std::vector<engine::Ref<engine::GameObject>> NewIcon;
    std::shared_ptr<engine::Sprite> dailyKillIcon, dailySurviveIcon, dailyEatIcon;
    engine::Ref<engine::GameObject> mainQuestListRoot;
    engine::Ref<engine::GameObject> dailyQuestListRoot;
    std::vector<engine::Ref<QuestIconTemplate>> dailyIconList;
    engine::Ref<engine::Button> mainTabButton, dailyTabButton;
    engine::Ref<engine::Text> mainTabLabel, dailyTabLabel;
    engine::Ref<engine::GameObject> dailyTabRedDot;
    engine::Ref<engine::Image> mainTabImage, dailyTabImage;
    bool showingDaily = false;
    bool dailyUiReady = false;
    engine::Color tabOnColor{0.92f, 0.72f, 0.28f, 1.0f};
    engine::Color tabOffColor{0.35f, 0.28f, 0.18f, 0.92f};
    int abandonIndex = 0;

    engine::IconListTemplate* currentIconList() const { return currentIconList_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void AcceptQuest(int slot);
    void RewardQuest(int slot);
    void ShowAbandonPanel(int slot);
    void AbandonQuest();
    void HideAbandonPanel();
    void NewQuest(int slot);
    virtual void DeleteQuest(const std::shared_ptr<engine::Quest>& quest);
    void ShowMainTab();
    void ShowDailyTab();
    void ClaimDaily(int dailySlot);
    void UpdateQuestIcon(int slot);
    void RefreshDailyRows();
    void RefreshTabVisuals();
    void RefreshTabLabels();
    static void RefreshQuestHudRedDot();

    std::shared_ptr<engine::Quest> GetQuestWithIndex(int index) const;
    static engine::QuestState GetQuestState(int index);
    static int GetQuestProgressWithIndex(int index);
    void ReceiveQuest();
    void PrepareIconList();
    engine::IconListTemplate* AddIconList();
    void AddInstanceToContainer(engine::GameObject* row);

    // Coins a story quest pays for a reward entry's count: x1.5, then the coin boost, each step
    // rounded to the nearest with halves to even.
    static int QuestCoins(int count, float boost);
    // The slot's database index.
    static int SlotQuest(int slot);
    // The sprite of a daily quest type: the field when set, else the shipped one.
    std::shared_ptr<engine::Sprite> DailySprite(int type) const;

  private:
    void BindDailyRows();
    void CacheTabs();
    engine::Ref<engine::IconListTemplate> currentIconList_;
    std::array<std::vector<engine::Ref<engine::GameObject>>, kSlots> textRows_;
    engine::Subscription questsChanged_, languageChanged_;
    bool tabsBound_ = false;
};

}  // namespace game
