#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/animal_types.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "progression/achievement_config.h"

namespace game {

class AnimalStats;

// On a wild creature (its body or a child): registers the creature for discovery by distance
// and discovers it when its renderer comes on screen.
class CodexTrigger : public engine::Script {
  public:
    CodexTrigger() = default;
    CodexTrigger(const CodexTrigger& other)
        : Script(other), discoverDistance(other.discoverDistance) {}

    float discoverDistance = 30.0f;
    engine::Ref<AnimalStats> animalStats;
    bool discovered = false;

    float DiscoverDistance() const { return discoverDistance; }
    AnimalStats* Stats() const;
    bool IsDiscovered() const { return discovered; }

    void MarkDiscovered();

    void Start() override;
    void OnBecameVisible() override;
    void OnDestroy() override;
};

// The catalogue of species: stored statuses and first-encounter dates, a scan of the registered
// creatures around the player once a second, and the counts the achievements read. Lives for
// the whole run; the first instance wins.
class CreatureCodex : public engine::Script {
  public:
    static inline engine::Ref<CreatureCodex> Instance;
    static inline engine::StaticEvent<const std::string&> OnCreatureDiscovered;
    static inline engine::StaticEvent<const std::string&> OnDetailUnlocked;
    static constexpr float ScanInterval = 1.0f;
    // Creatures waiting to be discovered, shared by every instance and kept across loads.
    static inline engine::PerRun<std::vector<engine::Ref<CodexTrigger>>> _registered;

    std::shared_ptr<AchievementConfig> config;
    float _nextScan = 0.0f;

    CreatureCodex() = default;
    CreatureCodex(const CreatureCodex& other) : Script(other), config(other.config) {}

    static void RegisterTrigger(CodexTrigger* trigger);
    static void UnregisterTrigger(CodexTrigger* trigger);

    static std::string StatusKey(std::string_view name);
    static std::string DateKey(std::string_view name);
    int GetStatus(std::string_view name) const;
    void DiscoverCreature(const std::string& name);
    void UnlockDetail(const std::string& name);
    std::string GetDiscoveryDate(std::string_view name) const;
    int GetTotalCount() const;
    int GetTotalCountByType(AnimalType type) const;
    int GetDiscoveredCount() const;
    int GetDiscoveredCountByType(AnimalType type) const;
    const std::vector<std::shared_ptr<CodexAnimalData>>& GetAllEntries() const;
    std::vector<std::shared_ptr<CodexAnimalData>> GetEntriesByType(AnimalType type) const;
    std::shared_ptr<CodexAnimalData> GetAnimalData(std::string_view name) const;
    static int GetKillCount(std::string_view name);

    // One pass over the registered triggers (the per-second scan does this).
    void Scan();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
