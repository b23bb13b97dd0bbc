#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"
#include "scheduler.h"

namespace game {
class AnimalStats;
}

namespace engine {
class AnimalController;
}

namespace host {

// The creature the autopilot hunts; null when it hunts none.
const game::AnimalStats* HuntedPrey();

// A world direction as the controller's input axes carry it (x "Horizontal", y "UpDown", z
// "Vertical"): relative to its input reference (the camera) when it has one, as it is otherwise.
engine::Vector3 AxesFor(const engine::AnimalController& animal, const engine::Vector3& dir);

// Plays the game for the headless host as a person with a controller would. Its goals (module
// "host") fetch coins and pickups near it, hunt the nearest living creature (run to it, bite it
// until it dies, move on) and roam between waypoints around its home when there is nothing
// else; the scheduler picks the goal that steers a frame, and the autopilot puts it on the input
// layer (axes, the sprint and attack keys) relative to the controller's input reference. It
// draws from its own random source so the game's own draws stay the same.
class Autopilot {
  public:
    explicit Autopilot(std::uint64_t seed) : random_(seed ^ 0xA11CE5EEDULL) {}

    void Install(Scheduler& scheduler);
    // Before each frame, after the scheduler's Tick: the frame's movement onto Input.
    void Tick(Scheduler& scheduler);
    // After each frame: whether the player's controller ended the frame holding that movement.
    void AfterFrame();

    int moveFrames() const { return moveFrames_; }
    int appliedFrames() const { return appliedFrames_; }
    // {"moveFrames", "appliedFrames"} for the report.
    nlohmann::json InputJson() const;

  private:
    std::optional<Steer> Hunt();
    std::optional<Steer> Roam();
    void PickWaypoint(const engine::Vector3& home, bool inWater);
    // The nearest creature worth chasing, or null.
    game::AnimalStats* FindPrey(const engine::Vector3& pos, bool canDive) const;

    engine::RandomSource random_;
    engine::Vector3 waypoint_;
    bool hasWaypoint_ = false;
    float loopAngle_ = 0.0f;
    int stuckFrames_ = 0;
    engine::Vector3 lastPos_;

    engine::Ref<game::AnimalStats> prey_;
    int retargetFrames_ = 0;
    int chaseFrames_ = 0;                     // frames spent on the current prey
    float bestDistance_ = 0.0f;               // closest it has come to the current prey
    engine::Ref<game::AnimalStats> givenUp_;  // a prey it could not reach
    int givenUpFrames_ = 0;

    // What it put on the axes this frame (x "Horizontal", y "UpDown", z "Vertical").
    std::optional<engine::Vector3> axes_;
    int moveFrames_ = 0;
    int appliedFrames_ = 0;
};

}  // namespace host
