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
#include "platform/ui/messages.h"

namespace engine {

class Animator;
class Renderer;

// A message sent by name to the animator's object when its state's normalized time passes
// `time` (once per cycle of a looping state; once for others).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    MessageArgument argument;
};

// One state of a controller: a clip of some length in seconds, looping or not.
struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1.0f;  // seconds at speed 1
    float speed = 1.0f;
    bool loop = true;
    std::vector<AnimationEvent> events;

    AnimatorState& AddEvent(float normalizedTime, std::string functionName,
                            MessageArgument argument = {}) {
        events.push_back({normalizedTime, std::move(functionName), argument});
        return *this;
    }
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
// conditions name are consumed when it is taken. A move with a duration plays the next state
// beside the current one for that many seconds (at the animator's speed) before it becomes
// the current state; nothing interrupts it meanwhile. Without one the move is instant.
struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
    float duration = 0.0f;  // seconds

    AnimatorTransition& When(std::string trigger);
    AnimatorTransition& If(std::string boolean);
    AnimatorTransition& IfNot(std::string boolean);
    AnimatorTransition& Greater(std::string parameter, float value);
    AnimatorTransition& Less(std::string parameter, float value);
    AnimatorTransition& Equals(std::string parameter, int value);
    AnimatorTransition& NotEqual(std::string parameter, int value);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);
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
        std::vector<std::vector<int>> conditionHash;  // per transition, per condition
        std::vector<int> nameHash;                    // per state
        std::vector<int> tagHash;                     // per state (0 without a tag)
    };
    const Compiled& compiled() const;

    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, int, std::less<>> index_;
    std::string defaultState_;
    mutable Compiled compiled_;
    mutable bool dirty_ = true;
};

// What is playing: the state's name and tag with their hashes (Animator::StringToHash; 0 for
// none), and how far through it (1 = one full length; a looping state keeps counting up).
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    int nameHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;

    bool IsName(std::string_view n) const { return name == n; }
    bool IsName(int hash) const { return hash != 0 && nameHash == hash; }
    bool IsTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

// A move in progress: how far through its duration (0..1), from and to which states.
struct AnimatorTransitionInfo {
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    int fromHash = 0;
    int toHash = 0;
};

enum class AnimatorCullingMode {
    AlwaysAnimate,
    CullUpdateTransforms,  // headless: the same as AlwaysAnimate
    CullCompletely,        // not advanced while no renderer of the object or its children is seen
};

// Animation parameters and the state machine that reads them. Headless: nothing is posed but the
// listed bones, which get back the local pose they had when the animator was switched on every
// frame before LateUpdate (so a script that bends a bone there bends it from the same pose each
// frame); the game and the tests read the state and the parameters. Parameters are kept by the
// hash of their name: the id overloads skip hashing for callers that resolved their names once.
// Without a controller, Play just records the state's name and triggers stay set until
// ResetTrigger. Switching the animator or its object off puts the machine back in its default
// state with every trigger cleared (other parameters are kept), so a re-activated object starts
// over whatever its scripts do in OnEnable. Triggers and Play asked of a switched-off animator
// are dropped.
class Animator : public Behaviour {
  public:
    Animator() = default;
    // A copy has the parameters but starts its machine afresh.
    Animator(const Animator& other);
    ~Animator() override;

    // FNV-1a of the name's bytes; the id of a parameter, a state name or a tag. 0 is never
    // returned, so it can stand for "none".
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h == 0 ? 1 : static_cast<int>(h);
    }

    // Playback rate of every state (1 = authored speed).
    float speed = 1.0f;
    std::shared_ptr<const AnimatorController> controller;
    // Keep the state and triggers through a switch-off instead of starting over.
    bool keepStateOnDisable = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    // The nodes this animator poses (see the class comment).
    std::vector<Ref<Transform>> bones;

    // A trigger stays set until a transition consumes it or ResetTrigger; ignored while switched
    // off.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
    bool GetTrigger(int id) const;
    // How many times the trigger was set since the animator was created.
    int TriggerCount(std::string_view name) const;

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    // Whether any parameter of that name was ever written.
    bool HasParameter(std::string_view name) const;

    // Starts the named state (from its beginning by default). With a controller that lacks the
    // state, a warning and nothing changes; ignored while switched off.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& currentState() const { return state_; }
    // One layer: the layer index is accepted for the callers that name it.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state a move leads to while it plays (see AnimatorTransition); empty otherwise.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0) const;
    bool HasState(std::string_view stateName) const;
    // Whether a renderer of the object or its children was seen last frame (the culling test).
    bool AnyRendererVisible();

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
    // Parameters of one kind by name hash, in the order first written (few per animator).
    template <class V>
    struct Table {
        std::vector<std::pair<int, V>> items;
        const V* Find(int id) const {
            for (const auto& [k, v] : items)
                if (k == id) return &v;
            return nullptr;
        }
        V* Find(int id) {
            for (auto& [k, v] : items)
                if (k == id) return &v;
            return nullptr;
        }
        V Read(int id) const {
            const V* v = Find(id);
            return v ? *v : V{};
        }
        // True when the value changed (or is new).
        bool Write(int id, V value) {
            if (V* v = Find(id)) {
                if (*v == value) return false;
                *v = value;
                return true;
            }
            items.emplace_back(id, value);
            return true;
        }
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };

    bool SwitchedOff() const;
    bool Culled() {
        return cullingMode == AnimatorCullingMode::CullCompletely && !AnyRendererVisible();
    }
    bool Holds(const AnimatorCondition& c, int id) const;
    bool TryTransitions(const std::vector<int>& list);
    void Enter(int stateIndex, float normalizedTime);
    AnimatorStateInfo StateInfo(int stateIndex, float normalizedTime,
                                const std::string& name) const;
    // Queues the events of the state whose time went from `from` to `to`.
    void CollectEvents(int stateIndex, float from, float to);
    // Sends the queued events; false when this animator was destroyed by one.
    bool SendEvents();
    void CapturePose();
    void RestorePose();

    Table<bool> triggers_;
    Table<int> triggerCounts_;
    Table<bool> bools_;
    Table<int> ints_;
    Table<float> floats_;
    std::string state_;
    int stateIndex_ = -1;
    float normalizedTime_ = 0.0f;
    float eventCursor_ = 0.0f;  // events of the current state up to this time were sent
    // The move in progress: the next state, its time and the move's elapsed seconds.
    int nextIndex_ = -1;
    float nextTime_ = 0.0f;
    float nextCursor_ = 0.0f;
    float transitionElapsed_ = 0.0f;
    float transitionDuration_ = 0.0f;
    const AnimatorController* machineOf_ = nullptr;  // the controller stateIndex_ refers to
    bool paramsChanged_ = true;
    int rebindCount_ = 0;
    std::vector<PendingEvent> pendingEvents_;
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<Pose> poses_;
    std::vector<Ref<Renderer>> cullRenderers_;
    bool cullRenderersFound_ = false;
    RegistrySlot slot_;
};

// Advances every active animator once a frame, before Update, in creation order, then sends
// their animation events; puts their bones back before LateUpdate.
class AnimatorService : public EngineService {
  public:
    static constexpr int kRank = kRankAnimator;
    void BeforeUpdate() override;
    void BeforeLateUpdate() override;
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
