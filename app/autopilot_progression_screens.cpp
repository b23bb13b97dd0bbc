// The autopilot on the progression screens (module "progressionScreens"), by taps only.
// Start scene: the sign-in dialog is answered first (auto shown, or with --rewards opened by its
// button while today can be claimed): with --rewards the available day, its claim, OK and close;
// without, it is closed unclaimed. With --rewards, on each entry: the achievement panel, each
// tab, each claim button shown, close. Game scene, with --rewards: the completion popup's claim
// while it shows (closed without --rewards); every 60 s the achievement panel as above; while a
// daily quest can be claimed, the quest window's daily tab and its claims. With --quests: while
// the quest badge first shows with a slot to claim or accept, the quest window's main tab and
// those buttons, each slot once (a quest handed out by a claim waits for a later run). With
// --rewards, 30 s before the end (either scene): the codex, its first clickable card, both closed.
// The report's "progressionScreens" section lists what was claimed, handed out and read, with the
// module's taps.
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "host.h"
#include "host_clock.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progression/achievement_system.h"
#include "progression/achievement_ui.h"
#include "progression/codex_ui.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_reward_ui.h"
#include "progression/quest_list_ui.h"
#include "progression/save_quest.h"
#include "progression_screens_report.h"
#include "report_skins.h"
#include "scheduler.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"
#include "tap.h"

namespace host {
namespace {

// Registers blockers and visits with the scheduler, each visit being a small state machine. A step
// looks at what is on screen, makes at most one tap and returns, so that the next call works from
// the screen as that tap left it. Panels are looked up afresh through accessors that give null
// when the panel is not showing, and a lost panel ends the visit. A claim goes into the shared
// record only when game state read back after the tap shows it was taken. The ended callbacks
// close what a visit left open, and Section turns the record into the report.
constexpr const char* kModule = "progressionScreens";
constexpr const char* kStartScene = "StartScene";

using engine::GameObject;

// Holds both the results that Section copies out and the working state the visits keep between
// steps. The result fields start as empty arrays, and codex as an empty object, so the report has
// the same JSON types when nothing was claimed.
struct Record {
    nlohmann::json signIn = nlohmann::json::array();
    nlohmann::json achievementClaims = nlohmann::json::array();
    nlohmann::json questClaims = nlohmann::json::array();
    nlohmann::json questsHandedOut = nlohmann::json::array();
    nlohmann::json dailyClaims = nlohmann::json::array();
    nlohmann::json codex = nlohmann::json::object();
    // Host time from which the next HUD tour is allowed; starting at 60 keeps the first one out of
    // the opening minute.
    double nextAchievementVisit = 60;
    // Starting at 0 lets the first daily check happen as soon as the HUD is up.
    double nextDailyCheck = 0;
    // The achievement panel's tour: the tab being worked and whether it has been tapped.
    std::size_t tab = 0;
    bool tabTapped = false;
    // The slots the quest window's visit has worked (each once a visit).
    std::set<int> slotsWorked;
};
engine::PerRun<Record> rec;

bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}
// Accepts a reference to a game object or to a component; a component counts as shown when its
// game object is active in the hierarchy, and an empty reference does not.
template <class T>
bool Shown(const engine::Ref<T>& c) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return Shown(c.get());
    } else {
        return c && c->gameObject()->activeInHierarchy();
    }
}
// Turns either kind of reference into a plain game object pointer. An empty reference gives null,
// which Interactable answers with false.
template <class T>
GameObject* Obj(const engine::Ref<T>& c) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return c.get();
    } else {
        return c ? c->gameObject() : nullptr;
    }
}
GameObject* Child(GameObject* root, const char* path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}
// Decides whether a claim, accept or card can be tapped: the object must be active, carry a
// Button, and that button must be interactable. Null gives false, so callers need no test of their
// own.
bool Interactable(GameObject* go) {
    auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
    return Shown(go) && b && b->interactable();
}

game::StartSceneUI* Menu() {
    return game::StartSceneUI::main.get();
}
game::GameSceneUI* Hud() {
    return game::GameSceneUI::Instance.get();
}
// A button on the start menu's main panel or the HUD's windows, by name.
GameObject* EntryButton(const char* name) {
    // While a start menu exists the search ends here, even when the name is not found; the HUD is
    // tried only without a menu.
    if (game::StartSceneUI* m = Menu()) return Child(m->m_MainPanel.get(), name);
    if (game::GameSceneUI* h = Hud(); h && h->MainWindowsAnimation)
        return Child(h->MainWindowsAnimation->gameObject(), name);
    return nullptr;
}
bool MainMenuUp() {
    game::StartSceneUI* m = Menu();
    return m && m->started() && Shown(m->m_MainPanel) && !Shown(m->m_StartPanel);
}
// The achievement button stands for the HUD's windows being up, so the due tests here ask this
// before a window is opened.
bool HudUp() {
    game::GameSceneUI* h = Hud();
    return h && h->started() && Shown(EntryButton("AchievementBtn"));
}

// ---------------------------------------------------------------- sign-in

game::DailyRewardUI* SignIn() {
    game::DailyRewardUI* ui = game::DailyRewardUI::Instance.get();
    // A dialog that exists but is hidden is reported as null, so callers test one pointer for both
    // cases.
    return ui && ui->IsShown() ? ui : nullptr;
}
// The start menu is about to show the calendar by itself (it does so a moment after Play).
bool SignInPending() {
    game::StartSceneUI* m = Menu();
    return m && m->IsInvoking(&game::StartSceneUI::ShowDailyRewardPanel);
}

// Reads the reward tiles as the player sees them. Inactive tiles are skipped, missing parts become
// empty strings, and a label's text counts only while the label itself shows, so text set on a
// hidden label is not reported.
nlohmann::json ReceivedTiles(game::DailyRewardUI& ui) {
    nlohmann::json tiles = nlohmann::json::array();
    engine::Transform* c = ui.claimedItemsContainer.get();
    for (int i = 0; c && i < c->childCount(); ++i) {
        auto* tile = c->GetChild(i)->GetComponent<game::RewardItemUI>();
        if (!tile || !tile->gameObject()->activeSelf()) continue;
        const engine::Image* icon = tile->iconImage.get();
        const bool labelled = Shown(tile->bonusLabel);
        tiles.push_back(
            {{"icon", icon && icon->sprite ? icon->sprite->name : ""},
             {"quantity", tile->quantityText ? tile->quantityText->text : ""},
             {"label", labelled && tile->bonusLabelText ? tile->bonusLabelText->text : ""}});
    }
    return tiles;
}

// Handles the dialog by testing its states from the top down: the claimed panel, then a reward
// still to claim, then plain closing. A full claim takes several calls: tap the available day, tap
// claim, tap OK, then close the calendar if it still shows.
void AnswerSignIn(VisitStep& v, bool rewards) {
    game::DailyRewardUI* ui = SignIn();
    if (!ui) {
        // With the calendar still pending the visit stays open and waits for it; it finishes only
        // when there is neither a dialog nor a pending one.
        if (!SignInPending()) v.Finish();
        return;
    }
    game::DailyRewardSystem* system = game::DailyRewardSystem::Instance.get();
    // Tested before anything else, since the calendar still counts as shown while this panel is
    // up. The visit is not finished here, so the next call deals with whatever the OK leaves on
    // screen.
    if (Shown(ui->claimedPanel)) {
        Tap(kModule, Obj(ui->claimedOkButton));
        return;
    }
    // The limit of 10 on the elapsed time stops a reward that cannot be claimed from holding the
    // dialog open: after that the code falls through to the close button.
    if (rewards && system && system->CanClaimTodayReward() && v.elapsed() < 10) {
        if (Interactable(Obj(ui->claimButton))) {
            // Fetched before the tap, so the recorded day is the one that was on offer and not one
            // the claim may have moved on to.
            const auto reward = system->GetTodayReward();
            // The order matters: the second CanClaimTodayReward call runs after the tap, and only
            // its change from true to false counts as a claim.
            if (Tap(kModule, Obj(ui->claimButton)) && reward && !system->CanClaimTodayReward()) {
                rec->signIn.push_back({{"day", reward->day}, {"tiles", ReceivedTiles(*ui)}});
                RecordRewardClaim("signIn",
                                  {{"day", reward->day}, {"streak", system->ConsecutiveDays()}});
            }
            return;
        }
        // The claim button is not usable yet, so the available day is tapped first; the next call
        // then tries the claim button again.
        for (const auto& tile : ui->dayItems) {
            if (tile && tile->state == game::DayItemUI::DayState::Available) {
                Tap(kModule, tile->gameObject());
                return;
            }
        }
    }
    // Reached without rewards, with nothing left to claim, after the time limit, or when no tile
    // is available.
    Tap(kModule, Obj(ui->closeButton));
    v.Finish();
}

void AddSignIn(Scheduler& s, bool rewards) {
    // The answer is the module name, a slash and the visit's name, so renaming the signIn visit
    // below means changing this string too.
    s.AddBlocker({.module = kModule,
                  .name = "signInDialog",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return SignIn() != nullptr || SignInPending(); },
                  .answer = std::string(kModule) + "/signIn"});
    s.AddVisit({.module = kModule,
                .name = "signIn",
                .scene = "",  // any scene
                .kind = VisitKind::DialogAnswer,
                .step = [rewards](VisitStep& v) { AnswerSignIn(v, rewards); },
                .repeat = Repeat::WheneverDue,
                .ended =
                    [](VisitOutcome) {
                        // Runs whatever the outcome, so a visit that ended without its close tap
                        // working still does not leave the dialog up.
                        if (game::DailyRewardUI* ui = SignIn()) ui->Hide();
                    }});
    if (!rewards) return;
    // Not shown by itself (already shown today): its button, while today can be claimed.
    s.AddVisit({.module = kModule,
                .name = "signInButton",
                .scene = kStartScene,
                .kind = VisitKind::DialogAnswer,
                .due =
                    [] {
                        const game::DailyRewardSystem* d = game::DailyRewardSystem::Instance.get();
                        // MainMenuUp comes first because it proves Menu() is not null for the
                        // dereference at the end of this condition.
                        return MainMenuUp() && d && d->CanClaimTodayReward() && !SignIn() &&
                               Shown(Menu()->dailyRewardButton);
                    },
                .step =
                    [](VisitStep& v) {
                        if (v.index() == 0) {
                            // Only opens the dialog. The claim is left to the signIn visit, which
                            // the blocker names as its answer.
                            Tap(kModule, Obj(Menu()->dailyRewardButton));
                            return;
                        }
                        v.Finish();
                    }});
}

// ---------------------------------------------------------------- achievements

game::AchievementUI* AchievementPanel() {
    // If both a menu and a HUD exist, the HUD's panel wins, because it is assigned last.
    GameObject* panel = nullptr;
    if (game::StartSceneUI* m = Menu()) panel = m->m_AchievementPanel.get();
    if (game::GameSceneUI* h = Hud()) panel = h->AchievementPanel.get();
    return Shown(panel) ? panel->GetComponent<game::AchievementUI>() : nullptr;
}

// Works through the tabs with rec->tab as position and tabTapped as phase, so each tab takes one
// call to tap, one per claim and one to move on. With two category tabs and nothing to claim: call
// 0 opens the panel, calls 1 and 2 do tab 0, calls 3 and 4 do tab 1, call 5 taps the claimed tab,
// and call 6 raises the position to 3, closes and finishes.
void TourAchievements(VisitStep& v) {
    if (v.index() == 0) {
        // The position outlives a visit, so it is reset here; otherwise a second tour would start
        // past the last tab and close at once.
        rec->tab = 0;
        rec->tabTapped = false;
        Tap(kModule, EntryButton("AchievementBtn"));
        return;
    }
    game::AchievementUI* ui = AchievementPanel();
    if (!ui) return v.Finish();
    std::vector<GameObject*> tabs;
    for (const auto& t : ui->categoryTabs)
        tabs.push_back(t.get());
    tabs.push_back(ui->claimedTab.get());
    if (rec->tab < tabs.size()) {
        if (!rec->tabTapped) {
            rec->tabTapped = true;
            Tap(kModule, tabs[rec->tab]);
            return;
        }
        game::AchievementSystem* system = game::AchievementSystem::Instance.get();
        for (const auto& row : ui->activeItems) {
            if (!row || !Interactable(Obj(row->claimButton))) continue;
            // Copied before the tap, since the claim may change or remove the row.
            const std::string id = row->achievementId;
            if (Tap(kModule, Obj(row->claimButton)) && system && system->GetStatus(id) == 3) {
                rec->achievementClaims.push_back({{"id", id}, {"from", "row"}});
                RecordRewardClaim("achievement", {{"id", id}, {"from", "row"}});
            }
            // One claim per call: the list is read again next time instead of looping on over rows
            // the claim may have changed.
            return;
        }
        ++rec->tab;
        rec->tabTapped = false;
        // Moving on from the last tab does not return, so the panel is closed in the same call.
        if (rec->tab < tabs.size()) return;
    }
    Tap(kModule, Obj(ui->closeButton));
    v.Finish();
}

// Does nothing after a normal tour, which has closed the panel itself. Otherwise it hides the
// panel by a direct call, choosing the HUD before the menu as AchievementPanel does.
void CloseAchievementsIfOpen(VisitOutcome) {
    game::AchievementUI* ui = AchievementPanel();
    if (!ui) return;
    if (game::GameSceneUI* h = Hud()) {
        h->HidePanel("AchievementPanel");
    } else if (game::StartSceneUI* m = Menu()) {
        m->HideAchievementPanel();
    }
}

game::AchievementPopup* Popup() {
    game::GameSceneUI* h = Hud();
    game::AchievementPopup* p = h ? h->AchievementPopupRef.get() : nullptr;
    return p && Shown(p->popupPanel) ? p : nullptr;
}

void AddAchievements(Scheduler& s, bool rewards) {
    s.AddBlocker({.module = kModule,
                  .name = "achievementPopup",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return Popup() != nullptr; },
                  .answer = std::string(kModule) + "/popup"});
    s.AddVisit({.module = kModule,
                .name = "popup",
                .scene = "",  // any scene
                .kind = VisitKind::DialogAnswer,
                .step =
                    [rewards](VisitStep& v) {
                        // Finishing first makes every path below end the visit after one tap at
                        // most. A popup that still shows is met by a new visit, as this one
                        // repeats whenever due.
                        v.Finish();
                        game::AchievementPopup* p = Popup();
                        if (!p) return;
                        if (!rewards) {
                            Tap(kModule, Obj(p->closeButton));
                            return;
                        }
                        // Read before the tap, while the popup still holds the data of the
                        // achievement being claimed.
                        const std::string id = p->currentData ? p->currentData->achievementId : "";
                        game::AchievementSystem* system = game::AchievementSystem::Instance.get();
                        if (Tap(kModule, Obj(p->claimButton)) && system &&
                            system->GetStatus(id) == 3) {
                            rec->achievementClaims.push_back({{"id", id}, {"from", "popup"}});
                            RecordRewardClaim("achievement", {{"id", id}, {"from", "popup"}});
                        }
                    },
                .repeat = Repeat::WheneverDue});
    // The popup is handled in either mode, but the panel blocker and both tours exist only with
    // rewards.
    if (!rewards) return;
    // Names no answering visit, unlike the popup's blocker: the tours open and close this panel
    // themselves.
    s.AddBlocker(
        {.module = kModule, .name = "achievementPanel", .kind = BlockerKind::Screen, .up = [] {
             return AchievementPanel() != nullptr;
         }});
    s.AddVisit({.module = kModule,
                .name = "achievementsMenu",
                .scene = kStartScene,
                .kind = VisitKind::StartScene,
                .due = [] { return MainMenuUp() && Shown(EntryButton("AchievementBtn")); },
                .step = TourAchievements,
                .limitSeconds = 60,
                .repeat = Repeat::OncePerEntry,
                .ended = CloseAchievementsIfOpen});
    s.AddVisit({.module = kModule,
                .name = "achievementsHud",
                .scene = "",  // any scene
                .due =
                    [] {
                        if (!HudUp() || HostSeconds() < rec->nextAchievementVisit) return false;
                        // The test has a side effect: saying yes also books the next tour, so the
                        // gap is counted from this moment and not from the tour's end. A yes at 75
                        // s means the next comes no earlier than 135 s.
                        rec->nextAchievementVisit = HostSeconds() + 60;
                        return true;
                    },
                .step = TourAchievements,
                .limitSeconds = 60,
                .repeat = Repeat::WheneverDue,
                .ended = CloseAchievementsIfOpen});
}

// ---------------------------------------------------------------- quest window

game::UIQuestList* QuestWindow() {
    game::GameSceneUI* h = Hud();
    game::UIQuestList* w = h ? h->UIQuestSet.get() : nullptr;
    return w && w->isActiveAndEnabled() ? w : nullptr;
}

void CloseQuestWindow(VisitOutcome) {
    // A non-null quest window was reached through the HUD, so Hud() can be dereferenced here.
    if (QuestWindow()) Hud()->HidePanel("MissionPanel");
}

// Call it only after QuestWindow has returned a window in the same step, because Hud() is used
// here without a null test.
void TapCloseQuestWindow(VisitStep& v) {
    Tap(kModule, Child(Obj(Hud()->MissionPanel), "CloseBtn"));
    v.Finish();
}

// Opens the window, switches to the daily tab if needed, then claims one row per call. Closing is
// reached only when a pass over the rows finds no usable claim button.
void ClaimDailies(VisitStep& v) {
    if (v.index() == 0) {
        Tap(kModule, EntryButton("MissionBtn"));
        return;
    }
    game::UIQuestList* w = QuestWindow();
    if (!w) return v.Finish();
    if (!w->showingDaily) {
        Tap(kModule, Obj(w->dailyTabButton));
        return;
    }
    game::DailyQuestSystem* daily = game::DailyQuestSystem::Instance.get();
    for (std::size_t i = 0; i < w->dailyIconList.size(); ++i) {
        game::QuestIconTemplate* row = w->dailyIconList[i].get();
        if (!row || !Interactable(row->CliamBtn())) continue;
        // The row's position in the list doubles as the slot number that the daily quest system is
        // asked about.
        const int slot = static_cast<int>(i);
        const game::DailyQuestDef* q = daily ? daily->GetQuest(slot) : nullptr;
        // The type is taken before the tap, so the record describes the quest that was claimed.
        const std::string type = q ? game::DailyQuestTypeName(q->type) : "";
        if (Tap(kModule, row->CliamBtn()) && daily && daily->IsClaimed(slot)) {
            rec->dailyClaims.push_back({{"slot", slot}, {"type", type}});
            RecordRewardClaim("dailyQuest", {{"type", type}, {"slot", slot}});
        }
        return;
    }
    TapCloseQuestWindow(v);
}

// A slot whose quest waits for its claim or its accept.
bool SlotWaits() {
    for (int s = 0; s < game::UIQuestList::kSlots; ++s) {
        // The default of 0 makes a quest with no stored state count as waiting for its accept.
        // Code 2 is the one waiting for its claim; with any other code the search goes on to the
        // next slot.
        const int code = engine::Prefs::GetInt(
            game::QuestSaveStore::StateKey(game::UIQuestList::SlotQuest(s)), 0);
        if (code == 2 || code == 0) return true;
    }
    return false;
}

// Opens the window, leaves the daily tab if it is showing, then works one slot per call. Slots
// with no usable button are passed over without being marked, so they are looked at again on the
// next call.
void WorkSlots(VisitStep& v) {
    if (v.index() == 0) {
        rec->slotsWorked.clear();
        Tap(kModule, EntryButton("MissionBtn"));
        return;
    }
    game::UIQuestList* w = QuestWindow();
    if (!w) return v.Finish();
    if (w->showingDaily) {
        Tap(kModule, Obj(w->mainTabButton));
        return;
    }
    for (std::size_t i = 0; i < w->iconList.size(); ++i) {
        game::QuestIconTemplate* row = w->iconList[i].get();
        const int slot = static_cast<int>(i);
        if (!row || rec->slotsWorked.count(slot)) continue;
        if (Interactable(row->CliamBtn())) {
            // Marked before the tap, whatever its result. If claiming slot 1 hands out a quest
            // whose accept button then shows, slot 1 is still skipped for the rest of the visit.
            rec->slotsWorked.insert(slot);
            // Quest and coins are both read before the tap, as the claim may change them; the
            // reward is the difference, so 120 coins before and 170 after are recorded as 50.
            const int quest = game::UIQuestList::SlotQuest(slot);
            const int coins = game::SaveStore::GetGameCoins();
            if (Tap(kModule, row->CliamBtn())) {
                const int next = game::UIQuestList::SlotQuest(slot);
                // Either sign proves the claim: the slot now holds another quest, or the old
                // quest's stored state is no longer 2.
                if (next != quest ||
                    engine::Prefs::GetInt(game::QuestSaveStore::StateKey(quest), 0) != 2) {
                    rec->questClaims.push_back(
                        {{"slot", slot},
                         {"quest", quest},
                         {"coins", game::SaveStore::GetGameCoins() - coins}});
                    rec->questsHandedOut.push_back({{"slot", slot}, {"quest", next}});
                }
            }
            return;
        }
        if (Interactable(row->AcceptBtn())) {
            rec->slotsWorked.insert(slot);
            Tap(kModule, row->AcceptBtn());
            return;
        }
    }
    TapCloseQuestWindow(v);
}

void AddQuestWindow(Scheduler& s, bool rewards, bool quests) {
    // Registered whichever options are set, so an open quest window is reported as a blocker even
    // when neither visit below exists.
    s.AddBlocker({.module = kModule, .name = "questWindow", .kind = BlockerKind::Screen, .up = [] {
                      return QuestWindow() != nullptr;
                  }});
    if (rewards) {
        s.AddVisit({.module = kModule,
                    .name = "dailyTab",
                    .scene = "",  // any scene
                    .due =
                        [] {
                            if (!HudUp() || HostSeconds() < rec->nextDailyCheck) return false;
                            // Moved forward before the system is asked, so a no also counts and
                            // the quests are checked at most once a second.
                            rec->nextDailyCheck = HostSeconds() + 1.0;
                            game::DailyQuestSystem* q = game::DailyQuestSystem::Instance.get();
                            return q && q->HasClaimable() && Shown(EntryButton("MissionBtn"));
                        },
                    .step = ClaimDailies,
                    .repeat = Repeat::WheneverDue,
                    .ended = CloseQuestWindow});
    }
    if (quests) {
        s.AddVisit({.module = kModule,
                    .name = "questSlots",
                    .scene = "",  // any scene
                    .due =
                        [] {
                            game::GameSceneUI* h = Hud();
                            return HudUp() && h && Shown(h->QuestPoint) && SlotWaits() &&
                                   Shown(EntryButton("MissionBtn"));
                        },
                    .step = WorkSlots,
                    .ended = CloseQuestWindow});
    }
}

// ---------------------------------------------------------------- codex

game::CodexUI* CodexPanel() {
    GameObject* panel = nullptr;
    if (game::StartSceneUI* m = Menu()) panel = m->m_CodexPanel.get();
    if (game::GameSceneUI* h = Hud()) panel = h->CodexPanel.get();
    return Shown(panel) ? panel->GetComponent<game::CodexUI>() : nullptr;
}

std::string TextOf(const engine::Ref<engine::Text>& t) {
    return t ? t->text : "";
}

// Takes four calls when a card can be tapped: open the codex, record the list and tap the first
// clickable card, record the detail and close it, then close the codex.
void VisitCodex(VisitStep& v) {
    if (v.index() == 0) {
        Tap(kModule, EntryButton("CodexBtn"));
        return;
    }
    game::CodexUI* ui = CodexPanel();
    if (!ui) return v.Finish();
    game::CodexDetailUI* detail = ui->detailUI.get();
    // Tested before the list, because the codex panel still counts as shown while a card's detail
    // is open.
    if (detail && detail->IsShown()) {
        rec->codex["detail"] = {
            {"name", TextOf(detail->animalNameText)}, {"type", TextOf(detail->animalTypeText)},
            {"diet", TextOf(detail->dietTypeText)},   {"rarity", TextOf(detail->rarityText)},
            {"kills", TextOf(detail->killCountText)}, {"date", TextOf(detail->discoveryDateText)}};
        Tap(kModule, Obj(detail->closeButton));
        return;
    }
    // The stored title marks the list as done. Without it, closing the detail would lead to the
    // same card being tapped again. If no card is clickable, the code goes straight on to the
    // close button.
    if (!rec->codex.contains("title")) {
        nlohmann::json cards = nlohmann::json::array();
        for (const auto& c : ui->activeCards) {
            if (c) cards.push_back(TextOf(c->nameText));
        }
        rec->codex["title"] = TextOf(ui->titleText);
        rec->codex["progress"] = TextOf(ui->progressText);
        rec->codex["cards"] = cards;
        for (const auto& c : ui->activeCards) {
            if (c && Interactable(c->gameObject())) {
                Tap(kModule, c->gameObject());
                return;
            }
        }
    }
    Tap(kModule, Obj(ui->closeButton));
    v.Finish();
}

void AddCodex(Scheduler& s, double seconds) {
    s.AddBlocker({.module = kModule, .name = "codexPanel", .kind = BlockerKind::Screen, .up = [] {
                      return CodexPanel() != nullptr;
                  }});
    s.AddVisit({.module = kModule,
                .name = "codex",
                .scene = "",  // any scene
                .due =
                    [seconds] {
                        // For a run of 300 seconds this becomes true at 270. A run shorter than 30
                        // seconds gives a negative threshold, so only the screen tests hold the
                        // visit back.
                        return HostSeconds() >= seconds - 30 && (MainMenuUp() || HudUp()) &&
                               Shown(EntryButton("CodexBtn"));
                    },
                .step = VisitCodex,
                .ended =
                    [](VisitOutcome) {
                        // Nothing to do if the visit closed the codex itself; otherwise the panel
                        // is hidden directly, the HUD's before the menu's.
                        if (!CodexPanel()) return;
                        if (game::GameSceneUI* h = Hud()) {
                            h->HidePanel("CodexPanel");
                        } else if (game::StartSceneUI* m = Menu()) {
                            m->HideCodexPanel();
                        }
                    }});
}

// ---------------------------------------------------------------- the report

nlohmann::json Section() {
    // The taps are looked up by the same module name that each Tap call here passes, so the two
    // must stay equal.
    nlohmann::json out = {
        {"signIn", rec->signIn},           {"achievementClaims", rec->achievementClaims},
        {"questClaims", rec->questClaims}, {"questsHandedOut", rec->questsHandedOut},
        {"dailyClaims", rec->dailyClaims}, {"codex", rec->codex},
        {"taps", TapsJson(kModule)}};
    out["skins"] = SkinScreensJson();  // the skin screens' module
    return out;
}

// The options are copied into the callbacks by value, since those run later than this function's
// local variables last.
void Install(ModuleContext& m) {
    const bool rewards = m.options.rewards;
    AddSignIn(m.scheduler, rewards);
    AddAchievements(m.scheduler, rewards);
    AddQuestWindow(m.scheduler, rewards, m.options.quests);
    if (rewards) AddCodex(m.scheduler, m.options.seconds);
    m.AddReportSection(kModule, Section);
}

}  // namespace

// Repeats the text of kModule as a literal, so a rename has to change both.
HOST_MODULE("progressionScreens", Install);

}  // namespace host
