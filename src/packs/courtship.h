#pragma once

#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AnimalStats;
class CourtshipMiniGame;
class CourtshipUI;

// Marks the current mate candidate (and nothing else).
class CourtshipTarget : public engine::Component {
  public:
    CourtshipTarget() = default;
    CourtshipTarget(const CourtshipTarget&) = default;
};

// How the player wins a mate: a candidate from the character's mate template is placed ahead of
// the player and wanders; within range a Court button shows; the button pauses the game and
// starts the timing mini-game, whose hit rate and the player's level give the chance, and a
// success joins the candidate to the family. Kept across scene loads; a later copy destroys its
// own object.
class CourtshipManager : public engine::Script {
  public:
    static inline engine::Ref<CourtshipManager> Instance;

    // What the courtships of a run did, for whoever watches (the host's report).
    static inline engine::StaticEvent<AnimalStats*> OnCandidateSpawned;
    static inline engine::StaticEvent<> OnCourtshipBegun;
    // The roll's result and the mini-game's hit rate (a courtship the mini-game dropped reports
    // a failure at rate 0).
    static inline engine::StaticEvent<bool, float> OnCourtshipResolved;

    CourtshipManager() = default;
    CourtshipManager(const CourtshipManager&) = default;

    float spawnAheadDistance = 18.0f;
    std::string mateSpeciesOverride;
    float candidatePatrolRadius = 8.0f;
    bool autoSpawnMate = true;
    float autoSpawnDelay = 10.0f;
    float rangeCheckInterval = 0.2f;
    float faceTurnSpeed = 540.0f;
    float courtshipRange = 6.0f;
    float baseSuccessRate = 0.45f;
    float perLevelBonus = 0.01f;
    float hitRateWeight = 0.35f;
    engine::Ref<CourtshipUI> ui;
    engine::Ref<CourtshipMiniGame> miniGame;
    bool debugMode = true;
    engine::Ref<AnimalStats> currentMate;
    engine::Ref<engine::GameObject> currentMateWanderArea;
    engine::RoutineHandle autoSpawnRoutine;
    engine::RoutineHandle faceRoutine;
    float rangeCheckTimer = 0.0f;
    bool inProgress = false;
    bool btnShown = false;

    static constexpr float kFindMateAhead = 4.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool CanCourt();
    AnimalStats* GetPlayerStats();
    std::string GetMatePrefabName() const;
    void SpawnMate();
    void ScheduleAutoSpawnMate();
    void SetupCandidatePatrol(const engine::Vector3& centre);
    void ClearCandidatePatrol();
    void SetCandidateMoving(bool moving);
    void BeginCourtship();
    void OnMiniGameComplete(float hitRate);
    // The mini-game stopped before it reported (it was disabled): the courtship fails without a
    // roll and the candidate waits as before.
    void OnMiniGameAborted();
    void FaceTarget(engine::Transform* who, engine::Transform* target);

    // The success chance at a level and hit rate (not clamped).
    float Chance(int level, float hitRate) const;
    // The candidate is within courtshipRange of the player (false without either).
    bool CandidateInRange();

  private:
    engine::Routine AutoSpawnRoutine();
    engine::Routine FaceRoutine(engine::Ref<engine::Transform> who,
                                engine::Ref<engine::Transform> target);
    void ShowCourtButton(bool show);
    // After a courtship that did not take the candidate: button and wandering by range.
    void ResumeCandidate();
    void Log(const std::string& text) const;
};

// The timing mini-game: a pointer sweeps 0..1 and back on real time while the game stands still;
// each tap inside the hit window is a hit; after totalTaps taps it reports hits / totalTaps.
class CourtshipMiniGame : public engine::Script {
  public:
    CourtshipMiniGame() = default;
    CourtshipMiniGame(const CourtshipMiniGame&) = default;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Slider> pointer;
    engine::Ref<engine::Text> infoText;
    float hitZoneMin = 0.4f;
    float hitZoneMax = 0.6f;
    float sweepSpeed = 1.2f;
    int totalTaps = 5;
    bool pauseGameWhilePlaying = true;
    std::function<void(float)> onComplete;
    bool running = false;
    float t = 0.0f;
    int dir = 1;
    int taps = 0;
    int hits = 0;
    float prevTimeScale = 1.0f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void StartGame(std::function<void(float)> callback);
    void OnTap();
    void Finish();

  private:
    void UpdateInfo();
};

// The HUD's Court button and the result text.
class CourtshipUI : public engine::Script {
  public:
    CourtshipUI() = default;
    CourtshipUI(const CourtshipUI&) = default;

    engine::Ref<engine::GameObject> courtButton;
    engine::Ref<engine::Text> resultText;
    float resultDuration = 2.0f;

    void Awake() override;

    void ShowCourtButton(bool show);
    void OnClickCourt();
    void ShowCourtshipResult(bool success);
    void HideResult();
};

// The HUD's Find Mate and Open Family buttons.
class FamilyHUDButtons : public engine::Script {
  public:
    FamilyHUDButtons() = default;
    FamilyHUDButtons(const FamilyHUDButtons&) = default;

    engine::Ref<engine::GameObject> findMateButton;

    static constexpr float kWaitSeconds = 10.0f;

    void Start() override;

    void OnClickFindMate();
    void OnClickOpenFamily();

  private:
    engine::Routine SetUpFindMate();
};

}  // namespace game
