#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animal/ground_probe.h"
#include "platform/animal/modes.h"
#include "platform/animal/speeds.h"
#include "platform/animal/states.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/value_assets.h"

namespace engine {

class Animator;
class AttackTrigger;
class Stat;
class Stats;

// Who steers the animal: the player's input is read relative to `inputReference` (the camera)
// when one is set; the AI's input is a world direction.
enum class InputSource { Player, AI };

// Names of the animation parameters the controller writes.
struct AnimalAnimatorParams {
    static constexpr const char* State = "State";            // int: active state id
    static constexpr const char* Mode = "Mode";              // int: playing mode id, 0 for none
    static constexpr const char* Ability = "Ability";        // int: playing ability index
    static constexpr const char* Movement = "Movement";      // bool: movement detected
    static constexpr const char* Vertical = "Vertical";      // float: forward amount x gear
    static constexpr const char* Horizontal = "Horizontal";  // float: turn amount, -1..1
    static constexpr const char* Grounded = "Grounded";      // bool
    static constexpr const char* Sprint = "Sprint";          // bool
};

// Moves one animal (the player's or a wild one): input, speed gears by situation, states,
// modes with abilities, death from its "Health" stat, and the attack triggers of its children.
// Land animals follow the ground; in deep water they swim at the surface, and animals that can
// dive go below it (never below the ground). A rigid body on the animal is kinematic while it
// lives (the controller moves it) and is handed to physics when it dies.
class AnimalController : public Script {
  public:
    AnimalController() = default;
    AnimalController(const AnimalController&) = default;

    // ---- data, set by the template ----
    std::vector<SpeedSet> speedSets;  // "Ground", "Swim", "Underwater", "Fly"
    std::vector<ControllerMode> modes;
    DeathOptions deathOptions;  // options of the Death state (recorded, not applied)

    float metresPerVertical = 2.0f;  // world speed of one vertical speed unit
    float sprintFactor = 1.5f;
    float gravity = 9.81f;
    float jumpSpeed = 5.0f;      // upward speed at take-off
    float groundSnap = 0.5f;     // ground this far below follows the animal down; more and it falls
    float probeHeight = 2.0f;    // the ground ray starts this far above the animal
    float wadingDepth = 0.6f;    // water shallower than this over the ground is walked through
    float swimDepth = 0.3f;      // the pivot sits this far below the surface while swimming
    float verticalSpeed = 2.0f;  // metres per second up or down when diving or flying
    bool canSwim = true;
    bool canDive = false;        // may go below the surface ("Underwater")
    bool breathesWater = false;  // aquatic: its air does not run out under water
    bool canFly = false;
    bool canJump = true;
    float StepVolume = 0.5f;  // volume of its footsteps

    Ref<Transform> inputReference;             // camera the player's input is relative to
    Ref<Stats> stats;                          // found on the animal when not set
    Ref<Animator> animator;                    // found among the children when not set
    std::shared_ptr<IntVar> speedGearVar;      // shared gear (1-based) that buttons step
    std::shared_ptr<const GroundProbe> probe;  // null: GroundProbe::Default()
    std::string healthStatName = "Health";
    std::string airStatName = "Air";

    // ---- events ----
    Event<int> OnStateChange;     // new state id
    Event<int, int> OnModeStart;  // mode id, ability index
    Event<int, int> OnModeEnd;    // mode id, ability index
    Event<> OnDeath;
    Event<bool> OnMovementDetected;  // raised when detection flips
    Event<> OnEnterWater;
    Event<> OnExitWater;

    // ---- input ----
    // x: strafe / turn, z: forward, y: up or down (diving, flying); length 1 is full speed.
    void SetInputAxis(const Vector3& move);
    // True asks for one jump (taken on the next frame it is possible); false cancels the ask.
    void SetInputJump(bool jump);
    void ResetInput();
    const Vector3& inputAxis() const { return input_; }
    InputSource inputSource = InputSource::Player;
    bool IsAIInput() const { return inputSource == InputSource::AI; }

    // ---- speeds ----
    SpeedSet* SpeedSet_Get(std::string_view name);
    // The set of the current situation (with fallbacks to "Ground" and the first set).
    SpeedSet* CurrentSpeedSet();
    const std::string& CurrentSpeedSetName() const { return situationSet_; }
    // Gear of the current set, 1-based.
    int CurrentSpeedIndex();
    // Selects a gear of the current set (clamped to its speeds).
    void SetSpeedIndex(int index);
    SpeedModifier CurrentSpeed();
    // Metres per second at full input in the current gear, sprint included.
    float HorizontalSpeed();
    bool Sprint() const { return sprint_; }
    void SetSprint(bool value) { sprint_ = value; }

    // ---- switches ----
    bool Sleep() const { return sleep_; }
    // An asleep animal does nothing: no movement, no modes, no state changes.
    void SetSleep(bool value) { sleep_ = value; }
    void LockInput(bool value) { inputLocked_ = value; }
    bool InputLocked() const { return inputLocked_; }
    void LockMovement(bool value) { movementLocked_ = value; }
    bool MovementLocked() const { return movementLocked_; }
    // Flying, for animals that can fly.
    void SetFly(bool value);
    bool Flying() const { return flying_; }

    // Base animation speed; its Animator plays at this times the gear's factor.
    float AnimatorSpeed() const { return animatorSpeed_; }
    void SetAnimatorSpeed(float value);

    // ---- situation ----
    bool MovementDetected() const { return movementDetected_; }
    bool Grounded() const { return grounded_; }
    bool InWater() const { return inWater_; }
    bool Underwater() const { return activeState_ == StateId::Underwater; }
    // Puts the animal at `position` at once; the next frame finds the ground from high above.
    void Teleport(const Vector3& position);

    // ---- states ----
    int ActiveStateID() const { return activeState_; }
    bool IsDead() const { return activeState_ == StateId::Death; }
    // Enters the state now (Death kills, anything else from Death revives). The movement picks
    // the following states from the situation again. Health falling to 0 or less kills; health
    // rising from 0 or less above it revives.
    void State_Force(int stateId);

    // ---- modes ----
    // Starts an ability of the mode (-1: its first active one). False while dead or asleep, for a
    // missing, inactive or cooling mode or ability, and while another mode plays.
    bool Mode_TryActivate(int modeId, int abilityIndex = -1);
    // Stops the playing mode at once (no cooldown).
    void Mode_Stop();
    int ActiveModeID() const;
    ControllerMode* Mode_Get(int modeId);
    void ResetAllModes();
    void EnableAllModes();

    // The stats of its set by name (null without set or stat).
    Stat* Stat_Get(std::string_view name) const;
    const std::vector<Ref<AttackTrigger>>& attackTriggers() const { return attackTriggers_; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    enum class Situation { Land, Swim, Underwater, Fly };

    const GroundProbe& Probe() const { return probe ? *probe : GroundProbe::Default(); }
    void ResolveStats();
    void CheckHealth();
    void EnterDeath();
    void SetBodyDriven(bool driven);
    void SetState(int id);
    void UpdateModes(float now);
    void EndMode(ControllerMode& mode, bool withCooldown);
    void SetAttackWindow(const ModeAbility* ability);
    void Move(float dt);
    Vector3 WorldInput() const;
    void Vertical(Vector3& pos, float verticalInput, bool jump, float dt);
    void UpdateAir();
    void SetMovementDetected(bool value);
    void SyncGearVar();
    void WriteAnimator(float forward, float turn);

    Vector3 input_;
    bool jumpRequest_ = false;
    bool sprint_ = false;
    bool sleep_ = false;
    bool inputLocked_ = false;
    bool movementLocked_ = false;
    bool flying_ = false;
    float animatorSpeed_ = 1.0f;

    int activeState_ = StateId::Idle;
    bool movementDetected_ = false;
    bool grounded_ = true;
    bool airborne_ = false;
    bool inWater_ = false;
    bool airUnderwater_ = false;
    bool airInitialised_ = false;
    bool probeFromHigh_ = true;
    float verticalVelocity_ = 0.0f;
    std::string situationSet_ = "Ground";
    int lastGearVar_ = 0;

    Subscription healthSub_;
    float lastHealth_ = 0.0f;
    std::vector<Ref<AttackTrigger>> attackTriggers_;
    bool windowOpen_ = false;
};

}  // namespace engine
