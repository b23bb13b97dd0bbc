/*
 * Shows achievements as a tabbed list of rows and as a popup for a single one. The panel rebuilds
 * itself when enabled: it collects the creatures that can be met, makes tabs for the player's
 * animal type, then fills the list, and each row reads its own status and progress from
 * AchievementSystem. Claims from a row or the popup go through ClaimReward, and the display reacts
 * only when that succeeds. A status number drives visibility, order and tint: 0 locked, 1 in
 * progress, 2 completed, 3 claimed.
 */
#include "progression/achievement_ui.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "platform/localization.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "progression/achievement_system.h"
#include "progression/screen_parts.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace game {

using screen_parts::SetActive;
using screen_parts::SetColor;
using screen_parts::SetText;

namespace {

// The term is built from the id, so id "A1" looks up "Achievement_A1_Name", with the definition's
// own text as fallback. Changing an id therefore also cuts it off from its translations.
std::string NameOf(const AchievementData& d) {
    return AchievementLocalization::TermOrFallback("Achievement_" + d.achievementId + "_Name",
                                                   d.achievementName);
}
std::string DescriptionOf(const AchievementData& d) {
    return AchievementLocalization::TermOrFallback("Achievement_" + d.achievementId + "_Desc",
                                                   d.description);
}
// Silent when there is no audio manager, so claims and popups work without one.
void PlaySound(const std::string& clip) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clip);
}
// A reward amount: its group shows only for a positive amount, whose text is the amount.
void ShowAmount(const engine::Ref<engine::GameObject>& group, const engine::Ref<engine::Text>& text,
                int amount) {
    SetActive(group, amount > 0);
    SetText(text, amount > 0 ? std::to_string(amount) : std::string());
}

}  // namespace

// ---------------------------------------------------------------- row

AchievementItemUI::AchievementItemUI(const AchievementItemUI& o)
    : Script(o),
      iconImage(o.iconImage),
      nameText(o.nameText),
      descriptionText(o.descriptionText),
      progressBar(o.progressBar),
      progressText(o.progressText),
      coinRewardIcon(o.coinRewardIcon),
      coinRewardText(o.coinRewardText),
      coinRewardGroup(o.coinRewardGroup),
      diamondRewardIcon(o.diamondRewardIcon),
      diamondRewardText(o.diamondRewardText),
      diamondRewardGroup(o.diamondRewardGroup),
      rewardContainer(o.rewardContainer),
      lockIcon(o.lockIcon),
      completeIcon(o.completeIcon),
      claimButton(o.claimButton),
      claimButtonText(o.claimButtonText),
      backgroundImage(o.backgroundImage),
      data(o.data),
      achievementId(o.achievementId) {}

// Follows the status, not the progress: 3 gives green, 2 light blue, 1 white, and 0 or an unknown
// number the dim grey of a locked row.
engine::Color AchievementItemUI::TintFor(int status) {
    switch (status) {
        case 3:
            return {0.6f, 0.9f, 0.6f, 0.8f};
        case 2:
            return {0.7f, 0.8f, 1.0f, 0.9f};
        case 1:
            return {1.0f, 1.0f, 1.0f, 0.9f};
        default:
            return {0.7f, 0.7f, 0.7f, 0.7f};
    }
}

// Binds the row to one definition and may run again on the same row, because the old claim
// listener and the repeating refresh are dropped before new ones start. With a null definition the
// widgets keep what they showed.
void AchievementItemUI::Setup(std::shared_ptr<AchievementData> definition) {
    data = std::move(definition);
    if (!data) return;
    achievementId = data->achievementId;
    ApplyLocalizedStrings();
    if (engine::Image* icon = iconImage.get(); icon && data->icon) icon->sprite = data->icon;
    ShowAmount(coinRewardGroup, coinRewardText, data->coinReward);
    ShowAmount(diamondRewardGroup, diamondRewardText, data->diamondReward);
    if (engine::Button* b = claimButton.get()) {
        // Without this removal a second Setup would leave two listeners, and one click would claim
        // twice.
        if (claimListener_) b->onClick.RemoveListener(claimListener_);
        // The listener looks the row up through the Ref at click time, so a click that outlives
        // the row does nothing.
        engine::Ref<AchievementItemUI> self(this);
        claimListener_ = b->onClick.AddListener([self] {
            if (AchievementItemUI* row = self.get()) row->OnClaimClicked();
        });
    }
    // Draws at once, because the repeat below first fires after a second and runs for Survival
    // rows only.
    UpdateStatus();
    // Survival progress grows with time alone, so those rows redraw every second. Cancelling first
    // keeps repeated Setup calls from stacking several timers.
    CancelInvoke(&AchievementItemUI::UpdateStatus);
    if (isActiveAndEnabled() && data->category == AchievementCategory::Survival)
        InvokeRepeating(&AchievementItemUI::UpdateStatus, 1.0f, 1.0f);
}

// Touches the two translated texts only, so the panel can switch language without rebinding the
// row or restarting its timer.
void AchievementItemUI::ApplyLocalizedStrings() {
    if (!data) return;
    SetText(nameText, NameOf(*data));
    SetText(descriptionText, DescriptionOf(*data));
}

void AchievementItemUI::UpdateStatus() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system || !data) return;
    const int status = system->GetStatus(achievementId);
    const int target = data->targetValue;
    // Takes the larger of stored and freshly evaluated progress, then caps it at the target.
    // Stored 3 and evaluated 5 show "5 / 10" for a target of 10, and "4 / 4" for a target of 4.
    const int progress = std::min(
        std::max(system->GetProgress(achievementId), system->EvaluateProgress(*data)), target);
    if (engine::Slider* bar = progressBar.get()) {
        bar->SetMaxValue(static_cast<float>(target));
        bar->SetValue(static_cast<float>(progress));
    }
    SetText(progressText, std::to_string(progress) + " / " + std::to_string(target));
    SetActive(lockIcon, status == 0);
    SetActive(completeIcon, status == 3);
    // Only status 2 offers the button: below it nothing is earned yet, and at 3 the reward has
    // been paid.
    screen_parts::SetObjectActive(claimButton, status == 2);
    SetColor(backgroundImage, TintFor(status));
}

void AchievementItemUI::OnClaimClicked() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    // A refused claim ends here, with no sound and no redraw.
    if (!system || !system->ClaimReward(achievementId)) return;
    // Reads the status again, so a claimed row swaps its button for the complete icon. The row
    // stays in view until the list is next built, as RefreshList skips claimed entries.
    UpdateStatus();
    PlaySound("ItemGet");
}

// Ends the one-second refresh of a Survival row; Setup is what starts it again.
void AchievementItemUI::OnDisable() {
    CancelInvoke(&AchievementItemUI::UpdateStatus);
}

// ---------------------------------------------------------------- panel

AchievementUI::AchievementUI(const AchievementUI& o)
    : Script(o),
      categoryContainer(o.categoryContainer),
      achievementListContainer(o.achievementListContainer),
      achievementItemPrefab(o.achievementItemPrefab),
      closeButton(o.closeButton),
      titleText(o.titleText),
      progressText(o.progressText),
      categoryTabPrefab(o.categoryTabPrefab),
      currentCategory(o.currentCategory) {}

const std::map<AchievementCategory, std::string>& AchievementUI::categoryNamesFallback() {
    static const std::map<AchievementCategory, std::string> names = {
        {AchievementCategory::Hunting, "Hunting"},
        {AchievementCategory::Survival, "Survival"},
        {AchievementCategory::Growth, "Growth"},
        {AchievementCategory::Collection, "Collection"},
        {AchievementCategory::Social, "Social"},
        {AchievementCategory::LandExclusive, "Land Exclusive"},
        {AchievementCategory::OceanExclusive, "Ocean Exclusive"},
        {AchievementCategory::FlyExclusive, "Fly Exclusive"},
        {AchievementCategory::AmphibianExclusive, "Amphibian Exclusive"},
        {AchievementCategory::AnimalKill, "Animal Kills"}};
    return names;
}

// Ties each exclusive category to the one animal type that gets its tab. A category absent from
// this map is open to every type, so a new exclusive category needs an entry here.
const std::map<AchievementCategory, AnimalType>& AchievementUI::exclusiveCategoryToType() {
    static const std::map<AchievementCategory, AnimalType> types = {
        {AchievementCategory::LandExclusive, AnimalType::Land},
        {AchievementCategory::OceanExclusive, AnimalType::Aquatic},
        {AchievementCategory::FlyExclusive, AnimalType::Fly},
        {AchievementCategory::AmphibianExclusive, AnimalType::Amphibians}};
    return types;
}

// These spellings become part of the localization terms, as in
// "Achievement_Category_LandExclusive", so they must match the language source and are not display
// text. A value outside the enum falls through to its number.
std::string AchievementUI::CategoryName(AchievementCategory c) {
    switch (c) {
        case AchievementCategory::Hunting:
            return "Hunting";
        case AchievementCategory::Survival:
            return "Survival";
        case AchievementCategory::Growth:
            return "Growth";
        case AchievementCategory::Collection:
            return "Collection";
        case AchievementCategory::Social:
            return "Social";
        case AchievementCategory::LandExclusive:
            return "LandExclusive";
        case AchievementCategory::OceanExclusive:
            return "OceanExclusive";
        case AchievementCategory::FlyExclusive:
            return "FlyExclusive";
        case AchievementCategory::AmphibianExclusive:
            return "AmphibianExclusive";
        case AchievementCategory::AnimalKill:
            return "AnimalKill";
        case AchievementCategory::Hidden:
            return "Hidden";
    }
    return std::to_string(static_cast<int>(c));
}

// Turns a status into a sort rank, lower first, so rewards waiting to be claimed head the list.
// Unknown statuses sort last.
int AchievementUI::GetStatusOrder(int status) {
    switch (status) {
        case 2:
            return 0;  // Completed
        case 1:
            return 1;  // InProgress
        case 0:
            return 2;  // Locked
        case 3:
            return 3;  // Claimed
        default:
            return 4;
    }
}

std::string AchievementUI::GetTabDisplayName(AchievementCategory c) {
    if (exclusiveCategoryToType().count(c))
        return AchievementLocalization::TermOrFallback("Achievement_Category_ExclusiveShort",
                                                       "Exclusive");
    const auto& names = categoryNamesFallback();
    const auto it = names.find(c);
    return AchievementLocalization::TermOrFallback(
        "Achievement_Category_" + CategoryName(c),
        it != names.end() ? it->second : CategoryName(c));
}

// The close listener belongs here rather than in OnEnable, which runs at every opening and would
// add another listener each time.
void AchievementUI::Start() {
    if (engine::Button* b = closeButton.get()) {
        engine::Ref<AchievementUI> self(this);
        b->onClick.AddListener([self] {
            if (AchievementUI* ui = self.get()) ui->OnCloseClicked();
        });
    }
}

// The order matters: the creature set comes first because the tab counts filter through it, and
// the tabs come before the selection because RebuildTabs fills filteredCategories.
void AchievementUI::OnEnable() {
    // The callback captures a raw this, so the subscription must not outlive the panel; OnDisable
    // resets it.
    languageChanged_ =
        engine::LocalizationManager::OnLocalizeEvent.Subscribe([this] { OnLanguageChanged(); });
    BuildEncounterableSet();
    RebuildTabs();
    showingClaimed = false;
    // Each opening starts on the first available tab. Hunting stands in when RebuildTabs made no
    // tabs for lack of a prefab or container.
    currentCategory =
        filteredCategories.empty() ? AchievementCategory::Hunting : filteredCategories.front();
    RefreshList();
    // RebuildTabs has already drawn the tabs, but with the selection from the previous opening, so
    // the highlight is drawn again.
    UpdateTabHighlights();
    if (const AchievementSystem* system = AchievementSystem::Instance.get()) {
        SetText(progressText, std::to_string(system->GetCompletedCount()) + " / " +
                                  std::to_string(system->GetTotalCount()));
    }
    ApplyLocalizedTexts();
}

void AchievementUI::OnDisable() {
    languageChanged_.Reset();
}

void AchievementUI::OnLanguageChanged() {
    if (isActiveAndEnabled()) ApplyLocalizedTexts();
}

// Renews the texts in place: rows are kept, not rebuilt, so the list and the selection survive a
// language change.
void AchievementUI::ApplyLocalizedTexts() {
    SetText(titleText,
            AchievementLocalization::TermOrFallback("Achievement_UI_Title", "Achievements"));
    UpdateTabHighlights();
    for (const auto& row : activeItems) {
        if (AchievementItemUI* r = row.get()) r->ApplyLocalizedStrings();
    }
}

// A live player decides the type; without one, as when no animal is in the scene, the saved choice
// does.
AnimalType AchievementUI::GetCurrentPlayerAnimalType() const {
    if (const Player* p = Player::Instance.get()) return p->animalType;
    return SaveStore::CurrentAnimalType();
}

// Joins two sources, the spawner's enemies and the names from the save store, so the set can be
// filled even when no spawner exists. Duplicates merge in the set and empty names are left out.
void AchievementUI::BuildEncounterableSet() {
    encounterableCreatures.clear();
    if (const SpawnManager* spawner = SpawnManager::Instance.get()) {
        for (const auto& e : spawner->Enemys) {
            if (e && !e->EnemyName.empty()) encounterableCreatures.insert(e->EnemyName);
        }
    }
    for (const std::string& name : SaveStore::CurrentEnemyNames()) {
        if (!name.empty()) encounterableCreatures.insert(name);
    }
}

// Hides a kill achievement whose creature cannot be met. Other categories, and kill entries
// without a target creature, always pass.
bool AchievementUI::IsAnimalKillVisible(const AchievementData& d) const {
    if (d.category != AchievementCategory::AnimalKill || d.targetCreatureName.empty()) return true;
    // An empty set means that no source had names, not that no creature exists; without this line
    // every targeted kill entry would vanish.
    if (encounterableCreatures.empty()) return true;
    return encounterableCreatures.count(d.targetCreatureName) > 0;
}

int AchievementUI::GetCompletedInCategory(AchievementCategory c) const {
    const AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) return 0;
    int n = 0;
    for (const auto& d : system->GetAchievementsByCategory(c)) {
        if (!d || !IsAnimalKillVisible(*d)) continue;
        const int s = system->GetStatus(d->achievementId);
        // A claimed achievement is still a completed one, so claiming does not lower the count.
        if (s == 2 || s == 3) ++n;
    }
    return n;
}

int AchievementUI::GetTotalInCategory(AchievementCategory c) const {
    const AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) return 0;
    int n = 0;
    for (const auto& d : system->GetAchievementsByCategory(c)) {
        if (!d || !IsAnimalKillVisible(*d)) continue;
        if (d->isHidden && c != AchievementCategory::Hidden) continue;
        ++n;
    }
    return n;
}

// Walks the same categories as RefreshClaimedList, the tabbed ones and then Hidden, so the number
// on the claimed tab agrees with the list behind it.
int AchievementUI::GetClaimedCount() const {
    const AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) return 0;
    int n = 0;
    auto count = [&](AchievementCategory c) {
        for (const auto& d : system->GetAchievementsByCategory(c)) {
            if (d && IsAnimalKillVisible(*d) && system->GetStatus(d->achievementId) == 3) ++n;
        }
    };
    for (AchievementCategory c : filteredCategories)
        count(c);
    count(AchievementCategory::Hidden);
    return n;
}

// Needs both the tab prefab and the container, which RebuildTabs checks first. Activating the copy
// lets the template itself stay inactive.
engine::GameObject* AchievementUI::MakeTab() {
    engine::GameObject* tab = engine::Instantiate(categoryTabPrefab.get(), categoryContainer.get());
    tab->SetActive(true);
    return tab;
}

// Throws away the old tabs and builds one per category open to the player's type, then the claimed
// tab. The old ones are cleared before the prefab check, so a failed build leaves no stale tabs or
// categories.
void AchievementUI::RebuildTabs() {
    for (const auto& tab : categoryTabs)
        screen_parts::Discard(tab.get());
    categoryTabs.clear();
    screen_parts::Discard(claimedTab.get());
    claimedTab = nullptr;
    filteredCategories.clear();
    if (!categoryTabPrefab || !categoryContainer) return;
    const AnimalType type = GetCurrentPlayerAnimalType();
    engine::Ref<AchievementUI> self(this);
    for (AchievementCategory c : allCategories) {
        const auto it = exclusiveCategoryToType().find(c);
        // For an Aquatic player OceanExclusive passes, while LandExclusive maps to Land and is
        // skipped; categories outside the map pass for any type.
        if (it != exclusiveCategoryToType().end() && it->second != type) continue;
        filteredCategories.push_back(c);
        engine::GameObject* tab = MakeTab();
        if (auto* b = tab->GetComponent<engine::Button>()) {
            // Drops listeners already on the copy, so a click runs just the selection added next.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([self, c] {
                if (AchievementUI* ui = self.get()) ui->SelectCategory(c);
            });
        }
        // Pushed in step with filteredCategories: the same index must mean the same category in
        // both, as UpdateTabHighlights pairs them by position.
        categoryTabs.emplace_back(tab);
    }
    engine::GameObject* tab = MakeTab();
    if (auto* b = tab->GetComponent<engine::Button>()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (AchievementUI* ui = self.get()) ui->ShowClaimedList();
        });
    }
    // Kept apart from categoryTabs because it has no category and would break the pairing by
    // index.
    claimedTab = tab;
    UpdateTabHighlights();
}

// A null tab is skipped, which covers a claimed tab that was never made.
void AchievementUI::DrawTab(engine::GameObject* tab, const std::string& term,
                            const std::string& count, bool selected) {
    if (!tab) return;
    if (auto* image = tab->GetComponent<engine::Image>())
        image->color = selected ? kTabSelected : kTabNormal;
    // The prefab's text order is a contract: the first text is the label, translated through its
    // term, and the second the count. Passing true also finds texts on inactive children.
    const std::vector<engine::Text*> texts = tab->GetComponentsInChildren<engine::Text>(true);
    if (!texts.empty()) {
        if (auto* label = texts[0]->GetComponent<engine::Localize>()) label->SetTerm(term);
    }
    if (texts.size() > 1) texts[1]->text = count;
}

void AchievementUI::UpdateTabHighlights() {
    // The shorter length bounds the loop, so neither list is read past its end if they ever
    // differ.
    const std::size_t n = std::min(categoryTabs.size(), filteredCategories.size());
    for (std::size_t i = 0; i < n; ++i) {
        const AchievementCategory c = filteredCategories[i];
        // With 2 of 7 done, the count reads " (2/7)". While the claimed list shows, no category is
        // highlighted, though currentCategory is remembered.
        DrawTab(categoryTabs[i].get(), "Achievement_Category_" + CategoryName(c),
                " (" + std::to_string(GetCompletedInCategory(c)) + "/" +
                    std::to_string(GetTotalInCategory(c)) + ")",
                !showingClaimed && c == currentCategory);
    }
    DrawTab(claimedTab.get(), "Achievement_UI_ClaimedTab",
            " (" + std::to_string(GetClaimedCount()) + ")", showingClaimed);
}

// Discards the row objects before forgetting them. A row destroyed elsewhere gives null from its
// Ref and is passed over.
void AchievementUI::ClearRows() {
    for (const auto& row : activeItems) {
        if (AchievementItemUI* r = row.get()) screen_parts::Discard(r->gameObject());
    }
    activeItems.clear();
}

void AchievementUI::AddRow(const std::shared_ptr<AchievementData>& d) {
    engine::GameObject* row =
        engine::Instantiate(achievementItemPrefab.get(), achievementListContainer.get());
    // Must come before Setup, which starts the one-second refresh only on an active row.
    row->SetActive(true);
    if (auto* ui = row->GetComponent<AchievementItemUI>()) {
        ui->Setup(d);
        activeItems.emplace_back(ui);
    }
}

void AchievementUI::SelectCategory(AchievementCategory category) {
    currentCategory = category;
    showingClaimed = false;
    RefreshList();
    UpdateTabHighlights();
}

// Lists the current category without claimed entries, which have their own tab. Old rows go first,
// so a missing system or prefab leaves an empty list rather than outdated rows.
void AchievementUI::RefreshList() {
    ClearRows();
    const AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system || !achievementItemPrefab) return;
    struct Entry {
        std::shared_ptr<AchievementData> def;
        int rank;
    };
    std::vector<Entry> list;
    for (const auto& d : system->GetAchievementsByCategory(currentCategory)) {
        if (!d || !IsAnimalKillVisible(*d)) continue;
        const int s = system->GetStatus(d->achievementId);
        // A hidden achievement stays out only while locked; from status 1 on it is listed like the
        // others.
        if ((s == 0 && d->isHidden) || s == 3) continue;
        list.push_back({d, GetStatusOrder(s)});
    }
    // Equal ranks keep the definition order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    // Statuses 1, 2, 0, 1 in definition order have ranks 1, 0, 2, 1, so the rows come out as 2, 1,
    // 1, 0.
    for (const Entry& e : list)
        AddRow(e.def);
}

void AchievementUI::ShowClaimedList() {
    // Set before the redraw, since UpdateTabHighlights reads it to move the highlight to the
    // claimed tab.
    showingClaimed = true;
    RefreshClaimedList();
    UpdateTabHighlights();
}

// Gathers claimed entries across categories, in tab order and then definition order, with no
// sorting since they share one status. Exclusive categories of other animal types are left out
// because filteredCategories lacks them.
void AchievementUI::RefreshClaimedList() {
    ClearRows();
    const AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system || !achievementItemPrefab) return;
    for (AchievementCategory c : filteredCategories) {
        for (const auto& d : system->GetAchievementsByCategory(c)) {
            if (d && IsAnimalKillVisible(*d) && system->GetStatus(d->achievementId) == 3) AddRow(d);
        }
    }
    // Hidden needs no creature filter, as IsAnimalKillVisible passes everything outside
    // AnimalKill.
    for (const auto& d : system->GetAchievementsByCategory(AchievementCategory::Hidden)) {
        if (d && system->GetStatus(d->achievementId) == 3) AddRow(d);
    }
}

// The panel can open from the game or the start screen, so closing goes through whichever screen
// exists, the game's first. With neither, the panel switches itself off.
void AchievementUI::OnCloseClicked() {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
        hud->HidePanel("AchievementPanel");
    } else if (StartSceneUI* menu = StartSceneUI::main.get()) {
        menu->HideAchievementPanel();
    } else {
        gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- popup

AchievementPopup::AchievementPopup(const AchievementPopup& o)
    : Script(o),
      popupPanel(o.popupPanel),
      achievementIcon(o.achievementIcon),
      achievementName(o.achievementName),
      achievementDescription(o.achievementDescription),
      titleRewardText(o.titleRewardText),
      claimButton(o.claimButton),
      closeButton(o.closeButton),
      rewardContainer(o.rewardContainer),
      coinRewardIcon(o.coinRewardIcon),
      coinRewardText(o.coinRewardText),
      coinRewardGroup(o.coinRewardGroup),
      diamondRewardIcon(o.diamondRewardIcon),
      diamondRewardText(o.diamondRewardText),
      diamondRewardGroup(o.diamondRewardGroup),
      autoHideDelay(o.autoHideDelay) {}

void AchievementPopup::Awake() {
    SetActive(popupPanel, false);
}

void AchievementPopup::Start() {
    engine::Ref<AchievementPopup> self(this);
    if (engine::Button* b = claimButton.get()) {
        b->onClick.AddListener([self] {
            if (AchievementPopup* p = self.get()) p->OnClaimClicked();
        });
    }
    if (engine::Button* b = closeButton.get()) {
        b->onClick.AddListener([self] {
            if (AchievementPopup* p = self.get()) p->Hide();
        });
    }
}

// Replaces whatever the popup was showing; a null definition returns before anything is shown.
void AchievementPopup::ShowPopup(std::shared_ptr<AchievementData> definition) {
    currentData = std::move(definition);
    if (!currentData) return;
    SetActive(popupPanel, true);
    if (engine::Image* icon = achievementIcon.get(); icon && currentData->icon)
        icon->sprite = currentData->icon;
    SetText(achievementName, NameOf(*currentData));
    SetText(achievementDescription, DescriptionOf(*currentData));
    ApplyRewardDisplay(*currentData);
    PlaySound("LevelUp");
    // Stops the countdown of the previous popup. With a delay of 3 seconds, a second popup shown
    // at second 2 closes at 5; the old timer would have cut it off at 3.
    if (autoHide_) StopRoutine(autoHide_);
    autoHide_ = StartRoutine(AutoHide());
}

// The container shows if either reward is positive, and each amount then hides on its own. With 50
// coins and 0 diamonds, the container and the coin group are visible.
void AchievementPopup::ApplyRewardDisplay(const AchievementData& d) {
    SetActive(rewardContainer, d.coinReward > 0 || d.diamondReward > 0);
    ShowAmount(coinRewardGroup, coinRewardText, d.coinReward);
    ShowAmount(diamondRewardGroup, diamondRewardText, d.diamondReward);
    SetText(titleRewardText, d.titleReward);
}

engine::Routine AchievementPopup::AutoHide() {
    co_await engine::WaitForSeconds{autoHideDelay};
    // Cleared before Hide, which stops the routine stored in autoHide_; otherwise this routine
    // would be asked to stop itself while running.
    autoHide_ = {};
    Hide();
}

void AchievementPopup::OnClaimClicked() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    // After a refused claim the popup stays open and its countdown goes on.
    if (!currentData || !system || !system->ClaimReward(currentData->achievementId)) return;
    PlaySound("ItemGet");
    Hide();
}

// Shared end for the close button, a successful claim and the countdown. It stops a pending
// countdown so that it cannot close a later popup, and lets go of the definition.
void AchievementPopup::Hide() {
    if (autoHide_) StopRoutine(autoHide_);
    autoHide_ = {};
    SetActive(popupPanel, false);
    currentData.reset();
    // Switches off the popup's own object as well as the panel, whereas ShowPopup switches on
    // popupPanel only.
    gameObject()->SetActive(false);
}

}  // namespace game
