// The autopilot's family (module "family"), by taps on the HUD and the family panel:
//  - courtship: while a candidate exists and the family has no mate, walking to the candidate
//    is the movement goal (no hunting); Find Mate once a second while Court is hidden; then
//    Court, and a tap on the mini-game whenever its pointer reads 0.45 to 0.55 (five hits win).
//    A courtship from Court to its result is one visit;
//  - with a family, every 10 s of game time a visit to "FamilyPanel": Play and Photo once per
//    run, Breed from 180 s of game time while there is room, Feed when a row's hunger bar reads
//    0.4 or less and coins cover the price and two drinks; then Close;
//  - with --dev-tools, "Dev/PackTools" in each game scene: 5 s into the first, F5 and F6, 3 s
//    later both again, and I on the last frame;
//  - with --capture FILE, the main camera's view at the end of the run as PNG.
// Report sections: "courtship", "family" and "devTools".
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot.h"
#include "content/family_content.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "host_clock.h"
#include "packs/courtship.h"
#include "packs/family_panel_ui.h"
#include "packs/pack_data.h"
#include "packs/pack_dev_tools.h"
#include "packs/player_family_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/per_run.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/screen_capture.h"
#include "platform/time.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "scheduler.h"
#include "screens/game_scene_ui.h"
#include "tap.h"

namespace host {
namespace {

using game::CourtshipManager;
using game::PlayerFamilySystem;

constexpr const char* kModule = "family";
constexpr double kFindMateGap = 1.0;  // host seconds
constexpr float kPanelGap = 10.0f;    // game seconds
constexpr float kBreedFrom = 180.0f;  // game seconds
constexpr int kFeedCoins = 660;       // the price and two drinks
// Compared with hunger / 100, limit included: a member at 40 counts as hungry, one at 41 does not.
constexpr float kFeedBelow = 0.4f;
constexpr float kPointerLow = 0.45f;
constexpr float kPointerHigh = 0.55f;
// Close enough to the candidate for the Court button.
constexpr float kCourtDistance = 3.5f;
// After this many courtships in a row that did not take, play goes on without courting.
constexpr int kGiveUpFailures = 5;
constexpr double kDevFirstKeys = 5.0;  // host seconds into the first game scene
constexpr double kDevSecondKeys = 8.0;

// What is known of one developer overlay. Its root is replaced when a new game scene brings new
// tools, while the count carries on over the whole run.
struct Overlay {
    engine::Ref<engine::GameObject> root;
    bool wasShown = false;
    int shown = 0;
};

// Everything the visits, the watchers and the report share during one run. Event callbacks and the
// after-frame watcher write it, the due tests and steps read it back, and the report reads it
// last.
struct State {
    int candidates = 0, courtships = 0, hits = 0, wins = 0, failures = 0;
    // Set back to 0 by a win. At kGiveUpFailures, Courting() turns false, which ends both the walk
    // to the candidate and the courting visits.
    int failuresInRow = 0;
    int sharedTargets = 0;
    engine::Ref<engine::Transform> lastTarget;
    bool restoreWatched = false;  // the first game scene was looked at
    bool restorePending = false;  // a stored mate is due to come back
    std::optional<float> restoreHunger;
    int litters = 0;
    // Kept by object name because the family is looked at again every frame: a cub seen in 500
    // frames still counts once.
    std::set<std::string> cubs;
    int photos = 0;
    bool played = false, photographed = false;
    // Far enough in the past that the first Find Mate is not held back by kFindMateGap.
    double lastFindMate = -1e9;
    std::optional<float> lastPanel;  // game time of the last panel visit
    float breedTimeBefore = -1.0f;   // the family's lastBreedingTime at the Breed tap
    int panelStage = 0;              // where the running panel visit stands
    // Developer tools.
    std::string toolsScene;              // the scene the tools were added to
    std::optional<double> firstToolsAt;  // host seconds when they first came
    int devKeys = 0;                     // F5, F6, F5, F6 pressed so far
    bool statsKey = false;
    Overlay info, list;
    std::vector<engine::Subscription> subs;
};
engine::PerRun<std::shared_ptr<State>> state;

// ---------------------------------------------------------------- what is on screen

CourtshipManager* Manager() {
    return CourtshipManager::Instance.get();
}
PlayerFamilySystem* Family() {
    return PlayerFamilySystem::Instance.get();
}
// A null object counts as hidden, so the lookups below can be passed in directly without a check
// of their own.
bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}
engine::GameObject* CourtButton() {
    CourtshipManager* m = Manager();
    game::CourtshipUI* ui = m ? m->ui.get() : nullptr;
    return ui ? ui->courtButton.get() : nullptr;
}
game::CourtshipMiniGame* MiniGame() {
    CourtshipManager* m = Manager();
    return m ? m->miniGame.get() : nullptr;
}
// Looked up by name on every call rather than cached, so a change of scene leaves no stale button
// behind. Null when the holder or the button is not found.
engine::GameObject* HudButton(const char* name) {
    engine::GameObject* holder = engine::GameObject::Find("FamilyButtons");
    engine::Transform* t = holder ? holder->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
}
engine::GameObject* Panel() {
    game::GameSceneUI* hud = game::GameSceneUI::Instance.get();
    return hud ? hud->FamilyPanel.get() : nullptr;
}
game::FamilyPanelUI* PanelUI() {
    engine::GameObject* p = Panel();
    return p ? p->GetComponent<game::FamilyPanelUI>() : nullptr;
}
// The member pointer picks the button, so Play, Photo, Breed and Feed share one chain of null
// checks.
engine::GameObject* PanelButton(engine::Ref<engine::Button> game::FamilyPanelUI::*button) {
    game::FamilyPanelUI* ui = PanelUI();
    engine::Button* b = ui ? (ui->*button).get() : nullptr;
    return b ? b->gameObject() : nullptr;
}
// Callers use Player::Instance without a further check once this is true, so both halves of the
// test are needed.
bool InGameScene() {
    return game::GameSceneUI::Instance && game::Player::Instance;
}
bool HasMate() {
    PlayerFamilySystem* f = Family();
    return f && f->GetMate();
}
// A candidate to court: one exists, the family has no mate, no courtship runs.
bool Courting() {
    const State& st = *state.get();
    CourtshipManager* m = Manager();
    // Says nothing about inProgress: the findMate and courtship visits add that test themselves,
    // and the walking goal steers on without it. A true result also promises a manager and a
    // candidate that can be dereferenced.
    return InGameScene() && m && m->currentMate && !HasMate() && st.failuresInRow < kGiveUpFailures;
}

// ---------------------------------------------------------------- courtship

std::optional<Steer> WalkToCandidate() {
    if (!Courting()) return std::nullopt;
    game::Player* player = game::Player::Instance.get();
    engine::AnimalController* animal = player->mAnimal.get();
    // No value leaves the frame to other goals. Compare the empty Steer below, which is still an
    // answer and so keeps the hunt from taking over beside the candidate.
    if (!animal || animal->IsDead()) return std::nullopt;
    engine::Vector3 to =
        Manager()->currentMate->transform()->position() - player->transform()->position();
    // Only ground distance counts. With the height left in, a candidate up a slope could stay
    // beyond kCourtDistance although the player stands right below it.
    to.y = 0.0f;
    if (to.magnitude() <= kCourtDistance) return Steer{};  // stands and waits for the button
    return Steer{.direction = to.normalized()};
}

// The first step taps Court, and later steps play the mini-game until the manager drops
// inProgress. If the tap started no courtship, the second step finds inProgress false and the
// visit ends there.
void StepCourtship(VisitStep& v) {
    CourtshipManager* m = Manager();
    if (v.index() == 0) {
        Tap(kModule, CourtButton());
        return;
    }
    if (!m || !m->inProgress) {
        v.Finish();
        return;
    }
    game::CourtshipMiniGame* game = MiniGame();
    // The courtship can be in progress while the game is not running. There is nothing to tap
    // then, so the step waits without ending the visit.
    if (!game || !game->running) return;
    // The pointer is read afresh at every step: at 0.44 the step does nothing, at 0.50 it taps.
    // Both limits belong to the window.
    if (game->t >= kPointerLow && game->t <= kPointerHigh) {
        engine::Transform* tap = game->panel ? game->panel->transform()->Find("TapBtn") : nullptr;
        Tap(kModule, tap ? tap->gameObject() : nullptr);
    }
}

// ---------------------------------------------------------------- the family panel

bool PanelDue() {
    const State& st = *state.get();
    if (!InGameScene() || !HasMate() || Shown(Panel())) return false;
    if (!Shown(HudButton("OpenFamilyBtn"))) return false;
    // The first visit has no gap to wait for. After that the gap runs from the opening tap, not
    // from the close: opened at 42 s, the panel is due again from 52 s.
    return !st.lastPanel || engine::Time::time() - *st.lastPanel >= kPanelGap;
}

bool RoomToBreed() {
    PlayerFamilySystem* f = Family();
    // Only living members take up room, so a death makes breeding possible again. With the family
    // exactly at maxFamilyMembers there is none.
    return f && f->family && f->family->GetAliveCount() < f->maxFamilyMembers;
}

bool HungryRow() {
    PlayerFamilySystem* f = Family();
    if (!f || !f->family) return false;
    for (const auto& m : f->family->members) {
        // The player's own entry is passed over, so its hunger alone never leads to a Feed tap.
        // One other hungry member is enough.
        if (!m || !m->IsAlive() || m->animalStats->isPlayer) continue;
        if (m->hunger / 100.0f <= kFeedBelow) return true;
    }
    return false;
}

// The panel visit's stages, in the order they come.
enum PanelStage { Open, Play, Photo, Breed, Feed, Close, Done };

// One tap a frame: open, Play, Photo, Breed, Feed, Close, each when it applies.
void StepPanel(VisitStep& v) {
    State& st = *state.get();
    // A reference into the shared state, because the stage has to survive from one step to the
    // next.
    int& stage = st.panelStage;
    // A visit that ran into its time limit leaves the stage wherever it stood, so each new visit
    // starts over.
    if (v.index() == 0) stage = Open;
    // A stage that taps returns and so ends the step; one that does not apply breaks, and the loop
    // tries the next at once. On a second visit at 50 s with nobody hungry, step one opens the
    // panel and step two passes Play, Photo, Breed and Feed and taps Close.
    while (stage != Done) {
        switch (stage) {
            case Open:
                // Noted before the tap, so the 10 s gap holds even if the panel fails to open.
                st.lastPanel = engine::Time::time();
                Tap(kModule, HudButton("OpenFamilyBtn"));
                stage = Play;
                return;
            case Play:
                // The stage moves on before the condition is tested, here and in the stages below,
                // so a button gets at most one chance per visit.
                stage = Photo;
                // The once-per-run flag is set only with the panel on screen. If it did not open,
                // Play is left for a later visit.
                if (!st.played && Shown(Panel())) {
                    st.played = true;
                    Tap(kModule, PanelButton(&game::FamilyPanelUI::playButton));
                    return;
                }
                break;
            case Photo:
                stage = Breed;
                if (!st.photographed && Shown(Panel())) {
                    st.photographed = true;
                    Tap(kModule, PanelButton(&game::FamilyPanelUI::photoButton));
                    return;
                }
                break;
            case Breed:
                stage = Feed;
                // RoomToBreed() also proves that the family exists, which the lines below rely on
                // when they dereference it. Keep it in this condition.
                if (engine::Time::time() >= kBreedFrom && RoomToBreed() && Shown(Panel())) {
                    st.breedTimeBefore = Family()->family->lastBreedingTime;
                    Tap(kModule, PanelButton(&game::FamilyPanelUI::breedButton));
                    // A tap alone is no litter: it counts only if lastBreedingTime moved. This
                    // relies on the button's action having run by the time Tap returns.
                    if (Family()->family->lastBreedingTime != st.breedTimeBefore) ++st.litters;
                    return;
                }
                break;
            case Feed:
                stage = Close;
                if (HungryRow() && game::SaveStore::GetGameCoins() >= kFeedCoins &&
                    Shown(Panel())) {
                    Tap(kModule, PanelButton(&game::FamilyPanelUI::feedButton));
                    return;
                }
                break;
            case Close: {
                stage = Done;
                engine::GameObject* p = Panel();
                engine::Transform* close = p ? p->transform()->Find("CloseBtn") : nullptr;
                if (Shown(p)) Tap(kModule, close ? close->gameObject() : nullptr);
                return;
            }
            // The loop condition keeps Done out of the switch; the case is here to cover the whole
            // enum.
            case Done:
                break;
        }
    }
    // Reached from the step after the Close tap. Close is not tapped a second time: while the
    // panel stays up, the visit waits, until its 20 s limit at most.
    if (!Shown(Panel())) v.Finish();
}

// ---------------------------------------------------------------- watching

void WatchFamily(State& st) {
    PlayerFamilySystem* f = Family();
    const std::shared_ptr<game::PackData> family = f ? f->family : nullptr;
    if (!InGameScene()) return;
    // The stored flag is read once, in the first frame of a game scene and before the check for a
    // family, so a mate won later in the run is not taken for a restored one.
    if (!st.restoreWatched) {
        st.restoreWatched = true;
        st.restorePending =
            engine::Prefs::GetInt(PlayerFamilySystem::KeyHasMate(PlayerFamilySystem::CharIndex()),
                                  0) == 1;
    }
    if (!family) return;
    engine::Transform* target = family->sharedTarget.get();
    // Counts changes to a target, not frames with one. The sequence A, A, none, A gives 2, because
    // losing the target also clears lastTarget.
    if (target && target != st.lastTarget.get()) ++st.sharedTargets;
    st.lastTarget = target;
    for (const auto& m : family->members) {
        if (m && m->IsAlive() && m->keepCubForm)
            st.cubs.insert(m->animalStats->gameObject()->name());
    }
    if (st.restorePending) {
        if (const auto mate = f->GetMate()) {
            st.restorePending = false;
            // With a win already counted, this mate may come from a courtship of this run, so its
            // hunger is not reported as restored. The wait is over either way.
            if (st.wins == 0) st.restoreHunger = mate->hunger;
        }
    }
}

// ---------------------------------------------------------------- developer tools

void WatchOverlay(Overlay& o) {
    const bool shown = Shown(o.root.get());
    // Only the change from hidden to shown counts: an overlay open for 100 frames adds 1, and
    // closing and reopening it adds another.
    if (shown && !o.wasShown) ++o.shown;
    o.wasShown = shown;
}

void DevTools(State& st, const Options& options) {
    const std::string scene = engine::SceneManager::GetActiveSceneName();
    if (InGameScene() && st.toolsScene != scene) {
        // Remembered before the template is loaded, so a template that cannot be loaded is not
        // asked for again every frame.
        st.toolsScene = scene;
        if (engine::GameObject* tmpl =
                engine::Resources::Load<engine::GameObject>(content::kPackToolsTemplate)) {
            engine::GameObject* tools = engine::Instantiate(tmpl);
            if (auto* info = tools->GetComponentInChildren<game::PackInfoUI>(true))
                st.info.root = info->uiRoot;
            if (auto* list = tools->GetComponentInChildren<game::PackListUI>(true))
                st.list.root = list->uiRoot;
            // Set by the first scene only. Tools added in later scenes do not restart the key
            // schedule.
            if (!st.firstToolsAt) st.firstToolsAt = HostSeconds();
        }
    } else if (!InGameScene()) {
        // Forgetting the name lets the tools be added again when the same scene is entered a
        // second time.
        st.toolsScene.clear();
    }
    WatchOverlay(st.info);
    WatchOverlay(st.list);
    // The keys reach the game in the next frame.
    engine::InputState& input = engine::Input::State();
    if (st.firstToolsAt && st.devKeys < 4) {
        const double since = HostSeconds() - *st.firstToolsAt;
        // One key a frame: devKeys 0 and 1 send F5 and then F6 from 5 s on, 2 and 3 send the same
        // pair from 8 s on. At 4 the block is done.
        const double at = st.devKeys < 2 ? kDevFirstKeys : kDevSecondKeys;
        if (since >= at) {
            input.TapKey(st.devKeys % 2 == 0 ? engine::KeyCode::F5 : engine::KeyCode::F6);
            ++st.devKeys;
        }
    }
    int fps = engine::Application::targetFrameRate();
    // The frame length below is 1 / fps, so a rate of zero or less must not get through.
    if (fps <= 0) fps = 60;
    const double frame = 1.0 / fps;
    // Fires once, when at most one and a half frames remain. At 60 frames a second and a run of 60
    // s that is from 59.975 s on; the spare half frame absorbs rounding in the clock.
    if (!st.statsKey && st.firstToolsAt && HostSeconds() < options.seconds &&
        HostSeconds() + frame * 1.5 >= options.seconds) {
        st.statsKey = true;
        input.TapKey(engine::KeyCode::I);
    }
}

// ---------------------------------------------------------------- report

nlohmann::json CourtshipReport(const State& st) {
    return {{"candidates", st.candidates},
            {"courtships", st.courtships},
            {"hits", st.hits},
            {"wins", st.wins},
            {"failures", st.failures}};
}

nlohmann::json FamilyReport(const State& st) {
    nlohmann::json members = nlohmann::json::array();
    // Stays null in the report when there is no family system, which tells that case from factors
    // that are merely 1.
    nlohmann::json factors = nullptr;
    if (PlayerFamilySystem* f = Family()) {
        factors = {{"attack", f->attackMultiplier},
                   {"defense", f->defenseMultiplier},
                   {"health", f->allStatMultiplier}};
        if (f->family) {
            for (const auto& m : f->family->members) {
                if (!m || !m->IsAlive()) continue;
                members.push_back({{"creature", m->animalStats->gameObject()->name()},
                                   {"species", m->animalStats->CreatureName},
                                   {"name", f->GetMemberName(m)},
                                   {"role", game::PackRoleName(m->role)},
                                   {"stage", game::AgeStageName(m->ageStage)},
                                   {"hunger", m->hunger},
                                   {"cubForm", m->keepCubForm}});
            }
        }
    }
    // The hunger stays null unless a stored mate came back during the run.
    nlohmann::json restore = {{"hunger", nullptr}};
    if (st.restoreHunger) restore["hunger"] = *st.restoreHunger;
    return {{"members", members},
            {"factors", factors},
            {"sharedTargets", st.sharedTargets},
            {"restore", restore},
            {"litters", st.litters},
            {"cubs", static_cast<int>(st.cubs.size())},
            {"photos", st.photos},
            {"taps", TapsJson(kModule)}};
}

nlohmann::json OverlayReport(const Overlay& o) {
    // "shown" is the count over the run, "visible" the state at the moment the report is written.
    return {{"shown", o.shown}, {"visible", Shown(o.root.get())}};
}

// ---------------------------------------------------------------- install

void Install(ModuleContext& m) {
    state = std::make_shared<State>();
    // The callbacks below hold this reference, not a shared pointer, so the state must stay in
    // place for as long as any of them can run.
    State& st = *state.get();
    st.subs.push_back(CourtshipManager::OnCandidateSpawned.Subscribe(
        [&st](game::AnimalStats*) { ++st.candidates; }));
    st.subs.push_back(CourtshipManager::OnCourtshipBegun.Subscribe([&st] { ++st.courtships; }));
    st.subs.push_back(CourtshipManager::OnCourtshipResolved.Subscribe([&st](bool won, float rate) {
        const game::CourtshipMiniGame* game = MiniGame();
        const int taps = game ? game->totalTaps : 5;
        // The event carries only a hit rate, so the hits are worked out from it: 0.8 of 5 taps is
        // 4. Rounding keeps a float product just under 4 from becoming 3.
        st.hits += static_cast<int>(std::lround(rate * static_cast<float>(taps)));
        if (won) {
            ++st.wins;
            st.failuresInRow = 0;
        } else {
            ++st.failures;
            ++st.failuresInRow;
        }
    }));
    st.subs.push_back(
        game::FamilyPanelUI::OnPhotoTaken.Subscribe([&st](const std::string&) { ++st.photos; }));

    m.scheduler.AddGoal({.module = kModule,
                         .name = "courtship",
                         .priority = GoalPriority::Courtship,
                         .steer = WalkToCandidate});
    m.scheduler.AddVisit({.module = kModule,
                          .name = "findMate",
                          .scene = {},
                          .due =
                              [&st] {
                                  CourtshipManager* mgr = Manager();
                                  // Courting() has to come first: it is false without a manager,
                                  // so mgr is dereferenced only when it is not null.
                                  return Courting() && !mgr->inProgress &&
                                         Shown(HudButton("FindMateBtn")) && !Shown(CourtButton()) &&
                                         HostSeconds() - st.lastFindMate >= kFindMateGap;
                              },
                          .step =
                              [&st](VisitStep& v) {
                                  // The gap counts from the attempt, whether or not a candidate
                                  // turns up, and the visit is over after this one tap.
                                  st.lastFindMate = HostSeconds();
                                  Tap(kModule, HudButton("FindMateBtn"));
                                  v.Finish();
                              },
                          .limitSeconds = 5,
                          .repeat = Repeat::WheneverDue});
    // Needs the Court button shown where findMate needs it hidden, so the two visits are never due
    // together.
    m.scheduler.AddVisit(
        {.module = kModule,
         .name = "courtship",
         .scene = {},
         .due = [] { return Courting() && !Manager()->inProgress && Shown(CourtButton()); },
         .step = StepCourtship,
         .limitSeconds = 60,
         .repeat = Repeat::WheneverDue});
    m.scheduler.AddVisit({.module = kModule,
                          .name = "familyPanel",
                          .scene = {},
                          .due = PanelDue,
                          .step = StepPanel,
                          .limitSeconds = 20,
                          .repeat = Repeat::WheneverDue});
    m.scheduler.AddBlocker(
        {.module = kModule, .name = "familyPanel", .kind = BlockerKind::Screen, .up = [] {
             return Shown(Panel());
         }});
    // Asks the game itself rather than the visit, so a mini-game still running after the visit's
    // 60 s limit goes on counting as a blocker.
    m.scheduler.AddBlocker(
        {.module = kModule, .name = "courtshipMiniGame", .kind = BlockerKind::MiniGame, .up = [] {
             const game::CourtshipMiniGame* g = MiniGame();
             return g && g->running;
         }});

    const Options& options = m.options;
    // Both captures are references to objects that outlive Install, the run's State and the host's
    // Options, so the callback stays valid after this function returns.
    m.AddAfterFrame([&st, &options] {
        WatchFamily(st);
        if (options.devTools) DevTools(st, options);
    });
    if (!options.captureFile.empty()) {
        m.AddBeforeReport(
            [&options] { engine::ScreenCapture::WriteScreenPng(options.captureFile); });
    }
    m.AddReportSection("courtship", [&st] { return CourtshipReport(st); });
    // Built when the report is written, so members and factors show the family as it stands at the
    // end, beside counts gathered over the run.
    m.AddReportSection("family", [&st] { return FamilyReport(st); });
    m.AddReportSection("devTools", [&st] {
        return nlohmann::json{{"PackInfoUI", OverlayReport(st.info)},
                              {"PackListUI", OverlayReport(st.list)}};
    });
}

}  // namespace

HOST_MODULE("family", Install);

}  // namespace host
