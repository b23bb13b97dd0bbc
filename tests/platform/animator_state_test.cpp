/*
 * Drives an animator's state machine frame by frame and checks which state it is in, how far
 * through it is and what it sends. One fixture uses a machine of six states joined by parameter,
 * trigger and exit-time transitions; the other uses a smaller one with a timed transition and
 * events. Tests set parameters, run frames so that transitions are evaluated, then read the state
 * back. Both fixtures build their object inside a BuildScope, so the controller is in place before
 * the animator wakes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_fixture.h"
#include "platform/animator.h"
#include "platform/renderer.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;

// Idle <-> Run on a bool, Idle -> Attack on a trigger and back at its end, Idle -> Swim on depth,
// Idle -> Sit on an integer, and Death from anywhere.
std::shared_ptr<AnimatorController> Machine() {
    // Builds a fresh controller for each call. The first state added is the one the animator
    // starts in, so "Idle" has to stay first. The arguments after the name are the length in
    // seconds, whether it loops, and a tag.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle");
    c->AddState("Run", 0.8f);
    c->AddState("Attack", 0.5f, false, "Attack");
    c->AddState("Swim");
    c->AddState("Sit");
    c->AddState("Death", 2.0f, false, "Dead");
    c->AddTransition("Idle", "Run").If("Moving");
    c->AddTransition("Run", "Idle").IfNot("Moving");
    // When reads a trigger, which taking the transition uses up; If and IfNot read a bool that
    // stays as it was set.
    c->AddTransition("Idle", "Attack").When("Attack");
    c->AddTransition("Attack", "Idle").ExitTime(1.0f);
    // The two thresholds leave a gap: "Swim" is entered above 1.0 and left below 0.5, so a depth
    // of 0.7 keeps whichever of the two states is current.
    c->AddTransition("Idle", "Swim").Greater("Depth", 1.0f);
    c->AddTransition("Swim", "Idle").Less("Depth", 0.5f);
    // An integer not yet set does not equal 3, so a new machine stays in "Idle" until "Mode" is
    // written.
    c->AddTransition("Idle", "Sit").Equals("Mode", 3);
    c->AddTransition("Sit", "Idle").NotEqual("Mode", 3);
    c->AddAnyStateTransition("Death").When("Death");
    return c;
}

// Asks for an attack from its OnEnable, which runs before the animator's is switched on.
class Starter : public engine::Script {
  public:
    // A lower number runs earlier, which puts this OnEnable ahead of the animator's on the same
    // object.
    static constexpr int kExecutionOrder = -10;
    engine::Ref<Animator> animator;
    void OnEnable() override {
        // The reference is still empty when the script is added to a live object, because OnEnable
        // runs inside AddComponent. The request is made from the next activation on.
        if (animator) animator->SetTrigger("Attack");
    }
};

class AnimatorStateTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // Holds back waking until the scope closes at the end of SetUp, so the animator wakes with
        // its controller already assigned.
        engine::BuildScope scope;
        go_ = GameObject::Create("Wolf");
        anim_ = go_->AddComponent<Animator>();
        anim_->controller = Machine();
    }
    std::string State() const { return anim_->currentState(); }

    GameObject* go_ = nullptr;
    Animator* anim_ = nullptr;
};

TEST_F(AnimatorStateTest, StartsInTheDefaultStateAndCountsTime) {
    EXPECT_EQ(State(), "Idle");
    anim_->speed = 0.5f;
    Frames(30);  // 0.5 s at half speed through a 1 s state
    // 30 frames of 1/60 s at speed 0.5 advance 0.25 s, a quarter of the 1 s state.
    auto info = anim_->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FALSE(info.IsTag("Attack"));
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-3f);
    EXPECT_NEAR(info.length, 1.0f, 1e-6f);
}

TEST_F(AnimatorStateTest, ParametersDriveTransitions) {
    struct Case {
        const char* name;
        std::function<void(Animator*)> set;
        const char* entered;
        std::function<void(Animator*)> unset;
    };
    // Each row sets one parameter that leads out of "Idle" and then a value that leads back. The
    // rows share one animator, so each must end in "Idle" for the next to start properly.
    const Case cases[] = {
        {"bool", [](Animator* a) { a->SetBool("Moving", true); }, "Run",
         [](Animator* a) { a->SetBool("Moving", false); }},
        {"float", [](Animator* a) { a->SetFloat("Depth", 1.5f); }, "Swim",
         [](Animator* a) { a->SetFloat("Depth", 0.2f); }},
        {"int", [](Animator* a) { a->SetInteger("Mode", 3); }, "Sit",
         [](Animator* a) { a->SetInteger("Mode", 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(1);
        ASSERT_EQ(State(), "Idle");
        c.set(anim_);
        Frames(1);
        EXPECT_EQ(State(), c.entered);
        // The parameter is still set during these frames, and the state must hold rather than
        // bounce back or be entered anew.
        Frames(3);
        EXPECT_EQ(State(), c.entered);
        c.unset(anim_);
        Frames(1);
        EXPECT_EQ(State(), "Idle");
    }
    // A threshold not passed moves nothing.
    anim_->SetFloat("Depth", 1.0f);
    // Greater is strict: a depth of exactly 1.0 does not pass a threshold of 1.0, so "Idle" stays.
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorStateTest, TriggerIsConsumedAndExitTimeReturns) {
    anim_->SetTrigger("Attack");
    Frames(1);
    EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo().IsTag("Attack"));
    // Entering "Attack" cleared the trigger, while TriggerCount still remembers that it was set
    // once.
    EXPECT_FALSE(anim_->GetTrigger("Attack"));
    EXPECT_EQ(anim_->TriggerCount("Attack"), 1);
    Frames(25);  // 0.42 s of a 0.5 s state
    EXPECT_EQ(State(), "Attack");
    // Now 31 frames, about 0.517 s, have gone by since the attack began. That is past exit time
    // 1.0 of a 0.5 s state, so the transition back is taken without a parameter.
    Frames(6);
    EXPECT_EQ(State(), "Idle");

    // A trigger no transition reads stays set.
    anim_->SetTrigger("Jump");
    Frames(3);
    EXPECT_TRUE(anim_->GetTrigger("Jump"));
}

TEST_F(AnimatorStateTest, AnyStateTransitionDoesNotRestartItsTarget) {
    anim_->SetBool("Moving", true);
    Frames(1);
    // The machine is in "Run" here, which has no transition of its own to "Death"; the any-state
    // transition supplies it.
    anim_->SetTrigger("Death");
    Frames(1);
    EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo().IsTag("Dead"));
    Frames(30);
    // About a quarter of the 2 s state has played. A restart by the second trigger would drop the
    // time to near 0, so a value above this one proves the state carried on.
    const float t = anim_->GetCurrentAnimatorStateInfo().normalizedTime;
    anim_->SetTrigger("Death");
    Frames(1);
    EXPECT_EQ(State(), "Death");
    EXPECT_GT(anim_->GetCurrentAnimatorStateInfo().normalizedTime, t);
    // Past its end a non-looping state keeps counting.
    Frames(120);
    // 151 frames of a 2 s state give about 1.26: the time is neither clamped to 1 nor wrapped.
    EXPECT_GT(anim_->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
}

TEST_F(AnimatorStateTest, PlayByName) {
    Frames(10);
    // Play switches at once, without waiting for a frame, and starts the state at time 0.
    anim_->Play("Swim");
    auto info = anim_->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Swim"));
    EXPECT_EQ(info.normalizedTime, 0.0f);
    // An unknown name leaves the current state alone and logs a warning.
    anim_->Play("Fly");
    EXPECT_EQ(State(), "Swim");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no state named 'Fly'"));
    EXPECT_TRUE(anim_->HasState("Sit"));
    EXPECT_FALSE(anim_->HasState("Fly"));
}

TEST_F(AnimatorStateTest, ReactivationStartsOverAndKeepsWhatOnEnableAsked) {
    anim_->SetBool("Moving", true);
    Frames(1);
    ASSERT_EQ(State(), "Run");
    go_->SetActive(false);
    anim_->SetTrigger("Death");  // dropped: the animator is off
    anim_->SetBool("Moving", false);
    go_->SetActive(true);
    // Being switched on again returns the machine to its first state, before a frame has run.
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(anim_->GetTrigger("Death"));
    // The frame gives the transitions a chance to fire: a "Moving" that was still true would lead
    // to "Run", and a "Death" trigger that had been kept would lead to "Death".
    Frames(1);
    EXPECT_EQ(State(), "Idle");

    // A script that runs its OnEnable before the animator's is heard.
    auto* starter = go_->AddComponent<Starter>();
    starter->animator = anim_;
    go_->SetActive(false);
    // Starter's OnEnable sets the trigger first, then the animator is switched on and starts over.
    // The reset must not discard that trigger, or the next frame would find nothing to take it to
    // "Attack".
    go_->SetActive(true);
    Frames(1);
    EXPECT_EQ(State(), "Attack");

    // Switching only the animator off does the same; keepStateOnDisable opts out.
    anim_->SetEnabled(false);
    anim_->SetEnabled(true);
    EXPECT_EQ(State(), "Idle");
    anim_->keepStateOnDisable = true;
    anim_->Play("Swim");
    anim_->SetEnabled(false);
    anim_->SetEnabled(true);
    EXPECT_EQ(State(), "Swim");
}

TEST_F(AnimatorStateTest, CopiesStartAfreshAndShareTheController) {
    anim_->SetBool("Moving", true);
    Frames(1);
    GameObject* copy = engine::Instantiate(go_);
    Animator* other = copy->GetComponent<Animator>();
    // The controller is one shared object, so comparing the pointers is enough. Parameters are
    // copied with the animator but the current state is not: the copy begins in "Idle" with
    // "Moving" true and needs a frame to reach "Run".
    EXPECT_EQ(other->controller, anim_->controller);
    EXPECT_EQ(other->currentState(), "Idle");
    EXPECT_TRUE(other->GetBool("Moving"));
    Frames(1);
    EXPECT_EQ(other->currentState(), "Run");
}

TEST_F(AnimatorStateTest, WithoutControllerItOnlyRecords) {
    Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->SetTrigger("Hit");
    // With no controller there are no states to check the name against, so Play records whatever
    // it is given and triggers stay set.
    bare->Play("swim");
    Frames(5);
    EXPECT_TRUE(bare->GetTrigger("Hit"));
    EXPECT_EQ(bare->currentState(), "swim");
    EXPECT_TRUE(bare->GetCurrentAnimatorStateInfo().IsName("swim"));
}

TEST_F(AnimatorStateTest, ParametersByIdAndStateHashes) {
    constexpr int kMoving = Animator::StringToHash("Moving");
    // Evaluated by the compiler, so ids can be constants. A hash of 0 is kept apart from names
    // because it also stands for "no state".
    static_assert(kMoving != 0 && kMoving != Animator::StringToHash("Depth"));
    anim_->SetBool(kMoving, true);
    EXPECT_TRUE(anim_->GetBool("Moving"));  // one parameter, by name or by id
    EXPECT_TRUE(anim_->HasParameter("Moving"));
    // A parameter exists once it has been set. That a transition reads "Depth" does not create it.
    EXPECT_FALSE(anim_->HasParameter("Depth"));
    Frames(1);
    const auto info = anim_->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.nameHash, Animator::StringToHash("Run"));
    EXPECT_TRUE(info.IsName(Animator::StringToHash("Run")));
    EXPECT_FALSE(info.IsName(0));
    anim_->SetTrigger("Death");
    Frames(1);
    EXPECT_EQ(anim_->GetCurrentAnimatorStateInfo().tagHash, Animator::StringToHash("Dead"));
}

// Idle -> Walk over 0.5 s on a bool; "Walk" sends "Step" at half of each cycle, "Fall" (not
// looping) sends "Landed" at its end.
class AnimatorTimelineTest : public testing_support::EngineTest {
  protected:
    class Listener : public engine::Script, public engine::IMessageReceiver {
      public:
        std::vector<std::string> heard;
        bool destroyOnLanded = false;
        bool ReceiveMessage(std::string_view name, const engine::MessageArgument&) override {
            heard.emplace_back(name);
            // Destroys the object from inside the event the animator is sending, so the animator
            // must cope with losing itself in the middle of a frame.
            if (destroyOnLanded && name == "Landed") engine::DestroyImmediate(gameObject());
            return true;
        }
    };

    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle");
        // Event times are fractions of the state's length, not seconds: 0.5 of "Walk" is 0.5 s,
        // and 1.0 of the 0.5 s "Fall" is also 0.5 s.
        c->AddState("Walk", 1.0f).AddEvent(0.5f, "Step");
        c->AddState("Fall", 0.5f, false).AddEvent(1.0f, "Landed");
        c->AddTransition("Idle", "Walk").If("Go").Duration(0.5f);
        c->AddAnyStateTransition("Fall").When("Fall");
        engine::BuildScope scope;
        go_ = GameObject::Create("Bird");
        anim_ = go_->AddComponent<Animator>();
        anim_->controller = c;
        listener_ = go_->AddComponent<Listener>();
    }
    GameObject* go_ = nullptr;
    Animator* anim_ = nullptr;
    Listener* listener_ = nullptr;
};

TEST_F(AnimatorTimelineTest, TransitionWithDurationShowsTheNextState) {
    EXPECT_FALSE(anim_->IsInTransition());
    EXPECT_EQ(anim_->GetNextAnimatorStateInfo().nameHash, 0);
    anim_->SetBool("Go", true);
    Frames(1);  // the move starts
    ASSERT_TRUE(anim_->IsInTransition());
    Frames(15);  // 0.25 s into it
    // Until the move is over the old state still counts as current. 15 frames are half of the 0.5
    // s move but a quarter of the 1 s "Walk", hence 0.5 and 0.25 below.
    EXPECT_EQ(anim_->currentState(), "Idle");
    EXPECT_TRUE(anim_->GetNextAnimatorStateInfo().IsName("Walk"));
    EXPECT_NEAR(anim_->GetAnimatorTransitionInfo().normalizedTime, 0.5f, 0.02f);
    EXPECT_NEAR(anim_->GetNextAnimatorStateInfo().normalizedTime, 0.25f, 0.02f);
    Frames(15);
    EXPECT_FALSE(anim_->IsInTransition());
    EXPECT_EQ(anim_->currentState(), "Walk");
    // The next state carried on through the move: its event at 0.5 was sent while it played.
    EXPECT_NEAR(anim_->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f);
    Frames(60);  // and once per cycle after
    // "Walk" has gone from about 0.5 to about 1.5, passing its event point once in each of two
    // cycles.
    EXPECT_EQ(std::count(listener_->heard.begin(), listener_->heard.end(), "Step"), 2);
}

TEST_F(AnimatorTimelineTest, EndEventOfAOneShotStateIsSentOnceAndMayDestroyTheObject) {
    anim_->SetTrigger("Fall");
    Frames(1);
    Frames(40);  // past its end, and on
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"Landed"});

    // Starts again with a new engine and new objects, since SetUp refills the fixture's pointers,
    // which the old engine's objects left stale.
    Reset();
    SetUp();
    listener_->destroyOnLanded = true;
    // The raw pointer cannot tell whether the object is gone; the Ref turns empty when it is.
    engine::Ref<GameObject> bird(go_);
    anim_->SetTrigger("Fall");
    Frames(40);
    EXPECT_FALSE(bird);
}

TEST_F(AnimatorTimelineTest, CullCompletelyStopsWhileNoRendererIsSeen) {
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(go_->transform());
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    anim_->cullingMode = engine::AnimatorCullingMode::CullCompletely;
    Frames(30);  // no camera: never seen
    EXPECT_EQ(anim_->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    renderer->isVisible = true;  // as the rendering service would set it
    Frames(1);
    EXPECT_GT(anim_->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    anim_->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    Frames(30);
    // One visible frame and 30 more make about 0.517 s. The 30 culled frames are not caught up on,
    // or the time would be about twice that.
    EXPECT_NEAR(anim_->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorTimelineTest, BonesGetTheirPoseBackBeforeLateUpdate) {
    // Bends the jaw in LateUpdate from whatever pose it finds, like a recoil.
    class Bender : public engine::Script {
      public:
        engine::Ref<engine::Transform> jaw;
        std::vector<float> seen;
        void LateUpdate() override {
            seen.push_back(jaw->localEulerAngles().x);
            jaw->SetLocalRotation(jaw->localRotation() * engine::Quaternion::Euler(10, 0, 0));
        }
    };
    GameObject* jaw = GameObject::Create("jaw");
    jaw->transform()->SetParent(go_->transform());
    jaw->transform()->SetLocalEulerAngles({5, 0, 0});
    anim_->bones.emplace_back(jaw->transform());
    // The jaw was listed after the animator had woken, so the animator is switched off and on to
    // take the 5 degree pose.
    anim_->SetEnabled(false);
    anim_->SetEnabled(true);  // the pose is taken when it is switched on
    auto* bender = go_->AddComponent<Bender>();
    bender->jaw = jaw->transform();
    Frames(3);
    ASSERT_EQ(bender->seen.size(), 3u);
    // Each frame must find 5 again. Without the pose being put back, the bends would pile up as 5,
    // 15, 25.
    for (float x : bender->seen)
        EXPECT_NEAR(x, 5.0f, 1e-3f);
    // The last bend stays in place after the frame, since the pose is put back ahead of the next
    // LateUpdate and not after this one.
    EXPECT_NEAR(jaw->transform()->localEulerAngles().x, 15.0f, 1e-3f);
}

}  // namespace
