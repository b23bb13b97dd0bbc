#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {

class AnimalController;

// Identifiers of the controller's modes (actions that play over the movement).
struct ModeId {
    static constexpr int None = 0;
    static constexpr int Attack1 = 1;
    static constexpr int Attack2 = 2;
    static constexpr int Attack1Air = 3;
    static constexpr int Action = 4;
    static constexpr int Damage = 5;
};

// One way of playing a mode: a bite, a double attack, a howl (Action 20), spraying water
// (Action 30), ...
struct ModeAbility {
    static constexpr int kNoTriggers = -1;
    static constexpr int kAllTriggers = 0;

    int Index = 0;
    std::string Name;
    float duration = 0.5f;  // seconds the ability plays
    float cooldown = 0.0f;  // seconds after it ends before the mode can start again
    bool active = true;     // may be chosen
    // Attack triggers it switches on: kNoTriggers, kAllTriggers, or those with this Index.
    int AttackTrigger = kNoTriggers;
    float attackStart = 0.0f;  // the attack window, in seconds from the ability's start;
    float attackEnd = -1.0f;   // a negative end runs to the end of the ability
};

// A mode of the controller with its abilities and its run-time flags.
class ControllerMode {
  public:
    ControllerMode() = default;
    ControllerMode(int id, std::string name, std::vector<ModeAbility> list)
        : ID(id), Name(std::move(name)), abilities(std::move(list)) {}

    int ID = ModeId::None;
    std::string Name;
    std::vector<ModeAbility> abilities;

    bool active = true;        // the mode may be started
    bool coolingDown = false;  // waiting out the last ability's cooldown
    bool inputHeld = false;    // its input is held down
    bool playing = false;      // an ability is playing now
    int playingAbility = 0;    // Index of the ability playing (or last played)
    float startedAt = 0.0f;    // game time the ability started
    float coolingUntil = 0.0f;

    // The ability with that Index; -1 gives the first active one.
    ModeAbility* Ability(int index);
    const ModeAbility* Ability(int index) const;
    // After a revive: not cooling down, usable, no input held, not playing.
    void ResetForRevive() {
        coolingDown = false;
        active = true;
        inputHeld = false;
        playing = false;
    }
};

// Turns the animal toward the nearest other animal when one of its modes starts (an attack meets
// its prey). The spawner scales both radii with the creature.
class ModeAlign : public Script {
  public:
    Ref<AnimalController> animal;  // found among the parents when not set
    std::vector<int> modes;        // mode ids that align; empty: every mode
    float LookRadius = 5.0f;       // how far it looks for an animal to face
    float DistanceRadius = 1.0f;   // closest it keeps to that animal

    void Start() override;
    // Faces the nearest other animal within LookRadius; false when there is none.
    bool Align();

  private:
    Subscription onModeStart_;
};

}  // namespace engine
