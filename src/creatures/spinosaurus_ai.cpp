/*
 * Drives the creature from its animation state: the animator picks the state, and this code turns
 * it into forces, sound cues and flags. Each physics step, FixedUpdate refreshes the needs, holds
 * the body at its height and hands over to Drive, which maps the current and next state hashes to
 * Rex values and acts on the first branch that fits. LateUpdate then feeds the animator, through
 * the decision step or with resting parameters. PlayCue ties the sounds to animation frames
 * through currframe and lastframe, which all cues share.
 */
#include "creatures/spinosaurus_ai.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace game {

using engine::Animator;
using engine::Vector3;
using P = CreatureAI::Params;

namespace {
// The animation states the driver reads.
enum class Rex : std::uint8_t {
    // The result for a hash that is not in the table. No branch of Drive lists it, so such a state
    // gets no push and no cue.
    None,
    Idle1A,
    Idle2A,
    Die1,
    Die2,
    Step1P,
    Step2P,
    ToIdle1C,
    ToIdle2B,
    ToIdle2D,
    ToEatA,
    ToEatC,
    StepAtk1,
    StepAtk2,
    Walk,
    WalkGrowl,
    Run,
    RunGrowl,
    WalkAtk1,
    WalkAtk2,
    Step1M,
    Step2M,
    ToSleep2,
    Strafe1M,
    Strafe2P,
    Strafe1P,
    Strafe2M,
    IdleAtk1,
    IdleAtk2,
    EatA,
    EatB,
    EatC,
    Sleep,
    ToSleep1,
    ToIdle2A,
    Idle1B,
    Idle1C,
    Idle2B,
    Idle2C,
    Idle2D,
    Die1M,
    Die2M
};

// A "+" or "-" in an animator name becomes P or M in the enum, since neither sign can stand in an
// identifier. A state added to the enum needs its row here too, or StateOf reports it as None.
constexpr std::pair<std::string_view, Rex> kStates[] = {
    {"Rex|Idle1A", Rex::Idle1A},       {"Rex|Idle2A", Rex::Idle2A},
    {"Rex|Die1", Rex::Die1},           {"Rex|Die2", Rex::Die2},
    {"Rex|Step1+", Rex::Step1P},       {"Rex|Step2+", Rex::Step2P},
    {"Rex|ToIdle1C", Rex::ToIdle1C},   {"Rex|ToIdle2B", Rex::ToIdle2B},
    {"Rex|ToIdle2D", Rex::ToIdle2D},   {"Rex|ToEatA", Rex::ToEatA},
    {"Rex|ToEatC", Rex::ToEatC},       {"Rex|StepAtk1", Rex::StepAtk1},
    {"Rex|StepAtk2", Rex::StepAtk2},   {"Rex|Walk", Rex::Walk},
    {"Rex|WalkGrowl", Rex::WalkGrowl}, {"Rex|Run", Rex::Run},
    {"Rex|RunGrowl", Rex::RunGrowl},   {"Rex|WalkAtk1", Rex::WalkAtk1},
    {"Rex|WalkAtk2", Rex::WalkAtk2},   {"Rex|Step1-", Rex::Step1M},
    {"Rex|Step2-", Rex::Step2M},       {"Rex|ToSleep2", Rex::ToSleep2},
    {"Rex|Strafe1-", Rex::Strafe1M},   {"Rex|Strafe2+", Rex::Strafe2P},
    {"Rex|Strafe1+", Rex::Strafe1P},   {"Rex|Strafe2-", Rex::Strafe2M},
    {"Rex|IdleAtk1", Rex::IdleAtk1},   {"Rex|IdleAtk2", Rex::IdleAtk2},
    {"Rex|EatA", Rex::EatA},           {"Rex|EatB", Rex::EatB},
    {"Rex|EatC", Rex::EatC},           {"Rex|Sleep", Rex::Sleep},
    {"Rex|ToSleep1", Rex::ToSleep1},   {"Rex|ToIdle2A", Rex::ToIdle2A},
    {"Rex|Idle1B", Rex::Idle1B},       {"Rex|Idle1C", Rex::Idle1C},
    {"Rex|Idle2B", Rex::Idle2B},       {"Rex|Idle2C", Rex::Idle2C},
    {"Rex|Idle2D", Rex::Idle2D},       {"Rex|Die1-", Rex::Die1M},
    {"Rex|Die2-", Rex::Die2M},
};

// State name hash -> state, sorted by hash, worked out once at compile time.
using Entry = std::pair<int, Rex>;
// The array takes its size from kStates, so a new row there needs no change here. The sort is
// required by the binary search in StateOf.
constexpr auto kByHash = [] {
    std::array<Entry, std::size(kStates)> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {Animator::StringToHash(kStates[i].first), kStates[i].second};
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return out;
}();

Rex StateOf(const engine::AnimatorStateInfo& info) {
    const auto it = std::lower_bound(kByHash.begin(), kByHash.end(), info.nameHash,
                                     [](const Entry& e, int h) { return e.first < h; });
    // lower_bound stops at the first hash not below the wanted one, which may be a different hash
    // or the end, so both are checked before the state is used.
    return it != kByHash.end() && it->first == info.nameHash ? it->second : Rex::None;
}

// Folds the comparisons with ||, so it is true as soon as one listed state equals r.
template <class... S>
bool Any(Rex r, S... states) {
    return ((r == states) || ...);
}

// The cue names PlaySound takes.
constexpr std::pair<std::string_view, SpinosaurusAI::Cue> kCues[] = {
    {"Growl", SpinosaurusAI::Cue::Growl},   {"Bite", SpinosaurusAI::Cue::Bite},
    {"Repose", SpinosaurusAI::Cue::Repose}, {"Die", SpinosaurusAI::Cue::Die},
    {"Step", SpinosaurusAI::Cue::Step},     {"Atk", SpinosaurusAI::Cue::Atk},
    {"Sniff", SpinosaurusAI::Cue::Sniff},   {"Food", SpinosaurusAI::Cue::Food},
};
}  // namespace

void SpinosaurusAI::Start() {
    HeadPos = Head;
    crouch_max = 7;
    yaw_max = 25;
    pitch_max = 12;
    // Drive passes this to FaceHeading along with the animator's turn value.
    ang_t = 0.035f;
}

// Looks the name up in kCues and leaves the frame check to PlayCue, so a known name can still stay
// silent.
void SpinosaurusAI::PlaySound(std::string_view name, int time) {
    for (const auto& [n, cue] : kCues) {
        if (n == name) {
            PlayCue(cue, time);
            return;
        }
    }
}

void SpinosaurusAI::PlayCue(Cue cue, int time) {
    // Several physics steps can fall on one animation frame, and lastframe keeps a cue from
    // sounding on each of them. With time 6, the first step on frame 6 plays and stores 6; the
    // next step still on frame 6 returns here.
    if (currframe != static_cast<float>(time) || lastframe == currframe) return;
    // Source 0 carries the voice and source 1 the footfalls, bites and splashes. With fewer
    // sources the pointer is null and that sound is skipped.
    engine::AudioSource* voice = source.size() > 0 ? source[0].get() : nullptr;
    engine::AudioSource* effects = source.size() > 1 ? source[1].get() : nullptr;
    const auto play = [](engine::AudioSource* s, float lo, float hi,
                         const std::shared_ptr<engine::AudioClip>& clip, float volume) {
        if (!s) return;
        s->pitch = engine::Random::Range(lo, hi);
        if (clip) s->PlayOneShot(clip, volume);
    };
    switch (cue) {
        case Cue::Growl: {
            if (voice) voice->pitch = engine::Random::Range(1.0f, 1.25f);
            // The integer Range leaves out its upper bound, so this draws 0, 1 or 2, one for each
            // growl clip.
            const int pick = engine::Random::Range(0, 2 + 1);
            const auto& clip = pick == 0 ? Rex1 : pick == 1 ? Rex2 : Rex5;
            if (voice && clip) voice->PlayOneShot(clip, 1.0f);
            break;
        }
        case Cue::Bite:
            play(effects, 0.5f, 0.75f, Bite, 2.0f);
            break;
        case Cue::Repose:
            play(voice, 0.75f, 1.25f, Idlecarn, 0.25f);
            break;
        case Cue::Die:
            play(effects, 1.0f, 1.25f, IsInWater || IsOnWater ? Largesplash : Largestep, 1.0f);
            // The death cue also marks the creature dead, on the cue's frame. Drive tests this
            // flag, so the cues of the fall end here.
            IsDead = true;
            break;
        case Cue::Step: {
            if (effects) effects->pitch = engine::Random::Range(0.75f, 1.25f);
            // A named null clip for a step with no footing. It lets the whole choice bind by
            // reference instead of copying a shared pointer.
            const std::shared_ptr<engine::AudioClip> none;
            // The order matters: being in water wins over being on it, and both win over ground.
            const auto& clip = IsInWater    ? Waterflush
                               : IsOnWater  ? Largesplash
                               : IsOnGround ? Bigstep
                                            : none;
            const float volume = engine::Random::Range(0.25f, 0.5f);
            if (effects && clip) effects->PlayOneShot(clip, volume);
            break;
        }
        case Cue::Atk: {
            if (voice) voice->pitch = engine::Random::Range(0.75f, 1.75f);
            const auto& clip = engine::Random::Range(0, 1 + 1) == 0 ? Rex3 : Rex4;
            if (voice && clip) voice->PlayOneShot(clip, 0.5f);
            break;
        }
        case Cue::Sniff:
            play(voice, 1.0f, 1.25f, Sniff1, 0.5f);
            break;
        case Cue::Food:
            play(voice, 1.0f, 1.25f, Swallow, 0.5f);
            break;
    }
    // Stored even when a source or clip was missing, so the frame is used up. A second cue asked
    // for on the same frame stays silent, whichever cue it is.
    lastframe = currframe;
}

void SpinosaurusAI::FixedUpdate() {
    engine::Rigidbody* b = body.get();
    // Everything after this check uses body and anm without testing them, so it relies on Ready.
    // Here the body may still be null.
    if (!Ready()) {
        if (b) b->Sleep();
        return;
    }
    StatusUpdate();
    if (AnimSpeed == 0 || !IsActive) {
        b->Sleep();
        return;
    }
    // Both flags are cleared every step and set again by Drive, so they hold only while an
    // attacking or constrained state is playing.
    OnAttack = false;
    IsConstrained = false;
    if (IsInWater) {
        b->mass = 2;
        // In water a living creature has its Move parameter set to 2 on every step, over whatever
        // value it had.
        if (!IsDead) anm->SetInteger(P::Move, 2);
    } else {
        b->mass = 1;
    }
    b->drag = 4;
    b->angularDrag = 4;
    const float y = transform()->position().y;
    if (IsOnGround || IsInWater || IsOnWater) {
        // A pull towards posY that grows with the gap. With Size 1, posY 10 and y 9.5 it adds 0.5
        // upwards; at y 10.5 it adds 0.5 downwards. The drag set above damps the motion.
        b->AddForce(Vector3::up * (Size * (posY - y)), engine::ForceMode::VelocityChange);
    } else {
        // With no ground or water under it the creature is driven down instead, in proportion to
        // its size: Size 0.5 gives -128.
        b->AddForce(Vector3::up * (Size * -256.0f), engine::ForceMode::Acceleration);
    }
    Drive();
}

// Scales the force with body size and playback speed, so the motion keeps pace with the animation.
// With k 48, Size 1, animator speed 0.5 and moveSpeed 1 the force is 24. A negative k pushes
// against the direction.
void SpinosaurusAI::Push(const Vector3& direction, float k) {
    body->AddForce(direction * (k * Size * anm->speed * moveSpeed));
}

// The branches are tried in order and the first match wins, so states listed twice depend on that
// order and on t. Step1P at t 0.3 is pushed forward; at 0.7 an earlier branch takes it and only
// the footfall is left.
void SpinosaurusAI::Drive() {
    const Rex cur = StateOf(CurrAnm);
    const Rex next = StateOf(NextAnm);
    const float t = CurrAnm.normalizedTime;
    const float turn = anm->GetFloat(P::Turn);
    const auto face = [&] { FaceHeading(turn, ang_t); };
    engine::Transform* tr = transform();

    // Testing the next state as well stops the push as soon as a blend into idle begins, even
    // while a walk is still the current state.
    if (Any(next, Rex::Idle1A, Rex::Idle2A) ||
        Any(cur, Rex::Idle1A, Rex::Idle2A, Rex::Die1, Rex::Die2)) {
        if (Any(cur, Rex::Die1, Rex::Die2) && !IsDead) {
            PlayCue(Cue::Atk, 2);
            PlayCue(Cue::Die, cur == Rex::Die1 ? 12 : 10);
        }
    } else if (t > 0.5f &&
               Any(cur, Rex::Step1P, Rex::Step2P, Rex::ToIdle1C, Rex::ToIdle2B, Rex::ToIdle2D,
                   Rex::ToEatA, Rex::ToEatC, Rex::StepAtk1, Rex::StepAtk2)) {
        // The later half of a step or change of pose: the body coasts without a push and the foot
        // lands on frame 9.
        PlayCue(Cue::Step, 9);
    } else if ((t < 0.5f && Any(cur, Rex::Step1P, Rex::Step2P, Rex::ToIdle2B, Rex::ToIdle1C,
                                Rex::ToIdle2D, Rex::ToEatA, Rex::ToEatC)) ||
               Any(cur, Rex::Walk, Rex::WalkGrowl)) {
        face();
        Push(tr->forward(), 48);
        if (cur == Rex::WalkGrowl) {
            PlayCue(Cue::Growl, 1);
            PlayCue(Cue::Step, 6);
            PlayCue(Cue::Step, 13);
        } else if (cur == Rex::Walk) {
            PlayCue(Cue::Step, 6);
            PlayCue(Cue::Step, 13);
        } else {
            PlayCue(Cue::Step, 8);
            PlayCue(Cue::Step, 12);
        }
    } else if (Any(cur, Rex::Run, Rex::RunGrowl, Rex::WalkAtk1, Rex::WalkAtk2) ||
               (t < 0.6f && Any(cur, Rex::StepAtk1, Rex::StepAtk2))) {
        face();
        Push(tr->forward(), 128);
        if (cur == Rex::RunGrowl) {
            PlayCue(Cue::Growl, 1);
            PlayCue(Cue::Step, 6);
            PlayCue(Cue::Step, 13);
        } else if (cur == Rex::Run) {
            PlayCue(Cue::Step, 6);
            PlayCue(Cue::Step, 13);
        } else {
            // What remains here are the walking and stepping attacks, which push as hard as a run
            // but also raise the attack flag.
            OnAttack = true;
            PlayCue(Cue::Atk, 2);
            if (Any(cur, Rex::StepAtk1, Rex::StepAtk2)) {
                PlayCue(Cue::Bite, 5);
            } else {
                PlayCue(Cue::Step, 6);
                PlayCue(Cue::Bite, 9);
                PlayCue(Cue::Step, 13);
            }
        }
    } else if (t < 0.8f && Any(cur, Rex::Step1M, Rex::Step2M, Rex::ToSleep2)) {
        face();
        Push(tr->forward(), -48);
        PlayCue(Cue::Step, 12);
    } else if (Any(cur, Rex::Strafe1M, Rex::Strafe2P)) {
        // The signs in the names do not give the side: 1M and 2P go right, while 1P and 2M go
        // left.
        face();
        Push(tr->right(), 25);
        PlayCue(Cue::Step, 6);
        PlayCue(Cue::Step, 13);
    } else if (Any(cur, Rex::Strafe1P, Rex::Strafe2M)) {
        face();
        Push(tr->right(), -25);
        PlayCue(Cue::Step, 6);
        PlayCue(Cue::Step, 13);
    } else if (Any(cur, Rex::IdleAtk1, Rex::IdleAtk2)) {
        OnAttack = true;
        face();
        PlayCue(Cue::Atk, 1);
        PlayCue(Cue::Step, 3);
        PlayCue(Cue::Bite, 6);
    } else if (cur == Rex::EatA) {
        IsConstrained = true;
        PlayCue(Cue::Food, 4);
        PlayCue(Cue::Bite, 5);
    } else if (Any(cur, Rex::EatB, Rex::EatC)) {
        IsConstrained = true;
    } else if (cur == Rex::Sleep) {
        IsConstrained = true;
        PlayCue(Cue::Repose, 2);
    } else if (Any(cur, Rex::ToSleep1, Rex::ToSleep2)) {
        IsConstrained = true;
    } else if (cur == Rex::ToIdle2A) {
        PlayCue(Cue::Sniff, 1);
    } else if (cur == Rex::Idle1B || cur == Rex::Idle2C) {
        PlayCue(Cue::Growl, 2);
    } else if (cur == Rex::Idle1C) {
        PlayCue(Cue::Sniff, 4);
        PlayCue(Cue::Sniff, 7);
        PlayCue(Cue::Sniff, 10);
    } else if (cur == Rex::Idle2B) {
        PlayCue(Cue::Bite, 4);
        PlayCue(Cue::Bite, 6);
        PlayCue(Cue::Bite, 8);
    } else if (cur == Rex::Idle2D) {
        PlayCue(Cue::Atk, 2);
    } else if (Any(cur, Rex::Die1M, Rex::Die2M)) {
        IsConstrained = true;
        PlayCue(Cue::Growl, 3);
        // Clearing the flag lets the cues of a later Die1 or Die2 sound again.
        IsDead = false;
    }
}

void SpinosaurusAI::LateUpdate() {
    if (!Ready() || !IsActive) return;
    // The last hit tilts the creature about the x axis by lastHit degrees, before the ground
    // placement.
    TakeDamageAnim(engine::Quaternion::Euler(lastHit, 0, 0));
    GetGroundPos(IkType::LgBiped);
    if (UseAI && Health != 0) {
        AICore(1, 0, 0, 0, 0, 0, 0);
    } else {
        // Without the decision step the parameters are reset every frame, so no old attack or move
        // order stays in the animator.
        anm->SetBool(P::Attack, false);
        anm->SetInteger(P::Move, 0);
        anm->SetInteger(P::Idle, -1);
    }
}

void SpinosaurusAI::OnCollisionStay(const engine::Collision& collision) {
    if (!Ready()) return;
    // Draws one of three pain clips on every contact call and passes it on with the hit sounds;
    // ManageCollision does the rest.
    const int pick = engine::Random::Range(0, 2 + 1);
    const auto& pain = pick == 0 ? Rex2 : pick == 1 ? Rex3 : Rex4;
    ManageCollision(collision, source, pain, Hit_jaw, Hit_head, Hit_tail);
}

}  // namespace game
