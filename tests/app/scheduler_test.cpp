// The host's scheduler: one visit at a time in the order the rules give, dialogs answered
// first, nothing over a full-screen ad, limits, goals by priority and one UI action a frame.
#include "scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "host_clock.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace host {
namespace {

// Runs a scheduler by hand, frame by frame, and logs which visit stepped in which frame. Tests
// start in the "Game" scene and load "StartScene" when they need it.
class SchedulerTest : public testing_support::EngineTest {
  protected:
    SchedulerTest() {
        for (const char* scene : {"StartScene", "Game"})
            engine::SceneManager::RegisterScene(scene, [] {});
        engine::SceneManager::LoadScene("Game");
    }

    // One host frame: the scheduler, then the engine.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the tick, so that a step run by the tick logs the number of its own
            // frame.
            ++frame_;
            s_.Tick();
            Frames(1, kFrame);
            // The host clock moves by the same amount as the engine's, so 60 frames are one second
            // on both and limits can be written as frame counts.
            AdvanceHostClock(kFrame);
        }
    }
    // A visit that logs its steps and finishes after `steps` of them.
    Visit Logged(const std::string& name, int steps = 2, VisitKind kind = VisitKind::Screen,
                 std::string scene = "") {
        return {.module = "m",
                .name = name,
                .scene = std::move(scene),
                .kind = kind,
                .step = [this, name, steps](VisitStep& v) {
                    steps_.push_back(name + std::to_string(v.index()));
                    frames_.push_back(frame_);
                    // The index starts at 0, so a visit of three steps finishes in the step with
                    // index 2, and one of a single step finishes in its first frame.
                    if (v.index() + 1 >= steps) v.Finish();
                }};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        // Only visits that have ended have a record, in the order they ended. An exclamation mark
        // stands for any outcome other than done, so "quick!" is a visit that was cut short.
        for (const VisitRecord& r : s_.records())
            out.push_back(r.name + (r.outcome == VisitOutcome::Done ? "" : "!"));
        return out;
    }

    static constexpr std::int64_t kFrame = 16667;
    Scheduler s_;
    std::vector<std::string> steps_;
    std::vector<int> frames_;
    int frame_ = 0;
};

using Log = std::vector<std::string>;

// The steps take six frames: a has frames 1 to 3, b 4 and 5, c 6. Both b and c are waiting when a
// ends, but b has been due since the first frame and c only since the second. The spare frames
// show that nothing runs twice.
TEST_F(SchedulerTest, OneVisitAtATimeAndOneFallingDueMeanwhileRunsNext) {
    bool cDue = false;
    s_.AddVisit(Logged("a", 3));
    Visit c = Logged("c", 1);
    c.due = [&] { return cDue; };
    s_.AddVisit(c);
    s_.AddVisit(Logged("b", 2));
    Frame();  // a begins; b waits
    cDue = true;
    Frame(10);
    EXPECT_EQ(steps_, (Log{"a0", "a1", "a2", "b0", "b1", "c0"}))
        << "b fell due before c, so it runs first";
    for (std::size_t i = 1; i < frames_.size(); ++i)
        EXPECT_LT(frames_[i - 1], frames_[i]) << "one step a frame, never two visits at once";
    EXPECT_EQ(Names(), (Log{"a", "b", "c"}));
    const nlohmann::json j = s_.VisitsJson();
    EXPECT_EQ(j[0]["module"], "m");
    EXPECT_EQ(j[0]["scene"], "Game");
    EXPECT_EQ(j[0]["outcome"], "done");
    // Three frames had passed when b took its first step in the fourth, so its start is 3 x 16667
    // microseconds, about 0.05 s.
    EXPECT_DOUBLE_EQ(j[1]["second"].get<double>(), 3 * kFrame / 1e6) << "when b began";
}

TEST_F(SchedulerTest, TheStartSceneRunsInItsOrderWhateverTheAddOrder) {
    // Added backwards, all due at once.
    s_.SetLaunch(Logged("launch", 1, VisitKind::Launch, "StartScene"));
    const struct {
        const char* name;
        VisitKind kind;
    } kinds[] = {{"character", VisitKind::Character}, {"moreApps", VisitKind::MoreApps},
                 {"rating", VisitKind::Rating},       {"feedback", VisitKind::Feedback},
                 {"skins", VisitKind::StartScene},    {"claims", VisitKind::StartScene}};
    // The kinds are added in the reverse of the order they must run in. "skins" and "claims" share
    // a kind, and between those two the order of adding decides.
    for (const auto& k : kinds)
        s_.AddVisit(Logged(k.name, 1, k.kind, "StartScene"));
    bool starterUp = true;
    // The answer names its visit as module and name joined by a slash, so it has to match the
    // "starter" visit added below.
    s_.AddBlocker({.module = "m",
                   .name = "starter",
                   .kind = BlockerKind::Dialog,
                   .up = [&] { return starterUp; },
                   .answer = "m/starter"});
    Visit answer = Logged("starter", 1, VisitKind::DialogAnswer, "StartScene");
    // Replaces the logging step: it takes the dialog down, as a real answer would, and so lets the
    // remaining visits go ahead.
    answer.step = [&](VisitStep& v) {
        steps_.push_back("starter");
        starterUp = false;
        v.Finish();
    };
    s_.AddVisit(answer);
    // Belongs to the other scene, so it must be missing from the log even though frames are left
    // over.
    s_.AddVisit(Logged("inGame", 1, VisitKind::Screen, "Game"));

    engine::SceneManager::LoadScene("StartScene");
    Frame(12);
    EXPECT_EQ(steps_, (Log{"starter", "skins0", "claims0", "feedback0", "rating0", "moreApps0",
                           "character0", "launch0"}));
}

TEST_F(SchedulerTest, AModuleTakesTheLaunchOverAndItStillGoesLast) {
    s_.SetLaunch(Logged("host launch", 1, VisitKind::Launch, "StartScene"));
    // A module that launches through the menus takes the launch over.
    s_.SetLaunch(Logged("launch", 1, VisitKind::Launch, "StartScene"));
    bool late = false;
    Visit claim = Logged("claim", 1, VisitKind::StartScene, "StartScene");
    claim.due = [&] { return late; };
    s_.AddVisit(claim);
    engine::SceneManager::LoadScene("StartScene");
    late = true;  // falls due on the first frame: the launch waits for it
    Frame(4);
    EXPECT_EQ(steps_, (Log{"claim0", "launch0"}));
}

TEST_F(SchedulerTest, OncePerRunOncePerEntryOrWheneverDue) {
    // Left at the default repeat, which is once for the whole run, so it is missing from the
    // second round.
    Visit once = Logged("once", 1, VisitKind::StartScene, "StartScene");
    Visit entry = Logged("entry", 1, VisitKind::StartScene, "StartScene");
    entry.repeat = Repeat::OncePerEntry;
    int calls = 0;
    Visit every = Logged("every", 1, VisitKind::Screen, "Game");
    every.repeat = Repeat::WheneverDue;
    // The answer depends on how often it is asked. Six frames in the game scene with one question
    // a frame make it due on the third and the sixth, which gives two runs a round; asking more
    // than once a frame would change the count.
    every.due = [&] { return ++calls % 3 == 0; };
    s_.AddVisit(once);
    s_.AddVisit(entry);
    s_.AddVisit(every);
    for (int round = 0; round < 2; ++round) {
        engine::SceneManager::LoadScene("StartScene");
        Frame(5);
        engine::SceneManager::LoadScene("Game");  // a game over and a replay come back
        Frame(6);
    }
    EXPECT_EQ(Names(), (Log{"once", "entry", "every", "every", "entry", "every", "every"}));
}

TEST_F(SchedulerTest, AVisitPastItsLimitEndsAsTimedOut) {
    // Far more steps than the test has frames, so only the time limit can end these visits.
    Visit slow = Logged("slow", 1000000);
    Visit quick = Logged("quick", 1000000);
    quick.limitSeconds = 0.5;
    VisitOutcome seen = VisitOutcome::Done;
    // The variable starts as done, so the later check also proves that this callback was called.
    quick.ended = [&](VisitOutcome o) { seen = o; };
    s_.AddVisit(quick);
    s_.AddVisit(slow);
    Frame(60);
    EXPECT_EQ(Names(), (Log{"quick!"}));
    EXPECT_EQ(seen, VisitOutcome::TimedOut);
    // Thirty frames are 0.50001 s, just past the limit. The step at index 29 comes at 0.483 s and
    // still runs; the next frame ends the visit instead.
    EXPECT_EQ(std::count_if(steps_.begin(), steps_.end(),
                            [](const std::string& s) { return s[0] == 'q'; }),
              30)
        << "0.5 s of steps";
    // With the 60 frames before it this makes 1235. The slow visit begins at about frame 31 and
    // needs 1200 frames for its 20 s, so only a few frames are to spare.
    Frame(20 * 60 - 25);
    EXPECT_EQ(Names(), (Log{"quick!", "slow!"})) << "the default limit: 20 s";
    EXPECT_EQ(s_.VisitsJson()[1]["outcome"], "timedOut");
}

TEST_F(SchedulerTest, ADialogIsAnsweredFirstAndAnAdHoldsEverything) {
    bool dialog = false;
    bool ad = false;
    s_.AddBlocker({.module = "m",
                   .name = "revive",
                   .kind = BlockerKind::Dialog,
                   .up = [&] { return dialog; },
                   .answer = "m/answer"});
    s_.AddBlocker({.module = "host", .name = "ad", .kind = BlockerKind::FullScreenAd, .up = [&] {
                       return ad;
                   }});
    s_.AddVisit(Logged("answer", 2, VisitKind::DialogAnswer));
    s_.AddVisit(Logged("long", 4));
    // This goal offers a direction whenever it is asked, so an empty Steering() below means that
    // something is holding the goals back.
    s_.AddGoal({.module = "m", .name = "roam", .steer = [] { return Steer{}; }});

    // Visits are already waiting here, but none has begun, and that still counts as idle.
    EXPECT_TRUE(s_.Idle());
    Frame(2);  // long0, long1
    dialog = true;
    Frame(1);  // the answer interrupts
    EXPECT_EQ(s_.RunningVisit(), "m/answer");
    EXPECT_FALSE(s_.Steering()) << "nobody walks with a dialog up";
    Frame(1);  // answer1: done
    // The answer visit has finished but the dialog is still up. The interrupted visit must not go
    // on underneath it, and the answer does not start over.
    Frame(2);  // the dialog still shows: long waits
    EXPECT_EQ(steps_, (Log{"long0", "long1", "answer0", "answer1"}));
    dialog = false;
    Frame(1);
    EXPECT_EQ(steps_.back(), "long2");

    ad = true;
    Frame(5);
    EXPECT_EQ(steps_.back(), "long2") << "no step over an ad";
    EXPECT_FALSE(s_.Idle());
    EXPECT_FALSE(s_.Steering());
    ad = false;
    // The first frame runs the last step, long3, and the second has nothing left to do, which is
    // why the goal steers again and the scheduler is idle.
    Frame(2);
    EXPECT_EQ(steps_.back(), "long3");
    EXPECT_TRUE(s_.Steering()) << "free again";
    EXPECT_TRUE(s_.Idle());
    engine::Time::SetTimeScale(0.0f);
    EXPECT_FALSE(s_.Idle()) << "a paused game is not idle";
}

TEST_F(SchedulerTest, GoalsSteerByPriorityAndARunGoalHasItsTime) {
    bool preyNear = false;
    auto steer = [](float x) { return Steer{.direction = engine::Vector3(x, 0, 0)}; };
    // Each goal steers with its own x, so one number tells which goal won: 1 flock, 2 mate, 4
    // prey, 5 roam. They are not added in order of priority, so the order of adding cannot explain
    // the result.
    s_.AddGoal({.module = "m", .name = "roam", .priority = GoalPriority::Roaming, .steer = [=] {
                    return steer(5);
                }});
    s_.AddGoal({.module = "m", .name = "prey", .priority = GoalPriority::Prey, .steer = [&] {
                    // An empty result means the goal has nothing to steer for, and the turn passes
                    // to the next priority.
                    return preyNear ? std::optional<Steer>(steer(4)) : std::nullopt;
                }});
    s_.AddGoal({.module = "m", .name = "flock", .priority = GoalPriority::RunGoal, .steer = [=] {
                    return steer(1);
                }});
    s_.AddGoal({.module = "m",
                .name = "mate",
                .priority = GoalPriority::Courtship,
                .steer = [=] { return steer(2); },
                .limitSeconds = 1.0});
    // Reads the direction without a check, so it may be called only while some goal is steering.
    auto x = [&] { return s_.Steering()->direction.x; };
    EXPECT_EQ(x(), 1.0f) << "the run's own goal first";
    Frame(static_cast<int>(Scheduler::kRunGoalSeconds) * 60 + 2);
    EXPECT_EQ(x(), 2.0f) << "then, past its time, courtship";
    // 61 frames are 1.017 s, just over the one second that courtship was given.
    Frame(61);
    EXPECT_EQ(x(), 5.0f) << "past its own limit: prey has none, so roaming";
    preyNear = true;
    // No frame runs between the change and this check: the goals are asked at the moment
    // Steering() is called.
    EXPECT_EQ(x(), 4.0f);

    s_.AddVisit(Logged("screen", 3));
    Frame(1);
    EXPECT_FALSE(s_.Steering()) << "nobody walks with a screen open";
}

TEST_F(SchedulerTest, OneUIActionAFrame) {
    std::vector<std::string> acted;
    for (const char* who : {"skills", "minimap"})
        s_.AddHudActor({.module = who, .name = "bar", .act = [&acted, who] {
                            acted.push_back(who);
                            // Returning true reports that the actor used up the frame's one
                            // action, so the other has to wait for the next frame.
                            return true;
                        }});
    Frame(3);
    EXPECT_EQ(acted, (Log{"skills", "minimap", "skills"})) << "taking turns, one a frame";
    s_.AddVisit(Logged("screen", 2));
    Frame(2);
    EXPECT_EQ(acted.size(), 3u) << "a visit's step is the frame's action";
    // The two-step visit is over, so the actors get their turn back and the count goes from 3 to
    // 4.
    Frame(1);
    EXPECT_EQ(acted.size(), 4u);
    bool up = true;
    s_.AddBlocker(
        {.module = "m", .name = "mini", .kind = BlockerKind::MiniGame, .up = [&] { return up; }});
    // The blocker stays up for both frames, so the count must hold at 4.
    Frame(2);
    EXPECT_EQ(acted.size(), 4u) << "not over a mini-game";
}

TEST_F(SchedulerTest, ModulesAddTheirOwnReportSectionsAndFrameHooks) {
    Options options;
    ModuleContext m(s_, options);
    int frames = 0;
    m.AddAfterFrame([&] { ++frames; });
    m.AddReportSection("world", [] { return nlohmann::json{{"flocks", 1}}; });
    // A second section under the same name is refused with an error and does not overwrite the
    // first, so "flocks" stays 1.
    m.AddReportSection("world", [] { return nlohmann::json{{"flocks", 2}}; });
    m.AddReportSection("items", [] { return nlohmann::json("theirs"); });
    m.RunAfterFrame();
    m.RunAfterFrame();
    EXPECT_EQ(frames, 2);
    // The report already has its own "items" before the modules fill it in, so the module's
    // section of that name is dropped and logged as an error.
    nlohmann::json report = {{"items", "ours"}};
    m.FillReport(report);
    EXPECT_EQ(report["world"]["flocks"], 1) << "the first section stays";
    EXPECT_EQ(report["items"], "ours") << "a section never replaces one the report has";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "\"world\" is added twice"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "already has \"items\""));
}

}  // namespace
}  // namespace host
