/*
 * Decides, frame by frame, which visit acts on the game, and holds the registry through which
 * modules add their parts. Tick reads the scene and the blockers, updates which visits are due,
 * sets a running visit aside for a dialog's answer, and then starts, resumes, times out or steps a
 * visit. HUD actors and steering goals get a turn only while no visit is running or suspended and
 * no blocker is up. Steering and Idle use the blocker states saved by the last Tick, so they are
 * only as fresh as that call.
 */
#include "scheduler.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "host_clock.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace host {
namespace {

constexpr const char* kStartScene = "StartScene";

// A dialog blocker names its answering visit by this key: visit "close" of module "ads" is
// "ads/close".
std::string KeyOf(const std::string& module, const std::string& name) {
    return module + "/" + name;
}

}  // namespace

const char* VisitOutcomeName(VisitOutcome outcome) {
    return outcome == VisitOutcome::Done ? "done" : "timedOut";
}

// ---------------------------------------------------------------- registration

void Scheduler::AddVisit(Visit visit) {
    std::string key = KeyOf(visit.module, visit.name);
    for (const Entry& e : visits_) {
        if (e.key == key) {
            engine::Debug::LogError("[Scheduler] the visit " + key +
                                    " is added twice; the first one stays");
            return;
        }
    }
    visits_.push_back({std::move(visit), std::move(key)});
}

void Scheduler::SetLaunch(Visit visit) {
    if (running_ || !suspended_.empty()) {
        // Visits are kept by index while they run: modules set the launch when they install.
        engine::Debug::LogError("[Scheduler] the launch can only be set before visits run");
        return;
    }
    visit.kind = VisitKind::Launch;
    // The old launch goes first, or AddVisit would refuse a new one with the same key.
    std::erase_if(visits_, [](const Entry& e) { return e.visit.kind == VisitKind::Launch; });
    AddVisit(std::move(visit));
}

void Scheduler::AddBlocker(Blocker blocker) {
    blockers_.push_back(std::move(blocker));
}

void Scheduler::AddGoal(Goal goal) {
    // Only run goals get a default limit; for other priorities 0 or less means no limit, as
    // Steering reads it.
    if (goal.priority == GoalPriority::RunGoal && goal.limitSeconds <= 0)
        goal.limitSeconds = kRunGoalSeconds;
    // Sorted by priority; goals of one priority keep the order they were added in.
    auto at =
        std::upper_bound(goals_.begin(), goals_.end(), goal.priority,
                         [](GoalPriority p, const GoalEntry& g) { return p < g.goal.priority; });
    goals_.insert(at, GoalEntry{std::move(goal)});
}

// ---------------------------------------------------------------- visits

bool Scheduler::Applies(const Entry& e, const std::string& scene) const {
    return e.visit.scene.empty() || e.visit.scene == scene;
}

bool Scheduler::MayRun(const Entry& e, const std::string& scene) const {
    if (!Applies(e, scene)) return false;
    switch (e.visit.repeat) {
        case Repeat::OncePerRun:
            return !e.done;
        case Repeat::OncePerEntry: {
            auto it = entries_.find(scene);
            // entries_ counts how often a scene was entered, and entryRun keeps that count from
            // the visit's last end. If it ended during entry 2, it may run again from entry 3.
            return it == entries_.end() || e.entryRun != it->second;
        }
        case Repeat::WheneverDue:
            return true;
    }
    return true;
}

// The lower rank goes first. Outside the start scene all but dialog answers rank equal, so the
// order in which they fell due decides. In the start scene the order of the VisitKind values
// counts, with Screen visits level with StartScene ones.
int Scheduler::Rank(const Entry& e, const std::string& scene) const {
    if (e.visit.kind == VisitKind::DialogAnswer) return 0;
    if (scene != kStartScene) return 1;
    if (e.visit.kind == VisitKind::Screen) return static_cast<int>(VisitKind::StartScene);
    return static_cast<int>(e.visit.kind);
}

const Blocker* Scheduler::DialogUp() const {
    // Needs blockerUp_ to be as long as blockers_, which Tick sees to before calling. With several
    // dialogs up, the one registered first wins.
    for (std::size_t i = 0; i < blockers_.size(); ++i) {
        if (blockerUp_[i] && blockers_[i].kind == BlockerKind::Dialog) return &blockers_[i];
    }
    return nullptr;
}

bool Scheduler::AnyBlockerUp() const {
    return std::find(blockerUp_.begin(), blockerUp_.end(), true) != blockerUp_.end();
}

std::string Scheduler::RunningVisit() const {
    return running_ ? visits_[running_->entry].key : std::string();
}

void Scheduler::Start(std::size_t entry, const std::string& scene, double now) {
    visits_[entry].dueSeq = -1;
    running_ = Running{entry, now, scene, VisitStep{}};
}

// Settles the records and clears the running visit before the callback, which therefore sees no
// visit running. A timeout also sets done, so a once-per-run visit that ran out isn't tried again.
void Scheduler::End(VisitOutcome outcome) {
    Entry& e = visits_[running_->entry];
    records_.push_back({e.visit.module, e.visit.name, running_->scene, running_->start, outcome});
    e.done = true;
    e.entryRun = entries_[running_->scene];
    e.dueSeq = -1;
    running_.reset();
    // Copied: the callback may add visits, which moves the entries.
    const auto ended = e.visit.ended;
    if (ended) ended(outcome);
}

void Scheduler::Step(double now) {
    // Measured from the visit's start, so time spent suspended or behind an ad is included.
    running_->state.elapsed_ = now - running_->start;
    // Copied: the step may add visits, which moves the entries.
    const auto step = visits_[running_->entry].visit.step;
    if (step) step(running_->state);
    stepped_ = true;
    ++running_->state.index_;
    // A visit without a step function ends as done the first time it is stepped.
    if (running_->state.finished_ || !step) End(VisitOutcome::Done);
}

void Scheduler::AddHudActor(HudActor actor) {
    hudActors_.push_back(std::move(actor));
}

void Scheduler::Tick() {
    stepped_ = false;
    const double now = HostSeconds();
    const std::string scene = engine::SceneManager::GetActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        // Leaving a scene and coming back makes a new entry; a reload that shows the same name at
        // both ticks does not.
        ++entries_[scene];
    }
    blockerUp_.assign(blockers_.size(), false);
    bool adUp = false;
    for (std::size_t i = 0; i < blockers_.size(); ++i) {
        blockerUp_[i] = blockers_[i].up && blockers_[i].up();
        if (blockerUp_[i] && blockers_[i].kind == BlockerKind::FullScreenAd) adUp = true;
    }
    const Blocker* dialog = DialogUp();

    // Which visits are due: those that fell due earlier keep their place.
    for (std::size_t i = 0; i < visits_.size(); ++i) {
        Entry& e = visits_[i];
        // A running or suspended visit can't fall due, so it is never started a second time while
        // it is still open.
        const bool busy = (running_ && running_->entry == i) ||
                          std::any_of(suspended_.begin(), suspended_.end(),
                                      [i](const Running& r) { return r.entry == i; });
        bool due = !busy && MayRun(e, scene);
        if (due && e.visit.kind == VisitKind::DialogAnswer) due = dialog && dialog->answer == e.key;
        // Asked last, so the visit's own check runs only when the other conditions already hold.
        if (due && e.visit.due) due = e.visit.due();
        if (!due) {
            e.dueSeq = -1;
        } else if (e.dueSeq < 0) {
            // The number is given once and kept while the visit stays due. A visit that lapses for
            // one frame loses it and queues behind those already waiting.
            e.dueSeq = dueCounter_++;
        }
    }

    // A dialog's answer goes before the visit it interrupted, which waits for it.
    std::optional<std::size_t> answer;
    if (dialog) {
        for (std::size_t i = 0; i < visits_.size(); ++i) {
            if (visits_[i].key == dialog->answer && visits_[i].dueSeq >= 0) answer = i;
        }
    }
    if (running_ && answer && running_->entry != *answer) {
        // The whole running state is kept, so the visit later goes on from the same step with its
        // original start time.
        suspended_.push_back(*running_);
        running_.reset();
    }

    // Checked before the choice below, so another visit can take the free place in the same frame.
    // A visit started at second 5 with a limit of 20 ends on the first tick after second 25, even
    // under an ad.
    if (running_ && now - running_->start > visits_[running_->entry].visit.limitSeconds)
        End(VisitOutcome::TimedOut);

    if (!running_) {
        if (answer) {
            // An answer starts whichever blockers are up, since its own dialog is one of them.
            Start(*answer, scene, now);
        } else if (!suspended_.empty() && !dialog && !adUp) {
            // The visit suspended last resumes first.
            running_ = suspended_.back();
            suspended_.pop_back();
        } else if (suspended_.empty() && !AnyBlockerUp()) {
            // A new visit needs all blockers down and nothing suspended. The lowest rank wins and
            // ties go to the earlier number: ranks 2, 1, 1 with numbers 3, 7, 5 pick the third
            // visit.
            std::optional<std::size_t> next;
            for (std::size_t i = 0; i < visits_.size(); ++i) {
                const Entry& e = visits_[i];
                if (e.dueSeq < 0) continue;
                if (!next) {
                    next = i;
                    continue;
                }
                const Entry& best = visits_[*next];
                const int a = Rank(e, scene);
                const int b = Rank(best, scene);
                if (a < b || (a == b && e.dueSeq < best.dueSeq)) next = i;
            }
            if (next) Start(*next, scene, now);
        }
    }

    // A full-screen ad holds back the steps but not the clock.
    if (running_ && !adUp) {
        if (now - running_->start > visits_[running_->entry].visit.limitSeconds) {
            End(VisitOutcome::TimedOut);  // a resumed visit may have run out while it waited
        } else {
            Step(now);
        }
    }
    ActOnHud();
}

void Scheduler::ActOnHud() {
    // stepped_ covers the frame in which a visit took its last step: running_ is already empty
    // then, but the frame has had its action.
    if (stepped_ || running_ || !suspended_.empty() || AnyBlockerUp()) return;
    const std::size_t n = hudActors_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (hudTurn_ + k) % n;
        const auto act = hudActors_[i].act;  // copied: it may add actors
        if (act && act()) {
            // The next search starts after the actor that acted, so an eager one can't starve the
            // rest. With three actors, after actor 1 the order is 2, 0, 1.
            hudTurn_ = i + 1;
            return;
        }
    }
}

bool Scheduler::Idle() const {
    // A paused or slowed game isn't idle, even with no visit open.
    return !running_ && suspended_.empty() && !AnyBlockerUp() && engine::Time::timeScale() == 1.0f;
}

nlohmann::json Scheduler::VisitsJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const VisitRecord& r : records_) {
        list.push_back({{"module", r.module},
                        {"name", r.name},
                        {"scene", r.scene},
                        {"second", r.second},
                        {"outcome", VisitOutcomeName(r.outcome)}});
    }
    return list;
}

// ---------------------------------------------------------------- movement

std::optional<Steer> Scheduler::Steering() {
    if (running_ || !suspended_.empty() || AnyBlockerUp()) return std::nullopt;
    const double now = HostSeconds();
    for (GoalEntry& g : goals_) {
        if (g.retired || !g.goal.steer) continue;
        // The limit runs from the first time the goal steered and goes on while others steer. With
        // a limit of 30 and a first steer at second 10, the goal is retired at the first check
        // after second 40 and not asked again.
        if (g.goal.limitSeconds > 0 && g.firstSteer >= 0 &&
            now - g.firstSteer > g.goal.limitSeconds) {
            g.retired = true;
            continue;
        }
        std::optional<Steer> s = g.goal.steer();
        // A goal with nothing to steer passes the turn on, and its limit doesn't start yet.
        if (!s) continue;
        if (g.firstSteer < 0) g.firstSteer = now;
        return s;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- modules

namespace {
std::map<std::string, ModuleInstall>& Modules() {
    // Built on first use, so registrations made during static initialization find the map ready
    // whatever order the source files start in.
    static std::map<std::string, ModuleInstall> modules;
    return modules;
}
}  // namespace

ModuleRegistration::ModuleRegistration(std::string name, ModuleInstall install) {
    // A second registration under the same name replaces the first, unlike visits and report
    // sections, where the first stays.
    Modules()[std::move(name)] = std::move(install);
}

void InstallModules(ModuleContext& context) {
    // The map is sorted, so modules install in name order, however they were registered.
    for (const auto& [name, install] : Modules()) {
        if (install) install(context);
    }
}

void ModuleContext::AddReportSection(std::string key, std::function<nlohmann::json()> build) {
    for (const auto& s : sections_) {
        if (s.first == key) {
            engine::Debug::LogError("[Host] the report section \"" + key +
                                    "\" is added twice; the first one stays");
            return;
        }
    }
    sections_.emplace_back(std::move(key), std::move(build));
}

void ModuleContext::AddAfterFrame(std::function<void()> hook) {
    afterFrame_.push_back(std::move(hook));
}

void ModuleContext::AddBeforeReport(std::function<void()> hook) {
    beforeReport_.push_back(std::move(hook));
}

void ModuleContext::RunBeforeReport() const {
    for (const auto& hook : beforeReport_)
        hook();
}

void ModuleContext::AddAfterQuit(std::function<void(nlohmann::json&)> hook) {
    afterQuit_.push_back(std::move(hook));
}

void ModuleContext::RunAfterQuit(nlohmann::json& report) const {
    // The hooks share one report in the order they were added, so a later hook sees what an
    // earlier one changed.
    for (const auto& hook : afterQuit_)
        hook(report);
}

void ModuleContext::RunAfterFrame() const {
    for (const auto& hook : afterFrame_) {
        if (hook) hook();
    }
}

void ModuleContext::FillReport(nlohmann::json& report) const {
    for (const auto& [key, build] : sections_) {
        // AddReportSection only compares modules with each other; this check protects keys already
        // in the report.
        if (report.contains(key)) {
            engine::Debug::LogError("[Host] the report already has \"" + key +
                                    "\"; the module's section is left out");
            continue;
        }
        // A section without a builder still appears, as null.
        report[key] = build ? build() : nlohmann::json();
    }
}

}  // namespace host
