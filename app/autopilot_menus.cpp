// The autopilot's way through the menus and the HUD (module "ui"). In the start scene: the
// starter dialog, the title's Play, then (by option) feedback, the rating, more apps and
// the character, and last the launch through the map list. In the game: the revive or game over
// at a death, attribute and skill upgrades on their panels, a look drag, the speed gear and the
// minimap with its teleport. Everything by taps; typing and finger drags through the input layer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skill_effects.h"
#include "core/ui/ui_skill_list.h"
#include "core/ui/ui_skill_slots.h"
#include "host.h"
#include "host_clock.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "scheduler.h"
#include "screens/character_select.h"
#include "screens/game_scene_ui.h"
#include "screens/screen_calls.h"
#include "screens/select_map_item.h"
#include "screens/skin_manager.h"
#include "screens/start_scene_ui.h"
#include "screens/teleport_minimap.h"
#include "screens/upgrade_panels.h"
#include "tap.h"

namespace host {
namespace {

// Registers with the scheduler the visits that work the menus and the HUD and the blockers that
// name the dialogs in their way, and after each frame notes what the run has seen. Install wires
// all of it up; the steps then look the live screens up again on every call and act mostly through
// Tap. Most visits are lists of actions run by Steps, while the character choice, the launch and
// the revive read the screen each frame and decide from that. The shared state is the per-run
// record: AfterFrame counts the game entries that the attribute visit compares with, the steps add
// deaths and teleports, and Section turns it all into the report.
constexpr const char* kModule = "ui";
constexpr const char* kStartScene = "StartScene";
// Coins kept back for a revive when attributes are bought.
constexpr int kReviveReserve = 800;
// Spacing between attribute visits within one game entry; a new entry makes the visit due at once,
// whatever the time.
constexpr double kAttributeEvery = 60.0;  // host seconds
constexpr double kSkillEvery = 10.0;
// The look drag's finger: an id of its own, away from the taps'.
constexpr int kLookFinger = 3;

using engine::GameObject;
using game::GameSceneUI;
using game::StartSceneUI;

// ---------------------------------------------------------------- what the run saw

struct Record {
    nlohmann::json scenes = nlohmann::json::array();
    // One row for each revive panel answered, with the choice made there; a game over that comes
    // up without that panel adds no row.
    nlohmann::json deaths = nlohmann::json::array();
    nlohmann::json spawns = nlohmann::json::array();
    nlohmann::json teleports = nlohmann::json::array();
    // Overwritten on each frame that has both a HUD and a player, so the report shows the last
    // such frame.
    nlohmann::json hud = nlohmann::json::object();
    nlohmann::json skin = nlohmann::json::object();
    bool feedbackSent = false;
    // Empty means that no reply has come yet; the feedback visit polls it.
    std::string feedbackResult;
    // The scene name seen last. It starts empty, so the first named scene already counts as a
    // change.
    std::string scene;
    // Set on entry to a game scene and cleared on the first frame where both HUD and player exist,
    // which may be later.
    bool spawnPending = false;
    std::optional<float> firstGameEntry;  // game time of the first game scene's start
    bool killed = false;
    // Far enough in the past that the first interval test passes: at second 5 the difference is
    // about a billion, well over 60.
    double lastAttributes = -1e9;
    double lastSkills = -1e9;
    // Goes up at each change to a scene whose name contains "GameScene"; loading the same scene
    // name again is no change and is not counted.
    int gameEntries = 0;
    int attributesEntry = -1;  // the entry the attribute visit last ran in
    // Held here so that the subscription made in AddStartScene outlives that call.
    engine::Subscription feedback;
};
engine::PerRun<Record> rec;

engine::Vector3 At(const GameObject* go) {
    return go->transform()->position();
}
nlohmann::json Json(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}

bool Shown(const engine::Ref<GameObject>& go) {
    return game::screens::IsShown(go);
}
// Null counts as not shown, and so does an active object under an inactive parent.
bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}
template <class T>
bool Shown(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

// The child control of a panel by name (null when it is not there).
GameObject* Child(const engine::Ref<GameObject>& panel, const char* path) {
    // The path is relative to the panel and may go down levels, as in "Attribute2/UpgradeBtn".
    GameObject* p = panel.get();
    engine::Transform* t = p ? p->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Looked up on each call instead of being captured, so a step does not hold a pointer from a scene
// that has since been left. The result is null when there is no start screen.
StartSceneUI* Menu() {
    return StartSceneUI::main.get();
}
GameSceneUI* Hud() {
    return GameSceneUI::Instance.get();
}
// The title, the settings and the map list must all be closed, because the visits that wait for
// this begin with a tap on the main panel.
bool MainMenuUp() {
    StartSceneUI* m = Menu();
    return m && Shown(m->m_MainPanel) && !Shown(m->m_StartPanel) && !Shown(m->m_SettingPanel) &&
           !Shown(m->m_SelectScenePanel);
}

// A visit made of steps run in turn, each taking at most one UI action a frame; a step returns
// true when it is done (the next one runs on the next frame).
using Action = std::function<bool()>;
// The position and the list sit behind shared pointers, so copies of the returned function go on
// from the same place. The reset at index 0 lets a repeated visit start from its first action,
// even if the last run stopped halfway.
std::function<void(VisitStep&)> Steps(std::vector<Action> actions) {
    auto at = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<Action>>(std::move(actions));
    return [at, list](VisitStep& v) {
        if (v.index() == 0) *at = 0;
        // An action that returns false is called again on the next frame, so it can either wait or
        // loop. With three actions that all return true, the calls fall on frames 0, 1 and 2.
        if (*at < list->size() && (*list)[*at]()) ++*at;
        // Tested after the advance, so the visit ends in the same frame as its last action and not
        // one later.
        if (*at >= list->size()) v.Finish();
    };
}
// A step that taps a control once it shows; it waits while it does not.
Action TapWhenShown(std::function<GameObject*()> control) {
    // The control is looked up again on each frame, so it may be created while the step waits. The
    // step has no time limit of its own; only the visit's limit ends the wait.
    return [control] {
        GameObject* c = control();
        if (!Shown(c)) return false;
        Tap(kModule, c);
        return true;
    };
}

// ---------------------------------------------------------------- start scene

void AddStartScene(Scheduler& s, const Options& o) {
    // The answer is the module and name of the visit that dismisses the dialog, so the two must be
    // renamed together. The test checks Menu() first because there may be no start screen when it
    // is asked.
    s.AddBlocker({.module = kModule,
                  .name = "starterDialog",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return Menu() && Shown(Menu()->m_StarterItemsPanel); },
                  .answer = "ui/starter"});
    s.AddVisit(
        {.module = kModule,
         .name = "starter",
         .scene = kStartScene,
         .kind = VisitKind::DialogAnswer,
         .step = Steps({TapWhenShown([] { return Child(Menu()->m_StarterItemsPanel, "OkBtn"); })}),
         .repeat = Repeat::WheneverDue});
    // The title stands before everything else of the start scene.
    s.AddBlocker({.module = kModule,
                  .name = "title",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return Menu() && Menu()->started() && Shown(Menu()->m_StartPanel); },
                  .answer = "ui/title"});
    s.AddVisit(
        {.module = kModule,
         .name = "title",
         .scene = kStartScene,
         .kind = VisitKind::DialogAnswer,
         .step = Steps({TapWhenShown([] { return Child(Menu()->m_StartPanel, "PlayBtn"); })}),
         .repeat = Repeat::WheneverDue});

    auto settingsButton = [] { return Child(Menu()->m_MainPanel, "SettingBtn"); };
    // The last step of both the feedback and the rating visit. With the settings left open
    // MainMenuUp would stay false, and the visits that wait for it would not come due.
    auto closeSettings = TapWhenShown([] { return Child(Menu()->m_SettingPanel, "CloseBtn"); });
    if (o.feedback) {
        const std::string text = *o.feedback;
        // Subscribed at installation, well before anything is sent, so even a quick reply is
        // caught.
        rec->feedback = StartSceneUI::OnFeedbackResult.Subscribe(
            [](const std::string& line) { rec->feedbackResult = line; });
        s.AddVisit(
            {.module = kModule,
             .name = "feedback",
             .scene = kStartScene,
             .kind = VisitKind::Feedback,
             .due = MainMenuUp,
             .step = Steps({
                 TapWhenShown(settingsButton),
                 TapWhenShown([] { return Child(Menu()->m_SettingPanel, "FeedbackEntryBtn"); }),
                 TapWhenShown([] {
                     // This tap is what gives the field its focus; the next step waits for it
                     // before typing.
                     return Menu()->FeedbackIput ? Menu()->FeedbackIput->gameObject() : nullptr;
                 }),
                 [text] {
                     engine::InputField* field = Menu()->FeedbackIput.get();
                     // The tap step moves on after a single tap whether or not the focus has
                     // arrived, so the typing waits here and tries again each frame.
                     if (!field || !field->isFocused()) return false;
                     field->Type(text);
                     return true;
                 },
                 [] {
                     engine::Button* send = Menu()->FeedbackBtn.get();
                     // A button that cannot be pressed yet is waited for, so the one tap is not
                     // spent on it.
                     if (!send || !send->IsInteractable()) return false;
                     rec->feedbackSent = Tap(kModule, send->gameObject());
                     return true;
                 },
                 // The reply comes over the network: real time passes between frames.
                 [] {
                     // Any line ends the wait, whether it reports success or failure. Without one
                     // the visit stays on this step, bounded only by its limit of 45 seconds.
                     if (!rec->feedbackResult.empty()) return true;
                     engine::HttpClient::Get().Wait(16);
                     return false;
                 },
                 closeSettings,
             }),
             .limitSeconds = 45});
    }
    if (o.rate) {
        s.AddVisit({.module = kModule,
                    .name = "rate",
                    .scene = kStartScene,
                    .kind = VisitKind::Rating,
                    .due = MainMenuUp,
                    .step = Steps({
                        TapWhenShown(settingsButton),
                        TapWhenShown([] { return Child(Menu()->m_SettingPanel, "RateEntryBtn"); }),
                        TapWhenShown([] { return Child(Menu()->m_RatePanel, "RateBtn"); }),
                        // The store page is up: the game goes to the background and comes back.
                        [] {
                            // Pausing and resuming are separate steps, so they fall on different
                            // frames and the game goes through the background state instead of
                            // having it cancelled within one call.
                            engine::Engine::Current().Pause(true);
                            return true;
                        },
                        [] {
                            engine::Engine::Current().Pause(false);
                            return true;
                        },
                        TapWhenShown([] { return Child(Menu()->m_RatePanel, "LaterBtn"); }),
                        closeSettings,
                    })});
    }
    if (o.moreApps) {
        s.AddVisit({.module = kModule,
                    .name = "moreApps",
                    .scene = kStartScene,
                    .kind = VisitKind::MoreApps,
                    .due = MainMenuUp,
                    .step = Steps({TapWhenShown([] { return Menu()->MoreGameBtn.get(); })})});
        // The tap on the main menu leads out of the start scene, to which the visit above is
        // bound, so the other scene needs a visit of its own. It opens one entry and then leaves
        // by the back button.
        s.AddVisit(
            {.module = kModule,
             .name = "moreAppsScene",
             .scene = "MoreGameScene",
             .step = Steps({
                 TapWhenShown([] { return engine::UIFind("MoreCanvas/PanelMore/OceanLifeBtn"); }),
                 TapWhenShown([] { return engine::UIFind("MoreCanvas/PanelMore/BackBtn"); }),
             })});
    }
    if (o.character) {
        const int want = *o.character;
        // Not a list of steps: each frame looks at the list as it stands and does the one thing
        // still missing, in the order move, unlock, select. It ends once the stored choice is the
        // wanted one.
        s.AddVisit(
            {.module = kModule,
             .name = "character",
             .scene = kStartScene,
             .kind = VisitKind::Character,
             .due = [] { return MainMenuUp() && game::CharacterSelectMgr::m_Mgr; },
             .step =
                 [want](VisitStep& v) {
                     game::CharacterSelectMgr* mgr = game::CharacterSelectMgr::m_Mgr.get();
                     if (!mgr) return v.Finish();
                     // Indices start at 0, so with five characters 0 to 4 are valid and 5 is
                     // refused. The run goes on with the stored character instead of ending.
                     if (want >= mgr->CharacterCount()) {
                         engine::Debug::LogWarning("[host] no character " + std::to_string(want) +
                                                   " in the list; the stored one stays");
                         return v.Finish();
                     }
                     // One tap a frame, to the right only, so an index lower than the selected one
                     // is reached only by going round the end of the list.
                     if (mgr->SelectedIndex() != want) {
                         Tap(kModule, mgr->rightArrow.get());
                         return;
                     }
                     if (Shown(mgr->m_UnlockButton)) {
                         // The balance is read before the tap, so that the test after it can tell
                         // a purchase from a refusal. This relies on the tap taking effect before
                         // it returns.
                         const int coins = game::SaveStore::GetGameCoins();
                         Tap(kModule, mgr->m_UnlockButton.get());
                         // Both signs are needed: an unlock that costs nothing leaves the coins
                         // alone but changes the stored state. With 500 coins and a price of 800,
                         // the tap leaves 500 and a state of 0, and the run ends with code 3.
                         if (game::SaveStore::GetGameCoins() == coins &&
                             engine::Prefs::GetInt("PlayerState" + std::to_string(want), 0) <= 0) {
                             RequestExit(3, "the character " + std::to_string(want) +
                                                " costs more than the balance");
                             v.Finish();
                         }
                         return;
                     }
                     // Tested only once the character is in view and unlocked. When it is already
                     // the current one, the visit ends without another tap.
                     if (engine::Prefs::GetInt("CurrentPlayer", 0) == want) return v.Finish();
                     // The tap does not end the visit; the stored choice is read again on the next
                     // frame. If neither button shows, this frame does nothing and the next one
                     // looks again.
                     if (Shown(mgr->m_SelectButton)) {
                         Tap(kModule, mgr->m_SelectButton.get());
                     } else if (Shown(mgr->m_SkinButton)) {
                         // The skin button makes the character current (its panel comes later).
                         Tap(kModule, mgr->m_SkinButton->gameObject());
                     }
                 }});
    }

    // The launch, last: the play button, the map's card (bought first when locked), its play.
    const int map = o.map;
    auto card = [map]() -> game::SelectMapItem* {
        StartSceneUI* m = Menu();
        engine::Transform* cards = m ? m->MapParentTrans.get() : nullptr;
        if (!cards) return nullptr;
        // Matches by map id and not by position, so the order of the cards does not matter;
        // children without a card component are passed over.
        for (engine::Transform* c : cards->children()) {
            auto* item = c->GetComponent<game::SelectMapItem>();
            if (item && item->MapId == map) return item;
        }
        return nullptr;
    };
    // Works from what is on screen each frame. A locked map that can be paid for takes the play
    // button, the card, the confirmation and then the card's play, each tap on a frame of its own.
    s.SetLaunch({.module = kModule,
                 .name = "launch",
                 .scene = kStartScene,
                 .due = [] { return Menu() && Shown(Menu()->m_MainPanel); },
                 .step =
                     [card, map](VisitStep& v) {
                         StartSceneUI* m = Menu();
                         if (!Shown(m->m_SelectScenePanel)) {
                             // Without the map list, the first tap starts loading directly and the
                             // panel will not come up, so later frames only wait. With the list,
                             // the button is tapped again until the panel shows.
                             if (v.index() > 0 && !m->isMultiScene) return;  // the scene loads
                             Tap(kModule, Child(m->m_MainPanel, "GoBtn"));
                             return;
                         }
                         game::SelectMapItem* item = card();
                         if (!item) {
                             RequestExit(2, "no card for map " + std::to_string(map));
                             return v.Finish();
                         }
                         // Tested before the unlock panel, so that once the map is bought the next
                         // frame goes straight to playing it.
                         if (Shown(item->PlayObj)) {
                             Tap(kModule, item->PlayObj.get());
                             return v.Finish();
                         }
                         if (Shown(m->m_UnlockMapPanel)) {
                             const int coins = game::SaveStore::GetGameCoins();
                             Tap(kModule, Child(m->m_UnlockMapPanel, "ConfirmBtn"));
                             // A refusal shows as a map state still 0 and an unchanged balance. If
                             // either has changed the launch goes on, and the next frame looks for
                             // the card's play button.
                             if (game::SaveStore::GetMapState(map) == 0 &&
                                 game::SaveStore::GetGameCoins() == coins) {
                                 RequestExit(3, "map " + std::to_string(map) +
                                                    " costs more than the balance");
                                 v.Finish();
                             }
                             return;
                         }
                         // Reached when the card has no play button showing and no unlock panel is
                         // up: the tap asks for the purchase, which the branch above confirms on a
                         // later frame.
                         Tap(kModule, item->UnlockedObj.get());
                     },
                 .repeat = Repeat::OncePerEntry});
}

// ---------------------------------------------------------------- game scene

bool InGame() {
    // Both are required because the visits that test this use Hud() in their steps without
    // checking it again.
    return Hud() && game::Player::Instance;
}
// A player whose animal is missing counts as not alive, so visits do not start on a half-built
// player.
bool PlayerAlive() {
    game::Player* p = game::Player::Instance.get();
    return p && p->mAnimal && !p->mAnimal->IsDead();
}

void AddDeath(Scheduler& s) {
    s.AddBlocker({.module = kModule,
                  .name = "revive",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return Hud() && Shown(Hud()->RevivePanel); },
                  .answer = "ui/revive"});
    s.AddVisit({.module = kModule,
                .name = "revive",
                .scene = {},
                .kind = VisitKind::DialogAnswer,
                .step =
                    [](VisitStep& v) {
                        GameSceneUI* hud = Hud();
                        // Chosen anew on each frame until the button shows. A balance exactly
                        // equal to the price is enough to revive. The report row uses this value
                        // and not the balance after the tap, which may have dropped.
                        const bool coins = game::SaveStore::GetGameCoins() >= hud->reviveCoins;
                        engine::GameObject* button =
                            coins ? hud->RevivePanelCoinBtn.get() : hud->RevivePanelCloseBtn.get();
                        if (!Shown(button)) return;  // shown five seconds on at the latest
                        Tap(kModule, button);
                        rec->deaths.push_back(
                            {{"second", HostSeconds()}, {"outcome", coins ? "coin" : "gameOver"}});
                        v.Finish();
                    },
                .limitSeconds = 30,
                .repeat = Repeat::WheneverDue});
    for (const char* name : {"noCoin", "gameOver"}) {
        const bool over = std::string(name) == "gameOver";
        // Uses the HUD unchecked, so the blocker tests Hud() before it calls this.
        auto panel = [over] { return over ? Hud()->GameOverPanel : Hud()->NoCoinPanel; };
        s.AddBlocker({.module = kModule,
                      .name = name,
                      .kind = BlockerKind::Dialog,
                      .up = [panel] { return Hud() && Shown(panel()); },
                      .answer = std::string("ui/") + name});
        s.AddVisit({.module = kModule,
                    .name = name,
                    .scene = {},
                    .kind = VisitKind::DialogAnswer,
                    .step = Steps({TapWhenShown(
                        [panel, over] { return Child(panel(), over ? "BackBtn" : "CloseBtn"); })}),
                    .repeat = Repeat::WheneverDue});
    }
}

void AddUpgrades(Scheduler& s) {
    // Attribute levels, cheapest of health, attack and speed first, while the revive's coins stay.
    s.AddVisit(
        {.module = kModule,
         .name = "attributes",
         .scene = {},
         .due =
             [] {
                 // Due at once in a new entry: with entry 2 counted and 1 stored, the numbers
                 // differ and the clock is not asked. Within the same entry 60 host seconds must
                 // have passed.
                 return InGame() && PlayerAlive() &&
                        (rec->attributesEntry != rec->gameEntries ||
                         HostSeconds() - rec->lastAttributes >= kAttributeEvery);
             },
         .step = Steps({
             [] {
                 // Entry and time are stored before anything is tapped, so a visit that is cut
                 // short does not come due again straight away.
                 rec->attributesEntry = rec->gameEntries;
                 rec->lastAttributes = HostSeconds();
                 Tap(kModule, Child(Hud()->MainWindowsAnimation->gameObject(), "AttributesBtn"));
                 return true;
             },
             [] {
                 GameObject* panel = Hud()->AttributesPanel.get();
                 // If the panel did not open, or was closed in between, the step counts as done
                 // and the visit ends.
                 if (!Shown(panel)) return true;
                 int best = -1;
                 int bestPrice = 0;
                 for (int id : {0, 2, 3}) {
                     const int price = game::SaveStore::GetAttUpgradeCoins(
                         game::SaveStore::GetAttributeLevel(id));
                     // The balance after the purchase must be at least 800. With 1000 coins a
                     // price of 200 passes and one of 250 does not, as it would leave 750.
                     if (game::SaveStore::GetGameCoins() - price < kReviveReserve) continue;
                     // Strictly cheaper, so at equal prices the earlier id wins, in the order 0,
                     // 2, 3.
                     if (best < 0 || price < bestPrice) {
                         best = id;
                         bestPrice = price;
                     }
                 }
                 if (best < 0) {
                     Tap(kModule, Child(Hud()->AttributesPanel, "CloseBtn"));
                     return true;
                 }
                 // Buys one level and returns false, so the next frame chooses again with the new
                 // balance and prices. The loop ends once no price leaves the reserve whole.
                 Tap(kModule, Child(Hud()->AttributesPanel,
                                    ("Attribute" + std::to_string(best) + "/UpgradeBtn").c_str()));
                 return false;
             },
         }),
         .repeat = Repeat::WheneverDue});

    // Skill upgrades on the skills panel, while the skill bar offers one.
    s.AddVisit({.module = kModule,
                .name = "skills",
                .scene = {},
                .due =
                    [] {
                        // The cheap tests come first, so the search through the scene's objects
                        // below runs at most on frames where the interval has passed.
                        if (!InGame() || !PlayerAlive() ||
                            HostSeconds() - rec->lastSkills < kSkillEvery)
                            return false;
                        auto* bar = engine::FindObjectOfType<game::UISkillList>();
                        if (!bar) return false;
                        for (const auto& slot : bar->skillBarSlots) {
                            if (slot && slot->upgradeButton && Shown(slot->upgradeButton))
                                return true;
                        }
                        return false;
                    },
                .step = Steps({
                    [] {
                        rec->lastSkills = HostSeconds();
                        Tap(kModule, Child(Hud()->MainWindowsAnimation->gameObject(), "SkillsBtn"));
                        return true;
                    },
                    [] {
                        GameObject* panel = Hud()->SkillPanel.get();
                        if (!Shown(panel)) return true;
                        if (auto* page = panel->GetComponent<game::SkillContentUI>()) {
                            // The bar only says that some upgrade is on offer; the tap goes to the
                            // panel's own slots. One is tapped per frame and the scan then starts
                            // over, until no button shows and the panel is closed.
                            for (const auto& slot : page->skillPanelSlots) {
                                if (slot && Shown(slot->upgradeButton)) {
                                    Tap(kModule, slot->upgradeButton->gameObject());
                                    return false;
                                }
                            }
                        }
                        Tap(kModule, Child(Hud()->SkillPanel, "CloseBtn"));
                        return true;
                    },
                }),
                .repeat = Repeat::WheneverDue});
}

void AddOncePerEntry(Scheduler& s) {
    // A short look drag on the free screen and back.
    const engine::Vector2 from(1320, 620);
    // Each position has its own step and so its own frame; set within one frame, the moves would
    // overwrite each other. The finger goes from x 1320 to 1330 and back, so the two moves cancel
    // out.
    s.AddVisit({.module = kModule,
                .name = "look",
                .scene = {},
                .due = [] { return InGame() && PlayerAlive(); },
                .step = Steps({
                    [from] {
                        engine::Input::State().SetTouch(kLookFinger, from);
                        if (auto* es = engine::EventSystem::current())
                            es->SetPointerPosition(from, kLookFinger);
                        return true;
                    },
                    [from] {
                        engine::Input::State().SetTouch(kLookFinger, from + engine::Vector2(10, 0));
                        return true;
                    },
                    [from] {
                        engine::Input::State().SetTouch(kLookFinger, from);
                        return true;
                    },
                    [] {
                        // The finger must be lifted and its pointer removed, or the touch would
                        // stay down after the visit.
                        engine::Input::State().EndTouch(kLookFinger);
                        if (auto* es = engine::EventSystem::current())
                            es->RemovePointer(kLookFinger);
                        return true;
                    },
                }),
                .repeat = Repeat::OncePerEntry});
    // The pace button once round its gears.
    auto gear = [] { return Child(Hud()->MainWindowsAnimation->gameObject(), "Controls/GearBtn"); };
    // Moves on whether or not the button was there, so the visit below makes its three attempts on
    // three frames in a row.
    auto gearStep = [gear] {
        Tap(kModule, gear());
        return true;
    };
    s.AddVisit({.module = kModule,
                .name = "speedGear",
                .scene = {},
                .due = [] { return InGame() && PlayerAlive(); },
                .step = Steps({gearStep, gearStep, gearStep}),
                .repeat = Repeat::OncePerEntry});
    // The minimap: zoom in, centre on the animal, and travel to where it stands.
    s.AddVisit({.module = kModule,
                .name = "minimap",
                .scene = {},
                .due = [] { return InGame() && PlayerAlive(); },
                .step = Steps({
                    [] {
                        Tap(kModule, Child(Hud()->MainWindowsAnimation->gameObject(), "MapBtn"));
                        return true;
                    },
                    [] {
                        // The position is a share of the control's size: almost the right end of
                        // the slider, at half its height.
                        TapAt(kModule, Child(Hud()->MiniMapPanel, "ZoomSlider"),
                              engine::Vector2(0.999f, 0.5f));
                        return true;
                    },
                    TapWhenShown([] { return Child(Hud()->MiniMapPanel, "CenterBtn"); }),
                    [] {
                        game::TeleportMiniMapClickEvent* map = Hud()->teleportMiniMmap.get();
                        engine::Transform* icon = map ? map->playerIcon.get() : nullptr;
                        if (!icon) return true;
                        const engine::Rect r =
                            map->GetComponent<engine::RectTransform>()->worldRect();
                        const engine::Vector3 p = icon->position();
                        // Taken before the tap, because the tap may clear the map's reference. One
                        // that was set before and is empty afterwards is what counts as a teleport
                        // made.
                        game::Teleport* tp = map->teleport.get();
                        // Turns the icon's world position into a share of the map's rectangle.
                        // With the map starting at x 100 and 400 wide, an icon at 300 gives 0.5.
                        TapAt(kModule, map->gameObject(),
                              engine::Vector2((p.x - r.x) / r.width, (p.y - r.y) / r.height));
                        if (tp && !map->teleport) {
                            rec->teleports.push_back(
                                {{"second", HostSeconds()}, {"to", Json(tp->targetPostion)}});
                        }
                        return true;
                    },
                    [] {
                        // A map that is already closed is left alone, since a tap on a hidden
                        // button would count as a miss.
                        if (Shown(Hud()->MiniMapPanel))
                            Tap(kModule, Child(Hud()->MiniMapPanel, "CloseBtn"));
                        return true;
                    },
                }),
                .repeat = Repeat::OncePerEntry});
}

// ---------------------------------------------------------------- watching

std::string TextOf(const engine::Ref<engine::Text>& t) {
    return t ? t->text : std::string();
}

void AfterFrame(const Options& o) {
    Record& r = rec.get();
    const std::string scene = engine::SceneManager::GetActiveSceneName();
    // Comes before the test for HUD and player, so that scenes without them are recorded too.
    if (scene != r.scene) {
        r.scene = scene;
        r.scenes.push_back({{"scene", scene}, {"second", HostSeconds()}});
        if (scene.find("GameScene") != std::string::npos) {
            r.spawnPending = true;
            ++r.gameEntries;
        }
    }
    GameSceneUI* hud = Hud();
    game::Player* p = game::Player::Instance.get();
    // Leaving here keeps the HUD and skin values of the last game frame in the record, so they are
    // still there for the report after a return to the menu.
    if (!hud || !p) return;
    if (r.spawnPending) {
        r.spawnPending = false;
        const int map = game::SaveStore::SelectedSceneID;
        r.spawns.push_back(
            {{"map", map},
             {"position", Json(At(p->gameObject()))},
             {"saved", engine::Prefs::GetString("SceneSavePostion" + std::to_string(map), "")}});
        // Set once and kept through later entries, because the timed kill counts from the first
        // one.
        if (!r.firstGameEntry) r.firstGameEntry = engine::Time::time();
    }
    // Counts game time and not host time: with a setting of 20 and a first entry at 12, the kill
    // falls on the first frame at 32 or later that has a HUD and a player. The flag keeps it to
    // once per run.
    if (o.killPlayerAt && !r.killed && r.firstGameEntry &&
        engine::Time::time() - *r.firstGameEntry >= *o.killPlayerAt) {
        r.killed = true;
        if (engine::Stat* health = p->mStats ? p->mStats->Stat_Get("Health") : nullptr)
            health->SetValue(0);
    }
    r.hud = {{"level", TextOf(hud->playerLevel)},     {"exp", TextOf(hud->playerExpText)},
             {"health", TextOf(hud->bloodBarText)},   {"hunger", TextOf(hud->hungerText)},
             {"thirst", TextOf(hud->thirstText)},     {"air", TextOf(hud->airText)},
             {"clock", TextOf(hud->survivalTimeText)}};
    const int character = engine::Prefs::GetInt("CurrentPlayer", 0);
    const game::SkinInfo* worn = game::SkinManager::Instance
                                     ? game::SkinManager::Instance->GetCurrentSkin(character)
                                     : nullptr;
    nlohmann::json materials = nlohmann::json::array();
    if (engine::SkinnedMeshRenderer* body = p->playerSkin.get()) {
        // An empty slot is written as an empty string, so each material keeps its position in the
        // list.
        for (const auto& m : body->materials)
            materials.push_back(m ? m->path : "");
    }
    r.skin = {
        {"character", character}, {"worn", worn ? worn->skinId : ""}, {"bodyMaterials", materials}};
}

nlohmann::json Section() {
    const Record& r = rec.get();
    nlohmann::json urls = nlohmann::json::array();
    for (const std::string& u : engine::Application::openedUrls())
        urls.push_back(u);
    return {{"scenes", r.scenes},
            {"taps", TapsJson(kModule)},
            {"deaths", r.deaths},
            {"spawns", r.spawns},
            {"teleports", r.teleports},
            {"hud", r.hud},
            {"skin", r.skin},
            {"urls", urls},
            {"feedback", {{"sent", r.feedbackSent}, {"result", r.feedbackResult}}}};
}

void Install(ModuleContext& m) {
    const Options& o = m.options;
    AddStartScene(m.scheduler, o);
    AddDeath(m.scheduler);
    AddUpgrades(m.scheduler);
    AddOncePerEntry(m.scheduler);
    // The handler keeps a reference to the options and not a copy, so they must live for as long
    // as frames are run.
    m.AddAfterFrame([&o] { AfterFrame(o); });
    m.AddReportSection("ui", Section);
}

}  // namespace

HOST_MODULE("ui", Install);

}  // namespace host
