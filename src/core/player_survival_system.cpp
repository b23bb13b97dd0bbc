/*
 * Turns changes in hunger, thirst and air into HUD values, penalties and health loss. Start finds
 * the player's stats and controller, stores the unpenalised animator speed and decay rates as
 * bases, then subscribes to the stat and animal events. From then on the event handlers keep the
 * warning and empty flags, while Update reads the empty flags to drain health and adjusts the
 * decay when the animal starts or stops idling. The thirst penalty and the idle decay are computed
 * from the stored bases, so they do not compound when applied again.
 */
#include "core/player_survival_system.h"

#include "core/player.h"
#include "core/save_store.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/animal/stats.h"
#include "platform/time.h"
#include "screens/game_scene_ui.h"

namespace game {

// Looks the stat up on each call and gives null without stats or without an id, so callers check
// the result before using it.
engine::Stat* PlayerSurvivalSystem::Resolve(const std::shared_ptr<engine::StatId>& id) const {
    engine::Stats* s = stats_.get();
    return (s && id) ? s->Stat_Get(id) : nullptr;
}
engine::Stat* PlayerSurvivalSystem::hungerStat() const {
    return Resolve(hungerID);
}
engine::Stat* PlayerSurvivalSystem::thirstStat() const {
    return Resolve(thirstID);
}
engine::Stat* PlayerSurvivalSystem::healthStat() const {
    return Resolve(healthID);
}
engine::Stat* PlayerSurvivalSystem::airStat() const {
    return Resolve(airID);
}

void PlayerSurvivalSystem::Start() {
    player_ = Player::Instance;
    if (Player* p = player_.get()) {
        stats_ = p->mStats;
        mAnimal_ = p->mAnimal;
    }
    // Without a player, or when it has no stats or controller set, the components on this object
    // are used instead.
    if (!stats_) stats_ = GetComponent<engine::Stats>();
    if (!mAnimal_) mAnimal_ = GetComponent<engine::AnimalController>();
    engine::AnimalController* animal = mAnimal_.get();
    // The bases are read before the subscriptions and the first Update, since a thirst change may
    // slow the animator and idling rewrites the decay rates. A base taken later could already
    // contain a penalty.
    baseAnimatorSpeed_ = animal ? animal->AnimatorSpeed() : 1.0f;
    if (engine::Stat* h = hungerStat()) baseHungerDegRate_ = h->DegenRate;
    if (engine::Stat* t = thirstStat()) baseThirstDegRate_ = t->DegenRate;
    RegisterStatEvents();
    ConfigureForAnimalType(player_ ? player_->animalType : AnimalType::Land);
    UpdateAllUI();
    // Update does nothing until this is set, so no frame works with bases that are still unread.
    started_ = true;
}

void PlayerSurvivalSystem::OnDestroy() {
    UnregisterStatEvents();
}

void PlayerSurvivalSystem::RegisterStatEvents() {
    // Ties one need to its two handlers. A need whose stat is missing is skipped, and the others
    // still work.
    auto watch = [this](engine::Stat* stat, void (PlayerSurvivalSystem::*changed)(float),
                        void (PlayerSurvivalSystem::*empty)()) {
        if (!stat) return;
        // The member pointer is captured by value because it is a parameter of watch, which has
        // returned by the time the event fires.
        subscriptions_.push_back(stat->OnValueChangeNormalized.Subscribe(
            [this, changed](float v) { (this->*changed)(v); }));
        subscriptions_.push_back(stat->OnStatEmpty.Subscribe([this, empty] { (this->*empty)(); }));
    };
    watch(hungerStat(), &PlayerSurvivalSystem::OnHungerChangedNormalized,
          &PlayerSurvivalSystem::OnHungerEmpty);
    watch(thirstStat(), &PlayerSurvivalSystem::OnThirstChangedNormalized,
          &PlayerSurvivalSystem::OnThirstEmpty);
    watch(airStat(), &PlayerSurvivalSystem::OnAirChangedNormalized,
          &PlayerSurvivalSystem::OnAirEmpty);
    if (engine::AnimalController* animal = mAnimal_.get()) {
        subscriptions_.push_back(animal->OnModeStart.Subscribe(
            [this](int mode, int ability) { OnAnimalModeStart(mode, ability); }));
        subscriptions_.push_back(
            animal->OnStateChange.Subscribe([this](int state) { OnAnimalStateChange(state); }));
    }
}

// The callbacks capture this, so their handles must be dropped before the object goes away.
void PlayerSurvivalSystem::UnregisterStatEvents() {
    subscriptions_.clear();
}

// ---------------------------------------------------------------- feeding

void PlayerSurvivalSystem::Feed(float amount) {
    if (engine::Stat* h = hungerStat()) {
        // Each level above the first adds 1 % to the meal: an amount of 40 gives 40 at level 1 and
        // 44 at level 11.
        const float level = static_cast<float>(SaveStore::PlayerLevel());
        h->Modify(amount * (1.0f + 0.01f * (level - 1.0f)));
    }
    // Cleared here so that the health drain stops with the next Update, without waiting for a
    // change event.
    isHungerEmpty_ = false;
}

void PlayerSurvivalSystem::Drink(float amount) {
    if (engine::Stat* t = thirstStat()) {
        const float level = static_cast<float>(SaveStore::PlayerLevel());
        // Same level bonus as in Feed: 50 at level 21 becomes 60.
        t->Modify(amount * (1.0f + 0.01f * (level - 1.0f)));
    }
    isThirstEmpty_ = false;
}

// ---------------------------------------------------------------- need changes

void PlayerSurvivalSystem::OnHungerChangedNormalized(float share) {
    PushToHud("Hunger", hungerStat());
    // The warning band lies strictly between 0 and the threshold. With 0.3, a share of 0.29 warns,
    // while 0.3 does not; at 0 the warning ends and the health drain takes over.
    bool warning = share < hungerWarningThreshold && share > 0.0f;
    // The penalty is touched only when the warning flips, not on each small change of the value.
    if (warning != isHungerWarning_) {
        isHungerWarning_ = warning;
        ApplyHungerPenalty(warning);
    }
    // Derived from the share each time, so any rise above 0 also ends the drain.
    isHungerEmpty_ = share <= 0.0f;
}

void PlayerSurvivalSystem::OnThirstChangedNormalized(float share) {
    PushToHud("Thirst", thirstStat());
    bool warning = share < thirstWarningThreshold && share > 0.0f;
    if (warning != isThirstWarning_) {
        isThirstWarning_ = warning;
        ApplyThirstPenalty(warning);
    }
    isThirstEmpty_ = share <= 0.0f;
}

// Air has no warning band and no penalty; only running out has an effect, through the health
// drain.
void PlayerSurvivalSystem::OnAirChangedNormalized(float share) {
    PushToHud("Air", airStat());
    isAirEmpty_ = share <= 0.0f;
}

// The empty event sets the same flag as a share of 0 does, so the order in which the two events
// arrive does not matter.
void PlayerSurvivalSystem::OnHungerEmpty() {
    isHungerEmpty_ = true;
}
void PlayerSurvivalSystem::OnThirstEmpty() {
    isThirstEmpty_ = true;
}
void PlayerSurvivalSystem::OnAirEmpty() {
    isAirEmpty_ = true;
}

void PlayerSurvivalSystem::ApplyHungerPenalty(bool apply) {
    // The penalty is a factor that every write of the attack applies, so attribute upgrades and
    // boosts that rewrite the attack meanwhile are neither lost nor kept past their end.
    if (Player* p = player_.get()) p->SetAttackFactor(apply ? 1.0f - hungerAttackPenalty : 1.0f);
}

void PlayerSurvivalSystem::ApplyThirstPenalty(bool apply) {
    engine::AnimalController* animal = mAnimal_.get();
    if (!animal) return;
    // Scales the stored base, never the current speed: with a penalty of 0.2 the animator runs at
    // 0.8 of the base however often this is applied, and lifting it gives the base back.
    animal->SetAnimatorSpeed(apply ? baseAnimatorSpeed_ * (1.0f - thirstSpeedPenalty)
                                   : baseAnimatorSpeed_);
}

void PlayerSurvivalSystem::OnAnimalModeStart(int modeID, int /*abilityIndex*/) {
    // The cost is taken once when the mode starts, whether or not the attack hits anything. Other
    // modes cost no hunger.
    if (modeID == engine::ModeId::Attack1 || modeID == engine::ModeId::Attack2 ||
        modeID == engine::ModeId::Attack1Air) {
        if (engine::Stat* h = hungerStat()) h->Modify(-attackHungerCost);
    }
}

void PlayerSurvivalSystem::OnAnimalStateChange(int stateID) {
    if (stateID == engine::StateId::Jump) {
        if (engine::Stat* h = hungerStat()) h->Modify(-jumpHungerCost);
    }
}

// ---------------------------------------------------------------- per frame

void PlayerSurvivalSystem::Update() {
    if (!started_) return;
    HandleStarvationDamage();
    CheckIdleState();
}

// The drains of all empty needs add up and are scaled by the frame time. With the default rates,
// all three empty cost 2 + 1 + 5 = 8 health per second, or 0.16 in a frame of 0.02 seconds.
void PlayerSurvivalSystem::HandleStarvationDamage() {
    engine::Stat* health = healthStat();
    if (!health) return;
    const float dt = engine::Time::deltaTime();
    float drain = 0.0f;
    if (isHungerEmpty_) drain += hungerEmptyDamageRate * dt;
    if (isThirstEmpty_) drain += thirstEmptyDamageRate * dt;
    if (isAirEmpty_) drain += airEmptyDamageRate * dt;
    if (drain > 0.0f) health->Modify(-drain);
}

// Rewrites the decay rates only when idling begins or ends. Movement ends it even if the active
// state is still Idle, and standing still in another state does not count as idle.
void PlayerSurvivalSystem::CheckIdleState() {
    engine::AnimalController* animal = mAnimal_.get();
    if (!animal) return;
    bool changed = false;
    float factor = 1.0f;
    if (animal->MovementDetected()) {
        if (isIdle_) {
            isIdle_ = false;
            changed = true;
        }
    } else {
        bool idle = animal->ActiveStateID() == engine::StateId::Idle;
        if (idle != isIdle_) {
            isIdle_ = idle;
            // With a multiplier of 0.5, a base decay of 2 becomes 1 while idle; on leaving idle
            // the factor 1 restores 2.
            factor = idle ? idleDecayMultiplier : 1.0f;
            changed = true;
        }
    }
    if (!changed) return;
    if (engine::Stat* h = hungerStat(); h && h->Active) h->DegenRate = factor * baseHungerDegRate_;
    if (engine::Stat* t = thirstStat(); t && t->Active) t->DegenRate = factor * baseThirstDegRate_;
}

// ---------------------------------------------------------------- resets and set-up

void PlayerSurvivalSystem::ResetAllStats() {
    for (engine::Stat* s : {hungerStat(), thirstStat(), airStat()}) {
        if (s) s->Reset();
    }
    // The flags are cleared after the resets, so they end up false even if a reset raises change
    // events.
    isHungerWarning_ = isThirstWarning_ = false;
    isHungerEmpty_ = isThirstEmpty_ = isAirEmpty_ = false;
    // Goes with the base decay rates restored below: if the animal is still idling, the next
    // CheckIdleState sees a change and applies the idle rate again.
    isIdle_ = false;
    ApplyHungerPenalty(false);
    ApplyThirstPenalty(false);
    if (engine::Stat* h = hungerStat()) h->DegenRate = baseHungerDegRate_;
    if (engine::Stat* t = thirstStat()) t->DegenRate = baseThirstDegRate_;
    UpdateAllUI();
}

// To be called after the animator speed or the attack was set from outside: takes the new speed as
// the base and puts the penalties in force back on top.
void PlayerSurvivalSystem::RefreshBaseValues() {
    engine::AnimalController* animal = mAnimal_.get();
    // While thirsty the current speed is the penalised one; the base stays.
    if (animal && !isThirstWarning_) baseAnimatorSpeed_ = animal->AnimatorSpeed();
    if (isHungerWarning_) ApplyHungerPenalty(true);
    if (isThirstWarning_) ApplyThirstPenalty(true);
}

void PlayerSurvivalSystem::PushToHud(std::string_view name, const engine::Stat* stat) {
    GameSceneUI* hud = GameSceneUI::Instance.get();
    if (hud && stat) hud->UpdateData(name, stat->Value, stat->MaxValue);
}

void PlayerSurvivalSystem::UpdateAllUI() {
    const std::pair<const char*, engine::Stat*> needs[] = {
        {"Hunger", hungerStat()}, {"Thirst", thirstStat()}, {"Air", airStat()}};
    for (const auto& [name, stat] : needs) {
        // Inactive needs are left out, as their bars are hidden by ConfigureSurvivalUI.
        if (stat && stat->Active) PushToHud(name, stat);
    }
}

void PlayerSurvivalSystem::ConfigureForAnimalType(AnimalType type) {
    // Thirst is switched off before the bars are configured, because their visibility follows the
    // Active flag. Other animal types leave the stat as it was set up.
    if (type == AnimalType::Aquatic) {
        if (engine::Stat* t = thirstStat()) t->SetActive(false);
    }
    ConfigureSurvivalUI();
}

void PlayerSurvivalSystem::ConfigureSurvivalUI() {
    GameSceneUI* hud = GameSceneUI::Instance.get();
    if (!hud) return;
    // A missing stat counts as inactive, so its bar is hidden too.
    auto live = [](const engine::Stat* s) { return s && s->Active; };
    SetBarVisible(hud->hungerBarRoot.get(), live(hungerStat()));
    SetBarVisible(hud->thirstBarRoot.get(), live(thirstStat()));
    SetBarVisible(hud->airBarRoot.get(), live(airStat()));
}

void PlayerSurvivalSystem::SetBarVisible(engine::GameObject* barRoot, bool visible) {
    if (barRoot) barRoot->SetActive(visible);
}

// Only amphibians regain thirst by being in water; OnExitWater ends it again. For other types both
// calls do nothing.
void PlayerSurvivalSystem::OnEnterWater() {
    if (player_ && player_->animalType == AnimalType::Amphibians) {
        if (engine::Stat* t = thirstStat()) t->Regenerate = true;
    }
}

void PlayerSurvivalSystem::OnExitWater() {
    if (player_ && player_->animalType == AnimalType::Amphibians) {
        if (engine::Stat* t = thirstStat()) t->Regenerate = false;
    }
}

}  // namespace game
