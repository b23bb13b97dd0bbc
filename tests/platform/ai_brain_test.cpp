/*
 * Drives brains frame by frame and checks when they enter, update, leave and restart their states.
 * Tasks and decisions that count or log their calls are placed in small graphs of states, and the
 * tests compare those records with the frames that were run. Tasks, decisions and states are
 * shared objects, while what belongs to one creature lies in its brain's memory, which is why
 * counts are kept in both places. The last test skips the graph and calls the built-in decisions
 * directly.
 */
#include "platform/ai_brain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_brain_fixture.h"
#include "engine_fixture.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/ground_probe.h"
#include "platform/engine.h"

namespace engine {
namespace {

using ai_testing::AIBrainTest;
using ai_testing::FlatDist;

using Log = std::vector<std::string>;

// Records what the brain asks of it (the log lives as long as the task: the brain's last exit
// comes when the engine goes).
class RecordingTask : public AITask {
  public:
    std::shared_ptr<Log> log;
    // Counts across every brain that runs this task, unlike the number kept in the brain's memory.
    int updates = 0;
    void StartTask(AIBrain&, int index) override { Write("start", index); }
    void UpdateTask(AIBrain& brain, int index) override {
        ++updates;
        AITaskMemory& m = brain.Memory(index);
        // A missing entry reads as 0, so the first update stores 1.
        m.Set("n", m.GetInt("n") + 1);
    }
    void ExitAIState(AIBrain&, int index) override { Write("exit", index); }

  private:
    void Write(const char* what, int index) {
        if (log) log->push_back(name + ":" + what + ":" + std::to_string(index));
    }
};

class FlagDecision : public AIDecision {
  public:
    bool answer = false;
    int asked = 0;
    int prepared = 0;
    void PrepareDecision(AIBrain&, int) override { ++prepared; }
    bool Decide(AIBrain&, int) override {
        ++asked;
        return answer;
    }
};

TEST_F(AIBrainTest, RunsTheStateTasksAndFollowsItsDecisions) {
    auto shared = std::make_shared<Log>();
    Log& log = *shared;
    auto task = [&](const char* n) {
        auto t = std::make_shared<RecordingTask>();
        t->name = n;
        t->log = shared;
        return t;
    };
    auto a1 = task("a1"), a2 = task("a2"), b1 = task("b1");
    auto stay = std::make_shared<FlagDecision>();
    // Serves a transition of A and one of B, so its answer moves the brain both ways: true leaves
    // A, false leaves B.
    auto go = std::make_shared<FlagDecision>();
    auto set = std::make_shared<AIStateSet>();
    auto A = std::make_shared<AIState>();
    auto B = std::make_shared<AIState>();
    A->name = "A";
    B->name = "B";
    A->tasks = {a1, a2};
    B->tasks = {b1};
    // The first transition answers false and names no false state, so it never moves the brain.
    A->transitions = {{stay, B, nullptr}, {go, B, nullptr}};
    B->transitions = {{go, nullptr, A}};
    set->states = {A, B};
    set->startState = A;

    AIBrain* brain = MakeCreature("Wolf", Vector3::zero, [&](AIBrain& b) {
        b.stateSet = set;
        b.thinkInterval = 0.25f;
    });
    std::vector<std::string> changes;
    // Subscribed before the first frame, because entering the start state is reported as a change
    // too.
    auto sub = brain->OnStateChanged.Subscribe([&](AIState* s) { changes.push_back(s->name); });
    Frames(1);
    EXPECT_EQ(log, (Log{"a1:start:0", "a2:start:1"}));
    EXPECT_EQ(stay->prepared, 1);
    EXPECT_EQ(StateName(brain), "A");

    Run(2.0);
    // One update came with the frame that started the state and 120 with the two seconds: 121.
    EXPECT_NEAR(a1->updates, 121, 1) << "tasks update every frame";
    EXPECT_NEAR(stay->asked, 8, 1) << "decisions wait for the think interval";
    // The false answer of stay passes the turn to go within the same round of decisions.
    EXPECT_EQ(go->asked, stay->asked);

    brain->TaskDone(0);
    EXPECT_TRUE(brain->IsTaskDone(0));
    EXPECT_FALSE(brain->AllTasksDone());
    const int before = a1->updates;
    Frames(10);
    EXPECT_EQ(a1->updates, before) << "a finished task rests";
    EXPECT_EQ(brain->Memory(1).GetInt("n"), a2->updates);

    log.clear();
    go->answer = true;
    // 0.3 s is just over one think interval, so a decision must fall within it whenever the last
    // one was.
    ASSERT_TRUE(RunUntil([&] { return StateName(brain) == "B"; }, 0.3));
    EXPECT_EQ(log, (Log{"a1:exit:0", "a2:exit:1", "b1:start:0"}));
    EXPECT_EQ(changes, (Log{"A", "B"}));
    EXPECT_FALSE(brain->IsTaskDone(0)) << "a new state starts with fresh tasks";
    EXPECT_LT(brain->StateTime(), 0.05f);
    // The switching frame starts b1 and updates it too, so the old count of a1, which had the same
    // index, must be gone by then.
    EXPECT_EQ(brain->Memory(0).GetInt("n"), 1) << "fresh memory, one update since";

    // B's transition leads back only on a false answer.
    Run(1.0);
    EXPECT_EQ(StateName(brain), "B");
    go->answer = false;
    ASSERT_TRUE(RunUntil([&] { return StateName(brain) == "A"; }, 0.3));

    // Assigning the state directly switches too.
    brain->currentState = B;
    // The answer of go is still false, which leads B back to A at its next decision, so just one
    // frame runs before the log is read.
    Frames(1);
    EXPECT_EQ(log.back(), "b1:start:0");
    set.reset();  // the brain keeps its set, and with it the links
    EXPECT_EQ(brain->stateSet->startState, A);
    EXPECT_FALSE(B->transitions.empty());
}

// Finishes after a number of frames of its state.
class CountdownTask : public AITask {
  public:
    int frames = 3;
    void UpdateTask(AIBrain& brain, int index) override {
        // The count lives in the brain's memory, so entering the state again starts it from 0 and
        // two brains do not disturb each other.
        AITaskMemory& m = brain.Memory(index);
        m.Set("n", m.GetInt("n") + 1);
        if (m.GetInt("n") >= frames) brain.TaskDone(index);
    }
};

TEST_F(AIBrainTest, StatesEndWhenTheirTasksAreDoneOrTheirTimeIsUp) {
    auto work = std::make_shared<AIState>();
    work->name = "Work";
    auto quick = std::make_shared<CountdownTask>();
    auto slow = std::make_shared<CountdownTask>();
    slow->frames = 30;
    work->tasks = {quick, slow};
    auto rest = std::make_shared<AIState>();
    rest->name = "Rest";
    auto done = std::make_shared<AITasksDoneDecision>();
    auto rested = std::make_shared<AIStateTimeDecision>();
    rested->seconds = 1.0f;
    work->transitions = {{done, rest, nullptr}};
    rest->transitions = {{rested, work, nullptr}};
    auto set = std::make_shared<AIStateSet>();  // owns the ring of states and lets it go
    set->states = {work, rest};
    set->startState = work;

    AIBrain* brain = MakeCreature("Goat", Vector3::zero, [&](AIBrain& b) { b.stateSet = set; });
    // After 10 frames quick has been done since the third, while slow needs 30, so the decision
    // that wants all tasks done still says no.
    Frames(10);
    EXPECT_EQ(StateName(brain), "Work") << "one task is still at it";
    ASSERT_TRUE(RunUntil([&] { return StateName(brain) == "Rest"; }, 0.5));
    // 0.9 s lies below the one second of rest, and the 0.2 s that follow carry it past.
    Run(0.9);
    EXPECT_EQ(StateName(brain), "Rest");
    ASSERT_TRUE(RunUntil([&] { return StateName(brain) == "Work"; }, 0.2));
}

TEST_F(AIBrainTest, EachBrainKeepsItsOwnRunTimeData) {
    auto count = std::make_shared<RecordingTask>();
    auto state = std::make_shared<AIState>();
    state->tasks = {count};
    // Without a state set the brain begins in the state it is given here.
    auto setup = [&](AIBrain& b) { b.currentState = state; };
    AIBrain* first = MakeCreature("Deer1", Vector3::zero, setup);
    Frames(30);
    AIBrain* second = MakeCreature("Deer2", Vector3(5, 0, 0), setup);
    Frames(30);
    // The first brain ran for 30 + 30 frames and the second for 30; the shared task saw all 90.
    EXPECT_EQ(first->Memory(0).GetInt("n"), 60);
    EXPECT_EQ(second->Memory(0).GetInt("n"), 30);
    EXPECT_EQ(count->updates, 90);
    // A clone of a live creature begins on its own.
    GameObject* copy = Instantiate(first->gameObject(), nullptr);
    Frames(1);
    // The original stood at 60 when it was copied, so a copied memory would show 61 here.
    EXPECT_EQ(copy->GetComponent<AIBrain>()->Memory(0).GetInt("n"), 1);
    EXPECT_EQ(copy->GetComponent<AIBrain>()->currentState, state);
}

TEST_F(AIBrainTest, StopsWhenDisabledOrDeadAndBeginsAgainFromItsStartState) {
    auto shared = std::make_shared<Log>();
    Log& log = *shared;
    auto walk = std::make_shared<RecordingTask>();
    walk->name = "walk";
    walk->log = shared;
    auto other = std::make_shared<RecordingTask>();
    other->name = "other";
    other->log = shared;
    auto start = std::make_shared<AIState>();
    start->tasks = {walk};
    auto later = std::make_shared<AIState>();
    later->tasks = {other};

    AIBrain* brain =
        MakeCreature("Boar", Vector3::zero, [&](AIBrain& b) { b.currentState = start; });
    Frames(1);
    brain->StartNewState(later);
    brain->ai().SetDestination(Vector3(30, 0, 0));
    Frames(30);
    log.clear();

    brain->SetEnabled(false);
    // The exit comes inside SetEnabled, before a frame has run.
    EXPECT_EQ(log, (Log{"other:exit:0"}));
    EXPECT_FALSE(brain->IsRunning());
    EXPECT_FALSE(brain->ai().HasGoal()) << "the animal is stopped";
    const int updates = other->updates;
    const Vector3 held = brain->transform()->position();
    Frames(30);
    EXPECT_EQ(other->updates, updates);
    EXPECT_EQ(brain->transform()->position(), held);

    // Reused: enabled again somewhere else, it begins afresh from where it is.
    brain->transform()->SetPosition(Vector3(50, 0, 50));
    brain->SetEnabled(true);
    EXPECT_EQ(log.back(), "walk:start:0");
    // The state later was running when the brain was switched off, yet the brain begins from the
    // one it had on waking.
    EXPECT_EQ(brain->currentState, start);
    EXPECT_EQ(brain->home(), Vector3(50, 0, 50));

    // Death stops it the same way; a revive begins it again.
    log.clear();
    AnimalController* body = brain->Animal();
    body->State_Force(StateId::Death);
    Frames(1);
    EXPECT_EQ(log, (Log{"walk:exit:0"}));
    const int walked = walk->updates;
    Frames(30);
    EXPECT_EQ(walk->updates, walked);
    body->State_Force(StateId::Idle);
    Frames(1);
    EXPECT_EQ(log.back(), "walk:start:0");
    EXPECT_TRUE(brain->IsRunning());
}

TEST_F(AIBrainTest, BuiltInDecisionsSeeThePlayerAndLoseTheirTarget) {
    // The setup leaves the brain without states, so no decision but those called here touches its
    // target.
    AIBrain* brain = MakeCreature("Fox", Vector3::zero, [](AIBrain&) {});
    AIPlayerInDistanceDecision sees;
    sees.distance = 10.0f;
    AITargetLostDecision lost;
    lost.lostDistance = 20.0f;
    AIIsDeadDecision selfDead;
    AIIsDeadDecision targetDead;
    targetDead.checkTarget = true;

    EXPECT_FALSE(sees.Decide(*brain, 0)) << "no player";
    EXPECT_TRUE(lost.Decide(*brain, 0)) << "no target";
    GameObject* player = MakePlayer(Vector3(0, 30, 12));  // height does not count
    Frames(1);
    EXPECT_FALSE(sees.Decide(*brain, 0));
    player->transform()->SetPosition(Vector3(6, 30, 8));
    // 6 and 8 make a flat distance of exactly 10, so the limit itself counts as in sight.
    EXPECT_TRUE(sees.Decide(*brain, 0));
    EXPECT_EQ(brain->target.get(), player->transform());

    struct Case {
        const char* what;
        std::function<void()> change;
        bool lost;
        bool dead;
    };
    AnimalController* body = player->GetComponent<AnimalController>();
    // Each change starts from a living, active player about 4.2 m away (3 and 3 on the flat). 21
    // is just past the lost distance of 20. An inactive player is lost but not dead.
    const std::vector<Case> cases = {
        {"near", [] {}, false, false},
        {"far", [&] { player->transform()->SetPosition(Vector3(0, 0, 21)); }, true, false},
        {"dead", [&] { body->State_Force(StateId::Death); }, true, true},
        {"inactive", [&] { player->SetActive(false); }, true, false},
    };
    for (const Case& c : cases) {
        player->SetActive(true);
        body->State_Force(StateId::Idle);
        player->transform()->SetPosition(Vector3(3, 0, 3));
        brain->SetTarget(player->transform());
        c.change();
        // Asked first, because the lost decision lets the target go and would leave nothing to
        // check.
        EXPECT_EQ(targetDead.Decide(*brain, 0), c.dead) << c.what;
        EXPECT_EQ(lost.Decide(*brain, 0), c.lost) << c.what;
        EXPECT_EQ(brain->target.get() == nullptr, c.lost) << c.what << ": a lost target is let go";
    }
    player->SetActive(true);
    // Well inside the 10 m of sight, so just the death can make the decision say no.
    player->transform()->SetPosition(Vector3(3, 0, 3));
    body->State_Force(StateId::Death);
    Frames(1);
    EXPECT_FALSE(sees.Decide(*brain, 0)) << "a dead player is no one's prey";
    // Looks at the brain's own animal, not at the dead player.
    EXPECT_FALSE(selfDead.Decide(*brain, 0));
    brain->Animal()->State_Force(StateId::Death);
    EXPECT_TRUE(selfDead.Decide(*brain, 0));
}

}  // namespace
}  // namespace engine
