/*
 * Pins down the order in which the engine does things: service hooks by rank, transform listeners
 * by tree walk, component lookups by position, routines and invokes by due time and start order.
 * Most tests let objects append strings to a log while the engine is stepped by exact
 * microseconds, then compare the whole sequence, so a missing, extra or misplaced call shows up.
 * Services, hook scripts and listeners share one global log that the fixture clears before each
 * test; routines and invokes write to a log on their own script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/log.h"

using engine::GameObject;
using engine::Transform;
using engine::TransformListener;

namespace {

// One log for services, scripts and listeners, so that the order between different objects can be
// checked too.
std::vector<std::string> g_log;

// Services of three ranks past the engine's own, each recording its hooks.
template <int Rank>
class Recorder : public engine::EngineService {
  public:
    static constexpr int kRank = Rank;
    // The rank is part of the name, so an expected entry such as "s1010.EndOfFrame" shows the
    // sorting key directly.
    static std::string Name() { return "s" + std::to_string(Rank); }
    void AfterFixedUpdate() override { g_log.push_back(Name() + ".AfterFixedUpdate"); }
    void BeforeUpdate() override { g_log.push_back(Name() + ".BeforeUpdate"); }
    void EndOfFrame() override { g_log.push_back(Name() + ".EndOfFrame"); }
};
using Low = Recorder<1010>;
using Mid = Recorder<1020>;
using High = Recorder<1030>;

// Makes a service ranked between the others in its first BeforeUpdate.
class Maker : public engine::EngineService {
  public:
    // Below the recorders' ranks, so this hook runs while the pass still has 1010 and 1020 to
    // visit, and the new 1015 lands between them.
    static constexpr int kRank = 1005;
    void BeforeUpdate() override {
        // The flag limits creation to the first pass. Nothing is logged here, so the maker does
        // not appear in the expected sequences.
        if (!made) engine::Engine::Current().Service<Recorder<1015>>();
        made = true;
    }
    bool made = false;
};

// Takes the same rank as `Low` on purpose, to provoke the duplicate rank error.
class Clash : public engine::EngineService {
  public:
    static constexpr int kRank = 1010;
};

// Marks where the script phases fall between the service hooks in the shared log.
class HookScript : public engine::Script {
  public:
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
    void Update() override { g_log.push_back("Update"); }
    void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

class EngineStructure : public testing_support::EngineTest {
  protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(EngineStructure, ServicesRunEachHookInRankOrderWhateverTheirCreationOrder) {
    GameObject::Create("s")->AddComponent<HookScript>();
    // Created as 1030, 1010, 1020, so neither creation order nor its reverse could yield the
    // expected sequence.
    engine().Service<High>();
    engine().Service<Low>();
    engine().Service<Mid>();
    engine().Step(20000);  // one fixed step
    const std::vector<std::string> expected = {"FixedUpdate",
                                               "s1010.AfterFixedUpdate",
                                               "s1020.AfterFixedUpdate",
                                               "s1030.AfterFixedUpdate",
                                               "s1010.BeforeUpdate",
                                               "s1020.BeforeUpdate",
                                               "s1030.BeforeUpdate",
                                               "Update",
                                               "LateUpdate",
                                               "s1010.EndOfFrame",
                                               "s1020.EndOfFrame",
                                               "s1030.EndOfFrame"};
    EXPECT_EQ(g_log, expected);
    // Asking for a service that exists must give back the same object, not a second one.
    EXPECT_EQ(engine().FindService<Mid>(), &engine().Service<Mid>());
}

TEST_F(EngineStructure, AServiceMadeDuringAPassRunsFromTheNextPass) {
    engine().Service<Low>();
    engine().Service<Mid>();
    engine().Service<Maker>();
    engine().Step(10000);  // no fixed step
    // 1015 has no BeforeUpdate entry although its rank was still ahead when it was made. It joins
    // at EndOfFrame of the same frame, already in its place between 1010 and 1020.
    const std::vector<std::string> expected = {"s1010.BeforeUpdate", "s1020.BeforeUpdate",
                                               "s1010.EndOfFrame", "s1015.EndOfFrame",
                                               "s1020.EndOfFrame"};
    EXPECT_EQ(g_log, expected);
    ASSERT_NE(engine().FindService<Recorder<1015>>(), nullptr);
}

TEST_F(EngineStructure, TwoServicesOfOneRankAreAnErrorNamingBoth) {
    engine().Service<Low>();
    // A single service of the rank raises no error, so the one counted below comes from adding
    // `Clash`.
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Error, "rank"));
    engine().Service<Clash>();
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Recorder<1010>"), 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Clash"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "1010"));
}

// ---------------------------------------------------------------- transform listeners

class Ear : public TransformListener {
  public:
    explicit Ear(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<Ear*> silence;  // stopped when this one is told
    bool gone = false;

  protected:
    // Logs before silencing others, so a listener that stops itself still leaves its own entry.
    void OnTransformChanged(Change change) override {
        const char* what = change == Change::Moved        ? "moved"
                           : change == Change::Reparented ? "reparented"
                                                          : "layer";
        g_log.push_back(name + " " + what);
        for (Ear* e : silence)
            e->StopListening();
    }
    void OnTransformGone() override { gone = true; }
};

class Listeners : public EngineStructure {
  protected:
    // Builds the tree before listeners are attached in these tests, so the SetParent here leaves
    // nothing in the log.
    Transform* Make(const std::string& name, Transform* parent) {
        Transform* t = GameObject::Create(name)->transform();
        if (parent) t->SetParent(parent);
        return t;
    }
    // Returns the entries and leaves the log empty, so each check sees just what happened since
    // the previous one.
    std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

TEST_F(Listeners, MovesAndReparentsReachListeningDescendantsAndLayersOnlyTheObject) {
    Transform* root = Make("root", nullptr);
    Transform* a = Make("a", root);
    Transform* a1 = Make("a1", a);
    Transform* b = Make("b", root);
    Transform* b1 = Make("b1", b);
    Make("quiet", Make("c", root));
    Ear ea1("a1"), eb1("b1");
    ea1.Listen(a1);
    eb1.Listen(b1);

    root->SetPosition({1, 0, 0});
    std::vector<std::string> both = {"b1 moved", "a1 moved"};  // branches walk last child first
    EXPECT_EQ(Take(), both);
    // Rotating b concerns its own branch, so a1, still under a, hears nothing.
    b->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(Take(), std::vector<std::string>{"b1 moved"});

    a1->SetParent(b, false);
    EXPECT_EQ(Take(), std::vector<std::string>{"a1 reparented"});
    a->Translate({0, 1, 0});  // nothing listens under a any more
    EXPECT_TRUE(Take().empty());
    // The listeners' own parent is still b; they are told because an ancestor was reparented. a1
    // joined b after b1, so as the last child it comes first.
    b->SetParent(a, false);
    both = {"a1 reparented", "b1 reparented"};
    EXPECT_EQ(Take(), both);

    // Unlike a move, a layer change does not travel down: neither listener sits on root itself.
    root->gameObject()->SetLayer(4);
    EXPECT_TRUE(Take().empty());
    a1->gameObject()->SetLayer(4);
    EXPECT_EQ(Take(), std::vector<std::string>{"a1 layer"});

    ea1.StopListening();
    // A change of scale is reported as a move as well.
    root->SetLocalScale({2, 2, 2});
    EXPECT_EQ(Take(), std::vector<std::string>{"b1 moved"});
}

TEST_F(Listeners, OnesStoppedDuringATellingAreNotToldAndAFreedTransformLetsGo) {
    Transform* root = Make("root", nullptr);
    Transform* z = Make("z", root);  // walked last
    Transform* x = Make("x", root);
    Transform* y = Make("y", root);  // walked first
    Ear first("first"), second("second"), far("far"), self("self");
    second.Listen(x);
    first.Listen(x);  // told before `second`: the latest listener comes first
    far.Listen(z);
    self.Listen(y);
    // Covers two cases at once: `second` is next on the same transform, while `far` sits on one
    // the walk has yet to reach.
    first.silence = {&second, &far};
    self.silence = {&self};

    root->SetPosition({0, 2, 0});
    // The walk goes y, x, z. `self` logs and stops itself, then `first` logs and stops the other
    // two before their turns.
    EXPECT_EQ(Take(), (std::vector<std::string>{"self moved", "first moved"}));
    EXPECT_EQ(second.listened(), nullptr);
    EXPECT_EQ(self.listened(), nullptr);

    // Listening again after a stop must work, and gives z a listener to let go of when it is
    // destroyed.
    far.Listen(z);
    engine::DestroyImmediate(z->gameObject());
    EXPECT_TRUE(far.gone);
    EXPECT_EQ(far.listened(), nullptr);
    // `first` silences `second` and `far` again here, though both have already stopped listening.
    root->SetPosition({0, 3, 0});
    EXPECT_EQ(Take(), std::vector<std::string>{"first moved"});
}

// ---------------------------------------------------------------- component lookup

// A small class tree: two branches under Script, a grandchild, an interface beside the bases.
class Shape : public engine::Script {};
class Round : public Shape {};
class Ball : public Round {};
class Square : public Shape {};
class Marked {
  public:
    virtual ~Marked() = default;
    // Reading 7 through a Marked pointer shows that a lookup returned the address of the Marked
    // part, not that of the component's start.
    int mark = 7;
};
class MarkedBall : public Ball, public Marked {};
// Derives from Behaviour rather than Script, so Marked is reached from two unrelated branches of
// the tree.
class MarkedPlain : public engine::Behaviour, public Marked {};

// What a walk with dynamic_cast over the components finds, the order the lookups must keep.
template <class T>
std::vector<T*> ByDynamicCast(GameObject* g) {
    std::vector<T*> out;
    for (auto& c : g->components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

// Compares the engine's typed lookups with a plain dynamic_cast walk, so the expected results need
// not be written out for each type.
class Lookup : public EngineStructure {
  protected:
    template <class T>
    void ExpectSame(GameObject* g) {
        const std::vector<T*> want = ByDynamicCast<T>(g);
        EXPECT_EQ(g->GetComponents<T>(), want) << typeid(T).name();
        // The single lookup must agree with the list: its first element, or null when the list is
        // empty.
        EXPECT_EQ(g->GetComponent<T>(), want.empty() ? nullptr : want.front()) << typeid(T).name();
    }
    template <class... T>
    void ExpectAll(GameObject* g) {
        (ExpectSame<T>(g), ...);
    }
};

TEST_F(Lookup, MatchesWhatDynamicCastFindsForBasesDerivedAndSiblingClasses) {
    GameObject* g = GameObject::Create("mixed");
    // Round should match MarkedBall, Round and Ball in that order, while Marked should match
    // MarkedBall and MarkedPlain. Mixing the branches makes a wrong order or a wrong match
    // visible.
    g->AddComponent<Square>();
    g->AddComponent<MarkedBall>();
    g->AddComponent<Round>();
    g->AddComponent<MarkedPlain>();
    g->AddComponent<Ball>();
    GameObject* empty = GameObject::Create("plain");
    // Twice: the second pass answers from what the first one learned.
    for (int pass = 0; pass < 2; ++pass) {
        ExpectAll<engine::Component, engine::Behaviour, engine::Script, Shape, Round, Ball, Square,
                  Marked, MarkedBall, MarkedPlain, engine::Transform>(g);
        // This object was given no components, so Shape and Marked exercise the empty list and the
        // null result.
        ExpectAll<engine::Behaviour, Shape, Marked>(empty);
    }
    EXPECT_EQ(g->GetComponents<Marked>().front()->mark, 7);  // reached through the second base

    // The same answers through copies, children, parents and the scene.
    GameObject* copy = engine::Instantiate(g);
    // Puts the copy under an object without a Round of its own, so the child searches below have
    // to descend to find one.
    copy->transform()->SetParent(empty->transform());
    ExpectAll<Shape, Round, Marked, MarkedPlain>(copy);
    EXPECT_EQ(empty->GetComponentInChildren<Round>(), copy->GetComponents<Round>().front());
    EXPECT_EQ(empty->GetComponentsInChildren<Marked>(), ByDynamicCast<Marked>(copy));
    // The parent search starts at the object itself: it returns the copy's transform, not that of
    // its parent.
    EXPECT_EQ(copy->GetComponentInParent<engine::Transform>(), copy->transform());
    // Scene order is g's three matches followed by the copy's three.
    std::vector<Round*> rounds = ByDynamicCast<Round>(g);
    for (Round* r : ByDynamicCast<Round>(copy))
        rounds.push_back(r);
    EXPECT_EQ(engine::FindObjectsOfType<Round>(), rounds);
    // Disables g's MarkedBall, the first of the six. The plain search then gives five, and passing
    // true brings the count back to six.
    g->GetComponents<Round>().front()->SetEnabled(false);
    rounds.erase(rounds.begin());
    EXPECT_EQ(engine::FindObjectsOfType<Round>(), rounds);
    EXPECT_EQ(engine::FindObjectOfType<Round>(), rounds.front());
    EXPECT_EQ(engine::FindObjectsOfType<Round>(true).size(), rounds.size() + 1);
}

// ---------------------------------------------------------------- routines and invokes

// Records, as each routine resumes, its name and the frame (and fixed step) it resumes in.
class Timeline : public engine::Script {
  public:
    std::vector<std::string> log;
    bool open = false;
    // An entry such as "fixed@4/2" means resumed in frame 4, after two fixed steps in total.
    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(engine::Engine::Current().frameCount()) + "/" +
                      std::to_string(engine::Engine::Current().fixedStepCount()));
    }
    engine::Routine Frames2() {
        co_await engine::NextFrame{};
        Note("next");
        co_await engine::NextFrame{};
        Note("next");
    }
    engine::Routine Fixed() {
        co_await engine::WaitForFixedUpdate{};
        Note("fixed");
        co_await engine::WaitForFixedUpdate{};
        Note("fixed");
    }
    engine::Routine Timed() {
        co_await engine::WaitForSeconds{0.04f};
        Note("game");
    }
    engine::Routine Until() {
        // The condition is read through `this`, so the test ends the wait by changing `open`
        // between two steps.
        co_await engine::WaitUntil{[this] { return open; }};
        Note("until");
        co_await engine::WaitWhile{[this] { return open; }};
        Note("while");
    }
    // Leaves out the frame, since several invokes can fire in one long step and their order is
    // what matters.
    void Fire(const char* what) { log.push_back(what); }
    void A() { Fire("A"); }
    void B() { Fire("B"); }
    void C() { Fire("C"); }
};

TEST_F(EngineStructure, WaitsEndOnTheirFramesAndRoutinesResumeInStartOrder) {
    auto* t = GameObject::Create("t")->AddComponent<Timeline>();
    // The routines thus start at 10 ms, so the 40 ms wait falls due at exactly 50 ms, the end of
    // frame 4.
    engine().Step(10000);  // frame 1, no fixed step yet
    t->StartRoutine(t->Until());
    t->StartRoutine(t->Timed());
    t->StartRoutine(t->Fixed());
    t->StartRoutine(t->Frames2());
    engine().Step(10000);  // frame 2: a fixed step (20 ms in)
    engine().Step(10000);  // frame 3
    t->open = true;
    engine().Step(20000);  // frame 4: a fixed step; 40 ms after the start, to the microsecond
    t->open = false;
    engine().Step(10000);  // frame 5: a fixed step
    // Within a frame the fixed wait ends ahead of the others. In frame 4 `Until` comes before
    // `Timed` because it was started first, although both waits end together.
    const std::vector<std::string> expected = {"fixed@2/1", "next@2/1", "next@3/1", "fixed@4/2",
                                               "until@4/2", "game@4/2", "while@5/3"};
    EXPECT_EQ(t->log, expected);
}

// A leader that, while it runs, starts many members (the engine's store grows under it) and
// stops itself; members end or outlive the compactions that move them, and keep waiting for
// what they asked for.
class Crowd : public engine::Script {
  public:
    std::vector<int> runs;   // resumes of each member
    std::vector<int> order;  // members as they resume, this frame
    std::vector<engine::RoutineHandle> members;
    engine::RoutineHandle leader;
    void Ran(int i) {
        // Needs `runs` to be sized already, since it indexes without a check.
        ++runs[static_cast<std::size_t>(i)];
        order.push_back(i);
    }
    engine::Routine Leader(int count) {
        // This wait lets the caller store the handle in `leader` before the code below uses it to
        // stop the routine.
        co_await engine::NextFrame{};
        // Must come before the loop: a member calls `Ran` as soon as it is started, ahead of its
        // first wait.
        runs.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i)
            members.push_back(StartRoutine(Member(i)));
        StopRoutine(leader);
        co_await engine::NextFrame{};
        // If the leader did resume, this would make `runs` one longer than the member count, which
        // the test's last check would catch.
        runs.push_back(-1);  // never: stopped
    }
    engine::Routine Member(int i) {
        Ran(i);
        co_await engine::NextFrame{};
        // All handles were stored in frame 1, so index 3 is valid by now. Member 3 is left with
        // the single run from its start.
        if (i == 1) StopRoutine(members[3]);  // before member 3's turn in this pass
        Ran(i);
        if (i % 2 == 0) co_return;
        for (;;) {
            co_await engine::WaitForSeconds{0.025f};  // three 10 ms frames
            Ran(i);
            // Waits for the nested routine to finish, so the next 25 ms wait begins one frame
            // after the run above.
            co_await Sub(i);
        }
    }
    engine::Routine Sub(int i) {
        co_await engine::NextFrame{};
        Ran(i);
    }
};

TEST_F(EngineStructure, RoutinesStartedInBulkMidPassKeepTheirOrderWaitsAndSubRoutines) {
    constexpr int kCount = 600;
    auto* c = GameObject::Create("c")->AddComponent<Crowd>();
    c->leader = c->StartRoutine(c->Leader(kCount));
    engine().Step(10000);  // frame 1: the leader starts the members, each runs to its first wait
    // Has to hold before going on, because the checks below index `runs` by member.
    ASSERT_EQ(c->runs.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(c->runs, std::vector<int>(kCount, 1))
        << "members started in a pass wait for the next";
    std::vector<int> all(kCount);
    for (int i = 0; i < kCount; ++i)
        all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(c->order, all);

    c->order.clear();
    engine().Step(10000);  // frame 2: every member but 3 resumes in start order; evens end
    all.erase(all.begin() + 3);
    EXPECT_EQ(c->order, all);
    std::vector<int> odds;
    for (int i = 1; i < kCount; i += 2) {
        if (i != 3) odds.push_back(i);
    }
    for (int f = 3; f <= 6; ++f) {
        // Cleared before each step, so `order` holds the resumes of that one frame.
        c->order.clear();
        engine().Step(10000);
        // Frame 5 ends the 25 ms waits begun in frame 2; frame 6 the sub-routines' next frame.
        EXPECT_EQ(c->order, (f >= 5 ? odds : std::vector<int>{})) << "frame " << f;
    }
    for (int i = 0; i < kCount; ++i) {
        // Evens run at the start and in frame 2. Odds add frame 5, when the wait from 20 ms to 45
        // ms has passed at 50 ms, and frame 6 through `Sub`.
        const int expected = i == 3 ? 1 : i % 2 == 0 ? 2 : 4;
        EXPECT_EQ(c->runs[static_cast<std::size_t>(i)], expected) << "member " << i;
    }
    EXPECT_EQ(c->runs.size(), static_cast<std::size_t>(kCount)) << "the leader stopped itself";
}

TEST_F(EngineStructure, InvokesFireByDueTimeThenTheOrderTheyWereAddedOrLastFired) {
    auto* t = GameObject::Create("t")->AddComponent<Timeline>();
    t->Invoke(&Timeline::A, 0.5f);
    t->InvokeRepeating(&Timeline::B, 0.2f, 0.2f);
    t->Invoke(&Timeline::C, 0.4f);  // due with B's second firing, added before it fires again
    // Without the cap a whole second would pass, and A and C would fire here as well.
    engine().Step(1000000);         // one long frame (capped at 1/3 s of game time)
    EXPECT_EQ(t->log, (std::vector<std::string>{"B"}));
    engine().Step(333333);
    // The clock goes from about 0.33 s to 0.67 s. C and B are both due at 0.4 and C goes first, as
    // B was queued again when it fired at 0.2; then come A at 0.5 and B at 0.6.
    EXPECT_EQ(t->log, (std::vector<std::string>{"B", "C", "B", "A", "B"}));
    t->CancelInvoke(&Timeline::B);
    EXPECT_FALSE(t->IsInvoking(&Timeline::B));
    // B would have been due again at 0.8, within this step, so an unchanged log size proves the
    // cancel.
    engine().Step(333333);
    EXPECT_EQ(t->log.size(), 5u);
}

}  // namespace
