#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace game {

class AnimalStats;
class PackFormationTrigger;

// On a loose social animal: when the player comes near, gathers the animal's loose kin, spawns
// the missing ones and founds a pack.
class PackFormationTrigger : public engine::Script {
  public:
    PackFormationTrigger() = default;
    PackFormationTrigger(const PackFormationTrigger&) = default;

    static constexpr const char* kSphereName = "PackFormationTrigger";

    float triggerRadius = 80.0f;
    bool removeAfterFormation = false;
    float cooldownTime = 5.0f;
    engine::Ref<AnimalStats> animalStats;
    engine::Ref<engine::SphereCollider> triggerCollider;
    float lastTriggerTime = -999.0f;
    bool isInitialized = false;

    void OnDestroy() override;

    void Initialize(AnimalStats* stats, float radius);
    void CreateTriggerCollider();
    void OnPlayerEnter();
    void TryFormPack();
    std::vector<AnimalStats*> FindNearbyUnpackedAnimals(const std::string& species, float radius);
    engine::Vector3 CalculateCenter(const std::vector<AnimalStats*>& animals);
    void RemoveTrigger();
};

// On the trigger's sphere object. Only the player can enter the sphere: the sphere stays out of
// the physics world (an 80 m trigger on every loose animal would pair with every animal near
// it), and the detector tests the player's colliders against it each physics step instead.
class PackFormationTriggerDetector : public engine::Script {
  public:
    PackFormationTriggerDetector() = default;
    PackFormationTriggerDetector(const PackFormationTriggerDetector&) = default;

    engine::Ref<PackFormationTrigger> parentTrigger;

    void FixedUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The player's colliders overlap the sphere.
    bool PlayerInside() const;

  private:
    bool playerInside_ = false;
};

}  // namespace game
