#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/registry_slot.h"

namespace engine {

class Animator;

// One state of a controller: a clip of some length in seconds, looping or not.
struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1.0f;  // seconds at speed 1
    float speed = 1.0f;
    bool loop = true;
};

// A test on one parameter. Numeric tests read the integer parameter of that name when one was
// written, else the float.
struct AnimatorCondition {
    enum class Mode { Trigger, If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::Trigger;
    std::string parameter;
    float threshold = 0.0f;
};

// A move from one state (or from any state) to another, taken when every condition holds and,
// with an exit time, once the source state's normalized time has reached it. Triggers the
// conditions name are consumed when it is taken. Moves are instant (nothing is blended).
struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;

    AnimatorTransition& When(std::string trigger);
    AnimatorTransition& If(std::string boolean);
    AnimatorTransition& IfNot(std::string boolean);
    AnimatorTransition& Greater(std::string parameter, float value);
    AnimatorTransition& Less(std::string parameter, float value);
    AnimatorTransition& Equals(std::string parameter, int value);
    AnimatorTransition& NotEqual(std::string parameter, int value);
    AnimatorTransition& ExitTime(float normalizedTime);
};

// The states and transitions an animator runs; shared by every copy of a template.
class AnimatorController : public Asset {
  public:
    // The first state added is the default unless SetDefaultState names another.
    AnimatorState& AddState(std::string name, float length = 1.0f, bool loop = true,
                            std::string tag = {});
    AnimatorTransition& AddTransition(std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

    const std::string& defaultState() const;
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // Index of the named state, or -1.
    int FindState(std::string_view name) const;

  private:
    friend class Animator;
    struct Compiled {
        std::vector<std::vector<int>> bySource;  // transition indices per source state
        std::vector<int> fromAny;
        std::vector<int> target;  // per transition: target state index, -1 when unknown
        std::vector<bool> timed;  // per state: has a transition with an exit time
    };
    const Compiled& compiled() const;

    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, int, std::less<>> index_;
    std::string defaultState_;
    mutable Compiled compiled_;
    mutable bool dirty_ = true;
};

// What is playing: the state's name and tag, and how far through it (1 = one full length; a
// looping state keeps counting up).
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;

    bool IsName(std::string_view n) const { return name == n; }
    bool IsTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

// Animation parameters and the state machine that reads them. Headless: nothing is posed; the game
// and the tests read the state and the parameters. Without a controller, Play just records the
// state's name and triggers stay set until ResetTrigger. Switching the animator or its object off
// puts the machine back in its default state with every trigger cleared (other parameters are
// kept), so a re-activated object starts over whatever its scripts do in OnEnable. Triggers and
// Play asked of a switched-off animator are dropped.
class Animator : public Behaviour {
  public:
    Animator() = default;
    // A copy has the parameters but starts its machine afresh.
    Animator(const Animator& other);
    ~Animator() override;

    // Playback rate of every state (1 = authored speed).
    float speed = 1.0f;
    std::shared_ptr<const AnimatorController> controller;
    // Keep the state and triggers through a switch-off instead of starting over.
    bool keepStateOnDisable = false;

    // A trigger stays set until a transition consumes it or ResetTrigger; ignored while switched
    // off.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    // How many times the trigger was set since the animator was created.
    int TriggerCount(std::string_view name) const;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Whether any parameter of that name was ever written.
    bool HasParameter(std::string_view name) const;

    // Starts the named state (from its beginning by default). With a controller that lacks the
    // state, a warning and nothing changes; ignored while switched off.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& currentState() const { return state_; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    bool HasState(std::string_view stateName) const;

    // Back to the default state with the triggers cleared; other parameters are kept.
    void Rebind();
    // How many times Rebind ran since the animator was created (switch-offs rebind too).
    int rebindCount() const { return rebindCount_; }
    // Moves the machine on by dt seconds of game time (times speed), taking at most one
    // transition. The engine does this every frame before Update for active animators.
    void Advance(float dt);

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    friend class AnimatorService;
    bool SwitchedOff() const;
    bool Holds(const AnimatorCondition& c) const;
    bool TryTransitions(const std::vector<int>& list);
    void Enter(int stateIndex, float normalizedTime);

    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, int, std::less<>> triggerCounts_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::string state_;
    int stateIndex_ = -1;
    float normalizedTime_ = 0.0f;
    const AnimatorController* machineOf_ = nullptr;  // the controller stateIndex_ refers to
    bool paramsChanged_ = true;
    int rebindCount_ = 0;
    RegistrySlot slot_;
};

// Advances every active animator once a frame, before Update, in creation order.
class AnimatorService : public EngineService {
  public:
    void BeforeUpdate() override;
    std::size_t count() const { return animators_.size() - holes_; }

  private:
    friend class Animator;
    void Add(Animator* a);
    void Remove(Animator* a);

    std::vector<Animator*> animators_;
    std::size_t holes_ = 0;
    bool unsorted_ = false;
    std::uint64_t maxSequence_ = 0;
};

}  // namespace engine
