/*
 * Times a stay in the game scene frame by frame and turns it into stored records and one-time
 * flags. Update advances the timers, while the kill and death calls change the session counts.
 * Best times go to Prefs only when beaten, and a flag is stored before CheckAchievements runs so
 * that the check can see it.
 */
#include "progression/achievement_tracker.h"

#include <cmath>

#include "core/player.h"
#include "core/player_survival_system.h"
#include "platform/animal/stats.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

using engine::Prefs;

void AchievementTracker::OnEnable() {
    Active = this;
}

void AchievementTracker::OnDisable() {
    // A tracker enabled later may already hold Active; the test keeps this one from clearing it.
    if (Active.get() == this) Active = nullptr;
}

void AchievementTracker::Update() {
    const Player* player = Player::Instance.get();
    if (!player) return;
    const float dt = engine::Time::deltaTime();
    survivalTimer += dt;
    MeasureHunger(dt);
    if (survivalTimer > Prefs::GetFloat("Survival_MaxTime", 0.0f))
        Prefs::SetFloat("Survival_MaxTime", survivalTimer);
    pacifistTimer += dt;
    // Ten minutes without a kill earns the flag once; OnPlayerKilledEnemy restarts the count.
    if (pacifistTimer >= 600.0f && Prefs::GetInt("Hidden_SP007", 0) == 0) {
        Prefs::SetInt("Hidden_SP007", 1);
        CheckAchievements();
    }
    const float now = engine::Time::time();
    if (now >= nextCheckTime) {
        nextCheckTime = now + checkInterval;
        if (AchievementSystem* a = AchievementSystem::Instance.get())
            a->OnSurvivalTimeUpdate(survivalTimer);
    }
}

void AchievementTracker::MeasureHunger(float dt) {
    const Player* player = Player::Instance.get();
    const engine::Stats* stats = player ? player->mStats.get() : nullptr;
    if (!player || !player->survivalSystem || !stats) return;
    const engine::Stat* hunger = stats->Stat_Get("Hunger");
    if (!hunger) return;
    if (hunger->Value > 0.0f) {
        isHungerZero = false;
        hungerZeroTimer = 0.0f;
        lastHungerZeroWriteSecond = -1;
        return;
    }
    if (!isHungerZero) {
        hungerZeroTimer = 0.0f;
        isHungerZero = true;
    }
    hungerZeroTimer += dt;
    // The value -1 means not loaded yet, so the stored best is read once, at the first hunger
    // zero.
    if (hungerZeroBest < 0) hungerZeroBest = Prefs::GetInt("Survival_HungerZeroTime", 0);
    const int whole = static_cast<int>(std::floor(hungerZeroTimer));
    // With a best of 12, a timer at 13.2 stores 13; later frames of that second no longer beat it
    // and write nothing.
    if (whole > hungerZeroBest && whole != lastHungerZeroWriteSecond) {
        hungerZeroBest = whole;
        lastHungerZeroWriteSecond = whole;
        Prefs::SetInt("Survival_HungerZeroTime", whole);
    }
}

void AchievementTracker::OnPlayerKilledEnemy(float playerHealthPercent) {
    // The argument is a fraction: 0.08 counts as low health, 0.1 does not.
    if (playerHealthPercent < 0.1f) Prefs::AddInt("Survival_LowHPKill", 1);
    pacifistTimer = 0.0f;
    if (sessionKills < 1'000'000'000) ++sessionKills;
    if (sessionDeaths == 0 && sessionKills >= 50 && Prefs::GetInt("Hidden_SP010", 0) == 0) {
        Prefs::SetInt("Hidden_SP010", 1);
        CheckAchievements();
    }
}

void AchievementTracker::OnPlayerDied() {
    if (sessionDeaths < 1'000'000'000) ++sessionDeaths;
}

// Starts a new session; stored records and hungerZeroBest stay, as they span sessions.
void AchievementTracker::ResetSurvivalTimer() {
    sessionKills = 0;
    sessionDeaths = 0;
    pacifistTimer = 0.0f;
    survivalTimer = 0.0f;
    hungerZeroTimer = 0.0f;
    isHungerZero = false;
}

}  // namespace game
