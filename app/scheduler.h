#pragma once

// What the autopilot does with the screen and where it walks, decided in one place so that a run
// plays as one person would: one screen visit at a time, one UI action a frame, nothing started
// over a dialog but its answer, nothing at all over a full-screen ad, and one movement goal at a
// time by priority.
//
// Modules (one per concern, autopilot_*.cpp or a module of another issue) register themselves
// with HOST_MODULE and add their visits, blockers, goals, HUD actors and report section when the
// host installs them:
//
//   void InstallInventory(host::ModuleContext& m) {
//       m.scheduler.AddVisit({.module = "itemScreens", .name = "inventory", .scene = kGameScene,
//                             .due = [] { return ...; },
//                             .step = [](host::VisitStep& v) { ...; v.Finish(); }});
//       m.scheduler.AddBlocker({.module = "itemScreens", .name = "inventoryPanel",
//                               .kind = host::BlockerKind::Screen, .up = [] { return ...; }});
//       m.AddReportSection("itemScreens", [] { return ...; });
//   }
//   HOST_MODULE("itemScreens", InstallInventory);
//
// Per frame, before the engine steps, the host calls Tick() (visits) and then Steering()
// (movement). Host time (host_clock.h) measures limits.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host.h"
#include "platform/math.h"

namespace host {

// ---------------------------------------------------------------- visits

// Where a visit stands in the start scene's order, which holds whatever order the modules added
// them in: dialog answers first, then the start-scene visits (claims, skins, shop), feedback,
// rating, more apps, the character, and the launch last (only when nothing else is due). In any
// other scene dialog answers come first and the rest run in the order they fell due.
enum class VisitKind {
    DialogAnswer,
    StartScene,
    Feedback,
    Rating,
    MoreApps,
    Character,
    Launch,
    Screen,  // any other screen visit
};

// How often a visit may run.
enum class Repeat {
    OncePerRun,    // the default: a game over and a return to its scene does not repeat it
    OncePerEntry,  // again each time its scene is entered
    WheneverDue,   // each time it falls due (after the last run ended)
};

enum class VisitOutcome { Done, TimedOut };
const char* VisitOutcomeName(VisitOutcome outcome);

// What a visit's step is told, and how it says it has finished.
class VisitStep {
  public:
    // Host seconds since the visit began.
    double elapsed() const { return elapsed_; }
    // Steps already run (0 on the first).
    int index() const { return index_; }
    // The visit has done what it came for; it ends after this step.
    void Finish() { finished_ = true; }
    bool finished() const { return finished_; }

  private:
    friend class Scheduler;
    double elapsed_ = 0;
    int index_ = 0;
    bool finished_ = false;
};

struct Visit {
    std::string module;  // the report section it belongs to ("host", "skins", ...)
    std::string name;    // unique within the module
    std::string scene;   // the scene it runs in; empty: any
    VisitKind kind = VisitKind::Screen;
    // Asked every frame while it waits; null: due whenever it may run. A dialog answer is due
    // only while its dialog is up (and its own test, if any, holds).
    std::function<bool()> due{};
    // One step a frame while it runs; a step takes at most one UI action (one tap).
    std::function<void(VisitStep&)> step{};
    // Host seconds it may run for; past it, it ends as timed out.
    double limitSeconds = 20.0;
    Repeat repeat = Repeat::OncePerRun;
    // Called once when it ends, either way (to close what it opened).
    std::function<void(VisitOutcome)> ended{};
};

struct VisitRecord {
    std::string module;
    std::string name;
    std::string scene;  // where it ran
    double second = 0;  // host seconds when it began
    VisitOutcome outcome = VisitOutcome::Done;
};

// ---------------------------------------------------------------- blockers

enum class BlockerKind {
    Screen,        // a screen or panel is open
    Dialog,        // a dialog waits for an answer: only its answering visit may start
    MiniGame,      // a mini-game is being played
    FullScreenAd,  // an ad covers everything: no visit steps, nothing moves
};

struct Blocker {
    std::string module;
    std::string name;
    BlockerKind kind = BlockerKind::Screen;
    std::function<bool()> up{};  // whether it is up now
    // A dialog's answering visit, as "module/name".
    std::string answer{};
};

// ---------------------------------------------------------------- movement goals

// Lower steers first: the run's own goal (an issue's "walk to X first"), courtship, survival,
// pickups, prey, roaming.
enum class GoalPriority { RunGoal, Courtship, Survival, Pickups, Prey, Roaming };

// What a goal asks of the animal this frame.
struct Steer {
    // A world direction; length 1 is full speed; y rises (or dives, below 0) where it can.
    // Zero holds the animal where it is (a goal that steers to a stop still wins the frame).
    engine::Vector3 direction;
    bool sprint = false;
    bool bite = false;  // bite now (the attack key)
};

struct Goal {
    std::string module;
    std::string name;
    GoalPriority priority = GoalPriority::Roaming;
    // Asked every frame in priority order until one steers; empty: it has nothing to do now.
    std::function<std::optional<Steer>()> steer{};
    // Host seconds it may steer for, counted from the first frame it steers; then it is done
    // for the run. 0: no limit; a run goal without one gets kRunGoalSeconds.
    double limitSeconds = 0;
};

// ---------------------------------------------------------------- HUD actors

// Something that works the HUD between visits (the skill bar's buttons). When the frame's UI
// action is free (no visit ran, no blocker is up) the actors are asked in turn, each frame
// starting after the last one that acted; `act` returns true when it took the action (one tap).
struct HudActor {
    std::string module;
    std::string name;
    std::function<bool()> act{};
};

// ---------------------------------------------------------------- the scheduler

class Scheduler {
  public:
    static constexpr double kRunGoalSeconds = 60.0;

    void AddVisit(Visit visit);
    void AddBlocker(Blocker blocker);
    void AddGoal(Goal goal);
    void AddHudActor(HudActor actor);
    // The start scene's launch (kind Launch). The host adds its own hand-over; a module that
    // launches through the menus replaces it with its own visit.
    void SetLaunch(Visit visit);

    // Runs the frame's visits: ends one past its limit, starts the next that may, and steps the
    // one that runs; with no visit, the HUD actors may take the frame's action. Call once a
    // frame, before the engine steps.
    void Tick();
    // The movement of the frame: the first goal by priority that steers, or none while a
    // visit runs or any blocker is up (or no goal steers).
    std::optional<Steer> Steering();

    // Nothing on screen in the way: no visit, no blocker, the game running at time scale 1 (the
    // host's own ad actions wait for it).
    bool Idle() const;

    bool VisitRunning() const { return running_.has_value(); }
    // The running visit as "module/name"; empty when none.
    std::string RunningVisit() const;
    bool AnyBlockerUp() const;
    const std::vector<VisitRecord>& records() const { return records_; }
    // The records in the report's shape: [{"module", "name", "scene", "second", "outcome"}].
    nlohmann::json VisitsJson() const;

  private:
    struct Entry {
        Visit visit;
        std::string key;           // "module/name"
        bool done = false;         // for this run, or this entry of its scene
        int entryRun = -1;         // the entry of its scene it last ran in
        std::int64_t dueSeq = -1;  // when it fell due (order among waiting visits); -1: not due
    };
    struct Running {
        std::size_t entry;
        double start;
        std::string scene;
        VisitStep state;
    };
    struct GoalEntry {
        Goal goal;
        double firstSteer = -1;
        bool retired = false;
    };

    bool Applies(const Entry& e, const std::string& scene) const;
    bool MayRun(const Entry& e, const std::string& scene) const;
    int Rank(const Entry& e, const std::string& scene) const;
    const Blocker* DialogUp() const;
    void Start(std::size_t entry, const std::string& scene, double now);
    void End(VisitOutcome outcome);
    void Step(double now);
    void ActOnHud();

    std::vector<Entry> visits_;
    std::vector<Blocker> blockers_;
    std::vector<GoalEntry> goals_;
    std::vector<HudActor> hudActors_;
    std::size_t hudTurn_ = 0;
    std::vector<bool> blockerUp_;  // this frame's answers, in blockers_ order
    std::optional<Running> running_;
    std::vector<Running> suspended_;  // visits waiting for a dialog's answer to end
    std::vector<VisitRecord> records_;
    std::string scene_;
    std::map<std::string, int> entries_;  // times each scene was entered
    std::int64_t dueCounter_ = 0;
    bool stepped_ = false;  // a visit stepped this frame
};

// ---------------------------------------------------------------- modules

// What a module is handed when the host installs it at the start of a run (after the engine and
// the content exist, before the first scene loads).
class ModuleContext {
  public:
    ModuleContext(Scheduler& scheduler, const Options& options)
        : scheduler(scheduler), options(options) {}

    Scheduler& scheduler;
    const Options& options;

    // A section of its own in the report under `key`, built when the run ends; a key that is
    // taken already is refused with an error (existing sections keep their meaning).
    void AddReportSection(std::string key, std::function<nlohmann::json()> build);
    // Called after every frame the engine steps, to watch the game (counters, followers).
    void AddAfterFrame(std::function<void()> hook);
    // Called once when the run's time is up, before the report is built (to let work in flight
    // end).
    void AddBeforeReport(std::function<void()> hook);
    // Called once after the application has quit (its quit handlers ran), with the report built
    // before, to add what only the quit leaves behind.
    void AddAfterQuit(std::function<void(nlohmann::json& report)> hook);

    // For the host: the hooks, once a frame, and the sections into the report.
    void RunAfterFrame() const;
    void RunBeforeReport() const;
    void RunAfterQuit(nlohmann::json& report) const;
    void FillReport(nlohmann::json& report) const;

  private:
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
    std::vector<std::function<void()>> afterFrame_;
    std::vector<std::function<void()>> beforeReport_;
    std::vector<std::function<void(nlohmann::json&)>> afterQuit_;
};

using ModuleInstall = std::function<void(ModuleContext&)>;

// Registers a module at start-up; the host installs every module, by name, when a run begins.
struct ModuleRegistration {
    ModuleRegistration(std::string name, ModuleInstall install);
};
// Installs every registered module.
void InstallModules(ModuleContext& context);

#define HOST_MODULE_CAT2(a, b) a##b
#define HOST_MODULE_CAT(a, b) HOST_MODULE_CAT2(a, b)
// HOST_MODULE("name", install): at file scope in the module's source.
#define HOST_MODULE(name, install)                                                   \
    static const ::host::ModuleRegistration HOST_MODULE_CAT(hostModule_, __LINE__) { \
        name, install                                                                \
    }

}  // namespace host
