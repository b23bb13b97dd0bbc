/*
 * Runs the quest window, with a tab of main quests and a tab of daily ones, and carries out
 * accepting, rewarding and abandoning. Two numbers must be kept apart: a slot is a row on screen,
 * while a quest index is a position in quests, and SlotQuest leads from the first to the second. A
 * main row combines the database's content, the registered instance's counter and a state read
 * from Prefs; daily rows come from DailyQuestSystem. OnEnable subscribes and draws, and OnDisable
 * unsubscribes. Rewarding or abandoning a quest ends in NewQuest, which refills the slot and
 * accepts the next one.
 */
#include "progression/quest_list_ui.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/save_store.h"
#include "creatures/feedback_popups.h"
#include "items/item_effect_type.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/save_quest.h"
#include "progression/screen_parts.h"
#include "screens/game_scene_ui.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::Prefs;
using engine::Quest;
using engine::QuestState;
using screen_parts::SetActive;

namespace {

// Takes the bare pointers that row accessors such as SkipBtn return, and lets null pass for a row
// without that part.
void Activate(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
const engine::QuestCounter* Counter0(const std::shared_ptr<Quest>& q) {
    return q ? q->GetCounter(0) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- icon row

QuestIconTemplate::QuestIconTemplate(const QuestIconTemplate& o)
    : IconTemplate(o),
      m_progressSlider(o.m_progressSlider),
      m_skipBtn(o.m_skipBtn),
      m_ongoing(o.m_ongoing),
      m_cliamBtn(o.m_cliamBtn),
      m_acceptBtn(o.m_acceptBtn) {}

// Callers here build text such as "3 / 10", which splits into "3 " and " 10", so the parser has to
// accept the blanks. Text without a slash has no maximum and leaves the bar as it was, with a
// warning.
void QuestIconTemplate::SetProgress(const std::string& text) {
    engine::Slider* bar = m_progressSlider.get();
    if (!bar) return;
    const std::size_t slash = text.find('/');
    const auto current = engine::ParseInt32(text.substr(0, slash));
    const auto maximum =
        slash == std::string::npos ? std::nullopt : engine::ParseInt32(text.substr(slash + 1));
    if (!current || !maximum) {
        engine::Debug::LogWarning("QuestIconTemplate: progress \"" + text + "\" is not a/b");
        return;
    }
    // The maximum goes first: a slider that clamps to its range would cut a new value of 7 while
    // the old maximum was still 5.
    bar->SetMaxValue(static_cast<float>(*maximum));
    bar->SetValue(static_cast<float>(*current));
    // Off and on again, so the bar redraws.
    bar->gameObject()->SetActive(false);
    // The bar ends up active even if it was hidden before the call.
    bar->gameObject()->SetActive(true);
}

void QuestIconTemplate::Assign(const std::shared_ptr<engine::Sprite>& sprite, int count,
                               const std::string& caption, const std::string& progress) {
    AssignImageAndCount(sprite, count);
    if (engine::Text* t = m_captionText.get()) t->text = caption;
    engine::Debug::Log("QuestIconTemplate: " + caption + " " + progress);
    if (m_progressSlider) SetProgress(progress);
}

// Sets the four parts together, so nothing from the row's earlier state stays visible.
void QuestIconTemplate::ShowButtons(bool skip, bool ongoing, bool claim, bool accept) {
    SetActive(m_skipBtn, skip);
    SetActive(m_ongoing, ongoing);
    SetActive(m_cliamBtn, claim);
    SetActive(m_acceptBtn, accept);
}

// ---------------------------------------------------------------- window

UIQuestList::UIQuestList(const UIQuestList& o)
    : Script(o),
      database(o.database),
      AbandonPanel(o.AbandonPanel),
      m_headingTemplate(o.m_headingTemplate),
      m_bodyTemplate(o.m_bodyTemplate),
      currentIconListTemplate(o.currentIconListTemplate),
      iconList(o.iconList),
      GiverSet(o.GiverSet),
      NewIcon(o.NewIcon),
      dailyKillIcon(o.dailyKillIcon),
      dailySurviveIcon(o.dailySurviveIcon),
      dailyEatIcon(o.dailyEatIcon),
      mainQuestListRoot(o.mainQuestListRoot),
      dailyQuestListRoot(o.dailyQuestListRoot),
      dailyIconList(o.dailyIconList),
      mainTabButton(o.mainTabButton),
      dailyTabButton(o.dailyTabButton),
      mainTabLabel(o.mainTabLabel),
      dailyTabLabel(o.dailyTabLabel),
      dailyTabRedDot(o.dailyTabRedDot),
      mainTabImage(o.mainTabImage),
      dailyTabImage(o.dailyTabImage),
      tabOnColor(o.tabOnColor),
      tabOffColor(o.tabOffColor) {}

void UIQuestList::Awake() {
    // Copies the list of pointers, so DeleteQuest shortens the window's own list and not the
    // database's. The copy constructor does not carry quests over, so a copied window gets its
    // list here.
    if (database) quests = database->questAssets;
}

// Gives -1 for a slot outside the table. The stored entry is returned unchecked, so callers still
// have to compare it with the size of quests.
int UIQuestList::SlotQuest(int slot) {
    const auto& table = QuestSaveStore::currentQuestListIndex.get();
    if (slot < 0 || slot >= static_cast<int>(table.size())) return -1;
    return table[static_cast<std::size_t>(slot)];
}

void UIQuestList::OnEnable() {
    // Comes first, so that the daily rows and the choice of tab below have a system to ask.
    DailyQuestSystem::EnsureExists();
    questsChanged_ = DailyQuestSystem::OnQuestsChanged.Subscribe([this] {
        RefreshDailyRows();
        RefreshTabVisuals();
        RefreshQuestHudRedDot();
    });
    // Texts are written into the rows when they are drawn, so a change of language has to draw
    // them again.
    languageChanged_ = engine::LocalizationManager::OnLocalizeEvent.Subscribe([this] {
        RefreshTabLabels();
        RefreshDailyRows();
        for (int s = 0; s < kSlots; ++s)
            UpdateQuestIcon(s);
    });
    // Done at the first opening only, while the drawing further down runs each time the window is
    // enabled.
    if (!dailyUiReady) {
        // Without an assigned root, the parent of the first main row stands in, so that the tabs
        // have one object to switch on and off.
        if (!mainQuestListRoot && !iconList.empty() && iconList[0]) {
            if (engine::Transform* parent = iconList[0]->transform()->parent())
                mainQuestListRoot = parent->gameObject();
        }
        SetActive(dailyQuestListRoot, false);
        BindDailyRows();
        CacheTabs();
        dailyUiReady = true;
    }
    for (int s = 0; s < kSlots; ++s)
        UpdateQuestIcon(s);
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    // A red dot on the daily side decides the opening tab, whichever tab was open last.
    if (daily && daily->HasRedDot()) {
        ShowDailyTab();
    } else {
        ShowMainTab();
    }
    RefreshTabLabels();
}

void UIQuestList::OnDisable() {
    questsChanged_.Reset();
    languageChanged_.Reset();
    // The markers that NewQuest switches on last until the window is closed.
    for (const auto& icon : NewIcon)
        SetActive(icon, false);
}

// Fills dailyIconList so that its index is the daily slot. Rows are matched to the main rows by
// object name and in the main order: if the main rows are A, B and the children are found as B, A,
// the list becomes A, B. A list that was assigned beforehand is kept as it is.
void UIQuestList::BindDailyRows() {
    engine::GameObject* root = dailyQuestListRoot.get();
    if (!root) return;
    if (dailyIconList.empty()) {
        // The argument includes inactive children, which is needed because OnEnable has just
        // switched this root off.
        std::vector<QuestIconTemplate*> found =
            root->GetComponentsInChildren<QuestIconTemplate>(true);
        // Each child can be picked once, so main rows that share a name get different children.
        std::vector<bool> taken(found.size(), false);
        for (const auto& main : iconList) {
            engine::Ref<QuestIconTemplate> pick;
            for (std::size_t i = 0; i < found.size() && main; ++i) {
                if (taken[i] || found[i]->gameObject()->name() != main->gameObject()->name())
                    continue;
                taken[i] = true;
                pick = found[i];
                break;
            }
            // Added even when nothing matched. Skipping the gap would shift the later rows to the
            // wrong daily slot.
            dailyIconList.push_back(pick);
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            // A child without a main counterpart would never be filled in, so it is hidden.
            if (!taken[i]) found[i]->gameObject()->SetActive(false);
        }
    }
    // The click handlers keep a reference that is checked when they run, not a bare this, because
    // a click could come after the window is gone.
    engine::Ref<UIQuestList> self(this);
    for (std::size_t i = 0; i < dailyIconList.size(); ++i) {
        QuestIconTemplate* row = dailyIconList[i].get();
        if (!row) continue;
        if (engine::Transform* n = row->transform()->Find("NewIcon"))
            n->gameObject()->SetActive(false);
        Activate(row->SkipBtn(), false);
        Activate(row->AcceptBtn(), false);
        if (engine::GameObject* claim = row->CliamBtn()) {
            if (auto* b = claim->GetComponent<engine::Button>()) {
                // Listeners saved with the button and those added at run time are both removed, so
                // a click leads to ClaimDaily alone.
                b->onClick.persistent.clear();
                b->onClick.RemoveAllListeners();
                // A copy for the handler, as the loop variable is gone by the time of a click.
                const int slot = static_cast<int>(i);
                b->onClick.AddListener([self, slot] {
                    if (UIQuestList* w = self.get()) w->ClaimDaily(slot);
                });
            }
        }
    }
}

// Looks up each tab button's image and label and connects its click. A label that is already
// assigned is kept, while the image is replaced by the button's own if it has one.
void UIQuestList::CacheTabs() {
    engine::Ref<UIQuestList> self(this);
    auto cache = [&](engine::Button* b, engine::Ref<engine::Image>& image,
                     engine::Ref<engine::Text>& label, void (UIQuestList::*tab)()) {
        if (!b) return;
        if (auto* i = b->GetComponent<engine::Image>()) image = i;
        if (!label) label = b->GetComponentInChildren<engine::Text>(true);
        // Guards against a second listener on the same button if the tabs are cached again.
        if (!tabsBound_) {
            b->onClick.AddListener([self, tab] {
                if (UIQuestList* w = self.get()) (w->*tab)();
            });
        }
    };
    cache(mainTabButton.get(), mainTabImage, mainTabLabel, &UIQuestList::ShowMainTab);
    cache(dailyTabButton.get(), dailyTabImage, dailyTabLabel, &UIQuestList::ShowDailyTab);
    tabsBound_ = true;
    if (!dailyTabRedDot && dailyTabButton) {
        if (engine::Transform* dot = dailyTabButton->transform()->Find("RedDot"))
            dailyTabRedDot = dot->gameObject();
    }
}

void UIQuestList::ShowDailyTab() {
    // Set before RefreshTabVisuals, which picks the tab colours from this flag.
    showingDaily = true;
    SetActive(mainQuestListRoot, false);
    SetActive(dailyQuestListRoot, true);
    RefreshDailyRows();
    RefreshTabVisuals();
    screens::Design("QuestTab:Daily");
}

void UIQuestList::ShowMainTab() {
    showingDaily = false;
    SetActive(mainQuestListRoot, true);
    SetActive(dailyQuestListRoot, false);
    RefreshTabVisuals();
}

void UIQuestList::RefreshTabVisuals() {
    screen_parts::SetColor(mainTabImage, showingDaily ? tabOffColor : tabOnColor);
    screen_parts::SetColor(dailyTabImage, showingDaily ? tabOnColor : tabOffColor);
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    // The dot depends on the daily system and not on the open tab, so it can show while the daily
    // tab is in front.
    SetActive(dailyTabRedDot, daily && daily->HasRedDot());
}

void UIQuestList::RefreshTabLabels() {
    screen_parts::SetText(mainTabLabel, DauRetentionLoc::Get("QuestTab_Main", "Main"));
    screen_parts::SetText(dailyTabLabel, DauRetentionLoc::Get("QuestTab_Daily", "Daily"));
}

// An assigned icon wins over the one loaded from resources. The default case serves the eat type
// and also any value outside the enum, so a row gets an eat icon rather than none.
std::shared_ptr<engine::Sprite> UIQuestList::DailySprite(int type) const {
    switch (static_cast<DailyQuestType>(type)) {
        case DailyQuestType::Kill:
            return dailyKillIcon
                       ? dailyKillIcon
                       : engine::Resources::Load<engine::Sprite>("DailyQuest/daily_quest_kill");
        case DailyQuestType::Survive:
            return dailySurviveIcon
                       ? dailySurviveIcon
                       : engine::Resources::Load<engine::Sprite>("DailyQuest/daily_quest_survive");
        default:
            return dailyEatIcon
                       ? dailyEatIcon
                       : engine::Resources::Load<engine::Sprite>("DailyQuest/daily_quest_eat");
    }
}

void UIQuestList::RefreshDailyRows() {
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    if (!daily) return;
    daily->EnsureToday();
    // Bounded by both counts, since the list may hold fewer rows than there are daily slots.
    for (int s = 0; s < DailyQuestSystem::SlotCount && s < static_cast<int>(dailyIconList.size());
         ++s) {
        QuestIconTemplate* row = dailyIconList[static_cast<std::size_t>(s)].get();
        const DailyQuestDef* quest = daily->GetQuest(s);
        if (!row || !quest) continue;
        // At least 1, so the bar never gets an empty range. Progress is capped further down, so 12
        // out of 10 is shown as "10 / 10".
        const int target = std::max(quest->target, 1);
        const int progress = daily->GetProgress(s);
        if (engine::Image* image = row->image())
            image->sprite = DailySprite(static_cast<int>(quest->type));
        if (engine::Text* caption = row->captionText())
            caption->text = DailyQuestItemUI::DescriptionFor(*quest);
        row->SetProgress(std::to_string(std::min(progress, target)) + " / " +
                         std::to_string(target));
        if (engine::Text* count = row->countText()) {
            // There is room for one number, and coins come first: 100 coins and 5 gems show 100,
            // no coins and 5 gems show 5. If both are 0 the text is switched off.
            const bool coins = quest->coinReward > 0 || quest->gemReward <= 0;
            count->text = std::to_string(coins ? quest->coinReward : quest->gemReward);
            count->SetEnabled(quest->coinReward > 0 || quest->gemReward > 0);
        }
        const bool claimable = daily->CanClaim(s);
        // A quest that is already claimed cannot be claimed either, so it shares the ongoing label
        // with unfinished ones. The text chosen below tells the two apart.
        row->ShowButtons(false, !claimable, claimable, false);
        if (engine::GameObject* ongoing = row->OnGoing(); ongoing && !claimable) {
            if (auto* text = ongoing->GetComponentInChildren<engine::Text>(true)) {
                text->text = daily->IsClaimed(s)
                                 ? DauRetentionLoc::Get("DailyQuest_Claimed", "已领取")
                                 : DauRetentionLoc::Get("DailyQuest_Ongoing", "进行中");
            }
        }
    }
}

void UIQuestList::ClaimDaily(int dailySlot) {
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    // A refused claim ends here, with no sound and no redraw.
    if (!daily || !daily->Claim(dailySlot)) return;
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemGet");
    RefreshDailyRows();
    RefreshTabVisuals();
    RefreshQuestHudRedDot();
}

// Redraws one main row from its quest's content. Heading and body entries become copies of the
// text templates, and an icon entry fills the row and picks its buttons.
void UIQuestList::UpdateQuestIcon(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    // These two fields follow the latest row drawn, so after a pass over the slots they describe
    // the last one.
    iconIndex = slot;
    questIndex = SlotQuest(slot);
    const int d = questIndex;
    // An empty or outdated slot leaves the row as it was last drawn.
    if (d < 0 || d >= static_cast<int>(quests.size()) || !quests[static_cast<std::size_t>(d)])
        return;
    // The heading and body copies of an earlier drawing go first.
    for (const auto& row : textRows_[static_cast<std::size_t>(slot)])
        screen_parts::Discard(row.get());
    textRows_[static_cast<std::size_t>(slot)].clear();
    QuestIconTemplate* row = slot < static_cast<int>(iconList.size())
                                 ? iconList[static_cast<std::size_t>(slot)].get()
                                 : nullptr;
    for (const engine::QuestContent& entry : quests[static_cast<std::size_t>(d)]->offerContent) {
        if (entry.kind != engine::QuestContent::Kind::Icon) {
            const engine::Ref<engine::TextTemplate>& tmpl =
                entry.kind == engine::QuestContent::Kind::Heading ? m_headingTemplate
                                                                  : m_bodyTemplate;
            if (!tmpl) continue;
            engine::GameObject* copy =
                engine::Instantiate(tmpl->gameObject(), tmpl->transform()->parent());
            copy->SetActive(true);
            copy->transform()->SetLocalPosition(engine::Vector3::zero);
            copy->transform()->SetLocalScale(engine::Vector3::one);
            if (auto* t = copy->GetComponent<engine::TextTemplate>()) t->Assign(entry.text);
            // Remembered by slot, so that the next drawing can discard these copies and the texts
            // do not pile up.
            textRows_[static_cast<std::size_t>(slot)].emplace_back(copy);
            continue;
        }
        std::shared_ptr<Quest> quest = GetQuestWithIndex(d);
        // Icon and progress come from the registered instance. Without one there is nothing to
        // show, so the drawing ends at the first icon entry.
        if (!quest || !row) return;
        const engine::QuestCounter* c = Counter0(quest);
        row->Assign(
            quest->icon, entry.count, FeedbackPopups::MissionTitle(entry.text),
            std::to_string(c ? c->currentValue : 0) + " / " + std::to_string(c ? c->maxValue : 0));
        // The state comes from Prefs and not from the instance, so a change must be saved before
        // the row is drawn. An active quest shows the skip button if it can be abandoned and the
        // ongoing label if not.
        switch (GetQuestState(d)) {
            case QuestState::Active:
                row->ShowButtons(quest->isAbandonable, !quest->isAbandonable, false, false);
                break;
            case QuestState::Successful:
                row->ShowButtons(false, false, true, false);
                break;
            case QuestState::WaitingToStart:
                row->ShowButtons(false, false, false, true);
                break;
            default:
                row->ShowButtons(false, false, false, false);
                break;
        }
    }
}

// Returns the registered instance with the asset's id, not the asset itself. Null can mean an
// index out of range, which is logged, an empty entry or a quest that is not registered.
std::shared_ptr<Quest> UIQuestList::GetQuestWithIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(quests.size())) {
        engine::Debug::LogWarning("UIQuestList: quest index " + std::to_string(index) +
                                  " is outside the database");
        return nullptr;
    }
    const auto& asset = quests[static_cast<std::size_t>(index)];
    return asset ? engine::QuestRegistry::GetQuestInstance(asset->id) : nullptr;
}

QuestState UIQuestList::GetQuestState(int index) {
    // The key is built from the quest's position, so reordering the database would attach saved
    // states to other quests. A quest with nothing saved reads as code 0.
    return QuestSaveStore::StateOfCode(Prefs::GetInt(QuestSaveStore::StateKey(index), 0));
}

int UIQuestList::GetQuestProgressWithIndex(int index) {
    return Prefs::GetInt(QuestSaveStore::ProgressKey(index), 0);
}

void UIQuestList::AcceptQuest(int slot) {
    const int d = SlotQuest(slot);
    if (d < 0) return;
    // Saved before the redraw, because UpdateQuestIcon reads the state back from Prefs.
    Prefs::SetInt(QuestSaveStore::StateKey(d), 1);
    UpdateQuestIcon(slot);
    engine::QuestGiver* giver = GiverSet.get();
    if (!giver) return;
    std::shared_ptr<Quest> quest = GetQuestWithIndex(d);
    // A quest handed out for the first time has no instance yet: the giver makes one.
    if (!quest && d < static_cast<int>(quests.size())) quest = quests[static_cast<std::size_t>(d)];
    if (!quest) return;
    giver->AcceptQuest(quest);
    // The unlock may have happened before this quest was accepted, and then no new event would
    // come. Both counters default to 1, so anything above that means an unlock already took place,
    // and the message is sent at once. The ids are compared literally, so renaming such a quest
    // needs a change here too.
    const bool unlockCharacter =
        quest->id == "Unlock 1 new character" && Prefs::GetInt("UnlockCharacter", 1) > 1;
    const bool unlockScene =
        quest->id == "Unlock New Scene" && Prefs::GetInt("UnlockMapNum", 1) > 1;
    if (unlockCharacter || unlockScene) {
        engine::MessageSystem::SendMessage(nullptr, "Unlock",
                                           unlockCharacter ? "Character" : "Scene");
        ShowQuestMissionEffect();
    }
}

// Moves the shared quest index on by one and puts that quest into the slot. With 10 quests, a
// stored index of 9 gives 10, which is out of range and wraps to 0.
void UIQuestList::NewQuest(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    const int count = static_cast<int>(quests.size());
    int next = QuestSaveStore::CurrentQuestIndex() + 1;
    // A stored index whose successor lies outside the database starts the cycle again.
    if (next < 0 || next >= count) next = 0;
    QuestSaveStore::SetCurrentQuestIndex(next);
    // A reference to the table SlotQuest reads, so the new entry counts at once. AcceptQuest below
    // looks the quest up through it and must therefore come afterwards.
    auto& table = QuestSaveStore::currentQuestListIndex.get();
    table[static_cast<std::size_t>(slot)] = next;
    QuestSaveStore::SetActiveQuestList(table);
    SaveStore::SetQuestNew(SaveStore::QuestNew() + 1);
    AcceptQuest(slot);
    if (slot < static_cast<int>(NewIcon.size()))
        SetActive(NewIcon[static_cast<std::size_t>(slot)], true);
}

int UIQuestList::QuestCoins(int count, float boost) {
    const int m = engine::Mathf::RoundToInt(static_cast<float>(count) * 1.5f);
    return engine::Mathf::RoundToInt(static_cast<float>(m) * boost);
}

void UIQuestList::RewardQuest(int slot) {
    // Fetched before NewQuest points the slot at another quest, so the event logged below still
    // names the finished one.
    const int d = SlotQuest(slot);
    std::shared_ptr<Quest> quest = GetQuestWithIndex(d);
    if (!quest) {
        engine::Debug::LogWarning("Cannot reward quest: invalid quest index " + std::to_string(d));
        return;
    }
    const float boost = SaveStore::GetItemEffectMultiplier(ItemEffectType::BoostCoinMultiplier);
    for (const engine::QuestContent& entry : quest->offerContent) {
        // Headings and body texts carry no reward. Each icon entry is paid and reported
        // separately, with the same boost.
        if (entry.kind != engine::QuestContent::Kind::Icon) continue;
        const int coins = QuestCoins(entry.count, boost);
        SaveStore::AddGameCoins(coins);
        screens::Resource(engine::FlowType::Source, "Gold", coins, "Reward", "QuestReward");
    }
    screens::Design("Quest:Complate:" + std::to_string(d));
    SaveStore::SetQuestPoint(SaveStore::QuestPoint() - 1);
    RefreshQuestHudRedDot();
    NewQuest(slot);
}

void UIQuestList::ShowAbandonPanel(int slot) {
    // The slot is remembered until the player confirms, because AbandonQuest takes no argument.
    abandonIndex = slot;
    SetActive(AbandonPanel, true);
}

void UIQuestList::HideAbandonPanel() {
    SetActive(AbandonPanel, false);
}

void UIQuestList::AbandonQuest() {
    // The panel closes first, even if the quest turns out to be missing or not abandonable.
    HideAbandonPanel();
    std::shared_ptr<Quest> quest = GetQuestWithIndex(SlotQuest(abandonIndex));
    if (!quest || !quest->isAbandonable) return;
    // Copied now, because DeleteQuest destroys the instance before the message below needs the id.
    const std::string id = quest->id;
    if (quest->rememberIfAbandoned) {
        quest->SetState(QuestState::Abandoned, true);
    } else {
        DeleteQuest(quest);
    }
    engine::QuestMessages::SendQuestAbandoned(this, id);
    NewQuest(abandonIndex);
}

// The argument is a reference, so pass a pointer held outside quests, as AbandonQuest does;
// erasing would otherwise change it midway. The list loses an entry only if it holds this very
// object.
void UIQuestList::DeleteQuest(const std::shared_ptr<Quest>& quest) {
    if (!quest) return;
    std::erase(quests, quest);
    // Unregistered before it is destroyed, so a lookup by id cannot return a destroyed instance.
    engine::QuestRegistry::UnregisterQuestInstance(quest.get());
    quest->DestroyInstance();
}

void UIQuestList::RefreshQuestHudRedDot() {
    // The menu and the in-game display are each told if they exist, so this can be called from
    // either scene.
    if (StartSceneUI* menu = StartSceneUI::main.get()) menu->SetQuestPoint(0);
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->SetQuestPoint(0);
}

void UIQuestList::ReceiveQuest() {
    engine::Debug::Log("UIQuestList: quest " + std::to_string(questIndex) + " drawn");
}

void UIQuestList::PrepareIconList() {
    // The list is made once. If there was no template it stays empty, and the next call tries
    // again.
    if (!currentIconList_) currentIconList_ = AddIconList();
}

engine::IconListTemplate* UIQuestList::AddIconList() {
    engine::IconListTemplate* tmpl = currentIconListTemplate.get();
    if (!tmpl) return nullptr;
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject(), tmpl->transform()->parent());
    copy->SetActive(true);
    copy->transform()->SetLocalPosition(engine::Vector3::zero);
    copy->transform()->SetLocalScale(engine::Vector3::one);
    return copy->GetComponent<engine::IconListTemplate>();
}

void UIQuestList::AddInstanceToContainer(engine::GameObject* row) {
    // Needs PrepareIconList to have made the list; until then the row is left untouched.
    engine::IconListTemplate* list = currentIconList_.get();
    if (!row || !list) return;
    row->SetActive(true);
    // With false the row keeps its local values instead of its place in the world, and the lines
    // below then reset position and scale for the new parent.
    row->transform()->SetParent(list->transform(), false);
    row->transform()->SetLocalPosition(engine::Vector3::zero);
    row->transform()->SetLocalScale(engine::Vector3::one);
}

}  // namespace game
