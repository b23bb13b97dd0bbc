#include "autopilot.h"

#include <algorithm>
#include <cmath>

#include "autopilot_crafting.h"
#include "autopilot_pickups.h"
#include "autopilot_skills.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/engine.h"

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
}  // namespace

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
    for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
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

bool Autopilot::Hunt(const engine::Vector3& pos, bool canDive) {
    game::Player* player = game::Player::Instance.get();
    engine::AnimalController* animal = player->mAnimal.get();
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
    if (!prey) return false;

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
        return false;
    }
    const engine::Vector3 dir = to.normalized();
    if (dist <= kBiteRange) {
        chaseFrames_ = 0;
        // Right on top of it the jaw reaches it whichever way it faces.
        const float angle =
            dist < 1.0f ? 0.0f : engine::Vector3::Angle(Flat(player->transform()->forward()), dir);
        // Keep up at a walk while turning to face it, then bite.
        animal->SetSprint(false);
        animal->SetInputAxis(dir * 0.3f + engine::Vector3(0.0f, rise, 0.0f));
        if (angle <= kBiteAngle && animal->Mode_TryActivate(engine::ModeId::Attack1)) ++attacks_;
    } else {
        animal->SetSprint(true);
        animal->SetInputAxis(dir + engine::Vector3(0.0f, rise, 0.0f));
    }
    return true;
}

void Autopilot::Roam(const engine::Vector3& pos, bool inWater) {
    game::Player* player = game::Player::Instance.get();
    engine::AnimalController* animal = player->mAnimal.get();
    if (!hasWaypoint_) PickWaypoint(player->homePostion, inWater);
    engine::Vector3 to = Flat(waypoint_ - pos);
    if (to.magnitude() < 3.0f) {
        ++reached_;
        PickWaypoint(player->homePostion, inWater);
        to = Flat(waypoint_ - pos);
    }
    // A waypoint it cannot reach (a slope, the shore) is given up after a few seconds.
    if ((pos - lastPos_).magnitude() < 0.01f) {
        if (++stuckFrames_ > 180) PickWaypoint(player->homePostion, inWater);
    } else {
        stuckFrames_ = 0;
    }
    animal->SetSprint(false);
    animal->SetInputAxis(to.normalized());
}

void Autopilot::Tick() {
    game::Player* player = game::Player::Instance.get();
    if (!player) return;
    engine::AnimalController* animal = player->mAnimal.get();
    if (!animal || animal->IsDead()) return;
    const engine::Vector3 pos = player->transform()->position();
    // Coins and items lying near it come before the hunt.
    if (!SeekPickups(pos, *animal) && !Hunt(pos, animal->canDive)) Roam(pos, animal->InWater());
    TickSkills(prey_.get());
    CraftWhenPossible();
    lastPos_ = pos;
}

}  // namespace host
