/*
 * Declares the component that owns the survival state of the player's animal. Tuning values and
 * stat ids are public, while flags and bases are private and exposed read-only where needed. Start
 * must run before Update has any effect; afterwards stat events move the flags, and outside code
 * feeds, resets or refreshes through the public methods.
 */
#pragma once

#include <string_view>

#include "core/animal_types.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class AnimalController;
class Stats;
class Stat;
class StatId;
}  // namespace engine

namespace game {

class Player;

// Hunger, thirst and air of the player's animal: HUD values, penalties while low, health drain
// while empty, halved decay while idle, and feeding and drinking.
class PlayerSurvivalSystem : public engine::Script {
  public:
    // An id left null makes its need absent: no events, no penalty and no bar. Without healthID
    // nothing is drained.
    std::shared_ptr<engine::StatId> hungerID;
    std::shared_ptr<engine::StatId> thirstID;
    std::shared_ptr<engine::StatId> healthID;
    std::shared_ptr<engine::StatId> airID;
    // Thresholds are shares of the maximum, from 0 to 1; penalties are the fraction taken off, so
    // 0.15 leaves 85 % of the attack.
    float hungerWarningThreshold = 0.3f;
    float hungerAttackPenalty = 0.15f;
    // Health lost per second while the need is empty, as for the other two damage rates.
    float hungerEmptyDamageRate = 2.0f;
    float thirstWarningThreshold = 0.3f;
    float thirstSpeedPenalty = 0.2f;
    float thirstEmptyDamageRate = 1.0f;
    float airEmptyDamageRate = 5.0f;
    // Amounts before the level bonus, used by the overloads without an argument.
    float feedAmount = 40.0f;
    float drinkAmount = 50.0f;
    float attackHungerCost = 3.0f;
    float jumpHungerCost = 2.0f;
    // Factor on the base decay rates of hunger and thirst; air is not affected.
    float idleDecayMultiplier = 0.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Feed() { Feed(feedAmount); }
    void Feed(float amount);
    void Drink() { Drink(drinkAmount); }
    void Drink(float amount);
    void ResetAllStats();
    void RefreshBaseValues();
    void UpdateAllUI();
    void ConfigureForAnimalType(AnimalType type);
    void ConfigureSurvivalUI();
    void OnEnterWater();
    void OnExitWater();

    bool isHungerWarning() const { return isHungerWarning_; }
    bool isThirstWarning() const { return isThirstWarning_; }
    bool isHungerEmpty() const { return isHungerEmpty_; }
    bool isThirstEmpty() const { return isThirstEmpty_; }
    bool isAirEmpty() const { return isAirEmpty_; }
    bool isIdle() const { return isIdle_; }
    // These return null when the stat cannot be found, so check before use.
    engine::Stat* hungerStat() const;
    engine::Stat* thirstStat() const;
    engine::Stat* healthStat() const;
    engine::Stat* airStat() const;

  private:
    void RegisterStatEvents();
    void UnregisterStatEvents();
    void OnHungerChangedNormalized(float normalized);
    void OnThirstChangedNormalized(float normalized);
    void OnAirChangedNormalized(float normalized);
    void OnHungerEmpty();
    void OnThirstEmpty();
    void OnAirEmpty();
    void OnAnimalModeStart(int modeID, int abilityIndex);
    void OnAnimalStateChange(int stateID);
    void ApplyHungerPenalty(bool apply);
    void ApplyThirstPenalty(bool apply);
    void HandleStarvationDamage();
    void CheckIdleState();
    void SetBarVisible(engine::GameObject* barRoot, bool visible);
    // The need's value and maximum to the HUD, when both exist.
    static void PushToHud(std::string_view name, const engine::Stat* stat);
    engine::Stat* Resolve(const std::shared_ptr<engine::StatId>& id) const;

    engine::Ref<engine::Stats> stats_;
    engine::Ref<engine::AnimalController> mAnimal_;
    engine::Ref<Player> player_;
    // Animator speed without the thirst penalty. It must never be taken while the penalty is on,
    // or the slowdown would become permanent.
    float baseAnimatorSpeed_ = 1.0f;
    bool isHungerWarning_ = false;
    bool isThirstWarning_ = false;
    bool isHungerEmpty_ = false;
    bool isThirstEmpty_ = false;
    bool isAirEmpty_ = false;
    // Decay rates as found in Start, before any idle factor; idling and resets write the rates
    // from these.
    float baseHungerDegRate_ = 0.0f;
    float baseThirstDegRate_ = 0.0f;
    bool isIdle_ = false;
    bool started_ = false;
    // Keeps the event callbacks alive; they hold this, so the list is emptied in OnDestroy.
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace game
