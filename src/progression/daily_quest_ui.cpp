/*
 * Shows the daily quests as a panel of rows and turns a click on a row's button into a claim. Show
 * brings the day up to date, activates the panel, builds the rows if needed and redraws them. A
 * row keeps only its slot number: each redraw reads the quest, progress and claim state from
 * DailyQuestSystem. While the panel script is enabled it listens to OnQuestsChanged, so progress
 * and claims reach the rows without a new Show.
 */
#include "progression/daily_quest_ui.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "screens/start_scene_ui.h"

namespace game {

namespace {
// A reference that is unset or whose object is gone is skipped, so a layout may leave out parts.
void SetText(const engine::Ref<engine::Text>& t, std::string value) {
    if (engine::Text* text = t.get()) text->text = std::move(value);
}
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

// ---------------------------------------------------------------- row

DailyQuestItemUI::DailyQuestItemUI(const DailyQuestItemUI& o)
    : Script(o),
      nameText(o.nameText),
      descriptionText(o.descriptionText),
      progressBar(o.progressBar),
      progressText(o.progressText),
      coinRewardText(o.coinRewardText),
      coinRewardGroup(o.coinRewardGroup),
      diamondRewardText(o.diamondRewardText),
      diamondRewardGroup(o.diamondRewardGroup),
      completeIcon(o.completeIcon),
      claimButton(o.claimButton),
      backgroundImage(o.backgroundImage),
      slot(o.slot) {}

std::string DailyQuestItemUI::NameFor(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::Kill:
            return DauRetentionLoc::Get("DailyQuest_Kill", "Hunt");
        case DailyQuestType::Survive:
            return DauRetentionLoc::Get("DailyQuest_Survive", "Survive");
        case DailyQuestType::Eat:
            return DauRetentionLoc::Get("DailyQuest_Eat", "Eat");
    }
    return {};
}

std::string DailyQuestItemUI::DescriptionFor(const DailyQuestDef& def) {
    switch (def.type) {
        case DailyQuestType::Survive:
            // The target is in seconds and the text in minutes: 480 / 60 shows 8. The division
            // drops the remainder, so 500 would show 8 as well.
            return DauRetentionLoc::Format("DailyQuest_Survive_Desc", "Stay alive for {0} minutes",
                                           {def.target / 60});
        case DailyQuestType::Eat:
            return DauRetentionLoc::Format("DailyQuest_Eat_Desc", "Use food {0} time(s)",
                                           {def.target});
        case DailyQuestType::Kill:
            return DauRetentionLoc::Format("DailyQuest_Kill_Desc", "Defeat {0} animals",
                                           {def.target});
    }
    return {};
}

void DailyQuestItemUI::Setup(int questSlot) {
    slot = questSlot;
    if (engine::Button* b = claimButton.get()) {
        // Setup may run again on the same row; without the removal one click would call
        // OnClaimClicked twice.
        if (claimListener_) b->onClick.RemoveListener(claimListener_);
        // The listener holds a Ref and checks it at the click, so a button that outlives its row
        // does not call into a destroyed object.
        engine::Ref<DailyQuestItemUI> self(this);
        claimListener_ = b->onClick.AddListener([self] {
            if (DailyQuestItemUI* row = self.get()) row->OnClaimClicked();
        });
    }
    Refresh();
}

void DailyQuestItemUI::Refresh() {
    DailyQuestSystem* quests = DailyQuestSystem::Instance.get();
    if (!quests || slot < 0) return;
    const DailyQuestDef* q = quests->GetQuest(slot);
    if (!q) return;
    const int progress = quests->GetProgress(slot);
    // Stored progress may pass the target: 10 kills of 8 show as "8 / 8" and a full bar.
    const int shown = std::min(progress, q->target);
    SetText(nameText, NameFor(q->type));
    SetText(descriptionText, DescriptionFor(*q));
    if (engine::Slider* bar = progressBar.get()) {
        bar->SetMaxValue(static_cast<float>(std::max(1, q->target)));
        bar->SetValue(static_cast<float>(shown));
    }
    SetText(progressText, std::to_string(shown) + " / " + std::to_string(q->target));
    Show(coinRewardGroup, q->coinReward > 0);
    SetText(coinRewardText, q->coinReward > 0 ? std::to_string(q->coinReward) : "");
    Show(diamondRewardGroup, q->gemReward > 0);
    SetText(diamondRewardText, q->gemReward > 0 ? std::to_string(q->gemReward) : "");
    const bool isClaimed = quests->IsClaimed(slot);
    const bool claimable = quests->CanClaim(slot);
    Show(completeIcon, isClaimed);
    if (engine::Button* b = claimButton.get()) b->gameObject()->SetActive(claimable);
    if (engine::Image* bg = backgroundImage.get()) {
        // CanClaim is false for a claimed slot, so a row is in one of three states: claimed, ready
        // to claim, or still open.
        bg->color = isClaimed   ? engine::Color(0.6f, 0.9f, 0.6f, 0.8f)
                    : claimable ? engine::Color(0.7f, 0.8f, 1.0f, 0.9f)
                                : engine::Color(1.0f, 1.0f, 1.0f, 0.9f);
    }
}

void DailyQuestItemUI::OnClaimClicked() {
    DailyQuestSystem* quests = DailyQuestSystem::Instance.get();
    if (!quests || !quests->Claim(slot)) return;
    // Claim's event already redraws the rows of an enabled panel; this call covers a row used
    // outside one.
    Refresh();
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemGet");
}

// ---------------------------------------------------------------- panel

DailyQuestUI::DailyQuestUI(const DailyQuestUI& o)
    : Script(o),
      panel(o.panel),
      listContainer(o.listContainer),
      itemPrefab(o.itemPrefab),
      closeButton(o.closeButton),
      titleText(o.titleText),
      items(o.items) {}

engine::GameObject* DailyQuestUI::PanelObject() const {
    return panel.get() ? panel.get() : gameObject();
}

bool DailyQuestUI::IsShown() const {
    return PanelObject()->activeInHierarchy();
}

void DailyQuestUI::Awake() {
    Instance = this;
    if (engine::Button* b = closeButton.get()) {
        engine::Ref<DailyQuestUI> self(this);
        b->onClick.AddListener([self] {
            if (DailyQuestUI* ui = self.get()) ui->OnClose();
        });
    }
    // Only a separate panel object is hidden here. Without one the panel is this script's own
    // object, and turning that off in Awake would disable the script with it.
    if (panel.get() && panel.get() != gameObject()) panel->SetActive(false);
}

void DailyQuestUI::OnEnable() {
    // The callback keeps a bare this, so the subscription has to end in OnDisable, before the
    // object can go away.
    questsChanged_ = DailyQuestSystem::OnQuestsChanged.Subscribe([this] { Refresh(); });
}

void DailyQuestUI::OnDisable() {
    questsChanged_.Reset();
}

void DailyQuestUI::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void DailyQuestUI::Show() {
    if (DailyQuestSystem* quests = DailyQuestSystem::Instance.get()) quests->EnsureToday();
    PanelObject()->SetActive(true);
    EnsureItems();
    Refresh();
    // Looked up at each opening, so a change of language takes effect.
    SetText(titleText, DauRetentionLoc::Get("DailyQuest_Title", "Daily Quests"));
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

void DailyQuestUI::EnsureItems() {
    if (items.size() >= 3 || !listContainer || !itemPrefab) return;
    engine::Transform* list = listContainer.get();
    // Clears whatever the container holds before building. DestroyImmediate takes a child out at
    // once, so counting down (2, 1, 0 for three children) keeps the remaining indices right.
    for (int i = list->childCount(); i-- > 0;)
        engine::DestroyImmediate(list->GetChild(i)->gameObject());
    items.clear();
    for (int i = 0; i < DailyQuestSystem::SlotCount; ++i) {
        engine::GameObject* row = engine::Instantiate(itemPrefab.get(), list);
        row->SetActive(true);
        auto* ui = row->GetComponent<DailyQuestItemUI>();
        // A row without the component stays in the container but is not recorded; items then stays
        // below 3 and the next Show builds the list again.
        if (!ui) continue;
        items.emplace_back(ui);
        ui->Setup(i);
    }
}

void DailyQuestUI::Refresh() {
    for (const auto& row : items) {
        if (DailyQuestItemUI* r = row.get()) r->Refresh();
    }
}

void DailyQuestUI::Hide() {
    // The rows are kept, so the next Show can reuse them and only redraw.
    PanelObject()->SetActive(false);
}

void DailyQuestUI::OnClose() {
    // With a start menu present the close goes through it, so the menu's own display follows;
    // elsewhere the panel hides itself.
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        menu->HideDailyQuestPanel();  // hides this panel and refreshes the quest badge
    } else {
        Hide();
    }
}

}  // namespace game
