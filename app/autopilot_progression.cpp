// The autopilot's rewards (module "progression"). With --rewards it claims the timed gift once
// per run in the start scene (its button, the claim, the close, by taps); the sign-in,
// achievements and daily quests are claimed on their screens by the progression screens' module,
// which lists them here too. Without --rewards nothing is claimed. The report's "progression"
// section says what the run left: achievements, codex, daily quests, the streak, the gift, the
// story-quest slots, the quest badge, the claims, the taps and the reminders set at the quit.
#include <string>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "host.h"
#include "host_clock.h"
#include "platform/notifications.h"
#include "platform/per_run.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/scene_manager.h"
#include "platform/ui/selectable.h"
#include "progression/achievement_system.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_system.h"
#include "progression/save_quest.h"
#include "progression/timed_gift.h"
#include "progression_screens_report.h"
#include "scheduler.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"
#include "tap.h"

namespace host {
namespace {

// Collects reward activity for one run and turns it into a report section. Install always
// registers the section and the after-quit step, while the start-scene gift visit and its panel
// blocker are added only when the rewards option is on. That visit runs in steps, and its
// successful claim goes through Claimed into the shared record, as do claims passed to
// RecordRewardClaim. Section later reads that record together with the game systems and saved
// preferences, and Reminders adds its list under the same report key.
constexpr const char* kModule = "progression";
constexpr const char* kStartScene = "StartScene";

using engine::GameObject;
using engine::Prefs;

// State that must not carry over from one run to the next. Claims stay in the order they were
// made, because Claimed only appends.
struct Record {
    nlohmann::json claims = nlohmann::json::array();
    double nextAchievementCheck = 0;
    double nextDailyCheck = 0;
};
engine::PerRun<Record> rec;

// Takes the detail by value so it can add to it and then move it into the list. The detail must be
// a JSON object or null, since setting a key on an array or a number throws. The keys "what",
// "scene" and "second" are overwritten if the caller supplied them.
void Claimed(const std::string& what, nlohmann::json detail = nlohmann::json::object()) {
    detail["what"] = what;
    detail["scene"] = engine::SceneManager::GetActiveSceneName();
    detail["second"] = HostSeconds();
    rec->claims.push_back(std::move(detail));
}

bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}
// Overload for component references: it tests the object that holds the component, and an empty
// reference counts as not shown.
template <class T>
bool Shown(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

game::StartSceneUI* Menu() {
    return game::StartSceneUI::main.get();
}
// The menu object can exist before it has started, so its panel is looked at only once started()
// is true.
bool MainMenuUp() {
    game::StartSceneUI* m = Menu();
    return m && m->started() && Shown(m->m_MainPanel.get());
}

// ---------------------------------------------------------------- the start scene

void AddStartScene(Scheduler& s) {
    s.AddBlocker({.module = kModule, .name = "giftPanel", .kind = BlockerKind::Screen, .up = [] {
                      return Menu() && Menu()->timedGiftUI && Menu()->timedGiftUI->IsShown();
                  }});
    // The visit opens the panel, claims and closes, one tap to a step, with v.index() choosing the
    // stage.
    s.AddVisit(
        {.module = kModule,
         .name = "gift",
         .scene = kStartScene,
         .kind = VisitKind::StartScene,
         .due =
             [] {
                 // All of these must hold together: a claimable gift is no use while its button is
                 // hidden. MainMenuUp comes first because it proves Menu() is not null before the
                 // button is read.
                 const game::TimedGiftSystem* g = game::TimedGiftSystem::Instance.get();
                 return MainMenuUp() && g && g->CanClaim() && Shown(Menu()->timedGiftButton);
             },
         .step =
             [](VisitStep& v) {
                 // Looked up afresh on each step rather than kept from the last one, so a menu
                 // that has gone ends the visit instead of being used.
                 game::StartSceneUI* m = Menu();
                 game::TimedGiftUI* ui = m ? m->timedGiftUI.get() : nullptr;
                 if (!ui) return v.Finish();
                 if (v.index() == 0) {
                     Tap(kModule, m->timedGiftButton->gameObject());
                     return;
                 }
                 if (v.index() == 1) {
                     // Read before the tap so the record holds the gain, not the balance: 120 gems
                     // before and 170 after gives 50. A tap that returns false records no claim.
                     const int before = game::SaveStore::GetGameGems();
                     if (Tap(kModule, ui->claimButton->gameObject()))
                         Claimed("gift", {{"gems", game::SaveStore::GetGameGems() - before}});
                     return;
                 }
                 Tap(kModule, ui->closeButton->gameObject());
                 v.Finish();
             },
         .ended =
             [](VisitOutcome) {
                 // Runs with the outcome ignored, so a panel still showing after the visit is
                 // hidden directly and does not keep the giftPanel blocker up.
                 game::StartSceneUI* m = Menu();
                 if (m && m->timedGiftUI && m->timedGiftUI->IsShown()) m->HideTimedGiftPanel();
             }});
}

// ---------------------------------------------------------------- the report

nlohmann::json Achievements() {
    nlohmann::json out = nlohmann::json::array();
    const game::AchievementSystem* a = game::AchievementSystem::Instance.get();
    // Without the system or its config the report gets an empty array, not a missing key.
    if (!a || !a->config) return out;
    for (const auto& d : a->config->allAchievements) {
        if (!d) continue;
        out.push_back({{"id", d->achievementId},
                       {"status", a->GetStatus(d->achievementId)},
                       {"progress", a->GetProgress(d->achievementId)}});
    }
    return out;
}

nlohmann::json Codex() {
    nlohmann::json out = nlohmann::json::array();
    const game::CreatureCodex* c = game::CreatureCodex::Instance.get();
    if (!c) return out;
    for (const auto& e : c->GetAllEntries()) {
        if (!e) continue;
        out.push_back({{"species", e->creatureName},
                       {"status", c->GetStatus(e->creatureName)},
                       {"date", c->GetDiscoveryDate(e->creatureName)},
                       {"kills", game::CreatureCodex::GetKillCount(e->creatureName)}});
    }
    return out;
}

// Empty slots are left out, so each entry carries its own slot number: with slots 0 and 2 filled,
// the second entry says 2. The date comes from preferences and is reported even when the system is
// absent.
nlohmann::json Daily() {
    nlohmann::json slots = nlohmann::json::array();
    game::DailyQuestSystem* q = game::DailyQuestSystem::Instance.get();
    if (q) {
        for (int i = 0; i < game::DailyQuestSystem::SlotCount; ++i) {
            const game::DailyQuestDef* d = q->GetQuest(i);
            if (!d) continue;
            slots.push_back({{"slot", i},
                             {"type", game::DailyQuestTypeName(d->type)},
                             {"progress", q->GetProgress(i)},
                             {"target", d->target},
                             {"claimed", q->IsClaimed(i)}});
        }
    }
    return {{"date", Prefs::GetString("DailyQuest_Date", "")}, {"slots", slots}};
}

// The active list picks the quests, and their values come straight from preferences. A key that
// was never stored reads as 0, the same as a stored 0.
nlohmann::json Quests() {
    nlohmann::json out = nlohmann::json::array();
    for (int index : game::QuestSaveStore::ActiveQuestList()) {
        out.push_back({{"index", index},
                       {"code", Prefs::GetInt(game::QuestSaveStore::StateKey(index), 0)},
                       {"progress", Prefs::GetInt(game::QuestSaveStore::ProgressKey(index), 0)}});
    }
    return out;
}

nlohmann::json Section() {
    // May be null; the gift then reports a delay of 0 and canClaim false. The streak is floored at
    // 0, so a stored -1 is reported as 0.
    const game::TimedGiftSystem* gift = game::TimedGiftSystem::Instance.get();
    return {{"achievements", Achievements()},
            {"codex", Codex()},
            {"daily", Daily()},
            {"streak", std::max(0, Prefs::GetInt("DailyReward_ConsecutiveDays", 0))},
            {"lastSignIn", Prefs::GetString("DailyReward_LastClaimDate", "")},
            {"gift",
             {{"delayHours", gift ? gift->NextDelayHours() : 0.0f},
              {"canClaim", gift && gift->CanClaim()},
              {"lastClaimUtc", Prefs::GetString("TimedGift_LastClaimUtc", "")}}},
            {"quests", Quests()},
            {"QusetPoint", game::SaveStore::QuestPoint()},
            {"claims", rec->claims},
            {"taps", TapsJson(kModule)}};
}

// What the quit left with the device: the reminders.
void Reminders(nlohmann::json& report) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& s : engine::NotificationCenter::Get().scheduled()) {
        out.push_back({{"id", s.id},
                       {"fireTime", s.notification.fireTime.Format("yyyy-MM-ddTHH:mm:ss")},
                       {"title", s.notification.title}});
    }
    // Adds one key to the section and leaves its others in place; the literal must match kModule
    // for the two to meet.
    report["progression"]["reminders"] = out;
}

void Install(ModuleContext& m) {
    if (m.options.rewards) {
        AddStartScene(m.scheduler);
    }
    m.AddReportSection(kModule, Section);
    m.AddAfterQuit(Reminders);
}

}  // namespace

// Gives code outside this unit a way into the record, which the unnamed namespace otherwise hides.
void RecordRewardClaim(const std::string& what, nlohmann::json detail) {
    Claimed(what, std::move(detail));
}

HOST_MODULE("progression", Install);

}  // namespace host
