#include "platform/animator.h"

#include <algorithm>

#include "platform/log.h"

namespace engine {

namespace {
template <class M>
typename M::mapped_type Read(const M& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? typename M::mapped_type{} : it->second;
}

// Writes the value; true when it changed (or was new).
template <class M, class V>
bool Write(M& map, std::string_view name, V value) {
    auto it = map.find(name);
    if (it == map.end()) {
        map.emplace(std::string(name), value);
        return true;
    }
    if (it->second == value) return false;
    it->second = value;
    return true;
}

constexpr float kMinLength = 1e-4f;
}  // namespace

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::When(std::string trigger) {
    conditions.push_back({AnimatorCondition::Mode::Trigger, std::move(trigger), 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::If(std::string boolean) {
    conditions.push_back({AnimatorCondition::Mode::If, std::move(boolean), 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::IfNot(std::string boolean) {
    conditions.push_back({AnimatorCondition::Mode::IfNot, std::move(boolean), 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::Greater(std::string parameter, float value) {
    conditions.push_back({AnimatorCondition::Mode::Greater, std::move(parameter), value});
    return *this;
}
AnimatorTransition& AnimatorTransition::Less(std::string parameter, float value) {
    conditions.push_back({AnimatorCondition::Mode::Less, std::move(parameter), value});
    return *this;
}
AnimatorTransition& AnimatorTransition::Equals(std::string parameter, int value) {
    conditions.push_back(
        {AnimatorCondition::Mode::Equals, std::move(parameter), static_cast<float>(value)});
    return *this;
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string parameter, int value) {
    conditions.push_back(
        {AnimatorCondition::Mode::NotEqual, std::move(parameter), static_cast<float>(value)});
    return *this;
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

// ---------------------------------------------------------------- controller

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop,
                                            std::string tag) {
    dirty_ = true;
    auto it = index_.find(name);
    if (it != index_.end()) {
        AnimatorState& s = states_[static_cast<std::size_t>(it->second)];
        s.length = length;
        s.loop = loop;
        s.tag = std::move(tag);
        return s;
    }
    index_.emplace(name, static_cast<int>(states_.size()));
    states_.push_back({std::move(name), std::move(tag), length, 1.0f, loop});
    return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    dirty_ = true;
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    return AddTransition({}, std::move(to));
}

const std::string& AnimatorController::defaultState() const {
    static const std::string kNone;
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? kNone : states_.front().name;
}

int AnimatorController::FindState(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

const AnimatorController::Compiled& AnimatorController::compiled() const {
    if (!dirty_) return compiled_;
    Compiled c;
    c.bySource.resize(states_.size());
    c.timed.assign(states_.size(), false);
    bool anyTimed = false;
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const AnimatorTransition& t = transitions_[i];
        c.target.push_back(FindState(t.to));
        if (t.from.empty()) {
            c.fromAny.push_back(static_cast<int>(i));
            anyTimed = anyTimed || t.hasExitTime;
            continue;
        }
        const int src = FindState(t.from);
        if (src < 0) continue;
        c.bySource[static_cast<std::size_t>(src)].push_back(static_cast<int>(i));
        if (t.hasExitTime) c.timed[static_cast<std::size_t>(src)] = true;
    }
    if (anyTimed) c.timed.assign(states_.size(), true);
    compiled_ = std::move(c);
    dirty_ = false;
    return compiled_;
}

// ---------------------------------------------------------------- parameters

Animator::Animator(const Animator& other)
    : Behaviour(other),
      speed(other.speed),
      controller(other.controller),
      keepStateOnDisable(other.keepStateOnDisable),
      triggers_(other.triggers_),
      triggerCounts_(other.triggerCounts_),
      bools_(other.bools_),
      ints_(other.ints_),
      floats_(other.floats_),
      state_(other.controller ? std::string() : other.state_) {}

Animator::~Animator() {
    if (slot_.registered()) static_cast<AnimatorService*>(slot_.service)->Remove(this);
}

bool Animator::SwitchedOff() const {
    // Objects still being built count as on: their builders set the animators up.
    const GameObject* g = gameObject();
    return g && (!enabled() || !g->activeInHierarchy());
}

void Animator::SetTrigger(std::string_view name) {
    if (SwitchedOff()) return;
    Write(triggers_, name, true);
    ++triggerCounts_[std::string(name)];
    paramsChanged_ = true;
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it != triggers_.end()) it->second = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    return Read(triggers_, name);
}

int Animator::TriggerCount(std::string_view name) const {
    return Read(triggerCounts_, name);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Write(bools_, name, value)) paramsChanged_ = true;
}

bool Animator::GetBool(std::string_view name) const {
    return Read(bools_, name);
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Write(ints_, name, value)) paramsChanged_ = true;
}

int Animator::GetInteger(std::string_view name) const {
    return Read(ints_, name);
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Write(floats_, name, value)) paramsChanged_ = true;
}

float Animator::GetFloat(std::string_view name) const {
    return Read(floats_, name);
}

bool Animator::HasParameter(std::string_view name) const {
    return triggers_.count(name) || bools_.count(name) || ints_.count(name) || floats_.count(name);
}

// ---------------------------------------------------------------- states

bool Animator::HasState(std::string_view stateName) const {
    return controller && controller->FindState(stateName) >= 0;
}

void Animator::Enter(int stateIndex, float normalizedTime) {
    machineOf_ = controller.get();
    stateIndex_ = stateIndex;
    normalizedTime_ = normalizedTime;
    state_ = stateIndex >= 0 ? controller->states_[static_cast<std::size_t>(stateIndex)].name
                             : std::string();
    paramsChanged_ = true;  // the new state's transitions get a look
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (SwitchedOff()) return;
    if (!controller) {
        machineOf_ = nullptr;
        stateIndex_ = -1;
        state_ = std::string(stateName);
        normalizedTime_ = normalizedTime;
        return;
    }
    const int index = controller->FindState(stateName);
    if (index < 0) {
        Debug::LogWarning("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                          "': no state named '" + std::string(stateName) + "'");
        return;
    }
    Enter(index, normalizedTime);
}

void Animator::Rebind() {
    ++rebindCount_;
    for (auto& [name, set] : triggers_)
        set = false;
    if (controller) {
        Enter(controller->FindState(controller->defaultState()), 0.0f);
    } else {
        normalizedTime_ = 0.0f;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    info.name = state_;
    info.normalizedTime = normalizedTime_;
    if (controller && machineOf_ == controller.get() && stateIndex_ >= 0) {
        const AnimatorState& s = controller->states_[static_cast<std::size_t>(stateIndex_)];
        info.tag = s.tag;
        info.length = s.length;
        info.loop = s.loop;
    }
    return info;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    using Mode = AnimatorCondition::Mode;
    switch (c.mode) {
        case Mode::Trigger:
            return GetTrigger(c.parameter);
        case Mode::If:
            return GetBool(c.parameter);
        case Mode::IfNot:
            return !GetBool(c.parameter);
        default:
            break;
    }
    auto i = ints_.find(c.parameter);
    const float v = i != ints_.end() ? static_cast<float>(i->second) : GetFloat(c.parameter);
    switch (c.mode) {
        case Mode::Greater:
            return v > c.threshold;
        case Mode::Less:
            return v < c.threshold;
        case Mode::Equals:
            return v == c.threshold;
        case Mode::NotEqual:
            return v != c.threshold;
        default:
            return false;
    }
}

bool Animator::TryTransitions(const std::vector<int>& list) {
    const auto& compiled = controller->compiled();
    for (int ti : list) {
        const AnimatorTransition& t = controller->transitions_[static_cast<std::size_t>(ti)];
        const int target = compiled.target[static_cast<std::size_t>(ti)];
        if (target < 0) continue;
        if (t.from.empty() && target == stateIndex_ && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && normalizedTime_ < t.exitTime) continue;
        bool ok = true;
        for (const AnimatorCondition& c : t.conditions) {
            if (!Holds(c)) {
                ok = false;
                break;
            }
        }
        if (!ok) continue;
        for (const AnimatorCondition& c : t.conditions) {
            if (c.mode == AnimatorCondition::Mode::Trigger) ResetTrigger(c.parameter);
        }
        Enter(target, 0.0f);
        return true;
    }
    return false;
}

void Animator::Advance(float dt) {
    const AnimatorController* ctrl = controller.get();
    if (!ctrl) {
        normalizedTime_ += dt * speed;
        return;
    }
    if (machineOf_ != ctrl || stateIndex_ < 0) {
        const int def = ctrl->FindState(ctrl->defaultState());
        if (def < 0) return;
        Enter(def, 0.0f);
    }
    const AnimatorState& s = ctrl->states_[static_cast<std::size_t>(stateIndex_)];
    normalizedTime_ += dt * speed * s.speed / std::max(s.length, kMinLength);
    const auto& compiled = ctrl->compiled();
    if (!paramsChanged_ && !compiled.timed[static_cast<std::size_t>(stateIndex_)]) return;
    paramsChanged_ = false;
    // Transitions from any state come first.
    if (TryTransitions(compiled.fromAny)) return;
    TryTransitions(compiled.bySource[static_cast<std::size_t>(stateIndex_)]);
}

void Animator::NotifyEnabled() {
    if (controller && (machineOf_ != controller.get() || stateIndex_ < 0)) {
        Enter(controller->FindState(controller->defaultState()), 0.0f);
    }
    Engine::Current().Service<AnimatorService>().Add(this);
}

void Animator::NotifyDisabled() {
    if (slot_.registered()) static_cast<AnimatorService*>(slot_.service)->Remove(this);
    // Reset now rather than on re-activation, so that what the object's scripts ask of the
    // animator in OnEnable, whichever runs first, is kept.
    if (!keepStateOnDisable) Rebind();
}

// ---------------------------------------------------------------- service

void AnimatorService::Add(Animator* a) {
    if (a->slot_.registered()) return;
    a->slot_.index = static_cast<int>(animators_.size());
    a->slot_.service = this;
    if (!animators_.empty() && a->sequence() < maxSequence_) unsorted_ = true;
    maxSequence_ = std::max(maxSequence_, a->sequence());
    animators_.push_back(a);
}

void AnimatorService::Remove(Animator* a) {
    const int i = a->slot_.index;
    if (i >= 0 && static_cast<std::size_t>(i) < animators_.size() &&
        animators_[static_cast<std::size_t>(i)] == a) {
        animators_[static_cast<std::size_t>(i)] = nullptr;
        ++holes_;
    }
    a->slot_.index = -1;
    a->slot_.service = nullptr;
}

void AnimatorService::BeforeUpdate() {
    if (holes_ > 0 || unsorted_) {
        std::erase(animators_, nullptr);
        holes_ = 0;
        if (unsorted_) {
            std::sort(
                animators_.begin(), animators_.end(),
                [](const Animator* x, const Animator* y) { return x->sequence() < y->sequence(); });
            unsorted_ = false;
        }
        for (std::size_t i = 0; i < animators_.size(); ++i)
            animators_[i]->slot_.index = static_cast<int>(i);
    }
    const float dt = static_cast<float>(Engine::Current().deltaMicros()) * 1e-6f;
    for (Animator* a : animators_)
        a->Advance(dt);
}

}  // namespace engine
