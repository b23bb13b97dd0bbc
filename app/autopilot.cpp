#include "autopilot.h"

#include <algorithm>

#include "core/player.h"
#include "platform/animal/animal_controller.h"

namespace host {
namespace {
// The play area of the default maps.
constexpr float kMin = 100.0f;
constexpr float kMax = 1945.0f;
}  // namespace

void Autopilot::PickWaypoint(const engine::Vector3& home, bool inWater) {
    const float radius = inWater ? 40.0f : 70.0f;
    float angle = static_cast<float>(random_.NextUnit()) * 6.2831853f;
    float dist = radius * (0.4f + 0.6f * static_cast<float>(random_.NextUnit()));
    waypoint_ = engine::Vector3(std::clamp(home.x + std::cos(angle) * dist, kMin, kMax), home.y,
                                std::clamp(home.z + std::sin(angle) * dist, kMin, kMax));
    hasWaypoint_ = true;
    stuckFrames_ = 0;
}

void Autopilot::Tick() {
    game::Player* player = game::Player::Instance.get();
    if (!player) return;
    engine::AnimalController* animal = player->mAnimal.get();
    if (!animal || animal->IsDead()) return;
    engine::Vector3 pos = player->transform()->position();
    if (!hasWaypoint_) PickWaypoint(player->homePostion, animal->InWater());
    engine::Vector3 to = waypoint_ - pos;
    to.y = 0.0f;
    if (to.magnitude() < 3.0f) {
        ++reached_;
        PickWaypoint(player->homePostion, animal->InWater());
        to = waypoint_ - pos;
        to.y = 0.0f;
    }
    // A waypoint it cannot reach (a slope, the shore) is given up after a few seconds.
    if ((pos - lastPos_).magnitude() < 0.01f) {
        if (++stuckFrames_ > 180) PickWaypoint(player->homePostion, animal->InWater());
    } else {
        stuckFrames_ = 0;
    }
    lastPos_ = pos;
    animal->SetInputAxis(to.normalized());
}

}  // namespace host
