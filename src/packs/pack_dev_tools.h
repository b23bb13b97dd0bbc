#pragma once

#include <memory>
#include <string>
#include <vector>

#include "packs/pack_data.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AnimalStats;
class PackListItem;

// Developer overlay with the player's own pack, toggled with F5.
class PackInfoUI : public engine::Script {
  public:
    PackInfoUI() = default;
    PackInfoUI(const PackInfoUI&) = default;

    engine::Ref<engine::Text> packNameText;
    engine::Ref<engine::Text> memberCountText;
    engine::Ref<engine::Text> roleText;
    engine::Ref<engine::Text> ageStageText;
    engine::Ref<engine::Image> cohesionBar;
    engine::Ref<engine::Image> loyaltyBar;
    float updateInterval = 1.0f;
    bool showUI = false;
    engine::KeyCode toggleKey = engine::KeyCode::F5;
    engine::Ref<engine::GameObject> uiRoot;
    float lastUpdateTime = 0.0f;
    std::shared_ptr<PackData> currentPack;
    std::shared_ptr<PackMember> currentMember;

    void Start() override;
    void Update() override;

    void ToggleUI();
    void UpdateUI();
    void ForceUpdate() { UpdateUI(); }
    std::shared_ptr<PackData> GetPlayerPack();
    std::shared_ptr<PackMember> GetPlayerPackMember();
    AnimalStats* FindPlayerAnimal();
    void DisplayPackInfo();
    void DisplayNoPack();
    static std::string GetRoleName(PackRole role);
    static std::string GetAgeStageLocalName(AgeStage stage);
};

// Developer overlay listing every pack, toggled with F6.
class PackListUI : public engine::Script {
  public:
    PackListUI() = default;
    PackListUI(const PackListUI&) = default;

    engine::Ref<engine::Transform> contentContainer;
    engine::Ref<PackListItem> packItemPrefab;
    engine::Ref<engine::GameObject> uiRoot;
    float updateInterval = 2.0f;
    engine::KeyCode toggleKey = engine::KeyCode::F6;
    bool showUI = false;
    float lastUpdateTime = 0.0f;
    std::vector<engine::Ref<PackListItem>> packItems;

    void Start() override;
    void Update() override;

    void ToggleUI();
    void UpdatePackList();
    void ClearPackItems();
    void CreatePackItem(const std::shared_ptr<PackData>& pack);
};

// One row of the pack list.
class PackListItem : public engine::Script {
  public:
    PackListItem() = default;
    PackListItem(const PackListItem&) = default;

    engine::Ref<engine::Text> packNameText;
    engine::Ref<engine::Text> speciesText;
    engine::Ref<engine::Text> memberCountText;
    engine::Ref<engine::Text> leaderNameText;
    engine::Ref<engine::Image> cohesionBar;
    std::shared_ptr<PackData> packData;

    void SetPackData(std::shared_ptr<PackData> pack);
    void RefreshDisplay();
};

// Developer keys: P spawns a test pack, I logs every report, B forces the first pack's breeding,
// G grows the first member that can grow, H forces a challenge in the first pack, T logs the
// territories. Keys are read every frame in that order.
class PackSystemTester : public engine::Script {
  public:
    PackSystemTester() = default;
    PackSystemTester(const PackSystemTester&) = default;

    std::string testSpecies = "Wolf";
    int testPackSize = 5;
    engine::Vector3 spawnOffset = engine::Vector3(10.0f, 0.0f, 10.0f);
    engine::KeyCode spawnPackKey = engine::KeyCode::P;
    engine::KeyCode showStatsKey = engine::KeyCode::I;
    engine::KeyCode forceBreedKey = engine::KeyCode::B;
    engine::KeyCode forceGrowthKey = engine::KeyCode::G;
    engine::KeyCode forceChallengeKey = engine::KeyCode::H;
    engine::KeyCode showTerritoryKey = engine::KeyCode::T;

    void Update() override;

    void SpawnTestPack();
    void ShowAllStats();
    void ForceBreedFirstPack();
    void ForceGrowthFirstJuvenile();
    void ForceChallengeFirstPack();
    void ShowTerritoryInfo();

  private:
    void RunBreedingPass();
};

}  // namespace game
