#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/random.h"

namespace host {

// Plays the game for the headless host: steers the player's animal between waypoints around its
// home. It draws from its own random source so the game's own draws stay the same.
class Autopilot {
  public:
    explicit Autopilot(std::uint64_t seed) : random_(seed ^ 0xA11CE5EEDULL) {}
    // Called before each frame.
    void Tick();
    int waypointsReached() const { return reached_; }

  private:
    void PickWaypoint(const engine::Vector3& home, bool inWater);
    engine::RandomSource random_;
    engine::Vector3 waypoint_;
    bool hasWaypoint_ = false;
    int reached_ = 0;
    int stuckFrames_ = 0;
    engine::Vector3 lastPos_;
};

}  // namespace host
