// The autopilot's rewards (module "progression"). With --rewards it claims as a player would:
// once per run in the start scene the sign-in (standing in for its panel) and the timed gift
// (its button, the claim, the close, by taps); in play, each second, every completed achievement
// (standing in for the achievement screens) and, while a daily quest can be claimed, a visit to
// the scene's daily quest panel (opened directly, standing in for the quest window; each shown
// claim tapped, then closed). Without --rewards nothing is claimed. The report's "progression"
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
#include "scheduler.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"
#include "tap.h"

namespace host {
namespace {

constexpr const char* kModule = "progression";
constexpr const char* kStartScene = "StartScene";

using engine::GameObject;
using engine::Prefs;

struct Record {
    nlohmann::json claims = nlohmann::json::array();
    double nextAchievementCheck = 0;
    double nextDailyCheck = 0;
};
engine::PerRun<Record> rec;

void Claimed(const std::string& what, nlohmann::json detail = nlohmann::json::object()) {
    detail["what"] = what;
    detail["scene"] = engine::SceneManager::GetActiveSceneName();
    detail["second"] = HostSeconds();
    rec->claims.push_back(std::move(detail));
}

bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}
template <class T>
bool Shown(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

game::StartSceneUI* Menu() {
    return game::StartSceneUI::main.get();
}
bool MainMenuUp() {
    game::StartSceneUI* m = Menu();
    return m && m->started() && Shown(m->m_MainPanel.get());
}
bool InPlay() {
    return game::GameSceneUI::Instance.get() != nullptr;
}

// ---------------------------------------------------------------- the start scene

void AddStartScene(Scheduler& s) {
    s.AddVisit(
        {.module = kModule,
         .name = "signIn",
         .scene = kStartScene,
         .kind = VisitKind::StartScene,
         .due =
             [] {
                 const game::DailyRewardSystem* d = game::DailyRewardSystem::Instance.get();
                 return MainMenuUp() && d && d->CanClaimTodayReward();
             },
         .step =
             [](VisitStep& v) {
                 v.Finish();
                 game::DailyRewardSystem* d = game::DailyRewardSystem::Instance.get();
                 const auto reward = d ? d->GetTodayReward() : nullptr;
                 if (reward && d->ClaimTodayReward())
                     Claimed("signIn", {{"day", reward->day}, {"streak", d->ConsecutiveDays()}});
             }});

    s.AddBlocker({.module = kModule, .name = "giftPanel", .kind = BlockerKind::Screen, .up = [] {
                      return Menu() && Menu()->timedGiftUI && Menu()->timedGiftUI->IsShown();
                  }});
    s.AddVisit(
        {.module = kModule,
         .name = "gift",
         .scene = kStartScene,
         .kind = VisitKind::StartScene,
         .due =
             [] {
                 const game::TimedGiftSystem* g = game::TimedGiftSystem::Instance.get();
                 return MainMenuUp() && g && g->CanClaim() && Shown(Menu()->timedGiftButton);
             },
         .step =
             [](VisitStep& v) {
                 game::StartSceneUI* m = Menu();
                 game::TimedGiftUI* ui = m ? m->timedGiftUI.get() : nullptr;
                 if (!ui) return v.Finish();
                 if (v.index() == 0) {
                     Tap(kModule, m->timedGiftButton->gameObject());
                     return;
                 }
                 if (v.index() == 1) {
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
                 game::StartSceneUI* m = Menu();
                 if (m && m->timedGiftUI && m->timedGiftUI->IsShown()) m->HideTimedGiftPanel();
             }});
}

// ---------------------------------------------------------------- in play

void ClaimAchievements() {
    if (!InPlay() || HostSeconds() < rec->nextAchievementCheck) return;
    rec->nextAchievementCheck = HostSeconds() + 1.0;
    game::AchievementSystem* a = game::AchievementSystem::Instance.get();
    if (!a || !a->config) return;
    for (const auto& d : a->config->allAchievements) {
        if (!d || a->GetStatus(d->achievementId) != 2) continue;
        if (a->ClaimReward(d->achievementId))
            Claimed(
                "achievement",
                {{"id", d->achievementId}, {"coins", d->coinReward}, {"gems", d->diamondReward}});
    }
}

game::DailyQuestUI* DailyPanel() {
    return InPlay() ? game::DailyQuestUI::Instance.get() : nullptr;
}

void AddInPlay(Scheduler& s) {
    s.AddBlocker(
        {.module = kModule, .name = "dailyQuestPanel", .kind = BlockerKind::Screen, .up = [] {
             return DailyPanel() && DailyPanel()->IsShown();
         }});
    s.AddVisit({.module = kModule,
                .name = "dailyQuests",
                .scene = "",  // any game scene
                .due =
                    [] {
                        if (!DailyPanel() || HostSeconds() < rec->nextDailyCheck) return false;
                        rec->nextDailyCheck = HostSeconds() + 1.0;
                        game::DailyQuestSystem* q = game::DailyQuestSystem::Instance.get();
                        return q && q->HasClaimable();
                    },
                .step =
                    [](VisitStep& v) {
                        game::DailyQuestUI* ui = DailyPanel();
                        if (!ui) return v.Finish();
                        if (v.index() == 0) {
                            ui->Show();
                            return;
                        }
                        for (const auto& row : ui->items) {
                            if (!row || !Shown(row->claimButton)) continue;
                            const game::DailyQuestDef* quest =
                                game::DailyQuestSystem::Instance
                                    ? game::DailyQuestSystem::Instance->GetQuest(row->slot)
                                    : nullptr;
                            if (Tap(kModule, row->claimButton->gameObject()) && quest)
                                Claimed("dailyQuest",
                                        {{"type", game::DailyQuestTypeName(quest->type)},
                                         {"slot", row->slot}});
                            return;
                        }
                        Tap(kModule, ui->closeButton->gameObject());
                        v.Finish();
                    },
                .repeat = Repeat::WheneverDue,
                .ended =
                    [](VisitOutcome) {
                        if (game::DailyQuestUI* ui = DailyPanel(); ui && ui->IsShown()) ui->Hide();
                    }});
}

// ---------------------------------------------------------------- the report

nlohmann::json Achievements() {
    nlohmann::json out = nlohmann::json::array();
    const game::AchievementSystem* a = game::AchievementSystem::Instance.get();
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
    report["progression"]["reminders"] = out;
}

void Install(ModuleContext& m) {
    if (m.options.rewards) {
        AddStartScene(m.scheduler);
        AddInPlay(m.scheduler);
        m.AddAfterFrame(ClaimAchievements);
    }
    m.AddReportSection(kModule, Section);
    m.AddAfterQuit(Reminders);
}

}  // namespace

HOST_MODULE("progression", Install);

}  // namespace host
