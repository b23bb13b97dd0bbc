#include "autopilot.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "autopilot_pickups.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/animal_input.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/per_run.h"

namespace host {
namespace {
// The play area of the default maps.
constexpr float kMin = 100.0f;
constexpr float kMax = 1945.0f;
// Creatures farther than this are not hunted: it roams until one comes near.
constexpr float kSightRange = 150.0f;
// It hunts around its home and lets creatures farther off be: it keeps to its range.
constexpr float kHomeRange = 260.0f;
// Centre to centre: close enough for the jaw to reach, when facing the prey.
constexpr float kBiteRange = 2.2f;
constexpr float kBiteAngle = 35.0f;
// A prey it has not come 2 m nearer to in this many frames is given up for a while.
constexpr int kProgressFrames = 300;
constexpr int kGiveUpFrames = 1200;
constexpr int kRetargetFrames = 30;

engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0.0f;
    return v;
}

engine::PerRun<engine::Ref<game::AnimalStats>> hunted;

// The living player's controller, or null.
engine::AnimalController* LivingAnimal() {
    game::Player* player = game::Player::Instance.get();
    engine::AnimalController* animal = player ? player->mAnimal.get() : nullptr;
    return animal && !animal->IsDead() ? animal : nullptr;
}

}  // namespace

engine::Vector3 AxesFor(const engine::AnimalController& animal, const engine::Vector3& dir) {
    engine::Transform* ref = animal.inputReference.get();
    if (!ref) return dir;
    engine::Vector3 forward = Flat(ref->forward());
    engine::Vector3 right = Flat(ref->right());
    if (forward.sqrMagnitude() <= 1e-6f || right.sqrMagnitude() <= 1e-6f) return dir;
    forward = forward.normalized();
    right = right.normalized();
    const engine::Vector3 flat = Flat(dir);
    return engine::Vector3(engine::Vector3::Dot(flat, right), dir.y,
                           engine::Vector3::Dot(flat, forward));
}

const game::AnimalStats* HuntedPrey() {
    return hunted->get();
}

void Autopilot::PickWaypoint(const engine::Vector3& home, bool inWater) {
    // On land it walks a wide loop around its home, so the corpses it leaves behind end up far
    // off screen (where they are taken back) and fresh creatures come its way; in water it
    // keeps near.
    const float radius = inWater ? 40.0f : 180.0f;
    const float step = inWater ? 1.5f : 0.7853982f;
    loopAngle_ += step * (0.75f + 0.5f * static_cast<float>(random_.NextUnit()));
    const float dist = radius * (0.8f + 0.4f * static_cast<float>(random_.NextUnit()));
    waypoint_ =
        engine::Vector3(std::clamp(home.x + std::cos(loopAngle_) * dist, kMin, kMax), home.y,
                        std::clamp(home.z + std::sin(loopAngle_) * dist, kMin, kMax));
    hasWaypoint_ = true;
    stuckFrames_ = 0;
}

game::AnimalStats* Autopilot::FindPrey(const engine::Vector3& pos, bool canDive) const {
    game::AnimalStats* best = nullptr;
    float bestDist = kSightRange;
    const engine::Vector3 home = game::Player::Instance->homePostion;
    // Creation order, so ties always break the same way.
    for (game::AnimalStats* s : engine::TrackedObjectsOfType<game::AnimalStats>()) {
        if (s->isPlayer || s->IsDead || s == givenUp_.get()) continue;
        if (s->AnimalStateType != game::AnimalStateType::Enemy) continue;
        // Fish swim below the surface: only a diver can reach them.
        if (s->groupStat && !canDive) continue;
        if (Flat(s->transform()->position() - home).magnitude() > kHomeRange) continue;
        const float d = Flat(s->transform()->position() - pos).magnitude();
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

std::optional<Steer> Autopilot::Hunt() {
    engine::AnimalController* animal = LivingAnimal();
    if (!animal) return std::nullopt;
    game::Player* player = game::Player::Instance.get();
    const engine::Vector3 pos = player->transform()->position();
    const bool canDive = animal->canDive;
    if (givenUpFrames_ > 0 && --givenUpFrames_ == 0) givenUp_ = nullptr;

    game::AnimalStats* prey = prey_.get();
    // Corpses and creatures back in the pool are no targets.
    if (prey && (prey->IsDead || !prey->gameObject()->activeInHierarchy())) prey = nullptr;
    if (!prey || --retargetFrames_ <= 0) {
        retargetFrames_ = kRetargetFrames;
        game::AnimalStats* nearest = FindPrey(pos, canDive);
        if (nearest != prey) {
            prey = nearest;
            chaseFrames_ = 0;
            bestDistance_ = prey ? Flat(prey->transform()->position() - pos).magnitude() : 0.0f;
        }
        prey_ = prey;
    }
    hunted = prey_;
    if (!prey) return std::nullopt;

    const engine::Vector3 full = prey->transform()->position() - pos;
    engine::Vector3 to = Flat(full);
    // A diver also closes the depth between them.
    const float rise = canDive ? std::clamp(full.y * 0.5f, -1.0f, 1.0f) : 0.0f;
    const float dist = canDive ? full.magnitude() : to.magnitude();
    if (dist < bestDistance_ - 2.0f) {
        bestDistance_ = dist;
        chaseFrames_ = 0;
    } else if (++chaseFrames_ > kProgressFrames && dist > kBiteRange) {
        givenUp_ = prey;
        givenUpFrames_ = kGiveUpFrames;
        prey_ = nullptr;
        hunted = nullptr;
        return std::nullopt;
    }
    const engine::Vector3 dir = to.normalized();
    if (dist <= kBiteRange) {
        chaseFrames_ = 0;
        // Right on top of it the jaw reaches it whichever way it faces.
        const float angle =
            dist < 1.0f ? 0.0f : engine::Vector3::Angle(Flat(player->transform()->forward()), dir);
        // Keep up at a walk while turning to face it, then bite.
        return Steer{.direction = dir * 0.3f + engine::Vector3(0.0f, rise, 0.0f),
                     .bite = angle <= kBiteAngle};
    }
    return Steer{.direction = dir + engine::Vector3(0.0f, rise, 0.0f), .sprint = true};
}

std::optional<Steer> Autopilot::Roam() {
    engine::AnimalController* animal = LivingAnimal();
    if (!animal) return std::nullopt;
    game::Player* player = game::Player::Instance.get();
    const engine::Vector3 pos = player->transform()->position();
    const bool inWater = animal->InWater();
    if (!hasWaypoint_) PickWaypoint(player->homePostion, inWater);
    engine::Vector3 to = Flat(waypoint_ - pos);
    if (to.magnitude() < 3.0f) {
        PickWaypoint(player->homePostion, inWater);
        to = Flat(waypoint_ - pos);
    }
    // A waypoint it cannot reach (a slope, the shore) is given up after a few seconds.
    if ((pos - lastPos_).magnitude() < 0.01f) {
        if (++stuckFrames_ > 180) PickWaypoint(player->homePostion, inWater);
    } else {
        stuckFrames_ = 0;
    }
    return Steer{.direction = to.normalized()};
}

void Autopilot::Install(Scheduler& s) {
    // Coins and items lying near it come before the hunt.
    s.AddGoal({.module = "host", .name = "pickups", .priority = GoalPriority::Pickups, .steer = [] {
                   engine::AnimalController* animal = LivingAnimal();
                   if (!animal) return std::optional<Steer>();
                   return SeekPickups(game::Player::Instance->transform()->position(), *animal);
               }});
    s.AddGoal({.module = "host", .name = "prey", .priority = GoalPriority::Prey, .steer = [this] {
                   return Hunt();
               }});
    s.AddGoal(
        {.module = "host", .name = "roam", .priority = GoalPriority::Roaming, .steer = [this] {
             return Roam();
         }});
}

void Autopilot::Tick(Scheduler& s) {
    engine::InputState& input = engine::Input::State();
    const std::optional<Steer> steer = s.Steering();
    engine::AnimalController* animal = LivingAnimal();
    engine::Vector3 axes;
    if (steer && animal) axes = AxesFor(*animal, steer->direction);
    input.SetAxis(engine::AnimalInput::kHorizontal, axes.x);
    input.SetAxis(engine::AnimalInput::kUpDown, axes.y);
    input.SetAxis(engine::AnimalInput::kVertical, axes.z);
    input.SetKey(engine::KeyCode::LeftShift, steer && animal && steer->sprint);
    if (steer && animal && steer->bite) input.TapKey(engine::KeyCode::F);
    axes_.reset();
    if (animal && axes != engine::Vector3::zero) {
        axes_ = axes;
        ++moveFrames_;
    }
    if (animal) {
        lastPos_ = game::Player::Instance->transform()->position();
    }
}

void Autopilot::AfterFrame() {
    if (!axes_) return;
    game::Player* player = game::Player::Instance.get();
    engine::AnimalController* animal = player ? player->mAnimal.get() : nullptr;
    if (animal && animal->inputAxis() == *axes_) ++appliedFrames_;
}

nlohmann::json Autopilot::InputJson() const {
    return {{"moveFrames", moveFrames_}, {"appliedFrames", appliedFrames_}};
}

}  // namespace host
