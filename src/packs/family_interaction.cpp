/*
 * Runs the care and defence of the player's pack. Awake starts two repeating timers, one that
 * lowers hunger and one that scans for a target to share with the pack, while feeding, healing and
 * training arrive as direct calls. The timers and the feeding fetch the pack from
 * PlayerFamilySystem at the moment of use and do nothing without one. Whatever changes hunger ends
 * in AfterHungerChange, which renews the buff and saves.
 */
#include "packs/family_interaction.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "ads/mobile_ads_manager.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "packs/courtship.h"
#include "packs/pack_data.h"
#include "packs/player_family_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace game {

namespace {

// The rewarded ad when one is ready; false (nothing shown) otherwise.
bool ShowRewarded(engine::Object* target, std::function<void()> reward) {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // Callers here ignore the result, so asking for a reward with no ad ready simply does nothing.
    if (!ads || !ads->IsRewardAdReady()) return false;
    ads->ShowRewardedAd(AdCallback(target, std::move(reward)));
    return true;
}

}  // namespace

void FamilyInteraction::Log(const std::string& text) const {
    if (debugMode) engine::Debug::Log("[FamilyInteraction] " + text);
}

void FamilyInteraction::Awake() {
    // A later copy must return before the timers start, or hunger would fall twice as fast until
    // it is gone.
    FamilyInteraction* current = Instance.get();
    if (current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    InvokeRepeating(&FamilyInteraction::DecayHunger, hungerDecayInterval, hungerDecayInterval);
    // Starts the first scan at once and overrides whatever value isProtecting was given
    // beforehand.
    SetProtection(true);
}

void FamilyInteraction::OnDestroy() {
    // A discarded copy is destroyed too, and must not clear the reference to the live instance.
    if (Instance.get() == this) Instance = nullptr;
}

std::shared_ptr<PackData> FamilyInteraction::Family() const {
    const PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get();
    return fam ? fam->family : nullptr;
}

bool FamilyInteraction::IsCared(const std::shared_ptr<PackMember>& member) {
    // animalStats is dereferenced without a null test of its own, so this relies on IsAlive being
    // false for a member that has no creature.
    return member && member->IsAlive() && !member->animalStats->isPlayer;
}

engine::Stat* FamilyInteraction::HealthStat(const std::shared_ptr<PackMember>& member) {
    const AnimalStats* s = member ? member->animalStats.get() : nullptr;
    if (!s) return nullptr;
    // When a stat set exists its answer is final; the controller is asked only when there is no
    // set.
    if (const engine::Stats* set = s->Stats.get()) return set->Stat_Get("Health");
    if (const engine::AnimalController* a = s->mAnimal.get()) return a->Stat_Get("Health");
    return nullptr;
}

void FamilyInteraction::AfterHungerChange() {
    // Called once after a loop over the members, not per member, so a pass recalculates and saves
    // a single time.
    if (PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get()) {
        fam->RecalcFamilyBuff();
        fam->SaveMateState();
    }
}

// ---------------------------------------------------------------- protection

void FamilyInteraction::SetProtection(bool on) {
    // The flag is set before the scan below, which returns at once while it is false. Cancelling
    // first keeps a second switch-on from stacking another repeating scan.
    isProtecting = on;
    CancelInvoke(&FamilyInteraction::ScanAndAlert);
    if (on) {
        ScanAndAlert();
        InvokeRepeating(&FamilyInteraction::ScanAndAlert, protectScanInterval, protectScanInterval);
    } else if (std::shared_ptr<PackData> family = Family()) {
        // No scan runs from here on, so the target has to be dropped now or the pack would keep
        // it.
        family->ClearSharedTarget();
    }
    Log(on ? "保护模式: 开" : "保护模式: 关");
}

void FamilyInteraction::ToggleProtection() {
    SetProtection(!isProtecting);
}

void FamilyInteraction::ScanAndAlert() {
    std::shared_ptr<PackData> family = Family();
    const Player* player = Player::Instance.get();
    if (!family || !isProtecting || !player) return;
    if (player->Health() <= 0.0f) {
        family->ClearSharedTarget();
        return;
    }
    const engine::Vector3 at = player->transform()->position();
    const int mask = engine::LayerMask::GetMask({"Animal", "Enemy"});
    AnimalStats* best = nullptr;
    // Starting at the radius also limits the distance to the creature's own position. The sphere
    // test goes by colliders: with radius 25, a creature standing at 25.5 whose collider reaches
    // inside is found but not chosen. One with several colliders is met repeatedly, which changes
    // nothing because the comparison is strict.
    float bestDistance = protectScanRadius;
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, protectScanRadius, mask)) {
        AnimalStats* s = c->gameObject()->GetComponentInParent<AnimalStats>(true);
        if (!s || s->isPlayer || s->IsDead || s->IsPlayerFamilyMember()) continue;
        // A mate candidate is left out, or the pack would be sent against the animal being
        // courted.
        if (s->myPack == family || s->GetComponent<CourtshipTarget>()) continue;
        const float d = engine::Vector3::Distance(s->transform()->position(), at);
        if (d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    // Finding nobody clears the previous target, so the pack does not hold on to one that died or
    // left the radius.
    if (!best) {
        family->ClearSharedTarget();
        return;
    }
    family->SetSharedTarget(best->transform(), family->leader);
    family->AlertAllMembers(best->transform());
}

// ---------------------------------------------------------------- hunger and feeding

void FamilyInteraction::DecayHunger() {
    std::shared_ptr<PackData> family = Family();
    if (!family) return;
    bool changed = false;
    for (const auto& m : family->members) {
        if (!IsCared(m)) continue;
        const bool cub =
            m->keepCubForm || m->ageStage == AgeStage::Newborn || m->ageStage == AgeStage::Juvenile;
        // hunger measures fullness, so it falls towards 0. At the default rates a full adult
        // reaches 0 after 25 steps (100 / 4) and a cub after 13 (100 / 8, rounded up). The floor
        // also makes a starving member compare equal below, so it no longer counts as a change.
        const float next = std::max(0.0f, m->hunger - (cub ? cubHungerDecay : adultHungerDecay));
        if (next != m->hunger) changed = true;
        m->hunger = next;
    }
    // A step that changed nothing neither recalculates nor saves.
    if (changed) AfterHungerChange();
}

bool FamilyInteraction::FeedFamily() {
    std::shared_ptr<PackData> family = Family();
    if (!family) return false;
    // Tested before the coins, so nothing is paid when there is nobody to feed. The price is the
    // same however many members eat.
    if (std::none_of(family->members.begin(), family->members.end(), IsCared)) {
        Log("没有可以喂食的成员");
        return false;
    }
    if (SaveStore::GetGameCoins() < feedCoinCost) {
        Log("金币不足");
        return false;
    }
    SaveStore::AddGameCoins(-feedCoinCost);
    for (const auto& m : family->members) {
        if (!IsCared(m)) continue;
        // Capped at 100: a member at 80 given 40 ends at 100, not 120.
        m->hunger = std::min(100.0f, m->hunger + feedHungerAmount);
        HealMember(m, feedHealAmount);
    }
    AfterHungerChange();
    Log("喂食完成");
    return true;
}

void FamilyInteraction::RestoreHungerByAd() {
    // The ad may outlast this object, so the reward looks it up again and is dropped if it is
    // gone.
    engine::Ref<FamilyInteraction> self(this);
    ShowRewarded(this, [self] {
        if (FamilyInteraction* f = self.get()) f->OnHungerAdRewarded();
    });
}

void FamilyInteraction::OnHungerAdRewarded() {
    // The pack is read afresh when the reward arrives, so the members alive then are fed, not
    // those alive at the click.
    std::shared_ptr<PackData> family = Family();
    if (!family) return;
    for (const auto& m : family->members) {
        if (!IsCared(m)) continue;
        m->hunger = 100.0f;
        HealMember(m, feedHealAmount);
    }
    AfterHungerChange();
    Log("广告喂食完成");
}

// ---------------------------------------------------------------- healing and training

void FamilyInteraction::HealMember(const std::shared_ptr<PackMember>& member, float amount) {
    AnimalStats* s = member ? member->animalStats.get() : nullptr;
    if (!s) return;
    // Without a controller or stat set there is no live value to raise, so the stats are reset and
    // amount is ignored.
    if (!s->mAnimal || !s->Stats) {
        s->ResetStats();
        return;
    }
    if (engine::Stat* health = HealthStat(member)) health->Modify(amount);
}

bool FamilyInteraction::CanHeal(const std::shared_ptr<PackMember>& member) const {
    if (!IsCared(member)) return false;
    const AnimalStats* s = member->animalStats.get();
    // A heal needs a "Health" stat to fill: without one nothing could be healed, and nothing
    // may be paid for it.
    return s->mAnimal && s->Stats && HealthStat(member);
}

void FamilyInteraction::HealToFull(const std::shared_ptr<PackMember>& member) {
    // Checked again although callers already did: by the time an ad pays out the member may have
    // died or be null. Passing also proves that the health stat below exists.
    if (!CanHeal(member)) return;
    engine::Stat* health = HealthStat(member);
    health->SetActive(true);
    health->SetValue(health->MaxValue);
}

bool FamilyInteraction::HealMemberByCoins(const std::shared_ptr<PackMember>& member) {
    if (!CanHeal(member)) return false;
    if (SaveStore::GetGameCoins() < healCoinCost) return false;
    SaveStore::AddGameCoins(-healCoinCost);
    HealToFull(member);
    return true;
}

void FamilyInteraction::HealMemberByAd(const std::shared_ptr<PackMember>& member) {
    if (!CanHeal(member)) return;
    engine::Ref<FamilyInteraction> self(this);
    // A weak reference, so a pending ad does not keep a removed member's record alive; lock then
    // gives null and HealToFull returns.
    std::weak_ptr<PackMember> who = member;
    ShowRewarded(this, [self, who] {
        if (FamilyInteraction* f = self.get()) f->HealToFull(who.lock());
    });
}

void FamilyInteraction::Train(const std::shared_ptr<PackMember>& member) {
    if (!IsCared(member)) return;
    AnimalStats* s = member->animalStats.get();
    // The gains are stored on the creature's stats and add up with each session, 100 health
    // becoming 105 and then 110 by default. The live stat's maximum is raised only when both
    // controller and stat set exist.
    s->HealthMax += trainHealthGain;
    s->DefaultAttack += trainAttackGain;
    if (s->mAnimal && s->Stats) {
        if (engine::Stat* health = HealthStat(member)) health->SetMax(s->HealthMax);
    }
    Log(fmt::format("训练: {} 生命 {} 攻击 {}", s->CreatureName, s->HealthMax, s->DefaultAttack));
}

void FamilyInteraction::Play() {
    if (PlayerFamilySystem* fam = PlayerFamilySystem::Instance.get())
        fam->StartPlayBuff(playBuffMultiplier, playBuffDuration);
}

}  // namespace game
