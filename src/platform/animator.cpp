/*
 * Runs a state machine of named, timed states and sends the events placed along them. An
 * AnimatorController holds the states and transitions and compiles them into index and hash tables
 * when first needed after an addition; an Animator holds its own parameters, current state and
 * running blend. Each frame AnimatorService::BeforeUpdate advances its registered animators, which
 * collect the events they pass, and sends those events in a second pass; BeforeLateUpdate puts the
 * listed bones back to their captured pose. NotifyEnabled and NotifyDisabled add an animator to
 * the service and take it out.
 */
#include "platform/animator.h"

#include <algorithm>

#include <cmath>

#include "platform/log.h"
#include "platform/renderer.h"

namespace engine {

namespace {
// Smallest length used as a divisor, so a state of length 0 runs through very fast instead of
// dividing by zero.
constexpr float kMinLength = 1e-4f;
// Events at a state's entry time are sent: the cursor starts just before it.
constexpr float kEventEpsilon = 1e-6f;
}  // namespace

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::When(std::string trigger) {
    // Conditions on one transition must hold together. Add them before the controller is first
    // used: these builders do not mark the compiled tables as outdated.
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
    // The integer is kept as a float threshold, which is exact up to 16777216.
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
AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    // Zero, also used for negative input, makes the transition an immediate cut without a blend.
    duration = seconds > 0 ? seconds : 0.0f;
    return *this;
}

// ---------------------------------------------------------------- controller

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop,
                                            std::string tag) {
    dirty_ = true;
    auto it = index_.find(name);
    if (it != index_.end()) {
        // Adding a known name again updates the state in place: its index, speed and events stay,
        // so transitions to it remain valid.
        AnimatorState& s = states_[static_cast<std::size_t>(it->second)];
        s.length = length;
        s.loop = loop;
        s.tag = std::move(tag);
        return s;
    }
    // Must come before the push: it copies the name that the next line moves away, and the size is
    // still the new state's index.
    index_.emplace(name, static_cast<int>(states_.size()));
    states_.push_back({std::move(name), std::move(tag), length, 1.0f, loop, {}});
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
    // An empty source name is what marks a transition as leaving any state.
    return AddTransition({}, std::move(to));
}

const std::string& AnimatorController::defaultState() const {
    static const std::string kNone;
    // Without an explicit default the first state added is used. The static empty string lets the
    // method return a reference even with no states.
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? kNone : states_.front().name;
}

int AnimatorController::FindState(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

const AnimatorController::Compiled& AnimatorController::compiled() const {
    // The tables are shared by the animators on this controller and rebuilt only after a state or
    // transition was added.
    if (!dirty_) return compiled_;
    Compiled c;
    c.bySource.resize(states_.size());
    c.timed.assign(states_.size(), false);
    bool anyTimed = false;
    for (const AnimatorState& st : states_) {
        c.nameHash.push_back(Animator::StringToHash(st.name));
        c.tagHash.push_back(st.tag.empty() ? 0 : Animator::StringToHash(st.tag));
    }
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const AnimatorTransition& t = transitions_[i];
        // Filled before either continue below, so target and conditionHash keep the same indices
        // as the transitions. An unknown target is stored as -1 and skipped when tried.
        c.target.push_back(FindState(t.to));
        auto& hashes = c.conditionHash.emplace_back();
        for (const AnimatorCondition& cond : t.conditions)
            hashes.push_back(Animator::StringToHash(cond.parameter));
        if (t.from.empty()) {
            c.fromAny.push_back(static_cast<int>(i));
            anyTimed = anyTimed || t.hasExitTime;
            continue;
        }
        const int src = FindState(t.from);
        // A transition from an unknown state enters no list and is therefore never tried.
        if (src < 0) continue;
        // Lists keep the order of addition, which is also the priority, since the first transition
        // that holds is taken.
        c.bySource[static_cast<std::size_t>(src)].push_back(static_cast<int>(i));
        if (t.hasExitTime) c.timed[static_cast<std::size_t>(src)] = true;
    }
    // An any-state transition with an exit time can fall due in whichever state is playing, so
    // each state then needs checking every frame.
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
      cullingMode(other.cullingMode),
      bones(other.bones),
      triggers_(other.triggers_),
      triggerCounts_(other.triggerCounts_),
      bools_(other.bools_),
      ints_(other.ints_),
      floats_(other.floats_),
      state_(other.controller ? std::string() : other.state_) {}

Animator::~Animator() {
    // Leaves no pointer to this animator behind in the service.
    if (slot_.registered()) static_cast<AnimatorService*>(slot_.service)->Remove(this);
}

bool Animator::SwitchedOff() const {
    // Objects still being built count as on: their builders set the animators up.
    const GameObject* g = gameObject();
    return g && (!enabled() || !g->activeInHierarchy());
}

void Animator::SetTrigger(int id) {
    // Triggers sent while switched off are dropped, whereas bools, integers and floats are still
    // stored.
    if (SwitchedOff()) return;
    triggers_.Write(id, true);
    // Counts how often the trigger was set. Using or resetting the trigger does not lower it:
    // three sets and one transition leave 3.
    if (int* n = triggerCounts_.Find(id)) {
        ++*n;
    } else {
        triggerCounts_.items.emplace_back(id, 1);
    }
    paramsChanged_ = true;
}

void Animator::ResetTrigger(int id) {
    // Looks up rather than writes, so resetting an unknown trigger creates nothing. No re-check is
    // requested, because a cleared trigger cannot make a condition hold.
    if (bool* t = triggers_.Find(id)) *t = false;
}

bool Animator::GetTrigger(int id) const {
    return triggers_.Read(id);
}

int Animator::TriggerCount(std::string_view name) const {
    return triggerCounts_.Read(StringToHash(name));
}

void Animator::SetBool(int id, bool value) {
    // The flag lets Advance skip the transition checks on frames where no parameter changed.
    if (bools_.Write(id, value)) paramsChanged_ = true;
}

bool Animator::GetBool(int id) const {
    return bools_.Read(id);
}

void Animator::SetInteger(int id, int value) {
    if (ints_.Write(id, value)) paramsChanged_ = true;
}

int Animator::GetInteger(int id) const {
    return ints_.Read(id);
}

void Animator::SetFloat(int id, float value) {
    if (floats_.Write(id, value)) paramsChanged_ = true;
}

float Animator::GetFloat(int id) const {
    return floats_.Read(id);
}

bool Animator::HasParameter(std::string_view name) const {
    const int id = StringToHash(name);
    // A trigger that was reset still counts as present, as its entry stays with the value false.
    return triggers_.Find(id) || bools_.Find(id) || ints_.Find(id) || floats_.Find(id);
}

// ---------------------------------------------------------------- states

bool Animator::HasState(std::string_view stateName) const {
    return controller && controller->FindState(stateName) >= 0;
}

void Animator::Enter(int stateIndex, float normalizedTime) {
    // Remembers which controller the index belongs to. After a controller swap the index means
    // nothing, and the other methods compare this pointer before using it.
    machineOf_ = controller.get();
    stateIndex_ = stateIndex;
    normalizedTime_ = normalizedTime;
    eventCursor_ = normalizedTime - kEventEpsilon;
    // Entering a state cancels any blend in progress.
    nextIndex_ = -1;
    transitionElapsed_ = transitionDuration_ = 0.0f;
    // An index of -1 is accepted and leaves the animator without a state until Advance or
    // NotifyEnabled enters the default.
    state_ = stateIndex >= 0 ? controller->states_[static_cast<std::size_t>(stateIndex)].name
                             : std::string();
    paramsChanged_ = true;  // the new state's transitions get a look
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (SwitchedOff()) return;
    // With no controller there is nothing to check the name against, so it is simply recorded with
    // its time.
    if (!controller) {
        machineOf_ = nullptr;
        stateIndex_ = -1;
        nextIndex_ = -1;
        state_ = std::string(stateName);
        normalizedTime_ = normalizedTime;
        return;
    }
    const int index = controller->FindState(stateName);
    // An unknown name leaves the current state playing.
    if (index < 0) {
        Debug::LogWarning("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                          "': no state named '" + std::string(stateName) + "'");
        return;
    }
    Enter(index, normalizedTime);
}

void Animator::Rebind() {
    ++rebindCount_;
    // Only the triggers are cleared; bools, integers, floats and trigger counts survive a rebind.
    for (auto& [id, set] : triggers_.items)
        set = false;
    if (controller) {
        Enter(controller->FindState(controller->defaultState()), 0.0f);
    } else {
        normalizedTime_ = 0.0f;
        nextIndex_ = -1;
    }
}

AnimatorStateInfo Animator::StateInfo(int stateIndex, float normalizedTime,
                                      const std::string& name) const {
    AnimatorStateInfo info;
    info.name = name;
    info.normalizedTime = normalizedTime;
    // The index is used only with the controller it came from. Otherwise the result carries just
    // the remembered name, its hash and the time.
    if (controller && machineOf_ == controller.get() && stateIndex >= 0) {
        const AnimatorState& s = controller->states_[static_cast<std::size_t>(stateIndex)];
        const auto& compiled = controller->compiled();
        info.tag = s.tag;
        info.length = s.length;
        info.loop = s.loop;
        info.nameHash = compiled.nameHash[static_cast<std::size_t>(stateIndex)];
        info.tagHash = compiled.tagHash[static_cast<std::size_t>(stateIndex)];
    } else if (!name.empty()) {
        info.nameHash = StringToHash(name);
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    return StateInfo(stateIndex_, normalizedTime_, state_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layer*/) const {
    if (!IsInTransition()) return {};
    const AnimatorState& s = controller->states_[static_cast<std::size_t>(nextIndex_)];
    return StateInfo(nextIndex_, nextTime_, s.name);
}

bool Animator::IsInTransition(int /*layer*/) const {
    return nextIndex_ >= 0 && controller && machineOf_ == controller.get();
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int /*layer*/) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition()) return info;
    const auto& compiled = controller->compiled();
    info.duration = transitionDuration_;
    // Progress through the blend: 0.1 s into a 0.25 s blend gives 0.4, and a blend without
    // duration counts as complete.
    info.normalizedTime =
        transitionDuration_ > 0 ? std::min(1.0f, transitionElapsed_ / transitionDuration_) : 1.0f;
    if (stateIndex_ >= 0) info.fromHash = compiled.nameHash[static_cast<std::size_t>(stateIndex_)];
    info.toHash = compiled.nameHash[static_cast<std::size_t>(nextIndex_)];
    return info;
}

bool Animator::Holds(const AnimatorCondition& c, int id) const {
    using Mode = AnimatorCondition::Mode;
    switch (c.mode) {
        case Mode::Trigger:
            return GetTrigger(id);
        case Mode::If:
            return GetBool(id);
        case Mode::IfNot:
            return !GetBool(id);
        default:
            break;
    }
    // An integer parameter takes precedence over a float with the same id.
    const int* i = ints_.Find(id);
    const float v = i ? static_cast<float>(*i) : GetFloat(id);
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
        // Without this check an any-state transition on a bool that stays true could restart its
        // own state again and again.
        if (t.from.empty() && target == stateIndex_ && !t.canTransitionToSelf) continue;
        // Normalized time is not wrapped, so once a looping state has passed an exit time below 1
        // the condition stays met in later cycles.
        if (t.hasExitTime && normalizedTime_ < t.exitTime) continue;
        const std::vector<int>& ids = compiled.conditionHash[static_cast<std::size_t>(ti)];
        bool ok = true;
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            if (!Holds(t.conditions[k], ids[k])) {
                ok = false;
                break;
            }
        }
        if (!ok) continue;
        // Triggers are used up only after the whole transition holds; one that fails leaves them
        // for the transitions tried next or on a later frame.
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            if (t.conditions[k].mode == AnimatorCondition::Mode::Trigger) ResetTrigger(ids[k]);
        }
        if (t.duration > 0) {
            // The current state stays current during the blend; Advance enters the target when the
            // duration has run out.
            nextIndex_ = target;
            nextTime_ = 0.0f;
            nextCursor_ = -kEventEpsilon;
            transitionElapsed_ = 0.0f;
            transitionDuration_ = t.duration;
        } else {
            Enter(target, 0.0f);
        }
        return true;
    }
    return false;
}

void Animator::CollectEvents(int stateIndex, float from, float to) {
    const AnimatorState& s = controller->states_[static_cast<std::size_t>(stateIndex)];
    // The interval excludes its start and includes its end, so an event on a frame boundary is
    // sent once. In a loop, moving from 0.9 to 1.3 past an event at 0.25 compares floor(1.05) = 1
    // with floor(0.65) = 0, so it counts as passed.
    for (const AnimationEvent& e : s.events) {
        // A looping state passes its event once per cycle; a burst of cycles in one frame
        // sends it once.
        const bool passed = s.loop ? std::floor(to - e.time) > std::floor(from - e.time)
                                   : from < e.time && e.time <= to;
        // Only noted here; handlers run later from SendEvents, so none can change the state
        // machine in the middle of Advance.
        if (passed) pendingEvents_.push_back({&e});
    }
}

bool Animator::SendEvents() {
    if (pendingEvents_.empty()) return true;
    std::vector<PendingEvent> events;
    // Taking the list first means events collected while a handler runs cannot disturb this loop.
    events.swap(pendingEvents_);
    // The controller is shared: keep it alive while handlers run.
    const std::shared_ptr<const AnimatorController> keep = controller;
    const Ref<Animator> self(this);
    for (const PendingEvent& p : events) {
        // A handler may destroy the animator. The reference is tested first, so no member is
        // touched after that.
        if (!self || !gameObject()) return false;
        Messages::Send(gameObject(), p.event->functionName, p.event->argument);
    }
    return static_cast<bool>(self);
}

void Animator::Advance(float dt) {
    const AnimatorController* ctrl = controller.get();
    if (!ctrl) {
        // Without a state length this is plain seconds times speed, not a fraction of a cycle.
        normalizedTime_ += dt * speed;
        return;
    }
    // Covers the first frame and a controller that was replaced: both start in the default state.
    if (machineOf_ != ctrl || stateIndex_ < 0) {
        const int def = ctrl->FindState(ctrl->defaultState());
        if (def < 0) return;
        Enter(def, 0.0f);
    }
    const AnimatorState& s = ctrl->states_[static_cast<std::size_t>(stateIndex_)];
    const float step = dt * speed;
    // One unit is one pass through the state: 0.5 s of a 2 s state adds 0.25. Loops keep counting,
    // so 2.3 lies in the third cycle.
    normalizedTime_ += step * s.speed / std::max(s.length, kMinLength);
    if (!s.events.empty()) CollectEvents(stateIndex_, eventCursor_, normalizedTime_);
    eventCursor_ = normalizedTime_;
    // During a blend both states advance and both can send events.
    if (nextIndex_ >= 0) {
        const AnimatorState& n = ctrl->states_[static_cast<std::size_t>(nextIndex_)];
        nextTime_ += step * n.speed / std::max(n.length, kMinLength);
        if (!n.events.empty()) CollectEvents(nextIndex_, nextCursor_, nextTime_);
        nextCursor_ = nextTime_;
        transitionElapsed_ += step;
        // No transition is tried while blending, so a trigger set meanwhile waits until the blend
        // is over.
        if (transitionElapsed_ < transitionDuration_) return;
        // The move is over: the next state carries on from where it is.
        const int target = nextIndex_;
        const float t = nextTime_;
        Enter(target, t);
        // Enter puts the cursor just before t, but events up to t were collected above; without
        // this line one exactly at t would be sent twice.
        eventCursor_ = t;
        return;
    }
    const auto& compiled = ctrl->compiled();
    // States with timed transitions are checked every frame, because the passing of time alone can
    // make those hold.
    if (!paramsChanged_ && !compiled.timed[static_cast<std::size_t>(stateIndex_)]) return;
    // Cleared before the attempts, since an immediate cut calls Enter, which raises it again for
    // the new state's transitions.
    paramsChanged_ = false;
    // Transitions from any state come first.
    if (TryTransitions(compiled.fromAny)) return;
    TryTransitions(compiled.bySource[static_cast<std::size_t>(stateIndex_)]);
}

bool Animator::AnyRendererVisible() {
    // The child renderers are searched for once and cached; NotifyEnabled asks for a new search,
    // so renderers added later are found after the next enable.
    if (!cullRenderersFound_) {
        cullRenderers_.clear();
        if (const GameObject* g = gameObject()) {
            for (Renderer* r : g->GetComponentsInChildren<Renderer>(true))
                cullRenderers_.emplace_back(r);
        }
        cullRenderersFound_ = true;
    }
    for (const Ref<Renderer>& r : cullRenderers_) {
        if (const Renderer* rr = r.get(); rr && rr->isVisible) return true;
    }
    return false;
}

void Animator::CapturePose() {
    poses_.clear();
    for (const Ref<Transform>& b : bones) {
        const Transform* t = b.get();
        // A missing bone still gets an entry, keeping poses_ in step with bones.
        poses_.push_back(t ? Pose{t->localPosition(), t->localRotation()} : Pose{});
    }
}

void Animator::RestorePose() {
    // When the number of bones has changed, the present pose becomes the new reference and this
    // pass moves nothing.
    if (poses_.size() != bones.size()) CapturePose();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Transform* t = bones[i].get();
        if (!t) continue;
        const Pose& p = poses_[i];
        // Only real changes: a write moves the colliders under the bone.
        const Vector3 lp = t->localPosition();
        if (lp.x != p.position.x || lp.y != p.position.y || lp.z != p.position.z)
            t->SetLocalPosition(p.position);
        const Quaternion lr = t->localRotation();
        if (lr.x != p.rotation.x || lr.y != p.rotation.y || lr.z != p.rotation.z ||
            lr.w != p.rotation.w)
            t->SetLocalRotation(p.rotation);
    }
}

void Animator::NotifyEnabled() {
    // A state that is still valid for this controller is kept, so an animator with
    // keepStateOnDisable resumes where it stopped.
    if (controller && (machineOf_ != controller.get() || stateIndex_ < 0)) {
        Enter(controller->FindState(controller->defaultState()), 0.0f);
    }
    CapturePose();
    cullRenderersFound_ = false;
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
    // Guards against a second entry, which would advance the animator twice per frame.
    if (a->slot_.registered()) return;
    a->slot_.index = static_cast<int>(animators_.size());
    a->slot_.service = this;
    // Animators run in order of their sequence number. Appending a lower one than the highest seen
    // only marks the list; BeforeUpdate sorts it.
    if (!animators_.empty() && a->sequence() < maxSequence_) unsorted_ = true;
    maxSequence_ = std::max(maxSequence_, a->sequence());
    animators_.push_back(a);
}

void AnimatorService::Remove(Animator* a) {
    const int i = a->slot_.index;
    if (i >= 0 && static_cast<std::size_t>(i) < animators_.size() &&
        animators_[static_cast<std::size_t>(i)] == a) {
        // Leaves a hole instead of erasing, because this may run from an event handler while the
        // service loops over the list by index.
        animators_[static_cast<std::size_t>(i)] = nullptr;
        ++holes_;
    }
    a->slot_.index = -1;
    a->slot_.service = nullptr;
}

void AnimatorService::BeforeUpdate() {
    if (holes_ > 0 || unsorted_) {
        // The holes go before sorting, whose comparison dereferences each entry. The indices are
        // then rewritten, as Remove finds an animator by its slot.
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
    // Microseconds to seconds: 16667 becomes about 0.0167.
    const float dt = static_cast<float>(Engine::Current().deltaMicros()) * 1e-6f;
    // Index by index: an event handler may switch animators on or off meanwhile.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || a->Culled()) continue;
        a->Advance(dt);
    }
    // Sending starts after the whole advance pass, so handlers find the other animators already
    // moved to this frame. Animators added by a handler lie beyond n and wait for the next frame.
    for (std::size_t i = 0; i < n && i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a && !a->pendingEvents_.empty()) a->SendEvents();
    }
}

void AnimatorService::BeforeLateUpdate() {
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n && i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        // Restoring each frame gives scripts that offset a bone the same starting pose, so their
        // offsets do not build up.
        if (a && !a->bones.empty() && !a->Culled()) a->RestorePose();
    }
}

}  // namespace engine
