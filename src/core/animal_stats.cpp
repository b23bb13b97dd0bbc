/*
 * Runs an animal's life: it rolls rank and attack on waking, takes hits, pays for kills, sleeps
 * while unseen and is reset for reuse. Hits from attack triggers arrive through the installed hook
 * and lower currentHealth, while changes of the controller's Health stat arrive through
 * OnHealthChange; both refresh the same label and bar. A death from either side ends in Die, which
 * shuts a creature down and may pay rewards, and ResetStats gives back what death and sleep took
 * away. FixedUpdate decides when an unseen creature sleeps or leaves, and the pack queries answer
 * from myPack or the pack registry.
 */
#include "core/animal_stats.h"

#include <algorithm>
#include <cmath>

#include "core/analytics_manager.h"
#include "core/player.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "core/skills/skill_effects.h"
#include "creatures/feedback_popups.h"
#include "creatures/group_state.h"
#include "creatures/spawn_manager.h"
#include "items/item_drop_system.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/hud_navigation.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/time.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/achievement_system.h"
#include "progression/achievement_tracker.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"
#include "progression/save_quest.h"
#include "screens/game_scene_ui.h"

namespace game {
using engine::FloatText;

namespace {

// "Animal_" + species in the current language, else the species' own name.
std::string CreatureLabel(const std::string& creatureName) {
    std::string text;
    if (engine::LocalizationManager::TryGetTranslation("Animal_" + creatureName, text)) return text;
    return creatureName;
}

AnalyticsManager* Analytics() {
    return AnalyticsManager::Instance.get();
}

// Whether a trigger's hits are the player's: the trigger belongs to the player's animal, or
// sits below it (an effect object the player carries).
bool IsPlayersTrigger(engine::AttackTrigger& trigger) {
    // Either mark is enough: a Player component, or AnimalStats flagged as the player's.
    auto isPlayerObject = [](engine::GameObject* go) {
        if (!go) return false;
        if (go->GetComponent<Player>()) return true;
        const AnimalStats* stats = go->GetComponent<AnimalStats>();
        return stats && stats->isPlayer;
    };
    // A trigger with an owner is judged by that owner alone; the walk up the parents serves only
    // triggers without one.
    if (engine::AnimalController* owner = trigger.owner.get())
        return isPlayerObject(owner->gameObject());
    for (engine::Transform* t = trigger.transform(); t; t = t->parent()) {
        if (isPlayerObject(t->gameObject())) return true;
    }
    return false;
}

}  // namespace

void InstallAnimalStatsHooks() {
    engine::AttackTrigger::OnNoReceiver = [](engine::AttackTrigger& trigger,
                                             engine::Collider* touched, float damage) {
        // The trigger has already skipped repeated touches of the animal it hit last.
        engine::GameObject* go = touched ? touched->gameObject() : trigger.touching();
        AnimalStats* stats = go ? go->GetComponent<AnimalStats>() : nullptr;
        if (!stats) return false;
        stats->Damage(damage, IsPlayersTrigger(trigger));
        return true;
    };
}

// ---------------------------------------------------------------- creation

void AnimalStats::Awake() {
    currentHealth = HealthMax;
    if (!mAnimal) mAnimal = GetComponent<engine::AnimalController>();
    if (!Stats) Stats = GetComponent<engine::Stats>();
    // A copied component starts with the template's raw pointer, which leads into another object's
    // Stats, so it is cleared before the lookup.
    HealthStat = nullptr;
    if (mAnimal) HealthStat = Health();
    if (engine::Rigidbody* body = rigid.get()) gravityAtStart_ = body->useGravity;

    if (!isPlayer) {
        const float r = engine::Random::Range(0.0f, 100.0f);
        // The roll gives 70% Normal, 20% Elite and 10% Boss.
        AnimalLevel = r < 70.0f   ? game::AnimalLevel::Normal
                      : r < 90.0f ? game::AnimalLevel::Elite
                                  : game::AnimalLevel::Boss;
        // Each player level adds 3% of DefaultAttack. With 20 at level 10 this gives 26; an Elite
        // then has 39 and a Boss between 52 and 78. The unrounded result is kept in rolledAttack_,
        // while the trigger gets the next whole number up.
        float attack =
            DefaultAttack * (1.0f + 0.03f * static_cast<float>(SaveStore::PlayerLevel()));
        if (AnimalLevel == game::AnimalLevel::Boss) {
            attack *= engine::Random::Range(2.0f, 3.0f);
        } else if (AnimalLevel == game::AnimalLevel::Elite) {
            attack *= 1.5f;
        }
        rolledAttack_ = attack;
        if (engine::AttackTrigger* trigger = aiAttack.get()) {
            // Its own value: a shared one would hand every creature the same attack.
            trigger->damageVar = nullptr;
            trigger->damage = std::ceil(attack);
        }
        if (HealthStat) HealthStat->SetMax(HealthMax);
    }
    // OnHealthChange measures its first difference from this value, so it is set before the
    // subscription below.
    if (HealthStat) OldValue = HealthStat->MaxValue;

    ShowName();
    if (HealthStat) {
        ShowHealth(HealthStat->Value, HealthStat->MaxValue, false);
    } else {
        ShowHealth(currentHealth, HealthMax, true);
    }
    // Replaces the template's value. The wait is rolled per creature, so creatures that went out
    // of sight together do not all become removable at the same moment.
    hideTime = engine::Random::Range(30.0f, 60.0f);

    if (bindControllerDeath) {
        if (engine::AnimalController* a = mAnimal.get())
            deathSub_ = a->OnDeath.Subscribe([this] { OnAnimalDeath(); });
    }
    if (bindHealthChange && HealthStat) {
        healthSub_ = HealthStat->OnValueChange.Subscribe([this](float) { OnHealthChange(); });
    }
}

void AnimalStats::OnDestroy() {
    // Both callbacks hold a raw pointer to this component, so they must be released before it goes
    // away.
    deathSub_.Reset();
    healthSub_.Reset();
}

// Prefers the Stats component and falls back to the controller; the result is null when neither
// exists.
engine::Stat* AnimalStats::Health() {
    if (!Stats && !mAnimal) return nullptr;
    if (engine::Stats* s = Stats.get()) return s->Stat_Get("Health");
    return mAnimal->Stat_Get("Health");
}

// ---------------------------------------------------------------- labels

void AnimalStats::ShowName() {
    if (engine::Text* label = NameText.get()) label->text = CreatureLabel(CreatureName);
}

void AnimalStats::ShowHealth(float value, float max, bool withBar) {
    if (engine::Text* label = healthText.get())
        label->text = FloatText(value) + "/" + FloatText(max);
    if (!withBar) return;
    // A maximum of zero empties the bar instead of dividing by zero.
    if (engine::Slider* bar = healthSlider.get()) bar->SetValue(max != 0.0f ? value / max : 0.0f);
}

// ---------------------------------------------------------------- hits

void AnimalStats::Damage(float value) {
    Damage(value, true);
}

void AnimalStats::Damage(float value, bool byPlayer) {
    // The dead, companions and the player's family ignore hits, so one creature cannot be killed
    // and paid for twice through this path.
    if (IsDead || AnimalStateType == game::AnimalStateType::Companion || IsPlayerFamilyMember())
        return;
    // The comparison is strict, so a hit equal to the remaining health kills: 30 health and a hit
    // of 30 leave 0, which is not above 0.
    if (currentHealth - value > 0.0f) {
        // A hit shows as a positive number in the damage colours, whatever its sign means
        // for the health-change numbers.
        if (SpawnManager* spawner = SpawnManager::Instance.get())
            FeedbackPopups::SpawnDamageNumber(*spawner, value, AnimalUITran.get(), isPlayer);
        currentHealth -= value;
    } else {
        currentHealth = 0.0f;
        if (engine::Animator* anim = animator.get()) anim->SetTrigger("Death");
        // Gravity on and steering off let the body fall instead of swimming on; ResetStats
        // restores both.
        if (engine::Rigidbody* body = rigid.get()) body->useGravity = true;
        if (engine::FlockAgent* steering = agend.get()) steering->SetEnabled(false);
        Die(byPlayer);
    }
    ShowHealth(currentHealth, HealthMax, true);
}

// The controller does not say who struck the blow, so a death reported by it is paid as the
// player's kill.
void AnimalStats::OnAnimalDeath() {
    Die(true);
}

// The player and creatures part ways here. The player's branch only reports the death and
// schedules the revive panel, leaving IsDead untouched; the creature's branch stops its behaviour,
// pays if asked and finally marks it dead.
void AnimalStats::Die(bool payRewards) {
    if (isPlayer) {
        if (AnalyticsManager* a = Analytics()) a->TrackEventDesign("Player:Death", -1);
        if (auto* tracker = GetComponentInParent<AchievementTracker>(true)) tracker->OnPlayerDied();
        Invoke(&AnimalStats::RevivePlayer, 2.0f);
        return;
    }
    // A corpse neither thinks nor bites.
    if (engine::AIBrain* brain = aiBrain.get()) brain->SetEnabled(false);
    if (engine::AIMovement* ai = aiControl.get()) ai->Stop();
    if (engine::AnimalController* a = mAnimal.get()) {
        a->Mode_Stop();
        for (const engine::Ref<engine::AttackTrigger>& t : a->attackTriggers()) {
            if (engine::AttackTrigger* trigger = t.get()) trigger->SetEnabled(false);
        }
    }
    // Switched off on its own, so it stops biting whether or not it is in the controller's list.
    if (engine::AttackTrigger* trigger = aiAttack.get()) trigger->SetEnabled(false);

    if (payRewards) PayRewards();
    // The delay leaves the emptied bar readable for a moment. ResetStats cancels the call, since a
    // creature reused within 1.2 seconds would otherwise lose its bar again.
    Invoke(&AnimalStats::HideHealthBar, 1.2f);
    if (auto* marker = GetComponentInChildren<engine::HUDNavigationElement>(false)) {
        // A marker on the creature's own object is left alone, because deactivating that object
        // would switch off the whole creature and not just its marker.
        if (marker->gameObject() != gameObject()) marker->gameObject()->SetActive(false);
    }
    // From here on Damage ignores the creature, and FixedUpdate skips the waiting time and goes
    // straight to the distance check once it is out of sight.
    IsDead = true;
}

// Hands out everything a kill is worth: experience, coins, food, drops, quest messages, counters
// and analytics. Parts that need the player or a manager are skipped when it is absent, while
// coins and kill counters are granted regardless. Call it once per death, as it keeps no record of
// having paid.
void AnimalStats::PayRewards() {
    Player* player = Player::Instance.get();
    // LevelExperience of 100 gives 150 before the item multiplier. SkillExperience is passed on
    // without either factor.
    const float xp = SaveStore::GetItemEffectMultiplier(ItemEffectType::BoostExpMultiplier) *
                     (LevelExperience * 1.5f);
    if (player) {
        player->AddLevelExp(xp);
        player->AddSkillExp(SkillExperience);
    }

    // Rounded twice, first after the fixed factor and again after the item multiplier. Coins of 5
    // give 7.5, rounded to 8; a multiplier of 1.2 makes 9.6, which pays 10.
    const int base = engine::Mathf::RoundToInt(static_cast<float>(Coins) * 1.5f);
    const int coins = engine::Mathf::RoundToInt(
        SaveStore::GetItemEffectMultiplier(ItemEffectType::BoostCoinMultiplier) *
        static_cast<float>(base));
    SaveStore::AddGameCoins(coins);
    if (AnalyticsManager* a = Analytics(); a && a->isInitialized) {
        a->TrackEventResource(engine::FlowType::Source, "Gold", static_cast<float>(coins), "Reward",
                              "AnimalDeath");
    }

    engine::Debug::Log("*******************SpawnXPUIEffect**********************");
    if (SpawnManager* spawner = SpawnManager::Instance.get()) spawner->SpawnXPUIEffect(xp);

    // Player::Instance may have gone with a level-up reload.
    player = Player::Instance.get();
    if (player) {
        PlayerSurvivalSystem* survival = player->survivalSystem.get();
        if (!survival) survival = player->GetComponent<PlayerSurvivalSystem>();
        if (survival) survival->Feed(CalculatePreyHungerRecovery());
    }
    if (ItemDropSystem* drops = ItemDropSystem::Instance.get())
        drops->HandleEnemyDrop(AnimalLevel, transform()->position());
    SendQuestMessages(GetComponent<engine::QuestMessageList>(), false);

    engine::Prefs::AddInt("Game_Kill_" + CreatureName, 1);
    const int total = engine::Prefs::AddInt("Game_Kill_All", 1);

    if (AchievementSystem* a = AchievementSystem::Instance.get())
        a->OnEnemyKilled(CreatureName, AnimalLevel);
    if (DailyQuestSystem* d = DailyQuestSystem::Instance.get())
        d->AddProgress(DailyQuestType::Kill, 1);
    if (CreatureCodex* codex = CreatureCodex::Instance.get()) codex->UnlockDetail(CreatureName);
    player = Player::Instance.get();
    if (AchievementTracker* tracker =
            player ? player->GetComponent<AchievementTracker>() : nullptr) {
        const engine::Stats* stats = player->mStats.get();
        const engine::Stat* health = stats ? stats->Stat_Get("Health") : nullptr;
        // The tracker receives a fraction, such as 0.25 for 30 of 120 health. A maximum of zero is
        // skipped to avoid the division.
        if (health && health->MaxValue > 0.0f)
            tracker->OnPlayerKilledEnemy(health->Value / health->MaxValue);
    }

    if (AnalyticsManager* a = Analytics()) {
        a->TrackEventDesign("enemy:TotalDeathNum:" + std::to_string(total), -1);
        a->TrackEventDesign("enemy:death:" + CreatureName, -1);
    }
}

float AnimalStats::CalculatePreyHungerRecovery() const {
    // The limits apply before the rank factor, so a Boss can exceed 80. A HealthMax of 100 gives
    // 30, or 45 for an Elite and 75 for a Boss; a HealthMax of 400 is cut from 120 to 80, which a
    // Boss raises to 200.
    float food = std::clamp(0.3f * HealthMax, 10.0f, 80.0f);
    if (AnimalLevel == game::AnimalLevel::Elite) {
        food *= 1.5f;
    } else if (AnimalLevel == game::AnimalLevel::Boss) {
        food *= 2.5f;
    }
    return food;
}

float AnimalStats::GetCurrentHealth() {
    // Looks the stat up on demand if waking found none; without a stat, the component's own
    // currentHealth answers.
    if (!HealthStat) HealthStat = Health();
    return HealthStat ? HealthStat->Value : currentHealth;
}

float AnimalStats::GetMaxHealth() {
    if (!HealthStat) HealthStat = Health();
    return HealthStat ? HealthStat->MaxValue : HealthMax;
}

// ---------------------------------------------------------------- reuse and removal

void AnimalStats::ResetStats() {
    // Makes a creature from the pool, or the revived player, whole again. The stat is refilled
    // only when there is a controller; otherwise the labels show currentHealth.
    engine::Stat* health = mAnimal ? HealthStat : nullptr;
    if (health) {
        // The player's maximum stays as it is; only creatures are put back to the template's
        // HealthMax.
        if (!isPlayer) health->SetMax(HealthMax);
        // Moved to the maximum before the refill, so that the change to full health counts as no
        // difference in OnHealthChange and shows no number.
        OldValue = health->MaxValue;
        health->SetActive(true);
        health->SetValue(health->MaxValue);
    }
    // A reused or revived creature is thawed first, so it can walk and be frozen again.
    Frozen::Unfreeze(gameObject());
    if (engine::AIMovement* ai = aiControl.get()) ai->ClearTarget();
    if (engine::AIBrain* brain = aiBrain.get()) brain->SetEnabled(true);
    currentHealth = HealthMax;
    ShowName();
    if (health) {
        ShowHealth(health->Value, health->MaxValue, true);
    } else {
        ShowHealth(currentHealth, HealthMax, true);
    }
    IsDead = false;

    // What the death took, given back, so a reused creature moves, swims and shows its bar.
    CancelInvoke(&AnimalStats::HideHealthBar);
    // Restores the setting read in Awake rather than a fixed value, since some bodies use gravity
    // in life and others do not.
    if (engine::Rigidbody* body = rigid.get()) body->useGravity = gravityAtStart_;
    if (engine::FlockAgent* steering = agend.get()) steering->SetEnabled(true);
    if (engine::Transform* bar = AnimalUITran.get()) bar->gameObject()->SetActive(true);
    // A creature that was asleep when taken back still has its other scripts off; they are turned
    // on only in that case.
    if (!IsActive) {
        IsActive = true;
        SetOtherScriptsEnabled(true);
    }
    // Restarts the unseen timer, so a reused creature gets its full wait before it may be removed.
    AutoHideTime = engine::Time::time();
    if (engine::Animator* anim = animator.get()) {
        anim->Rebind();
        if (!isAnimal) anim->Play("swim");
    }
}

// Takes a creature out of the world and, despite its name, does nothing for the player. A spawned
// creature goes back to the spawner, otherwise to its group, and is destroyed only when neither
// can take it.
void AnimalStats::RemovePlayer() {
    if (isPlayer) return;
    if (IsSpawned) {
        if (SpawnManager* spawner = SpawnManager::Instance.get()) {
            spawner->DespawnCall(transform());
            return;
        }
    }
    if (GroupState* group = groupStat.get()) {
        group->DespawnCall(transform());
        return;
    }
    engine::Destroy(gameObject());
}

void AnimalStats::HideHealthBar() {
    if (engine::Transform* bar = AnimalUITran.get()) bar->gameObject()->SetActive(false);
}

void AnimalStats::RevivePlayer() {
    if (AchievementSystem* a = AchievementSystem::Instance.get()) a->OnRevive();
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->ShowRevivePanel();
}

// ---------------------------------------------------------------- visibility

bool AnimalStats::SeenByCamera() const {
    // With several detail levels, one visible renderer is enough; empty references in the list
    // count as unseen.
    if (haveLodGroup) {
        return std::any_of(
            skinRenderList.begin(), skinRenderList.end(),
            [](const engine::Ref<engine::SkinnedMeshRenderer>& r) { return r && r->isVisible; });
    }
    const engine::SkinnedMeshRenderer* skin = skinRender.get();
    return skin && skin->isVisible;
}

void AnimalStats::SetOtherScriptsEnabled(bool on) {
    for (engine::Script* s : GetComponents<engine::Script>()) {
        // This script must stay on, because its own FixedUpdate is what wakes the others again.
        if (s != this) s->SetEnabled(on);
    }
}

// A visible creature is woken if needed and never removed in that step. An unseen one first has
// its other scripts switched off, then waits, and is removed only when it is also far enough from
// the camera.
void AnimalStats::FixedUpdate() {
    if (isPlayer) return;
    IsVisible = SeenByCamera();
    const float now = engine::Time::time();
    const bool family =
        AnimalStateType == game::AnimalStateType::Companion || IsPlayerFamilyMember();
    if (IsVisible) {
        if (!IsActive && !IsDead) {
            IsActive = true;
            AutoHideTime = now;
            SetOtherScriptsEnabled(true);
        }
        return;
    }
    if (IsActive && !IsDead && !family) {
        // A creature chasing something keeps running unseen.
        const engine::AIMovement* ai = aiControl.get();
        // Going to sleep restarts the timer, so the wait below counts from this moment. A creature
        // without a movement component is not put to sleep here.
        if (ai && !ai->target) {
            IsActive = false;
            AutoHideTime = now;
            SetOtherScriptsEnabled(false);
        }
    }
    if (!IsDead) {
        if (!IsAutoHide || family) return;
        // A negative setting means the creature's own hideTime is used. If the timer started at
        // 100 and the wait is 40, the step at 139 returns and the one at 140 goes on to the
        // distance check.
        float wait = SaveStore::OffscreenHideWait();
        if (wait < 0.0f) wait = hideTime;
        if (now - AutoHideTime < wait) return;
    }
    const engine::Camera* cam = engine::Camera::main();
    // Without a main camera there is no distance to judge, so the creature stays.
    if (!cam) return;
    const float distance =
        engine::Vector3::Distance(transform()->position(), cam->transform()->position());
    if (distance >= SaveStore::OffscreenDespawnDistance()) RemovePlayer();
}

// ---------------------------------------------------------------- health changes

void AnimalStats::OnHealthChange() {
    engine::Stat* health = HealthStat;
    if (!health) return;
    // The sign tells loss from gain: a fall from 80 to 65 gives -15.
    const float delta = health->Value - OldValue;
    if (delta == 0.0f) return;
    if (SpawnManager* spawner = SpawnManager::Instance.get()) {
        // The survival needs' small losses of the player's health show no number.
        if (std::fabs(delta) > 1.0f || !isPlayer)
            spawner->SpawnBloodUIEffect(delta, AnimalUITran.get(), isPlayer);
    }
    // Moves on even when no number was shown, so ten separate losses of 0.5 do not build up to a
    // number of 5.
    OldValue = health->Value;
    ShowHealth(health->Value, health->MaxValue, true);
    if (GameSceneUI* hud = GameSceneUI::Instance.get(); hud && isPlayer)
        hud->UpdateData("Health", health->Value, health->MaxValue);
}

// ---------------------------------------------------------------- packs

bool AnimalStats::IsPlayerFamilyMember() {
    if (AnimalStateType == game::AnimalStateType::Companion) return true;
    // The player leads its family's record but stays the one the family protects: counting it
    // would make the player immune to every hit once it has a family.
    return !isPlayer && myPack && myPack->isPlayerFamily;
}

// Returns the pack without storing a found one in myPack, which belongs to the pack services. Only
// a failed search is remembered, by its version.
std::shared_ptr<PackData> AnimalStats::GetPack() {
    if (myPack) return myPack;
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return nullptr;
    // A loose creature asks every physics step: scan again only after a member list changed.
    const std::uint64_t version = PackManager::MembershipVersion();
    if (loosePackVersion_ == version) return nullptr;
    std::shared_ptr<PackData> pack = registry->GetPackByMember(this);
    // The version was read before the search, so a membership change made in the meantime gives a
    // newer number and leads to another search.
    if (!pack) loosePackVersion_ = version;
    return pack;
}

bool AnimalStats::IsInPack() {
    const std::shared_ptr<PackData> pack = GetPack();
    return pack && !pack->species.empty() && !pack->members.empty();
}

bool AnimalStats::IsAlpha() {
    const std::shared_ptr<PackData> pack = GetPack();
    // Compares identity only, so a dead leader still counts as alpha here, while GetAlphaTransform
    // returns null for it.
    return pack && pack->leader && pack->leader->animalStats.get() == this;
}

engine::Transform* AnimalStats::GetAlphaTransform() {
    const std::shared_ptr<PackData> pack = GetPack();
    if (!pack || !pack->leader || !pack->leader->IsAlive()) return nullptr;
    return pack->leader->transform.get();
}

std::vector<std::shared_ptr<PackMember>> AnimalStats::GetPackMembers() {
    const std::shared_ptr<PackData> pack = GetPack();
    // The caller gets its own list and may loop over it while the pack changes, but the member
    // records in it are shared.
    return pack ? pack->members : std::vector<std::shared_ptr<PackMember>>{};
}

// ---------------------------------------------------------------- event hooks

void AnimalStats::SetSwimAttackActive(bool value) {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->SetSwimAttackBtn(value);
}

void AnimalStats::QusetTrigger() {
    if (isFind) return;
    // Set before the lookup, so the quest trigger is tried once even if the child object is not
    // found.
    isFind = true;
    engine::Transform* trigger = transform()->Find("- Extras -/QuestTrigger");
    if (trigger) SendQuestMessages(trigger->GetComponent<engine::QuestMessageList>(), false);
}

void AnimalStats::AIEat() {
    engine::AIMovement* ai = aiControl.get();
    engine::Transform* target = ai ? ai->target.get() : nullptr;
    if (!target) return;
    for (auto* messages :
         target->gameObject()->GetComponentsInChildren<engine::QuestMessageList>(true)) {
        // Entry 1 is the one sent, so lists with fewer than two entries are passed over; the loop
        // ends after the first list that qualifies.
        if (messages->Count() <= 1) continue;
        messages->SendEntry(1);
        ShowQuestMissionEffect();
        break;
    }
    engine::Destroy(target->gameObject(), 1.0f);
    // The eaten object lives for another second, so the target is dropped now to keep the AI from
    // going after it again.
    ai->ClearTarget();
}

void AnimalStats::OnAirAboveBegin() {
    engine::Debug::Log("----OnAirAboveBegin------");
}

void AnimalStats::OnMovementDetected(bool value) {
    engine::Debug::Log(std::string("----OnMovementDetected------") + (value ? "True" : "False"));
}

void AnimalStats::DebugString(const std::string& str) {
    engine::Debug::Log("---------" + str);
}

}  // namespace game
