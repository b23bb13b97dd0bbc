/*
 * Keeps experience within the current level and turns gains into level-ups. Kills and deaths both
 * end in SetCurrent, which alone changes the value and raises the level.
 */
#include "core/rpg/experience.h"

#include <algorithm>
#include <cmath>

#include "core/rpg/experience_reward.h"
#include "platform/log.h"

namespace game {

int Experience::CurrentLevel() const {
    const Level* l = level.get();
    return l ? l->current : 1;
}

std::int64_t Experience::max() const {
    return _max.Get(CurrentLevel());
}

void Experience::SetCurrent(std::int64_t value) {
    // A loss or an unchanged value ends here, so it can never trigger a level-up.
    if (value <= _current) {
        _current = std::max<std::int64_t>(value, 0);
        return;
    }
    _current = value;
    Level* l = level.get();
    if (!l) {
        engine::Debug::LogWarning(gameObject()->name() + " Experience: no Level to raise");
        return;
    }
    // A level that needs nothing would level up forever: stop at it.
    while (_current >= max() && l->current < l->max && max() > 0) {
        // Subtracted before the level rises, since max() depends on it. If levels 1 and 2 need 10
        // and 20, a value of 35 leaves 5 at level 3.
        _current -= max();
        ++l->current;
        onLevelUp.Invoke();
    }
    if (_current > max()) _current = max();
}

float Experience::Percent() const {
    const std::int64_t m = max();
    // Also avoids dividing by zero.
    if (_current == 0 || m == 0) return 0.0f;
    return static_cast<float>(_current) / static_cast<float>(m);
}

std::int64_t Experience::BalanceReward(std::int64_t reward, int attackerLevel, int victimLevel) {
    // Widened before subtracting so that extreme levels cannot overflow. A victim 5 levels higher
    // turns 100 into 150; one 10 or more lower gives 0.
    const long long diff =
        std::clamp(static_cast<long long>(victimLevel) - attackerLevel, -10LL, 10LL);
    const float scaled = (static_cast<float>(diff) * 0.1f + 1.0f) * static_cast<float>(reward);
    // Held inside the 64-bit range before the cast.
    const float limit = 9.2e18f;
    return static_cast<std::int64_t>(std::nearbyint(std::clamp(scaled, -limit, limit)));
}

void Experience::OnKilledEnemy(engine::GameObject* enemy) {
    if (!enemy) return;
    const ExperienceReward* reward = enemy->GetComponent<ExperienceReward>();
    if (!reward) return;
    const Level* enemyLevel = enemy->GetComponent<Level>();
    if (!enemyLevel) {
        engine::Debug::LogWarning(enemy->name() + " has an ExperienceReward but no Level");
        return;
    }
    SetCurrent(_current + BalanceReward(reward->amount, CurrentLevel(), enemyLevel->current));
}

void Experience::OnDeath() {
    // The loss is a share of the level's need, not of the experience held: at 0.05 and a need of
    // 200 it is 10, and someone holding 4 drops to 0.
    const float loss = deathLossPercent * static_cast<float>(max());
    const auto lost = static_cast<std::int64_t>(std::nearbyint(loss));
    SetCurrent(std::max<std::int64_t>(_current - lost, 0));
}

}  // namespace game
