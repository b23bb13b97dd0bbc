#pragma once

#include <cstdint>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"

namespace game {
class AnimalStats;
}

namespace host {

// Plays the game for the headless host: hunts the nearest living creature (runs to it, bites it
// until it dies, moves on) and roams between waypoints around its home when there is none. It
// draws from its own random source so the game's own draws stay the same.
class Autopilot {
  public:
    explicit Autopilot(std::uint64_t seed) : random_(seed ^ 0xA11CE5EEDULL) {}
    // Called before each frame.
    void Tick();
    int waypointsReached() const { return reached_; }
    int attacksStarted() const { return attacks_; }

  private:
    void PickWaypoint(const engine::Vector3& home, bool inWater);
    void Roam(const engine::Vector3& pos, bool inWater);
    // The nearest creature worth chasing, or null.
    game::AnimalStats* FindPrey(const engine::Vector3& pos, bool canDive) const;
    bool Hunt(const engine::Vector3& pos, bool canDive);

    engine::RandomSource random_;
    engine::Vector3 waypoint_;
    bool hasWaypoint_ = false;
    int reached_ = 0;
    float loopAngle_ = 0.0f;
    int stuckFrames_ = 0;
    engine::Vector3 lastPos_;

    engine::Ref<game::AnimalStats> prey_;
    int retargetFrames_ = 0;
    int chaseFrames_ = 0;                     // frames spent on the current prey
    float bestDistance_ = 0.0f;               // closest it has come to the current prey
    engine::Ref<game::AnimalStats> givenUp_;  // a prey it could not reach
    int givenUpFrames_ = 0;
    int attacks_ = 0;
};

}  // namespace host
