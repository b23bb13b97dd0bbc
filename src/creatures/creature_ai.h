#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
class Terrain;
class TerrainData;
struct Collision;
}  // namespace engine

namespace game {

class CreatureAI;

// The one manager of the stand-alone creature AI, on the main camera: the scene's creatures,
// the shared layers, slope limit and corpse lifetime, and the terrain they live on.
class ManagerAI : public engine::Script {
  public:
    ManagerAI() = default;
    ManagerAI(const ManagerAI&) = default;

    std::vector<engine::Ref<engine::GameObject>> CollectionList;  // not used
    static constexpr std::string_view IKHelp =
        "Ground placement follows the body type each species passes (quadruped, biped, flyer).";
    bool UseIK = false;  // not used
    bool RealtimeGame = false;
    int TimeAfterDead = 10000;  // corpse lifetime in physics steps; 0 keeps corpses
    float MaxSlope = 0.7f;
    static constexpr std::string_view RaycastHelp =
        "Find the ground with a downward ray on the walkable layer instead of the terrain.";
    bool UseRaycast = false;
    int walkableLayer = 8;                      // a layer number in the scene; a mask once started
    int waterLayer = 4;                         // stays a layer number
    int treeLayer = 9;                          // a layer number in the scene; a mask once started
    engine::Ref<engine::ParticleSystem> blood;  // not used
    std::vector<engine::Ref<engine::GameObject>> creaturesList;
    engine::Ref<engine::Terrain> t;
    std::shared_ptr<engine::TerrainData> tdata;
    engine::Vector3 tpos;
    float tres = 0.0f;

    // Terrain mode without a terrain falls back to the ray rule; the first fallback warns.
    bool UsesRaycast();

    void Awake() override;

  private:
    bool started_ = false;
    bool warnedNoTerrain_ = false;
};

// A stand-alone creature: four needs, senses, a behaviour with a target and a budget, and a
// body that follows the ground. A species component derived from it drives it.
class CreatureAI : public engine::Script {
  public:
    enum class PathType { Walk = 0, Run = 1 };
    enum class TargetAction { None = 0, Sleep = 1, Eat = 2, Drink = 3 };
    enum class TargetType { Enemy = 0, Friend = 1 };
    enum class IkType { None = 0, Convex = 1, Quad = 2, Flying = 3, SmBiped = 4, LgBiped = 5 };
    enum class vect { forward = 0, strafe = 1, backward = 2, zero = 3 };

    // One waypoint.
    struct _PathEditor {
        engine::Ref<engine::GameObject> _Waypoint;
        PathType _PathType = PathType::Walk;
        TargetAction _TargetAction = TargetAction::None;
        int _Priority = 0;  // percent chance of being chosen

        _PathEditor() = default;
        _PathEditor(engine::GameObject* waypoint, PathType pathType, TargetAction action,
                    int priority)
            : _Waypoint(waypoint),
              _PathType(pathType),
              _TargetAction(action),
              _Priority(priority) {}
    };
    // One custom friend or enemy.
    struct _TargetEditor {
        engine::Ref<engine::GameObject> _TargetObject;
        TargetType _TargetType = TargetType::Enemy;
        int MaxRange = 0;  // 0: any distance
    };

    // The behaviour strings the AI sets; any other text is Other.
    enum class BehaviorKind : std::uint8_t {
        None,
        ToWaypoint,
        ToPath,
        ToRepose,
        Repose,
        ToWater,
        Water,
        ToFood,
        Food,
        ToHunt,
        Hunt,
        Battle,
        Contest,
        ToHerd,
        ToFlee,
        ToFriend,
        ToTarget,
        Dead,
        Other
    };
    // `behavior`: reads and compares as its text; the AI sets and tests it by kind, so a step
    // compares no strings.
    class Behavior {
      public:
        Behavior() = default;
        Behavior(BehaviorKind kind) : kind_(kind) {}       // NOLINT: a kind is a behaviour
        Behavior(std::string_view text) { Assign(text); }  // NOLINT
        Behavior(const char* text) { Assign(text); }       // NOLINT
        Behavior& operator=(BehaviorKind kind) {
            kind_ = kind;
            other_.clear();
            return *this;
        }
        Behavior& operator=(std::string_view text) {
            Assign(text);
            return *this;
        }
        Behavior& operator=(const char* text) {
            Assign(text);
            return *this;
        }

        BehaviorKind kind() const { return kind_; }
        std::string_view str() const;
        bool Is(BehaviorKind k) const { return kind_ == k; }
        bool EndsWithHunt() const;
        bool EndsWithFood() const;
        bool EndsWithWater() const;
        bool operator==(std::string_view text) const { return str() == text; }
        bool operator==(const char* text) const { return str() == text; }
        bool operator==(const Behavior& b) const {
            return kind_ == b.kind_ && (kind_ != BehaviorKind::Other || other_ == b.other_);
        }
        friend std::ostream& operator<<(std::ostream& os, const Behavior& b) {
            return os << b.str();
        }

      private:
        void Assign(std::string_view text);
        bool EndsWith(std::string_view suffix, BehaviorKind a, BehaviorKind b) const;
        BehaviorKind kind_ = BehaviorKind::None;
        std::string other_;
    };

    // Animator parameters, resolved once.
    struct Params {
        static constexpr int Move = engine::Animator::StringToHash("Move");
        static constexpr int Idle = engine::Animator::StringToHash("Idle");
        static constexpr int Attack = engine::Animator::StringToHash("Attack");
        static constexpr int Pitch = engine::Animator::StringToHash("Pitch");
        static constexpr int Turn = engine::Animator::StringToHash("Turn");
        static constexpr int OnGround = engine::Animator::StringToHash("OnGround");
    };

    CreatureAI() = default;
    CreatureAI(const CreatureAI&) = default;

    bool UseAI = false;
    static constexpr std::string_view PathHelp = "Waypoints, visited in list order.";
    static constexpr std::string_view WaypointHelp = "The object to walk or run to.";
    static constexpr std::string_view PriorityPathHelp =
        "Percent chance that the waypoint is chosen when the creature has nothing to do.";
    static constexpr std::string_view TargetHelp = "Custom friends and enemies.";
    static constexpr std::string_view MaxRangeHelp = "Counts only within this distance; 0: any.";
    std::vector<_PathEditor> PathEditor;
    int nextPath = 0;
    std::vector<_TargetEditor> TargetEditor;
    float Health = 100.0f, Water = 100.0f, Food = 100.0f, Stamina = 100.0f;
    float DamageMultiplier = 1.0f;
    float ArmorMultiplier = 1.0f;
    float AnimSpeed = 1.0f;
    bool Herbivorous = false;
    bool CanAttack = false;
    bool CanHeadAttack = false;  // not used
    bool CanTailAttack = false;
    bool CanWalk = false;
    bool CanJump = false;  // not used
    bool CanFly = false, CanSwim = false;
    bool CanDepthSwim = false;
    bool CanInvertBody = false;  // not used
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Component> lod;  // not used
    engine::Ref<engine::Animator> anm;
    std::vector<engine::Ref<engine::AudioSource>> source;  // 0 voice, 1 effects
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> rend;
    engine::Ref<ManagerAI> manager;
    engine::AnimatorStateInfo CurrAnm, NextAnm;
    bool IsActive = false;
    bool IsVisible = false;
    bool IsDead = false;
    bool IsOnGround = false, IsOnWater = false, IsInWater = false;
    bool IsConstrained = false;
    bool IsOnLevitation = false;  // not used
    bool OnAttack = false;
    bool OnJump = false, OnCrouch = false;  // not used
    bool OnReset = false;                   // not used
    bool OnInvert = false, OnHeadMove = false, OnAutoLook = false, OnTailAttack = false;
    float currframe = 0.0f;
    float lastframe = 0.0f;
    float lastHit = 0.0f;
    float behaviorCount = 0.0f;
    float avoidTime = 0.0f;
    float delta = 0.0f;
    float angleAdd = 0.0f;
    float posY = 0.0f;
    float waterY = 0.0f;
    float withersSize = 0.0f;
    float actionDist = 0.0f;
    float Size = 0.0f;
    float rndX = 0.0f, rndY = 0.0f;  // not used
    float crouch_max = 0.0f, yaw_max = 0.0f, pitch_max = 0.0f;
    float ang_t = 0.0f;
    float crouch = 0.0f, spineX = 0.0f, spineY = 0.0f, headX = 0.0f, headY = 0.0f;  // not used
    float pitch = 0.0f, roll = 0.0f, reverse = 0.0f;                                // not used
    int rndMove = 0;
    int rndIdle = 0;
    int loop = 0;
    Behavior behavior;
    std::string specie;
    engine::Ref<engine::Transform> HeadPos;
    engine::Ref<engine::GameObject> objTGT;
    engine::Ref<engine::GameObject> objCOL;
    engine::Vector3 posTGT;
    engine::Vector3 lookTGT;
    engine::Vector3 boxscale;
    engine::Quaternion angTGT = engine::Quaternion::identity;
    float distTGT = 0.0f;
    static constexpr int enemyMaxRange = 50, waterMaxRange = 200, foodMaxRange = 200,
                         friendMaxRange = 200, preyMaxRange = 200;  // not used

    // ---- needs and decisions
    void StatusUpdate();
    void AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    void SetScale(float resize);
    void SetAI(bool on);

    // ---- senses
    void FindWater();
    bool FindFood();
    void FindPrey();
    void FindFriend();
    bool FindCustomTarget();
    void FindEnemy();
    void FindPath(bool invert);

    // ---- behaviours and animation
    void ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    void anmStop();
    void AnmRun(int rndMove);
    void anmWalk(int rndMove, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmSleep(int sleep);
    void AnmEat(int rndMove, int eat, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmDrink(int drink);
    void AnmBattle(int rndMove, int idle1, int idle2, int idle3, int idle4, CreatureAI* other);
    void AnmHunt(int rndMove, CreatureAI* other);
    void AnmIdles(int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmTurn(vect type, float angspeed);

    // ---- body
    void GetGroundPos(IkType ikType);
    void ManageCollision(const engine::Collision& col,
                         const std::vector<engine::Ref<engine::AudioSource>>& source,
                         const std::shared_ptr<engine::AudioClip>& pain,
                         const std::shared_ptr<engine::AudioClip>& Hit_jaw,
                         const std::shared_ptr<engine::AudioClip>& Hit_head,
                         const std::shared_ptr<engine::AudioClip>& Hit_tail);
    void TakeDamageAnim(const engine::Quaternion& JawAngle);

    // ---- conventions
    engine::Vector3 CenterOfMass() const;
    engine::Vector3 Raised(const engine::Vector3& p) const {
        return p + engine::Vector3::up * withersSize;
    }
    static bool Same(const engine::Vector3& a, const engine::Vector3& b) {
        return (a - b).sqrMagnitude() < 9.9999994e-11f;
    }
    bool HasTarget() const { return !Same(posTGT, engine::Vector3::zero); }
    // (cos pitch sin heading, -sin pitch, cos pitch cos heading), degrees.
    static engine::Vector3 Direction(float pitchDeg, float headingDeg);
    // Whether the parts the AI needs are there (each missing one warns once); without them
    // the creature idles, as without a manager.
    bool Ready();
    // The jaw (first child of the head) and the mouth (the jaw's first child); null when absent.
    engine::Transform* Jaw() const;
    engine::Transform* Mouth() const;

    void OnEnable() override;
    void OnCollisionExit(const engine::Collision& collision) override;

  protected:
    // The driver's rotation blend towards a heading with the current pitch and roll.
    void FaceHeading(float headingDeg, float rate);

  private:
    // Rule of one behaviour; true when it ended.
    bool RunRule(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    void ClearTarget();
    bool Flyer() const { return CanFly; }
    // Ground and water bodies as the battle and hunt rules split them.
    bool Walker() const { return !CanFly && (!CanSwim || (CanWalk && !IsInWater)); }
    bool Swimmer() const { return CanSwim && (!CanWalk || IsInWater); }
    bool MotionAllowed() const {
        return (CanSwim || !IsInWater) && (CanWalk || !IsOnGround || IsOnWater);
    }
    bool Touching() const { return objCOL && objCOL == objTGT; }
    // The water rule of the food and prey scans.
    bool Considers(const CreatureAI& c) const;
    // The listed creatures with their AI, copied (the scans may change the list) into a buffer
    // this creature reuses, so a scan allocates nothing once it has grown. Scans never nest.
    const std::vector<CreatureAI*>& Listed();
    float TargetPitch() const;
    void BlendPitch(float rate);
    void Flinch();
    void AttackOff();
    void Lunge(const engine::Vector3& target, float rate, bool mouth);
    // Follow rules of FindFriend (custom: the custom target's variant).
    void Follow(CreatureAI& c, bool custom);
    int Int(int id) const;
    void SetInt(int id, int value);
    float Float(int id) const;
    void SetFloat(int id, float value);
    void SetBool(int id, bool value);
    void FindManager();

    std::vector<CreatureAI*> scan_;
    bool partsChecked_ = false;
    bool partsOk_ = false;
    int sitIdleHash_ = 0;
};

}  // namespace game
