#pragma once

#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// On the player's animal: measures the stay in the game scene (survival time, time at zero
// hunger, time without a kill, kills at low health, kills without dying) and reports the
// survival time to the achievements every few seconds.
class AchievementTracker : public engine::Script {
  public:
    static inline engine::Ref<AchievementTracker> Active;

    float survivalTimer = 0.0f;
    float hungerZeroTimer = 0.0f;
    bool isHungerZero = false;
    float checkInterval = 5.0f;
    float nextCheckTime = 0.0f;
    int hungerZeroBest = -1;
    int lastHungerZeroWriteSecond = -1;
    float pacifistTimer = 0.0f;
    int sessionKills = 0;
    int sessionDeaths = 0;

    float SurvivalTimer() const { return survivalTimer; }

    void OnPlayerKilledEnemy(float playerHealthPercent);
    void OnPlayerDied();
    void ResetSurvivalTimer();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void MeasureHunger(float dt);
};

}  // namespace game
