/*
 * Declares the scripts behind the achievement screens: a row, a panel with category tabs and a
 * list of rows, and a popup for a single completed achievement. Rows and the popup hold their
 * definition through shared_ptr, so it stays alive as long as they refer to it. The panel shows
 * either a selected category or the claimed list, and has a separate refresh method for each.
 * Widgets are reached through engine::Ref fields. Each class declares its own copy constructor, so
 * what a duplicate carries over is decided there.
 */
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/animal_types.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "progression/achievement_config.h"

namespace engine {
// Names are enough for the Ref fields below, so the UI headers stay out of this one; code that
// calls members of these types needs their full definitions.
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

// One achievement row: icon, texts, rewards, progress, status marks, tint and the claim button.
class AchievementItemUI : public engine::Script {
  public:
    // Spelled out because declaring the copy constructor below stops the compiler from supplying a
    // default one.
    AchievementItemUI() = default;
    AchievementItemUI(const AchievementItemUI& other);

    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Image> coinRewardIcon;  // not used by the row
    engine::Ref<engine::Text> coinRewardText;
    engine::Ref<engine::GameObject> coinRewardGroup;
    engine::Ref<engine::Image> diamondRewardIcon;  // not used by the row
    engine::Ref<engine::Text> diamondRewardText;
    engine::Ref<engine::GameObject> diamondRewardGroup;
    engine::Ref<engine::GameObject> rewardContainer;  // not used by the row
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::GameObject> completeIcon;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Text> claimButtonText;  // not used by the row
    engine::Ref<engine::Image> backgroundImage;
    std::shared_ptr<AchievementData> data;
    std::string achievementId;

    void Setup(std::shared_ptr<AchievementData> definition);
    void UpdateStatus();
    void ApplyLocalizedStrings();
    // Second name for the same work: it just forwards, so a change made in ApplyLocalizedStrings
    // reaches callers of both.
    void RefreshLocalizedStrings() { ApplyLocalizedStrings(); }
    void OnClaimClicked();

    // The background tint of a stored status.
    static engine::Color TintFor(int status);

    void OnDisable() override;

  private:
    std::uint64_t claimListener_ = 0;
};

// The achievement panel: category tabs, the rows of the selected tab and the overall count.
class AchievementUI : public engine::Script {
  public:
    AchievementUI() = default;
    AchievementUI(const AchievementUI& other);

    engine::Ref<engine::Transform> categoryContainer;
    engine::Ref<engine::Transform> achievementListContainer;
    engine::Ref<engine::GameObject> achievementItemPrefab;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::GameObject> categoryTabPrefab;
    AchievementCategory currentCategory = AchievementCategory::Hunting;
    // The claimed list has no value in allCategories, so this flag stands beside currentCategory
    // instead of being one more category.
    bool showingClaimed = false;
    std::vector<engine::Ref<AchievementItemUI>> activeItems;
    std::vector<engine::Ref<engine::GameObject>> categoryTabs;
    engine::Ref<engine::GameObject> claimedTab;
    std::vector<AchievementCategory> filteredCategories;
    // The transparent comparator std::less<> lets find and count take a string_view or a literal
    // without building a temporary std::string.
    std::set<std::string, std::less<>> encounterableCreatures;

    // The size is fixed by hand: a tenth initialiser would not compile until 9 is raised, while
    // dropping one without lowering it would leave a last element with the enum value 0.
    static constexpr std::array<AchievementCategory, 9> allCategories = {
        AchievementCategory::Hunting,       AchievementCategory::Survival,
        AchievementCategory::Growth,        AchievementCategory::Collection,
        AchievementCategory::LandExclusive, AchievementCategory::OceanExclusive,
        AchievementCategory::FlyExclusive,  AchievementCategory::AmphibianExclusive,
        AchievementCategory::AnimalKill};
    static const std::map<AchievementCategory, std::string>& categoryNamesFallback();
    // The map is const, so operator[] is not available: use find, which also copes with a category
    // that has no entry.
    static const std::map<AchievementCategory, AnimalType>& exclusiveCategoryToType();

    static constexpr engine::Color kTabNormal{1.0f, 0.95f, 0.77f, 1.0f};
    static constexpr engine::Color kTabSelected{0.95f, 0.82f, 0.27f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnLanguageChanged();
    void ApplyLocalizedTexts();
    void SelectCategory(AchievementCategory category);
    void ShowClaimedList();
    void OnCloseClicked();
    void UpdateTabHighlights();

    AnimalType GetCurrentPlayerAnimalType() const;
    // Takes a reference, so a caller holding a shared_ptr must rule out null before calling.
    bool IsAnimalKillVisible(const AchievementData& definition) const;
    int GetCompletedInCategory(AchievementCategory category) const;
    int GetTotalInCategory(AchievementCategory category) const;
    int GetClaimedCount() const;
    static std::string GetTabDisplayName(AchievementCategory category);
    static int GetStatusOrder(int status);
    static std::string CategoryName(AchievementCategory category);

  private:
    void BuildEncounterableSet();
    void RebuildTabs();
    void ClearRows();
    void AddRow(const std::shared_ptr<AchievementData>& definition);
    void RefreshList();
    void RefreshClaimedList();
    void DrawTab(engine::GameObject* tab, const std::string& term, const std::string& count,
                 bool selected);
    engine::GameObject* MakeTab();

    engine::Subscription languageChanged_;
};

// The completion popup: shows one completed achievement and can claim it; hides itself after a
// few seconds of game time.
class AchievementPopup : public engine::Script {
  public:
    AchievementPopup() = default;
    AchievementPopup(const AchievementPopup& other);

    engine::Ref<engine::GameObject> popupPanel;
    engine::Ref<engine::Image> achievementIcon;
    engine::Ref<engine::Text> achievementName;
    engine::Ref<engine::Text> achievementDescription;
    engine::Ref<engine::Text> titleRewardText;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> rewardContainer;
    engine::Ref<engine::Image> coinRewardIcon;  // not used
    engine::Ref<engine::Text> coinRewardText;
    engine::Ref<engine::GameObject> coinRewardGroup;
    engine::Ref<engine::Image> diamondRewardIcon;  // not used
    engine::Ref<engine::Text> diamondRewardText;
    engine::Ref<engine::GameObject> diamondRewardGroup;
    // A starting value, not a constant: the field is public and can be changed per popup.
    float autoHideDelay = 5.0f;
    std::shared_ptr<AchievementData> currentData;

    void Awake() override;
    void Start() override;

    void ShowPopup(std::shared_ptr<AchievementData> definition);
    void ApplyRewardDisplay(const AchievementData& definition);
    engine::Routine AutoHide();
    void OnClaimClicked();
    void Hide();

  private:
    // Kept as a member so the running wait can still be reached after the call that started it has
    // returned.
    engine::RoutineHandle autoHide_;
};

}  // namespace game
