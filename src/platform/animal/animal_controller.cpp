/*
 * Moves an animal without relying on physics: each update turns the stored input into a heading, a
 * position and a state, and passes the result to the animator. The height step probes ground and
 * water, decides between flying, swimming and walking or falling, and the state it finds selects
 * the speed set for the following calculations. Modes are timed actions, one at a time, that
 * switch the animal's own attack triggers on for part of their duration. Death stops the modes and
 * hands the body to physics; giving health back or forcing another state takes it back under
 * control.
 */
#include "platform/animal/animal_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/rigidbody.h"
#include "platform/time.h"

namespace engine {

namespace {
// Input of this strength or less counts as standing still.
constexpr float kInputDeadZone = 0.01f;
// The animator parameters, as ids once and for all rather than names looked up on every write.
constexpr int kStateParam = Animator::StringToHash(AnimalAnimatorParams::State);
constexpr int kModeParam = Animator::StringToHash(AnimalAnimatorParams::Mode);
constexpr int kAbilityParam = Animator::StringToHash(AnimalAnimatorParams::Ability);
constexpr int kMovementParam = Animator::StringToHash(AnimalAnimatorParams::Movement);
constexpr int kVerticalParam = Animator::StringToHash(AnimalAnimatorParams::Vertical);
constexpr int kHorizontalParam = Animator::StringToHash(AnimalAnimatorParams::Horizontal);
constexpr int kGroundedParam = Animator::StringToHash(AnimalAnimatorParams::Grounded);
constexpr int kSprintParam = Animator::StringToHash(AnimalAnimatorParams::Sprint);
// Below the swimming height by more than this counts as under water.
constexpr float kUnderwaterMargin = 0.05f;
// The first probe after a teleport or spawn looks for ground from this high up.
constexpr float kHighProbe = 500.0f;
constexpr float kProbeDepth = 1000.0f;
constexpr float kWaterProbeRadius = 0.05f;

// Names the speed set that belongs to a state. Idle, locomotion, jump and fall share "Ground", so
// the gear does not change when the animal leaves the floor.
const char* SetNameFor(int state) {
    switch (state) {
        case StateId::Fly:
            return "Fly";
        case StateId::Underwater:
            return "Underwater";
        case StateId::Swim:
            return "Swim";
        default:
            return "Ground";
    }
}
}  // namespace

// ---------------------------------------------------------------- input

void AnimalController::SetInputAxis(const Vector3& move) {
    // Stays in force until it is set again or reset, so a steady walk needs no call per frame.
    input_ = move;
}

void AnimalController::SetInputJump(bool jump) {
    // Unlike the axis this lasts for one step: Move uses it up.
    jumpRequest_ = jump;
}

void AnimalController::ResetInput() {
    input_ = Vector3::zero;
    jumpRequest_ = false;
}

// ---------------------------------------------------------------- speeds

SpeedSet* AnimalController::SpeedSet_Get(std::string_view name) {
    // The result points into the vector and becomes invalid when sets are added or removed.
    for (auto& s : speedSets) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Tries the set of the present state, then "Ground", then the first one, and gives null only when
// there are none. An index of 0 means that no gear was chosen yet and is replaced by the start
// gear, at least 1.
SpeedSet* AnimalController::CurrentSpeedSet() {
    SpeedSet* set = SpeedSet_Get(situationSet_);
    if (!set) set = SpeedSet_Get("Ground");
    if (!set && !speedSets.empty()) set = &speedSets.front();
    if (set && set->CurrentIndex == 0) set->CurrentIndex = std::max(1, set->StartIndex);
    return set;
}

int AnimalController::CurrentSpeedIndex() {
    SpeedSet* set = CurrentSpeedSet();
    if (!set) return 1;
    const int count = std::max(1, static_cast<int>(set->Speeds.size()));
    // Gears count from 1. With three speeds an index of 5 gives 3, and a set without speeds gives
    // 1.
    return std::clamp(set->CurrentIndex, 1, count);
}

void AnimalController::SetSpeedIndex(int index) {
    SpeedSet* set = CurrentSpeedSet();
    if (!set) return;
    const int count = std::max(1, static_cast<int>(set->Speeds.size()));
    set->CurrentIndex = std::clamp(index, 1, count);
    // Both values are written together, so SyncGearVar does not take this change for a button
    // press.
    if (speedGearVar) {
        speedGearVar->Value = set->CurrentIndex;
        lastGearVar_ = set->CurrentIndex;
    }
}

SpeedModifier AnimalController::CurrentSpeed() {
    SpeedSet* set = CurrentSpeedSet();
    if (set) {
        // A gear without an entry yields the default modifier, so callers need no null check.
        if (const SpeedModifier* m = set->At(set->CurrentIndex)) return *m;
    }
    return SpeedModifier{};
}

float AnimalController::HorizontalSpeed() {
    const SpeedModifier m = CurrentSpeed();
    // A gear with Vertical 2 and position 0.5 at 1.5 metres per vertical gives 3.5, and a sprint
    // factor of 2 makes that 7. Negative results become 0.
    const float speed = m.Vertical * metresPerVertical + m.position;
    return std::max(0.0f, sprint_ ? speed * sprintFactor : speed);
}

void AnimalController::SyncGearVar() {
    if (!speedGearVar) return;
    // A button stepped the shared gear: follow it. Otherwise keep it showing the current gear.
    if (speedGearVar->Value != lastGearVar_) SetSpeedIndex(speedGearVar->Value);
    // Written back because the request may have been clamped: if the variable is stepped to 4 and
    // the set has three gears, it shows 3 again.
    speedGearVar->Value = CurrentSpeedIndex();
    lastGearVar_ = speedGearVar->Value;
}

// ---------------------------------------------------------------- switches

void AnimalController::SetFly(bool value) {
    const bool fly = value && canFly && !IsDead();
    // Marking it as airborne also matters close to the ground, where it would otherwise be snapped
    // down at once instead of falling.
    if (flying_ && !fly) airborne_ = true;  // drops from where it flew
    flying_ = fly;
}

void AnimalController::SetAnimatorSpeed(float value) {
    animatorSpeed_ = value;
    // The gear has its own animation factor. WriteAnimator applies the same product after each
    // move, so a gear change is picked up there.
    if (Animator* a = animator.get()) a->speed = value * CurrentSpeed().animator;
}

void AnimalController::Teleport(const Vector3& position) {
    transform()->SetPosition(position);
    // Ends a fall in progress, so its speed is not carried to the new place. The next height step
    // then searches from high up, in case the given position lies below the ground.
    airborne_ = false;
    verticalVelocity_ = 0.0f;
    probeFromHigh_ = true;
}

Stat* AnimalController::Stat_Get(std::string_view name) const {
    Stats* s = stats.get();
    return s ? s->Stat_Get(name) : nullptr;
}

// ---------------------------------------------------------------- states

void AnimalController::SetState(int id) {
    // Keeps the animator write and the event to real changes, since the height step calls this on
    // every move.
    if (id == activeState_) return;
    activeState_ = id;
    if (Animator* a = animator.get()) a->SetInteger(kStateParam, id);
    OnStateChange.Raise(id);
}

void AnimalController::State_Force(int stateId) {
    if (stateId == StateId::Death) {
        // A second death would raise the events again, so a dead animal is left as it is.
        if (!IsDead()) EnterDeath();
        return;
    }
    // Leaving death undoes what EnterDeath did to the body; otherwise physics would go on moving
    // it against the controller.
    if (IsDead()) {
        airborne_ = false;
        verticalVelocity_ = 0.0f;
        SetBodyDriven(true);
    }
    // The flying flag is what lasts. Other living states hold until the next height step works out
    // the state anew.
    flying_ = stateId == StateId::Fly && canFly;
    SetState(stateId);
}

void AnimalController::CheckHealth() {
    if (IsDead()) return;
    // An animal without the health stat cannot die this way.
    if (Stat* h = Stat_Get(healthStatName); h && h->Value <= 0.0f) EnterDeath();
}

void AnimalController::EnterDeath() {
    // Modes end first, so their end events come before the state change and the death event, and
    // no attack trigger is left on.
    Mode_Stop();
    flying_ = false;
    verticalVelocity_ = 0.0f;
    jumpRequest_ = false;
    SetMovementDetected(false);
    SetBodyDriven(false);
    SetState(StateId::Death);
    OnDeath.Raise();
}

void AnimalController::SetBodyDriven(bool driven) {
    // The living animal is moved by the controller, so its body must not fall or drift on its
    // own; the dead body is left to physics (the game may switch its gravity on).
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    rb->isKinematic = driven;
    // Cleared in both directions: a corpse starts from rest, and a revived body keeps no motion
    // from its time under physics.
    rb->velocity = Vector3::zero;
    if (driven) rb->useGravity = false;
}

// ---------------------------------------------------------------- modes

ControllerMode* AnimalController::Mode_Get(int modeId) {
    for (auto& m : modes) {
        if (m.ID == modeId) return &m;
    }
    return nullptr;
}

// At most one mode is meant to play, which Mode_TryActivate ensures by refusing while this finds
// one.
int AnimalController::ActiveModeID() const {
    for (auto& m : modes) {
        if (m.playing) return m.ID;
    }
    return ModeId::None;
}

bool AnimalController::Mode_TryActivate(int modeId, int abilityIndex) {
    if (IsDead() || sleep_) return false;
    ControllerMode* mode = Mode_Get(modeId);
    if (!mode || !mode->active) return false;
    const float now = Time::time();
    // The cooldown is checked against the clock here as well, because UpdateModes does not run
    // during sleep and the flag may be out of date.
    if (mode->coolingDown) {
        if (now < mode->coolingUntil) return false;
        mode->coolingDown = false;
    }
    if (ActiveModeID() != ModeId::None) return false;
    ModeAbility* ability = mode->Ability(abilityIndex);
    if (!ability || !ability->active) return false;

    mode->playing = true;
    mode->playingAbility = ability->Index;
    mode->startedAt = now;
    if (Animator* a = animator.get()) {
        a->SetInteger(kModeParam, mode->ID);
        a->SetInteger(kAbilityParam, ability->Index);
    }
    // An attack that begins at 0 is opened now rather than at the next update.
    if (ability->attackStart <= 0.0f) SetAttackWindow(ability);
    OnModeStart.Raise(mode->ID, ability->Index);
    return true;
}

void AnimalController::Mode_Stop() {
    for (auto& m : modes) {
        // Stopping early sets no cooldown, so the same mode can be started again straight away.
        if (m.playing) EndMode(m, false);
    }
}

void AnimalController::ResetAllModes() {
    Mode_Stop();
    for (auto& m : modes)
        m.ResetForRevive();
}

void AnimalController::EnableAllModes() {
    for (auto& m : modes)
        m.active = true;
}

void AnimalController::UpdateModes(float now) {
    for (auto& m : modes) {
        if (m.coolingDown && now >= m.coolingUntil) m.coolingDown = false;
        if (!m.playing) continue;
        const ModeAbility* a = m.Ability(m.playingAbility);
        const float elapsed = now - m.startedAt;
        // If the ability can no longer be found, the mode ends, and no cooldown follows because
        // there is none to read.
        if (!a || elapsed >= a->duration) {
            EndMode(m, true);
            continue;
        }
        // With a start of 0.2 and an end of 0.5 the triggers are on from 0.2 up to but not
        // including 0.5. A negative end keeps them on until the mode finishes.
        const bool open =
            elapsed >= a->attackStart && (a->attackEnd < 0.0f || elapsed < a->attackEnd);
        SetAttackWindow(open ? a : nullptr);
    }
}

void AnimalController::EndMode(ControllerMode& mode, bool withCooldown) {
    mode.playing = false;
    SetAttackWindow(nullptr);
    const ModeAbility* a = mode.Ability(mode.playingAbility);
    if (withCooldown && a && a->cooldown > 0.0f) {
        mode.coolingDown = true;
        mode.coolingUntil = Time::time() + a->cooldown;
    }
    // The mode is fully closed before the event, so a listener can start another one without its
    // animator value being overwritten here.
    if (Animator* anim = animator.get()) anim->SetInteger(kModeParam, ModeId::None);
    OnModeEnd.Raise(mode.ID, mode.playingAbility);
}

void AnimalController::SetAttackWindow(const ModeAbility* ability) {
    // A null ability closes the window for all triggers. Otherwise those with the matching index
    // are on, or every one if the ability asks for all.
    const int which = ability ? ability->AttackTrigger : ModeAbility::kNoTriggers;
    for (auto& ref : attackTriggers_) {
        AttackTrigger* t = ref.get();
        if (!t) continue;
        const bool on = which == ModeAbility::kAllTriggers ||
                        (which != ModeAbility::kNoTriggers && t->Index == which);
        if (t->enabled() != on) t->SetEnabled(on);
    }
}

// ---------------------------------------------------------------- lifecycle

void AnimalController::ResolveStats() {
    if (!stats) {
        Stats* s = GetComponent<Stats>();
        if (!s) s = GetComponentInParent<Stats>(true);
        if (!s) s = GetComponentInChildren<Stats>(true);
        stats = s;
    }
    // Makes repeated calls harmless: Start tries again in case the stat was not there during
    // Awake, without subscribing twice.
    if (healthSub_.Active()) return;
    if (Stat* h = Stat_Get(healthStatName)) {
        lastHealth_ = h->Value;
        healthSub_ = h->OnValueChange.Subscribe([this](float value) {
            // Revival needs a rise from 0 or below. Going from 0 to 50 brings the animal back, but
            // an animal forced to die at 30 health stays dead when healed to 50.
            const float before = lastHealth_;
            lastHealth_ = value;
            if (value <= 0.0f) {
                if (!IsDead()) EnterDeath();
            } else if (before <= 0.0f && IsDead()) {
                // Health given back to a body that died of its wounds (a pooled creature reset
                // for its next life): it lives again.
                State_Force(StateId::Idle);
            }
        });
    }
}

void AnimalController::Awake() {
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    ResolveStats();
}

void AnimalController::Start() {
    ResolveStats();
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    // Its own attack triggers hit only inside attack windows; triggers of other owners (effects
    // parented to the animal) keep their own switch.
    attackTriggers_.clear();
    for (AttackTrigger* t : GetComponentsInChildren<AttackTrigger>(true)) {
        // A trigger without an owner is claimed here and from then on obeys the attack windows.
        if (!t->owner) t->owner = this;
        if (t->owner.get() != this) continue;
        attackTriggers_.emplace_back(t);
        t->SetEnabled(false);
    }
    for (auto& s : speedSets) {
        if (s.CurrentIndex == 0) s.CurrentIndex = std::max(1, s.StartIndex);
    }
    SetBodyDriven(true);
    // The gear is settled before the animator speed, which is calculated from it.
    SyncGearVar();
    SetAnimatorSpeed(animatorSpeed_);
    UpdateAir();
    CheckHealth();
}

void AnimalController::Update() {
    SyncGearVar();
    if (!sleep_) UpdateModes(Time::time());
    // Outside an attack its triggers stay off, whoever switched them on (a revive enables every
    // script of the animal).
    if (ActiveModeID() == ModeId::None) SetAttackWindow(nullptr);
    // Sleep stops mode timing, the health check and movement, but the gear variable is still
    // followed and the triggers are still kept off.
    if (sleep_) return;
    CheckHealth();
    if (IsDead()) return;
    Move(Time::deltaTime());
    // Comes after the move, because it depends on the state that the move has just set.
    UpdateAir();
}

// ---------------------------------------------------------------- movement

Vector3 AnimalController::WorldInput() const {
    // Player input is turned by the reference's heading, so forward means away from the viewer if
    // that is a camera. Other input is taken as world axes.
    const Vector3 in = inputLocked_ ? Vector3::zero : input_;
    Vector3 dir(in.x, 0.0f, in.z);
    if (inputSource == InputSource::Player) {
        if (Transform* r = inputReference.get()) {
            Vector3 f = r->forward();
            Vector3 right = r->right();
            f.y = 0.0f;
            right.y = 0.0f;
            // A reference looking straight up or down has no usable heading once flattened, so the
            // world axes are kept.
            if (f.sqrMagnitude() > 1e-6f && right.sqrMagnitude() > 1e-6f)
                dir = f.normalized() * in.z + right.normalized() * in.x;
        }
    }
    return dir;
}

void AnimalController::Move(float dt) {
    const bool jump = jumpRequest_ && !inputLocked_;
    // Dropped even while input is locked, so a jump pressed then does not go off after unlocking.
    jumpRequest_ = false;
    const Vector3 dir = WorldInput();
    // Limits diagonals: an input of (1, 1) has length 1.41 and counts as 1, while 0.5 stays half
    // speed.
    const float amount = std::min(1.0f, dir.magnitude());
    const bool moving = !movementLocked_ && amount > kInputDeadZone;
    SetMovementDetected(moving);

    Transform* t = transform();
    Vector3 pos = t->position();
    float forward = 0.0f;
    float turn = 0.0f;
    if (moving) {
        const SpeedModifier gear = CurrentSpeed();
        const float yaw = t->eulerAngles().y;
        const float wanted = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
        // The animator's turn value is 0.5 for 45 degrees and full from 90 degrees on.
        turn = std::clamp(Mathf::DeltaAngle(yaw, wanted) / 90.0f, -1.0f, 1.0f);
        const Quaternion facing =
            Quaternion::Euler(0.0f, Mathf::MoveTowardsAngle(yaw, wanted, gear.rotation * dt), 0.0f);
        t->SetRotation(facing);
        // It goes where it faces, slower the more it still has to turn.
        const Vector3 ahead = facing * Vector3::forward;
        // If it has to turn 90 degrees and manages 18 this frame, 72 remain and it moves at cos
        // 72, about 0.31 of its input. With more than 90 remaining it turns on the spot.
        forward = amount * std::max(0.0f, Vector3::Dot(ahead, dir.normalized()));
        pos += ahead * (HorizontalSpeed() * forward * dt);
    }
    // A lock removes the vertical input, but the height step still runs, so a locked animal goes
    // on falling or floating.
    const float vertical = (movementLocked_ || inputLocked_) ? 0.0f : input_.y;
    Vertical(pos, std::clamp(vertical, -1.0f, 1.0f), jump, dt);
    t->SetPosition(pos);
    WriteAnimator(forward, turn);
}

void AnimalController::Vertical(Vector3& pos, float verticalInput, bool jump, float dt) {
    const GroundProbe& world = Probe();
    const float above = probeFromHigh_ ? kHighProbe : probeHeight;
    probeFromHigh_ = false;
    const std::optional<float> ground = world.GroundHeight(pos, above, kProbeDepth);
    const std::optional<float> water =
        canSwim ? world.WaterSurface(pos, kWaterProbeRadius) : std::nullopt;
    // With water at 10 and a wading depth of 1, ground at 8.5 means swimming and ground at 9.5
    // means wading. Water with no ground found below counts as deep.
    const bool deep = water && (!ground || *ground < *water - wadingDepth);

    // On the ground a jump request is an ordinary jump. Flight begins with a request made in the
    // air or where there is no ground.
    if (jump && canFly && !flying_ && (airborne_ || !ground)) flying_ = true;
    if (flying_ && deep && pos.y <= *water - swimDepth) flying_ = false;  // came down on water

    int state;
    if (flying_) {
        pos.y += verticalInput * verticalSpeed * dt;
        if (ground) pos.y = std::max(pos.y, *ground);
        airborne_ = false;
        verticalVelocity_ = 0.0f;
        grounded_ = ground && pos.y <= *ground;
        state = StateId::Fly;
    } else if (deep) {
        // The height at which it swims on the surface.
        const float top = *water - swimDepth;
        const float bottom = ground ? *ground : -std::numeric_limits<float>::infinity();
        if (canDive && pos.y <= top)
            pos.y += verticalInput * verticalSpeed * dt;
        else
            pos.y = top;  // floats up to (or lands on) the surface
        // The bottom is applied last, so where it rises above the swimming height the animal rests
        // on it instead of sinking in.
        pos.y = std::max(std::min(pos.y, top), bottom);
        airborne_ = false;
        verticalVelocity_ = 0.0f;
        grounded_ = false;
        // The margin prevents flicker between the two states at the surface: with the top at 9, a
        // height of 8.96 is still swimming and 8.9 is under water.
        state = (canDive && pos.y < top - kUnderwaterMargin) ? StateId::Underwater : StateId::Swim;
    } else {
        if (ground) {
            // Gaps up to groundSnap are closed by setting the animal on the floor, so it follows
            // slopes and steps down. With a snap of 0.3 a drop of 0.2 is followed and one of 0.5
            // becomes a fall.
            const float floor = *ground;
            if (!airborne_ && jump && canJump) {
                airborne_ = true;
                verticalVelocity_ = jumpSpeed;
                pos.y = std::max(pos.y, floor);
            } else if (!airborne_ && pos.y - floor > groundSnap) {
                airborne_ = true;  // walked off a ledge
                verticalVelocity_ = 0.0f;
            }
            if (airborne_) {
                // Gravity changes the speed before the height: a jump speed of 5 with gravity 10
                // and a step of 0.1 gives 4, so the first step rises by 0.4.
                verticalVelocity_ -= gravity * dt;
                pos.y += verticalVelocity_ * dt;
                if (pos.y <= floor) {
                    pos.y = floor;
                    airborne_ = false;
                    verticalVelocity_ = 0.0f;
                }
            } else {
                pos.y = floor;
            }
        } else {
            // Nothing under it (off the map, or no world to ask): it keeps its height.
            airborne_ = false;
            verticalVelocity_ = 0.0f;
        }
        grounded_ = !airborne_;
        if (airborne_)
            state = verticalVelocity_ > 0.0f ? StateId::Jump : StateId::Fall;
        else
            state = movementDetected_ ? StateId::Locomotion : StateId::Idle;
    }

    // Raised when crossing between deep water and the rest, before SetState, so a listener still
    // finds the earlier state active.
    if (deep != inWater_) {
        inWater_ = deep;
        if (deep)
            OnEnterWater.Raise();
        else
            OnExitWater.Raise();
    }
    // Set before the state event, so listeners asking for the speed get the gear of the new
    // situation.
    situationSet_ = SetNameFor(state);
    SetState(state);
}

void AnimalController::UpdateAir() {
    Stat* air = Stat_Get(airStatName);
    if (!air) return;
    const bool drowning = activeState_ == StateId::Underwater && !breathesWater;
    // The flags are written on a change and once at the beginning, so settings the game makes in
    // between are not overwritten on every frame.
    if (airInitialised_ && drowning == airUnderwater_) return;
    airInitialised_ = true;
    airUnderwater_ = drowning;
    air->Degenerate = drowning;
    air->Regenerate = !drowning;
}

void AnimalController::SetMovementDetected(bool value) {
    if (value == movementDetected_) return;
    movementDetected_ = value;
    OnMovementDetected.Raise(value);
}

void AnimalController::WriteAnimator(float forward, float turn) {
    Animator* a = animator.get();
    if (!a) return;
    a->speed = animatorSpeed_ * CurrentSpeed().animator;
    // Combines gear and effort in one value: gear 2 gives 2 at full input straight ahead and 1 at
    // half input.
    a->SetFloat(kVerticalParam, forward * static_cast<float>(CurrentSpeedIndex()));
    a->SetFloat(kHorizontalParam, turn);
    a->SetBool(kMovementParam, movementDetected_);
    a->SetBool(kGroundedParam, grounded_);
    a->SetBool(kSprintParam, sprint_);
}

}  // namespace engine
