#pragma once

#include <memory>
#include <string>
#include <vector>

#include "creatures/enemy_state.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class AIMovement;
class Camera;
class Canvas;
class SpawnPool;
}  // namespace engine

namespace game {

class AnimalStats;

// The play scene's creature spawner: keeps every species of `Enemys` at its quota around the
// camera, culls far unseen creatures back to "EffectPool", spawns creatures by name for other
// services, and is where the feedback popups are shown from.
class SpawnManager : public engine::Script {
  public:
    static inline engine::Ref<SpawnManager> Instance;

    // ---- tuning ----
    float SpawnTime = 15.0f;  // refill interval; the tier's replaces it
    float MinPos = 100.0f;    // spawn points are clamped to [MinPos, MaxPos] on x and z
    float MaxPos = 1945.0f;
    float RandomSize = 300.0f;  // unused
    float SpawnSize = 200.0f;   // unused (the record's own is used)
    float RandomMinDistance = 50.0f;
    float RandomMaxDistance = 300.0f;
    float MinDistanceInView = 100.0f;  // nearer points are put outside the camera's view
    float cameraAngle = 0.0f;          // half the horizontal field of view, degrees
    float GroupMinPos = 12.0f;         // unused
    float GroupMaxPos = 40.0f;         // unused
    float GroupHight = 3.0f;           // clearance below the water surface for "Box" groups
    // Shared with the spawn routines that wait on a record (a copied spawner shares them too).
    std::vector<std::shared_ptr<EnemyState>> Enemys;
    engine::Ref<engine::Transform> PlayerTrans;

    // ---- popup anchors ----
    engine::Ref<engine::Canvas> UICanvas;
    engine::Ref<engine::Transform> PickUps;
    engine::Ref<engine::Transform> BagPos;
    engine::Ref<engine::Transform> CoinPos;
    engine::Ref<engine::Transform> DinoPos;
    engine::Ref<engine::Transform> OtherUIPos;

    // ---- working state ----
    int SpawnerNumber = 0;  // routines in their first wait
    engine::Ref<engine::SpawnPool> EffectPool;
    engine::Ref<engine::Transform> cameraTrans;
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 SetVec;
    engine::Vector3 spawnDirection;

    // ---- popup colours ----
    engine::Color _c = engine::Color(1, 1, 1, 1);
    engine::Color _cStroke = engine::Color(1, 1, 1, 0);
    engine::Color _cDesc = engine::Color(1, 1, 1, 1);
    engine::Color _cDescStroke = engine::Color(1, 1, 1, 0);
    engine::Color colorOrange = engine::Color(253 / 255.0f, 82 / 255.0f, 21 / 255.0f, 1);
    engine::Color colorGreen = engine::Color(0, 197 / 255.0f, 85 / 255.0f, 1);
    engine::Color colorBlue = engine::Color(50 / 255.0f, 100 / 255.0f, 170 / 255.0f, 1);
    engine::Color colorYellow = engine::Color(1, 210 / 255.0f, 84 / 255.0f, 1);
    engine::Color colorRed = engine::Color(188 / 255.0f, 28 / 255.0f, 28 / 255.0f, 1);
    engine::Color colorPink = engine::Color(1, 85 / 255.0f, 213 / 255.0f, 1);
    engine::Color colorPurple = engine::Color(177 / 255.0f, 35 / 255.0f, 172 / 255.0f, 1);
    float killTime = 0.0f;
    int killNumber = 0;
    engine::Vector3 PickVec;
    engine::Vector3 viewportPoint;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- quotas and refill ----
    void ApplyQualitySpawnLimits();
    void RespawnRange();
    void RespawnEnter(int index);
    engine::Routine SpawnerEmeny(std::shared_ptr<EnemyState> state, bool isQuest, int questNumber);
    void QuestSpawner(const std::string& Name, int number);

    // ---- spawning by name ----
    engine::GameObject* SpawnAnimalAtPosition(const std::string& species,
                                              const engine::Vector3& position);
    engine::GameObject* SpawnPrefabByName(const std::string& prefabName,
                                          const engine::Vector3& position);

    // ---- packs (fresh spawns of social species join or found packs) ----
    // Joins the fresh creature's loose kin to the nearest pack of the species, or founds one.
    void CheckAndFormPack(const EnemyState& state, engine::GameObject* spawnedAnimal);
    // Loose spawned creatures of the species whose own object carries a collider on "Animal"
    // within the radius, each listed once, in the order the query gives them.
    std::vector<AnimalStats*> FindNearbyUnpackedAnimals(const std::string& species, float radius,
                                                        const engine::Vector3& center);
    static engine::Vector3 CalculateCenterPosition(const std::vector<AnimalStats*>& animals);
    void AddPackFormationTrigger(AnimalStats* animal, float radius);
    // Developer operation: spawns a pack of the species around the centre.
    void SpawnPack(const std::string& species, const engine::Vector3& center, int packSize);
    // The player-approach variant (nothing calls it).
    void TryFormPackForAnimal(AnimalStats* animal);

    // ---- culling and despawn ----
    void CullOffscreenEnemies();
    void DespawnCall(engine::Transform* node);
    void ResetDinosNumber(const std::string& name);
    bool IsInView(const engine::Vector3& point);

    // ---- pools and spawn state ----
    void CreatePrefabPool(const std::string& name);
    void SetEnemyState(engine::GameObject* obj, const EnemyState& state);
    void SetGroupState(engine::GameObject* obj, const EnemyState& state);
    static float CalculateHorizontalFOV(float verticalFOV, float aspectRatio);
    // A creature's path controller, as it starts: its stopping and walk distances grow with the
    // creature's scale and the player's body, and the stopping distance becomes its default and
    // its point stopping distance.
    static void FitPathController(engine::AIMovement& movement);

    // ---- placement (one attempt of the spawn routine) ----
    // A candidate point for the record before its placement rule (height 200, clamped); false
    // without the camera or the centre it needs.
    bool CandidatePoint(const EnemyState& state, engine::Vector3& point);
    // The record's placement rule from a candidate; false when the attempt fails.
    bool PlaceByRule(const EnemyState& state, const engine::Vector3& candidate,
                     engine::Vector3& result) const;
    // Up to five attempts; false when none succeeds.
    bool FindSpawnPoint(const EnemyState& state, engine::Vector3& result);
    // The record with exactly this name, or null.
    std::shared_ptr<EnemyState> FindState(const std::string& species) const;

    // ---- feedback popups (shown by the feedback popups service) ----
    void SpawnBloodUIEffect(float health, engine::Transform* uiParent, bool isPlayer);
    void SpawnXPUIEffect(float xp);
    void SpawnMissionTipEffect(int currentValue, int maxValue, const std::string& name,
                               std::shared_ptr<engine::Sprite> icon);
    void SpawnItemPickUpTipEffect(const std::string& name, std::shared_ptr<engine::Sprite> icon,
                                  int num);
    void SpawnItemUseTipEffect(const std::string& message, std::shared_ptr<engine::Sprite> icon);
    void SpawnItemDropTipEffect(const std::string& message, std::shared_ptr<engine::Sprite> icon);
    void SpawnTipsEffect(const std::string& name);
    void SpawnEffect(const std::string& path, const engine::Vector3& position);
    void SpawnEffect(const engine::Vector3& position, const std::string& path) {
        SpawnEffect(path, position);
    }
    // The legacy pick-up banner and fly-to-the-bar effect (nothing calls them yet).
    void SpawnUI(const std::string& name, const std::string& header, const std::string& description,
                 const std::string& sound, std::shared_ptr<engine::Sprite> icon);
    void SpawnPickEffect(const std::string& name, const engine::Vector3& worldPoint);

  private:
    bool InPlayScene() const;
    engine::SpawnPool* Pool();
    engine::Camera* FindCamera();
    // The spawned object's final set-up shared by the routine and the spawn by name.
    void FinishSpawn(engine::GameObject* obj, EnemyState& state, const engine::Vector3& point);

    engine::Subscription pathStart_;
    mutable bool layersCached_ = false;
    mutable int waterLayer_ = -1;
    mutable int walkMask_ = 0;
    mutable int waterMask_ = 0;
};

}  // namespace game
