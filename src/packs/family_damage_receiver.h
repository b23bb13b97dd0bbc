#pragma once

#include "platform/animal/attack_trigger.h"

namespace game {

class AnimalStats;

// The damage receiver of the player and of its family: a hit between any two of them (the
// player biting its mate, a cub's stray bite on the player) is refused; every other hit lowers
// "Health" as the engine's receiver does.
class FamilyDamageReceiver : public engine::DamageReceiver {
  public:
    FamilyDamageReceiver() = default;
    FamilyDamageReceiver(const FamilyDamageReceiver&) = default;

    bool ReceiveDamage(const engine::DamageInfo& info) override;

    // The player, or a member of the player's family.
    static bool IsFamilySide(AnimalStats* stats);
};

}  // namespace game
