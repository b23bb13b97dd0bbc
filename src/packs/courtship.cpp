/*
 * Runs the courtship of the player with a single candidate mate, from its appearance to its
 * joining the family. CourtshipManager spawns the candidate, lets it wander and shows the court
 * button while the player is near. A click reaches BeginCourtship, which starts CourtshipMiniGame;
 * its hit rate comes back through a callback and decides the outcome. The mini-game and the HUD
 * register themselves with the manager in Awake, so the manager has to exist first. A started
 * courtship is closed by OnMiniGameComplete or OnMiniGameAborted, and both clear inProgress.
 */
#include "packs/courtship.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "packs/player_family_system.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "screens/game_scene_ui.h"

namespace game {

namespace {

// Missing stats count as dead, and either the stats or the controller can report the death.
bool Dead(const AnimalStats* s) {
    if (!s) return true;
    const engine::AnimalController* a = s->mAnimal.get();
    return s->IsDead || (a && a->IsDead());
}

engine::AIMovement* MovementOf(AnimalStats* s) {
    if (!s) return nullptr;
    // The stored reference comes first; the search through the children, inactive ones included,
    // is the fallback.
    if (engine::AIMovement* ai = s->aiControl.get()) return ai;
    return s->GetComponentInChildren<engine::AIMovement>(true);
}

void ShowChild(engine::Transform* root, const char* path, bool show) {
    if (engine::Transform* t = root->Find(path)) t->gameObject()->SetActive(show);
}

}  // namespace

// ---------------------------------------------------------------- manager

void CourtshipManager::Log(const std::string& text) const {
    if (debugMode) engine::Debug::Log("[CourtshipManager] " + text);
}

void CourtshipManager::Awake() {
    CourtshipManager* current = Instance.get();
    if (current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void CourtshipManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

bool CourtshipManager::CanCourt() {
    const AnimalStats* s = GetPlayerStats();
    // A player without stats is allowed to court; only a gender of Young refuses.
    return !s || s->gender != AnimalGender::Young;
}

AnimalStats* CourtshipManager::GetPlayerStats() {
    engine::GameObject* go = Player::player.get();
    if (!go) return nullptr;
    if (AnimalStats* s = go->GetComponent<AnimalStats>()) return s;
    return go->GetComponentInChildren<AnimalStats>(true);
}

std::string CourtshipManager::GetMatePrefabName() const {
    if (!mateSpeciesOverride.empty()) return mateSpeciesOverride;
    return "Mate_" + std::to_string(engine::Prefs::GetInt("CurrentPlayer", 0));
}

float CourtshipManager::Chance(int level, float hitRate) const {
    // The sum is not clamped. A base of 0.3, 0.02 per level at level 5 and a weight of 0.5 on a
    // hit rate of 0.6 give 0.3 + 0.1 + 0.3 = 0.7.
    return baseSuccessRate + perLevelBonus * static_cast<float>(level) + hitRateWeight * hitRate;
}

bool CourtshipManager::CandidateInRange() {
    const AnimalStats* mate = currentMate.get();
    const engine::GameObject* player = Player::player.get();
    if (!mate || !player) return false;
    const engine::Vector3 d = mate->transform()->position() - player->transform()->position();
    // Compares squares and so needs no root: a range of 5 is tested against 25. Height counts in
    // the distance.
    return d.sqrMagnitude() <= courtshipRange * courtshipRange;
}

void CourtshipManager::ShowCourtButton(bool show) {
    if (CourtshipUI* u = ui.get()) u->ShowCourtButton(show);
}

void CourtshipManager::Update() {
    if (Instance.get() != this) return;
    AnimalStats* mate = currentMate.get();
    if (!mate) {
        // The candidate went with its scene (or was taken back): nothing is meant to show.
        btnShown = false;
        return;
    }
    // During the mini-game the button must stay hidden and the candidate still, so the range logic
    // rests.
    if (inProgress || !Player::Instance) return;
    if (Dead(mate)) {
        currentMate = nullptr;
        ClearCandidatePatrol();
        if (btnShown) ShowCourtButton(false);
        btnShown = false;
        Log("候选配偶死亡");
        return;
    }
    // The timer thins out the distance test alone; the death test above runs on each frame that
    // gets this far.
    rangeCheckTimer -= engine::Time::deltaTime();
    if (rangeCheckTimer > 0.0f) return;
    rangeCheckTimer = rangeCheckInterval;
    const bool inRange = CandidateInRange();
    // Acts on a change of state only, so the movement order is not repeated while the player stays
    // on the same side of the range.
    if (inRange == btnShown) return;
    btnShown = inRange;
    ShowCourtButton(inRange);
    SetCandidateMoving(!inRange);
}

void CourtshipManager::SpawnMate() {
    SpawnManager* spawner = SpawnManager::Instance.get();
    const Player* player = Player::Instance.get();
    if (!spawner || !player) return;
    if (!CanCourt()) {
        Log("玩家太年幼,无法求偶");
        return;
    }
    // The limit counts living members; without a family system or a family there is nothing to
    // limit.
    if (const PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
        fam && fam->family && fam->family->GetAliveCount() >= fam->maxFamilyMembers) {
        Log("家庭已满");
        return;
    }
    const engine::Transform* p = player->transform();
    // A living candidate is brought to the player instead of spawning a second one, as the manager
    // keeps track of just one.
    if (AnimalStats* mate = currentMate.get(); mate && !Dead(mate)) {
        const engine::Vector3 at = p->position() + p->forward() * kFindMateAhead;
        if (engine::AnimalController* a = mate->mAnimal.get()) {
            a->Teleport(at);
        } else {
            mate->transform()->SetPosition(at);
        }
        // The wander area moves along, or the candidate's patrol would lead it back to the old
        // place.
        if (engine::GameObject* area = currentMateWanderArea.get())
            area->transform()->SetPosition(at);
        Log("候选配偶移到玩家面前");
        return;
    }
    const std::string name = GetMatePrefabName();
    const engine::Vector3 point = p->position() + p->forward() * spawnAheadDistance;
    engine::GameObject* obj = spawner->SpawnPrefabByName(name, point);
    if (!obj) return;
    obj->transform()->SetLocalScale(p->localScale());
    AnimalStats* stats = obj->GetComponent<AnimalStats>();
    if (!stats) return;
    currentMate = stats;
    btnShown = false;
    // With the timer at zero the next range check happens at once, and btnShown at false makes a
    // player already in range count as a change.
    rangeCheckTimer = 0.0f;
    if (!obj->GetComponent<CourtshipTarget>()) obj->AddComponent<CourtshipTarget>();
    engine::AIBrain* brain = stats->aiBrain.get();
    if (!brain) brain = obj->GetComponentInChildren<engine::AIBrain>(true);
    // With the brain off, the candidate's movement is left to the patrol set up below.
    if (brain) brain->SetEnabled(false);
    ShowChild(obj->transform(), "MarkerAnchor/CandidateMarker", true);
    ShowChild(obj->transform(), "MarkerAnchor/FamilyMarker", false);
    // Reads currentMate, so it has to follow the assignment above.
    SetupCandidatePatrol(point);
    Log("候选配偶出现: " + name);
    OnCandidateSpawned.Raise(stats);
}

void CourtshipManager::ScheduleAutoSpawnMate() {
    if (!autoSpawnMate) return;
    // A new request replaces a pending one and starts the delay afresh, so two spawns cannot be
    // waiting together.
    if (autoSpawnRoutine) StopRoutine(autoSpawnRoutine);
    autoSpawnRoutine = StartRoutine(AutoSpawnRoutine());
}

engine::Routine CourtshipManager::AutoSpawnRoutine() {
    co_await engine::WaitForSeconds{autoSpawnDelay};
    // Cleared once the wait is over, so a later ScheduleAutoSpawnMate does not stop a routine that
    // has done its waiting. The conditions are tested after the delay because they may have
    // changed meanwhile.
    autoSpawnRoutine = {};
    if (currentMate || inProgress || !Player::Instance || !SpawnManager::Instance) co_return;
    if (!CanCourt()) co_return;
    if (const PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get(); fam && fam->family) {
        const int living = fam->family->GetAliveCount();
        // A family with more than one living member gets no automatic candidate, though a request
        // through SpawnMate still works until the family is full.
        if (living >= fam->maxFamilyMembers || living > 1) co_return;
    }
    SpawnMate();
}

void CourtshipManager::SetupCandidatePatrol(const engine::Vector3& centre) {
    AnimalStats* mate = currentMate.get();
    engine::AIMovement* ai = MovementOf(mate);
    if (!ai) return;
    // Removes the previous area first; its reference is about to be overwritten, and the old
    // object would stay behind in the scene.
    ClearCandidatePatrol();
    engine::GameObject* area = engine::GameObject::Create("MateWanderArea");
    area->transform()->SetPosition(centre);
    area->AddComponent<engine::WanderArea>()->radius = candidatePatrolRadius;
    currentMateWanderArea = area;
    ai->autoNextTarget = true;
    ai->SetTarget(area->transform(), true);
}

void CourtshipManager::ClearCandidatePatrol() {
    if (engine::GameObject* area = currentMateWanderArea.get()) engine::Destroy(area);
    currentMateWanderArea = nullptr;
}

void CourtshipManager::SetCandidateMoving(bool moving) {
    engine::AIMovement* ai = MovementOf(currentMate.get());
    if (!ai) return;
    engine::GameObject* area = currentMateWanderArea.get();
    // Without an area there is nowhere to wander, so a request to move ends in a stop as well.
    if (moving && area) {
        ai->autoNextTarget = true;
        ai->SetTarget(area->transform(), true);
    } else {
        ai->Stop();
    }
}

void CourtshipManager::BeginCourtship() {
    AnimalStats* mate = currentMate.get();
    CourtshipMiniGame* game = miniGame.get();
    if (!mate || inProgress || !game) return;
    // Set only after the mini-game is known to exist, since its end is what clears the flag again.
    inProgress = true;
    btnShown = false;
    ShowCourtButton(false);
    if (engine::AIMovement* ai = MovementOf(mate)) ai->Stop();
    if (const Player* player = Player::Instance.get())
        FaceTarget(mate->transform(), const_cast<engine::Transform*>(player->transform()));
    Log("开始求偶");
    OnCourtshipBegun.Raise();
    // The mini-game stores this callback and may outlive the manager, so the lambda holds a Ref
    // and checks it instead of capturing this.
    engine::Ref<CourtshipManager> self(this);
    game->StartGame([self](float hitRate) {
        if (CourtshipManager* m = self.get()) m->OnMiniGameComplete(hitRate);
    });
}

// Sets button and movement outright instead of waiting for a change, because BeginCourtship has
// hidden the one and stopped the other.
void CourtshipManager::ResumeCandidate() {
    const bool inRange = CandidateInRange();
    btnShown = inRange;
    ShowCourtButton(inRange);
    SetCandidateMoving(!inRange);
}

void CourtshipManager::OnMiniGameComplete(float hitRate) {
    const Player* player = Player::Instance.get();
    const int level = player ? player->CurrentLevel : 1;
    const float chance = Chance(level, hitRate);
    // A full hit rate wins without a roll, however low the chance. Otherwise a chance of 0.7 wins
    // with a roll of 0.55 and loses with 0.75.
    const bool success = hitRate >= 1.0f || engine::Random::Range(0.0f, 1.0f) <= chance;
    AnimalStats* mate = currentMate.get();
    bool joined = false;
    if (success && mate) {
        PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
        if (fam && fam->AddMate(mate)) {
            // Removed immediately rather than at the end of the frame, so listeners to the result
            // no longer find the target component on the new mate.
            if (auto* target = mate->GetComponent<CourtshipTarget>())
                engine::DestroyImmediate(target);
            ClearCandidatePatrol();
            currentMate = nullptr;
            joined = true;
        }
    }
    if (!joined && currentMate) ResumeCandidate();
    // A won roll the family could not take is no win for the player: the candidate stays.
    if (CourtshipUI* u = ui.get()) u->ShowCourtshipResult(joined);
    // Cleared before the event is raised, so a listener may start another courtship.
    inProgress = false;
    Log(fmt::format("求偶结果: 命中率 {:.2f} 概率 {:.2f} 成功 {} 加入 {}", hitRate, chance, success,
                    joined));
    OnCourtshipResolved.Raise(joined, hitRate);
}

void CourtshipManager::OnMiniGameAborted() {
    // An abort after the result has been handled changes nothing.
    if (!inProgress) return;
    inProgress = false;
    if (currentMate) ResumeCandidate();
    // The HUD may be going with its scene.
    if (CourtshipUI* u = ui.get();
        u && u->gameObject()->activeInHierarchy() && !u->gameObject()->isMarkedForDestroy())
        u->ShowCourtshipResult(false);
    Log("求偶中断");
    OnCourtshipResolved.Raise(false, 0.0f);
}

void CourtshipManager::FaceTarget(engine::Transform* who, engine::Transform* target) {
    if (!who || !target) return;
    // Stops a turn still under way, or two routines would set the rotation against each other.
    if (faceRoutine) StopRoutine(faceRoutine);
    faceRoutine = StartRoutine(FaceRoutine(who, target));
}

engine::Routine CourtshipManager::FaceRoutine(engine::Ref<engine::Transform> who,
                                              engine::Ref<engine::Transform> target) {
    // Real time: it turns while the game stands still.
    while (who && target) {
        engine::Vector3 d = target->position() - who->position();
        // Flattened so that the animal turns about its vertical axis and does not tilt towards a
        // higher or lower target.
        d.y = 0.0f;
        // Almost no horizontal distance leaves no direction to look in.
        if (d.sqrMagnitude() < 0.0001f) break;
        const engine::Quaternion look = engine::Quaternion::LookRotation(d);
        // At 180 degrees per second a frame of 0.02 s turns at most 3.6 degrees; once less than 1
        // degree remains, it snaps to the goal.
        const engine::Quaternion now = engine::Quaternion::RotateTowards(
            who->rotation(), look, faceTurnSpeed * engine::Time::unscaledDeltaTime());
        if (engine::Quaternion::Angle(now, look) < 1.0f) {
            who->SetRotation(look);
            break;
        }
        who->SetRotation(now);
        co_await engine::NextFrame{};
    }
    faceRoutine = {};
}

// ---------------------------------------------------------------- mini-game

void CourtshipMiniGame::Awake() {
    if (CourtshipManager* m = CourtshipManager::Instance.get()) m->miniGame = this;
}

void CourtshipMiniGame::Update() {
    if (!running) return;
    // Unscaled time keeps the pointer moving while StartGame holds the time scale at zero. At
    // either end t is clamped and the direction reversed, so 0.98 plus a step of 0.05 gives 1.0
    // and turns back.
    t += sweepSpeed * static_cast<float>(dir) * engine::Time::unscaledDeltaTime();
    if (t >= 1.0f) {
        t = 1.0f;
        dir = -1;
    } else if (t <= 0.0f) {
        t = 0.0f;
        dir = 1;
    }
    if (engine::Slider* s = pointer.get()) s->SetValueWithoutNotify(t);
}

void CourtshipMiniGame::OnDisable() {
    if (!running) return;
    // The game must not stay frozen when the mini-game is switched off midway, so the saved time
    // scale returns before the courtship is aborted.
    if (pauseGameWhilePlaying) engine::Time::SetTimeScale(prevTimeScale);
    running = false;
    // Nothing is reported as played; the courtship ends as failed instead of running forever.
    if (CourtshipManager* m = CourtshipManager::Instance.get(); m && m->miniGame.get() == this)
        m->OnMiniGameAborted();
}

void CourtshipMiniGame::StartGame(std::function<void(float)> callback) {
    onComplete = std::move(callback);
    hits = 0;
    taps = 0;
    t = 0.0f;
    dir = 1;
    running = true;
    if (pauseGameWhilePlaying) {
        // Saved before it is set to zero; Finish or OnDisable puts it back.
        prevTimeScale = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.0f);
    }
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
    if (engine::Slider* s = pointer.get()) s->SetValueWithoutNotify(t);
    UpdateInfo();
}

void CourtshipMiniGame::OnTap() {
    if (!running) return;
    ++taps;
    // Both edges of the zone count as hits. A miss uses up a tap as well, so totalTaps is the
    // number of tries.
    if (hitZoneMin <= t && t <= hitZoneMax) ++hits;
    UpdateInfo();
    if (taps >= totalTaps) Finish();
}

void CourtshipMiniGame::Finish() {
    // Must come before the panel is hidden: if that disables this script, OnDisable would take the
    // game for unfinished and abort the courtship.
    running = false;
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    if (pauseGameWhilePlaying) engine::Time::SetTimeScale(prevTimeScale);
    // Three hits in five taps give 0.6; with no taps configured the rate is 0 instead of a
    // division by zero.
    const float rate =
        totalTaps > 0 ? static_cast<float>(hits) / static_cast<float>(totalTaps) : 0.0f;
    // Called through a copy, because the callback may lead to a new StartGame that replaces
    // onComplete while it is still running.
    std::function<void(float)> callback = onComplete;
    if (callback) callback(rate);
}

void CourtshipMiniGame::UpdateInfo() {
    if (engine::Text* info = infoText.get()) info->text = fmt::format("{}/{}", hits, totalTaps);
}

// ---------------------------------------------------------------- HUD

void CourtshipUI::Awake() {
    if (engine::GameObject* b = courtButton.get()) b->SetActive(false);
    if (engine::Text* r = resultText.get()) r->gameObject()->SetActive(false);
    if (CourtshipManager* m = CourtshipManager::Instance.get()) m->ui = this;
}

void CourtshipUI::ShowCourtButton(bool show) {
    engine::GameObject* b = courtButton.get();
    if (!b) return;
    CourtshipManager* m = CourtshipManager::Instance.get();
    // The manager's wish is not enough: a player too young to court does not get the button.
    // Without a manager, show alone decides.
    b->SetActive(show && (!m || m->CanCourt()));
}

void CourtshipUI::OnClickCourt() {
    if (CourtshipManager* m = CourtshipManager::Instance.get()) m->BeginCourtship();
}

void CourtshipUI::ShowCourtshipResult(bool success) {
    engine::Text* r = resultText.get();
    if (!r) return;
    r->text = success ? "求偶成功!" : "求偶失败...";
    r->gameObject()->SetActive(true);
    // Drops the hide still due from an earlier result, so the new text stays for its full
    // duration.
    CancelInvoke(&CourtshipUI::HideResult);
    Invoke(&CourtshipUI::HideResult, resultDuration);
}

void CourtshipUI::HideResult() {
    if (engine::Text* r = resultText.get()) r->gameObject()->SetActive(false);
}

void FamilyHUDButtons::Start() {
    StartRoutine(SetUpFindMate());
}

engine::Routine FamilyHUDButtons::SetUpFindMate() {
    if (!findMateButton) co_return;
    const float until = engine::Time::time() + kWaitSeconds;
    // Player and manager may appear later than this HUD, so it waits for both up to a deadline. If
    // the manager is still missing then, the button is shown anyway.
    while ((!Player::Instance || !CourtshipManager::Instance) && engine::Time::time() < until)
        co_await engine::NextFrame{};
    CourtshipManager* m = CourtshipManager::Instance.get();
    if (engine::GameObject* b = findMateButton.get()) b->SetActive(!m || m->CanCourt());
}

void FamilyHUDButtons::OnClickFindMate() {
    if (CourtshipManager* m = CourtshipManager::Instance.get()) m->SpawnMate();
}

void FamilyHUDButtons::OnClickOpenFamily() {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->ShowPanel("FamilyPanel");
}

}  // namespace game
