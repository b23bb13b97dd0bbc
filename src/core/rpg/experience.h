#pragma once

#include <cstdint>

#include "core/rpg/level.h"
#include "core/skills/level_based.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/ui_event.h"

namespace game {

// Experience within the current level of a Level: gains raise the level (onLevelUp once per
// level), losses never lower it.
class Experience : public engine::Script {
  public:
    engine::Ref<Level> level;
    float deathLossPercent = 0.05f;
    std::int64_t _current = 0;
    LevelBasedLong _max{10, 10};
    engine::UIEvent<> onLevelUp;

    std::int64_t current() const { return _current; }
    // A gain levels up while it fills the level (below the top level) and is capped at the top
    // level's maximum; a loss only lowers the experience, never below 0.
    void SetCurrent(std::int64_t value);
    // Experience needed at the current level.
    std::int64_t max() const;
    float Percent() const;

    // The reward scaled by 10 % per level the victim stands above the attacker (-10..10 levels).
    static std::int64_t BalanceReward(std::int64_t reward, int attackerLevel, int victimLevel);

    void OnKilledEnemy(engine::GameObject* enemy);
    void OnDeath();

  private:
    int CurrentLevel() const;
};

}  // namespace game
