#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/messages.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace game {

class SceneWildAnimalAction;

// Decorative animals of a scene: created around this object the first time its renderer comes
// into view, hidden while it is out of view and shown again when it is back. Dead ones are
// cleared out when it goes out of view.
class SpawnAnimals : public engine::Script {
  public:
    SpawnAnimals() = default;
    SpawnAnimals(const SpawnAnimals&) = default;

    int spawnRadius = 0;
    std::vector<engine::Ref<engine::GameObject>> objectToSpawn;  // templates
    bool enableGroupSpawning = false;
    int maxAnimals = 0;
    std::vector<engine::Ref<engine::GameObject>> _SpawnedObjects;
    bool HideInvisible = true;
    engine::Vector3 _PositionToSpawn;

    // maxAnimals animals with group spawning, else one.
    void Create();
    // One animal from a random template, at a random point of the spawn circle.
    void Spawn();

    // How many animals it has made.
    int created() const { return created_; }

    void OnBecameVisible() override;
    void OnBecameInvisible() override;

  private:
    int created_ = 0;
};

// What a scene object is (by the scene's own account).
enum class SceneItemType {
    None = 0,
    NPC = 1,
    ParkBench = 2,
    DriveCar = 3,
    MoveCar = 4,
    FireHydrant = 5,
    Box = 6
};
// Beside SceneItemType; no logic reads it.
enum class RewardType { Nono = 0, Coin = 1, Character = 2, Cloth = 3, Skin = 4 };

// The base of scene-object behaviours.
class SceneItemAction : public engine::Script {
  public:
    SceneItemType itemType = SceneItemType::None;

    virtual void GetReward() {}
    virtual void OpenBox() {}
};

// A small animal on a path agent: stands, chases a target to `pursueTargetDis`, flees from a
// threat, takes hits with a short lock and plays its death. Scene events drive it: SetState
// and getDamaged from triggers and hits, DeathDestory (also as the message "DeathDestory")
// from the end of the death animation.
class SceneWildAnimalAction : public SceneItemAction, public engine::IMessageReceiver {
  public:
    enum class State { Nono = 0, Wander = 1, Pursue = 2, Evade = 3 };

    // Pushes of a blocked flee point before the last one is taken.
    static constexpr int kMaxFleePushes = 10;

    SceneWildAnimalAction() = default;
    SceneWildAnimalAction(const SceneWildAnimalAction&) = default;

    State m_state = State::Nono;
    bool Death = false;
    bool isTakingDamage = false;
    bool inmune = false;
    bool damaged = false;
    float defense = 0.0f;
    float life = 100.0f;
    float damageDelay = 0.5f;
    int value = 1;
    int score = 10;
    float evadeSpeed = 0.4f;
    float pursueSpeed = 0.5f;
    float pursueTargetDis = 5.0f;
    float attackTargetDis = 10.0f;
    float damageMultiplier = 1.0f;
    float attackStrength = 10.0f;
    engine::Ref<engine::Transform> mmTransform;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<SpawnAnimals> spawn;
    engine::Ref<engine::Transform> pursueTransform;
    engine::Ref<engine::Transform> evadeTransform;

    void OpenBox() override {}

    void SetState(engine::Transform* target, State state);
    void getDamaged();
    void DeathDestory();
    // The flee point away from the threat (the animal's own position without one).
    engine::Vector3 Target() const;
    // Straight distance to the chase target; infinity without one.
    float TargetDistance() const;
    // Whether something other than open ground ("Plane") lies under the point.
    bool DetectCollision(const engine::Vector3& point) const;
    // The damage lock: isTakingDamage for `time` seconds.
    engine::Routine IsTakingDamageTime(float time);

    bool ReceiveMessage(std::string_view name, const engine::MessageArgument& argument) override;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

  private:
    void Chase();
    void Flee();
    // Ends a lock whose time is over (its routine stops while the animal is hidden).
    void EndExpiredLock();
    void StopAgent();

    std::int64_t lockEndsMicros_ = 0;
};

}  // namespace game
