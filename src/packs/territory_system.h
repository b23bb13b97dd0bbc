#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/animal_types.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class AIMovement;
}

namespace game {

class AnimalStats;
class PackData;

// Watches each pack's territory sphere and sets the pack's guardians on hostile creatures that
// enter it; also answers territory placement and ownership queries. Kept across scene loads.
class TerritorySystem : public engine::Script {
  public:
    static inline engine::Ref<TerritorySystem> Instance;

    TerritorySystem() = default;
    TerritorySystem(const TerritorySystem&) = default;

    float territoryCheckInterval = 5.0f;
    bool enableTerritory = true;
    std::vector<AnimalStateType> hostileTypes{AnimalStateType::Enemy};
    bool showTerritoryGizmos = true;
    engine::Color territoryColor = engine::Color(0.0f, 1.0f, 0.0f, 0.3f);
    bool debugMode = true;
    int totalIntrusionEvents = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The repeating check of every pack's territory.
    void CheckAllTerritories();
    void CheckTerritoryIntrusions(const std::shared_ptr<PackData>& pack);
    bool IsHostile(AnimalStateType type) const;
    void HandleIntrusion(const std::shared_ptr<PackData>& pack, AnimalStats* intruder);

    engine::Vector3 FindSuitableTerritory(const std::string& species, float radius);
    std::vector<engine::Vector3> GeneratePatrolPoints(const std::shared_ptr<PackData>& pack,
                                                      int count) const;
    std::shared_ptr<PackData> GetTerritoryOwner(const engine::Vector3& position) const;
    // The segments of a territory circle as the editor view draws it (nothing shows in game).
    std::vector<std::pair<engine::Vector3, engine::Vector3>> DrawCircle(
        const engine::Vector3& center, float radius, int segments) const;

  private:
    // The AI movements of the pack's living guardians that have one.
    static std::vector<engine::AIMovement*> GuardianMovements(const PackData& pack);
    // One intrusion's counter, cohesion and log line.
    void CountIntrusion(PackData& pack, const AnimalStats& intruder, int steered);
};

}  // namespace game
