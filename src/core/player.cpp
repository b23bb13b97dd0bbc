/*
 * Holds the player's animal together: it turns the saved figures into health, attack and speed,
 * keeps level and experience, and handles death, revive and replacement. Awake finds the
 * components and writes the attributes; Start then reads the saved progress and fills the HUD.
 * Gains flow from AddLevelExp through AddLevel back to the attributes, the store and the HUD.
 * Temporary attack and family factors are kept apart from the saved base, so each change is
 * computed afresh. Most links are optional and tested before use.
 */
#include "core/player.h"

#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "core/load_player.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "creatures/spawn_manager.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/effect_manager.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "progression/achievement_system.h"
#include "progression/achievement_tracker.h"
#include "screens/game_scene_ui.h"

namespace game {
namespace {
// Gives null both for missing stats and for a missing "Health" entry, so callers need only one
// test.
engine::Stat* HealthOf(engine::Stats* stats) {
    return stats ? stats->Stat_Get("Health") : nullptr;
}

// The revive plays the teleport skill at index 3. A character without one is revived where it
// is, and the flag goes back so that its next teleport still leads home.
void CastReviveTeleport(Player& p) {
    PlayerSkills* skills = p.mSkill.get();
    // Index 3 exists only when there are at least four skills.
    if (skills && skills->skills.size() > 3) {
        skills->StartCast(3);
        // The cast may not have begun even though it was asked for, so success is read from the
        // current skill rather than assumed.
        if (skills->current == 3) return;
    }
    SaveStore::isHomePostion = true;
}
}  // namespace

void Player::Awake() {
    Instance = this;
    player = gameObject();
    // Links set beforehand are kept; only empty ones are looked up. This must happen before
    // UpdatePlayerAttribute, which works through mAnimal and mStats.
    if (!mAnimal) mAnimal = GetComponent<engine::AnimalController>();
    if (!mStats) mStats = GetComponent<engine::Stats>();
    if (!mSkill) mSkill = GetComponent<PlayerSkills>();
    if (!HealthOf(mStats.get())) {
        engine::Debug::LogWarning("[Player] " + name() +
                                  " has no \"Health\" stat: health is left alone");
    }
    if (!attackVar || !doubleAttackVar) {
        engine::Debug::LogWarning("[Player] " + name() +
                                  " has no attack value assets: attack is left alone");
    }
    UpdatePlayerAttribute();
    if (!playerSkin) playerSkin = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // Despite its name, boundsCenter holds half the depth along z: a skin 3 units deep gives 1.5.
    // The collider serves only when there is no skin.
    if (engine::SkinnedMeshRenderer* skin = playerSkin.get()) {
        boundsCenter = skin->bounds().extents.z;
    } else if (engine::Collider* c = GetComponent<engine::Collider>()) {
        boundsCenter = c->bounds().extents.z;
    }
    // Added only when the template lacks one, so that the player does not carry two trackers.
    if (!GetComponent<AchievementTracker>()) gameObject()->AddComponent<AchievementTracker>();
}

void Player::Start() {
    // Progress is read before UpdateMainUI, which shows CurrentLevel and looks up the experience
    // needed for it.
    CurrentLevel = SaveStore::PlayerLevel();
    CurrentExp = SaveStore::PlayerCurrentExp();
    skillExperience = engine::Prefs::GetFloat("PlayerSkillExp", 0.0f);
    if (!survivalSystem) survivalSystem = GetComponent<PlayerSurvivalSystem>();
    ConfigurePlayerDeath();
    UpdateMainUI();
}

void Player::OnDestroy() {
    // Another player may have registered itself by the time this one is destroyed; its link must
    // survive.
    if (Instance.get() == this) Instance = nullptr;
    if (player.get() == gameObject()) player = nullptr;
}

// ---------------------------------------------------------------- attributes

void Player::UpdatePlayerAttribute() {
    // Sets the maximum and also refills health to it, so every call heals fully, including the one
    // made on a level-up. SetFamilyFactors changes the maximum without that refill.
    if (engine::Stat* health = HealthOf(mStats.get())) {
        const float max = static_cast<float>(SaveStore::MaxHealth()) * familyHealth_;
        health->SetMax(max);
        health->SetValue(max);
    }
    // Only the speed sets this kind of animal moves with are written: a Fly animal gets Ground,
    // Fly and Swim, but not Underwater. A set missing from the controller is logged and skipped,
    // and the rest are still written.
    switch (animalType) {
        case AnimalType::Land:
            SetSpeed("Ground");
            break;
        case AnimalType::Aquatic:
            SetSpeed("Swim");
            SetSpeed("Underwater");
            break;
        case AnimalType::Amphibians:
            SetSpeed("Ground");
            SetSpeed("Swim");
            SetSpeed("Underwater");
            break;
        case AnimalType::Fly:
            SetSpeed("Ground");
            SetSpeed("Fly");
            SetSpeed("Swim");
            break;
    }
    WriteAttack();
}

void Player::SetAttackFactor(float factor) {
    // The factor replaces the previous one instead of multiplying it, so setting 1.5 twice still
    // means 1.5, and setting 1 ends the boost.
    attackFactor_ = factor;
    WriteAttack();
}

// Applies the family bonus to attack and to maximum health without healing. With a base of 100, a
// health factor of 1.2 raises the maximum to 120 and leaves the current value alone; going back to
// 1 cuts a current value of 110 down to 100.
void Player::SetFamilyFactors(float attack, float health) {
    familyAttack_ = attack;
    familyHealth_ = health;
    WriteAttack();
    if (engine::Stat* stat = HealthOf(mStats.get())) {
        const float max = static_cast<float>(SaveStore::MaxHealth()) * familyHealth_;
        stat->SetMax(max);
        if (stat->Value > max) stat->SetValue(max);
    }
}

// The one place where attack is computed, always from the saved base, so factors never pile up. A
// base of 10 with an attack factor of 1.5 and a family factor of 1.2 gives 18, and 36 for the
// double attack. Both value assets must be present or neither is written.
void Player::WriteAttack() {
    if (!attackVar || !doubleAttackVar) return;
    attackVar->Value = SaveStore::MaxAttack() * attackFactor_ * familyAttack_;
    doubleAttackVar->Value = 2.0f * attackVar->Value;
}

void Player::SetSpeed(const std::string& speedstr) {
    engine::AnimalController* animal = mAnimal.get();
    engine::SpeedSet* set = animal ? animal->SpeedSet_Get(speedstr) : nullptr;
    if (!set) {
        engine::Debug::LogWarning("SetSpeed失败: mAnimal或SpeedSet为空 (" + speedstr + ")");
        return;
    }
    const float base = SaveStore::MaxSpeed();
    for (std::size_t i = 0; i < set->Speeds.size(); ++i) {
        // Each further gear is one unit faster than the one before: a base of 4 with three gears
        // gives 4, 5 and 6. The gears' earlier vertical speeds are overwritten, so calling this
        // again does not add up.
        set->Speeds[i].Vertical = base + static_cast<float>(i);
    }
}

void Player::UpdateMainUI() {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
        hud->UpdateData("Level", static_cast<float>(CurrentLevel), static_cast<float>(MaxLevel));
        hud->UpdateData("LevelExp", SaveStore::PlayerCurrentExp(),
                        static_cast<float>(SaveStore::PlayerLevelExp(CurrentLevel)));
        hud->UpdateData("Health", Health(), static_cast<float>(SaveStore::MaxHealth()));
        hud->UpdateScripts("UISkillList");
    }
    if (PlayerSurvivalSystem* s = survivalSystem.get()) s->UpdateAllUI();
}

float Player::Health() const {
    engine::Stat* health = HealthOf(mStats.get());
    // A character without the stat reads as 0, which callers cannot tell from a dead one.
    return health ? health->Value : 0.0f;
}

// ---------------------------------------------------------------- level and experience

void Player::AddLevelExp(float value) {
    // At the top level, new experience is dropped rather than saved up.
    if (CurrentLevel >= MaxLevel) return;
    CurrentExp += value;
    const float needed = SaveStore::MaxExp();
    if (CurrentExp >= needed) {
        // The surplus carries over, and the call with 0 tests it against the next requirement, so
        // one large gain can bring several levels. If the needs are 100 and then 150, a total of
        // 280 becomes 180, then 30, two levels up. It stops when the rest is too small or MaxLevel
        // is reached.
        CurrentExp -= needed;
        AddLevel();
        AddLevelExp(0.0f);
    }
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) {
        a->TrackEventProgression(engine::ProgressionStatus::Complete, "Player",
                                 "Level_" + std::to_string(CurrentLevel), "", 0);
    }
    // CurrentExp is a member, so after nested level-ups each outer call stores the same final
    // remainder.
    SaveStore::SetPlayerCurrentExp(CurrentExp);
    // AddLevel refreshed the HUD from the stored experience before the surplus was saved, so the
    // bar is drawn again with the final value.
    if (GameSceneUI* hud = GameSceneUI::Instance.get())
        hud->UpdateData("LevelExp", CurrentExp, SaveStore::MaxExp());
}

// Raises the level by one and refreshes what hangs on it; taking off the experience is left to
// AddLevelExp. The new level is stored first, because the steps after it read their figures from
// SaveStore again.
void Player::AddLevel() {
    CurrentLevel = std::clamp(CurrentLevel + 1, 1, MaxLevel);
    SaveStore::SetPlayerLevel(CurrentLevel);
    CurrentMana = 100.0f;
    UpdatePlayerAttribute();
    if (PlayerSurvivalSystem* s = survivalSystem.get()) s->RefreshBaseValues();
    UpdateMainUI();
    SpawnManager* spawner = SpawnManager::Instance.get();
    if (spawner) spawner->SpawnEffect("Effect/LevelUpEffect", transform()->position());
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("LevelUp");
    if (spawner) spawner->SpawnTipsEffect("LevelUp");
    if (AchievementSystem* a = AchievementSystem::Instance.get()) a->OnLevelUp(CurrentLevel);
}

void Player::AddSkillExp(float value) {
    skillExperience += value;
    // Written at once, as Start reads this key back for the next player object.
    engine::Prefs::SetFloat("PlayerSkillExp", skillExperience);
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->UpdateScripts("UISkillList");
}

void Player::AddMana(float value) {
    // Capped at 100: 95 plus 10 gives 100.
    CurrentMana = std::min(CurrentMana + value, 100.0f);
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->UpdateData("Mana", CurrentMana, 100);
}

// ---------------------------------------------------------------- death and revive

void Player::Revive() {
    // The flag is set before the cast because it decides where the teleport leads. The animal is
    // restored first, so that its scripts are enabled and its locks released when the cast is
    // tried. A water animal gets a second full restore after three seconds.
    if (animalType == AnimalType::Aquatic) {
        SaveStore::isHomePostion = true;
        RestoreAnimalAfterDeath();
        CastReviveTeleport(*this);
        Invoke(&Player::SetAnimalState, 3.0f);
    } else {
        SaveStore::isHomePostion = false;
        RestoreAnimalAfterDeath();
        CastReviveTeleport(*this);
    }
}

// The delayed second restore for water animals; it refills health and the survival stats once
// more.
void Player::SetAnimalState() {
    RestoreAnimalAfterDeath();
}

// Brings the animal from the death state back to a playable idle: scripts on, locks off, state and
// modes reset, health and survival refilled. A lighter pass follows 1.1 s later. For a water
// animal the passes therefore fall at 0, 1.1, 3 and 4.1 s. Without a controller nothing happens,
// not even the refill.
void Player::RestoreAnimalAfterDeath() {
    engine::AnimalController* animal = mAnimal.get();
    if (!animal) return;
    // A pass still pending from an earlier revive would otherwise fire in the middle of this one.
    CancelInvoke(&Player::RestoreAnimalAfterDeathDelayed);
    // Routines left from before the revive must not go on changing the animal while it is being
    // reset.
    animal->StopAllRoutines();
    for (engine::Script* s : animal->GetComponentsInChildren<engine::Script>(true))
        s->SetEnabled(true);
    animal->SetEnabled(true);
    animal->SetSleep(false);
    animal->LockInput(false);
    animal->LockMovement(false);
    if (engine::Animator* anim = animal->animator.get()) anim->SetInteger("State", 0);
    animal->State_Force(engine::StateId::Idle);
    animal->Mode_Stop();
    for (engine::ControllerMode& mode : animal->modes)
        mode.ResetForRevive();
    animal->EnableAllModes();
    animal->ResetInput();
    // Unlocked a second time, so that the animal ends up awake and free whatever the state and
    // mode resets above did to it.
    animal->SetSleep(false);
    animal->LockInput(false);
    animal->LockMovement(false);
    if (engine::Stat* health = HealthOf(mStats.get())) {
        // The stat is switched on before it is filled, so that it is active again for the new
        // life.
        health->SetActive(true);
        health->SetValue(health->MaxValue);
    }
    if (PlayerSurvivalSystem* s = survivalSystem.get()) s->ResetAllStats();
    Invoke(&Player::RestoreAnimalAfterDeathDelayed, 1.1f);
}

// Repeats only the unlocking and the mode reset, for anything that settled late. Health, state and
// survival stats are left alone, so damage taken since the revive stays.
void Player::RestoreAnimalAfterDeathDelayed() {
    engine::AnimalController* animal = mAnimal.get();
    if (!animal) return;
    animal->SetEnabled(true);
    animal->SetSleep(false);
    animal->LockInput(false);
    animal->LockMovement(false);
    animal->EnableAllModes();
    for (engine::ControllerMode& mode : animal->modes)
        mode.ResetForRevive();
}

// Starts a five-second countdown to death that CancelForceDeath can still stop.
void Player::ForceDeath() {
    engine::Debug::Log("ForceDeath");
    Invoke(&Player::DelayDeath, 5.0f);
}

void Player::CancelForceDeath() {
    CancelInvoke(&Player::DelayDeath);
}

// Forces the death state directly and does not change the health stat.
void Player::DelayDeath() {
    engine::Debug::Log("DelayDeath");
    if (engine::AnimalController* animal = mAnimal.get())
        animal->State_Force(engine::StateId::Death);
}

void Player::ConfigurePlayerDeath() {
    engine::AnimalController* animal = mAnimal.get();
    if (!animal) return;
    // The body stays whole so that a revive can bring it back.
    animal->deathOptions.disableAllComponents = false;
    animal->deathOptions.removeAllColliders = false;
    animal->deathOptions.removeAllTriggers = false;
    animal->deathOptions.disableAnimal = false;
}

// Home is wherever the animal stands at the moment of the call, so it has to be placed first, as
// LoadPlayer does.
void Player::SetHomePostion() {
    homePostion = transform()->position();
}

// Replaces this player with a freshly built one that keeps the quests. The list is copied into a
// local before the object goes, and nothing of this object is used after Destroy. Without a loader
// the player is removed and none takes its place.
void Player::ReloadPlayer() {
    std::vector<std::shared_ptr<engine::Quest>> quests;
    const auto* journal = GetComponentInChildren<engine::QuestJournal>(true);
    if (journal) quests = journal->questList;
    engine::Debug::Log("==========quests = " + std::to_string(journal ? journal->Count() : 0) +
                       "        quests1 = " + std::to_string(quests.size()));
    LoadPlayer* loader = LoadPlayer::main.get();
    engine::Destroy(gameObject());
    if (loader) loader->ReloadPlayer(quests);
}

// ---------------------------------------------------------------- action hooks

void Player::SetDoubleAttack() {
    engine::AnimalController* animal = mAnimal.get();
    if (!animal) return;
    if (engine::Animator* anim = animal->animator.get()) anim->SetTrigger("DoubleAttack");
    // When Attack1 is already active, the animator trigger alone is enough, and the running mode
    // is not activated again.
    if (animal->ActiveModeID() != engine::ModeId::Attack1) {
        animal->Mode_TryActivate(engine::ModeId::Attack1, 3);
    }
}

void Player::SetHawl() {
    if (auto* animal = mAnimal.get()) animal->Mode_TryActivate(engine::ModeId::Action, 20);
}

void Player::SetSprayWater() {
    if (auto* animal = mAnimal.get()) animal->Mode_TryActivate(engine::ModeId::Action, 30);
}

void Player::SetRush() {
    if (auto* body = rigid.get())
        body->AddForce(transform()->up() * 100.0f, engine::ForceMode::Force);
}

void Player::SpeedChange(int index) {
    if (auto* animal = mAnimal.get()) animal->SetSpeedIndex(index);
}

void Player::SetAnimalSprint(bool value) {
    engine::Debug::Log(std::string("========SetAnimalSprint = ") + (value ? "True" : "False"));
    if (auto* animal = mAnimal.get()) animal->SetSprint(value);
}

void Player::SetPickMask(bool value) {
    engine::AnimalController* animal = mAnimal.get();
    // The search among the children is only for a player without a controller; with one, its own
    // animator link decides, even when that is empty.
    engine::Animator* anim =
        animal ? animal->animator.get() : GetComponentInChildren<engine::Animator>();
    if (anim) anim->SetBool("Pick", value);
}

void Player::SetFlyTrail(bool value) {
    engine::AnimalController* animal = mAnimal.get();
    engine::EffectManager* effects = effectManager.get();
    // Effects 0 and 1 are switched as a pair, and only while flying; in other states the call
    // changes nothing, whatever the value.
    if (!animal || !effects || animal->ActiveStateID() != engine::StateId::Fly) return;
    for (int id : {0, 1}) {
        if (value) {
            effects->PlayEffect(id);
        } else {
            effects->StopEffect(id);
        }
    }
}

void Player::SetJellyFish(bool value) {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->SetFishEffect(value);
}

void Player::Frozen(bool value) {
    isFrozen = value;
}

}  // namespace game
