/*
 * Declares the two scripts of the daily quest view: a panel that keeps a list of rows, and a row
 * tied to one quest through its slot number. The panel can be shown, hidden and refreshed, and
 * holds a subscription handle for quest changes, while each row carries its own text, progress,
 * reward and claim widgets. The row's static helpers turn a quest type or definition into display
 * text without needing a row.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "progression/daily_quest_system.h"

namespace engine {
// Forward declarations are enough for the handles below; a source file that calls into these
// widgets must include their full headers.
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

// One row of the daily quest panel.
class DailyQuestItemUI : public engine::Script {
  public:
    DailyQuestItemUI() = default;
    DailyQuestItemUI(const DailyQuestItemUI& other);

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Text> coinRewardText;
    engine::Ref<engine::GameObject> coinRewardGroup;
    engine::Ref<engine::Text> diamondRewardText;
    engine::Ref<engine::GameObject> diamondRewardGroup;
    engine::Ref<engine::GameObject> completeIcon;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Image> backgroundImage;
    // Starts at -1, which is no index, so a row that was not set up does not name slot 0.
    int slot = -1;

    void Setup(int questSlot);
    void Refresh();
    void OnClaimClicked();

    static std::string NameFor(DailyQuestType type);
    static std::string DescriptionFor(const DailyQuestDef& def);

  private:
    std::uint64_t claimListener_ = 0;
};

// The stand-alone daily quest panel: three rows and a close button.
class DailyQuestUI : public engine::Script {
  public:
    static inline engine::Ref<DailyQuestUI> Instance;

    DailyQuestUI() = default;
    DailyQuestUI(const DailyQuestUI& other);

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Transform> listContainer;
    engine::Ref<engine::GameObject> itemPrefab;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText;
    std::vector<engine::Ref<DailyQuestItemUI>> items;

    void Show();
    void Hide();
    void Refresh();
    void EnsureItems();
    void OnClose();
    bool IsShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::GameObject* PanelObject() const;
    engine::Subscription questsChanged_;
};

}  // namespace game
