/*
 * Keeps one pack record as the player's family and ties it to companions, stored values and the
 * player's stat factors. A new mate and a restored one take the same path: the record is ensured,
 * the creature joins it, gets converted into a companion, and the buff is recounted. The buff runs
 * in two stages, one choosing multipliers from the number of fed members and one handing them to
 * the player, so a level-up or a play buff can repeat the second stage alone. Mate data is stored
 * under keys that end in the character index. A small script at the end moves the marker shown
 * over companions.
 */
#include "packs/player_family_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "packs/breeding_system.h"
#include "packs/courtship.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/tags.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

namespace {

constexpr const char* kFamilyName = "My Family";
constexpr const char* kMarkerResource = "Prefabs/Family/FamilyMarker";

// Null counts as not on the player's side, so an attacker without stats can still become a target.
bool IsPlayerSide(AnimalStats* s) {
    return s && (s->isPlayer || s->IsPlayerFamilyMember());
}

}  // namespace

void PlayerFamilySystem::Log(const std::string& text) const {
    if (debugMode) engine::Debug::Log("[PlayerFamilySystem] " + text);
}

// ---------------------------------------------------------------- lifecycle

void PlayerFamilySystem::Awake() {
    PlayerFamilySystem* current = Instance.get();
    if (current && current != this) {
        // Removes the whole object of a later copy and returns before Instance is touched.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void PlayerFamilySystem::OnDestroy() {
    // A later copy being destroyed must not clear the reference to the surviving system.
    if (Instance.get() == this) Instance = nullptr;
}

void PlayerFamilySystem::Update() {
    // A copy that lost the Instance check does nothing, even if it gets an update before it is
    // gone.
    if (Instance.get() != this || !family || family->GetAliveCount() == 0) return;
    const Player* p = Player::Instance.get();
    // The player's own refresh on a level-up writes the plain values; the factors go back on.
    if (p && p->CurrentLevel != lastAppliedLevel) ApplyBuff();
}

// ---------------------------------------------------------------- the record

bool PlayerFamilySystem::HasFamily() const {
    return family && family->GetAliveCount() > 0;
}

int PlayerFamilySystem::MemberCount() const {
    return family ? family->GetAliveCount() : 0;
}

bool PlayerFamilySystem::IsFull() const {
    // Dead members do not take up a place, but the player does.
    return family && family->GetAliveCount() >= maxFamilyMembers;
}

// Looks the component up once and caches it; the search runs again when the cached reference is
// empty. Returns null while there is no player object.
AnimalStats* PlayerFamilySystem::PlayerStats() {
    if (AnimalStats* s = playerStats.get()) return s;
    engine::GameObject* go = Player::player.get();
    if (!go) return nullptr;
    AnimalStats* s = go->GetComponent<AnimalStats>();
    if (!s) s = go->GetComponentInChildren<AnimalStats>(true);
    playerStats = s;
    return s;
}

int PlayerFamilySystem::CharIndex() {
    return engine::Prefs::GetInt("CurrentPlayer", 0);
}

std::string PlayerFamilySystem::KeyHasMate(int i) {
    return "Family_HasMate_" + std::to_string(i);
}
std::string PlayerFamilySystem::KeyMateName(int i) {
    return "Family_MateName_" + std::to_string(i);
}
std::string PlayerFamilySystem::KeyMateHunger(int i) {
    return "Family_MateHunger_" + std::to_string(i);
}
std::string PlayerFamilySystem::NameKey(const std::string& memberID) {
    return "Family_Name_" + memberID;
}

// The player's record must also be alive. A family whose player record is dead fails this test,
// which makes EnsureFamilyPack look further or build a new record.
bool PlayerFamilySystem::HoldsPlayer(const PackData& pack) {
    AnimalStats* player = PlayerStats();
    if (!player) return false;
    return std::any_of(pack.members.begin(), pack.members.end(), [player](const auto& m) {
        return m && m->IsAlive() && m->animalStats.get() == player;
    });
}

std::vector<std::shared_ptr<PackMember>> PlayerFamilySystem::DisbandFamilyRecords() {
    std::vector<std::shared_ptr<PackMember>> living;
    PackManager* registry = PackManager::Instance.get();
    // Without a registry nothing is disbanded and the result is empty.
    if (!registry) return living;
    // The records are copied out first because DisbandPack erases from activePacks, which would
    // break a loop running over that list.
    std::vector<std::shared_ptr<PackData>> records;
    for (const auto& pack : registry->activePacks) {
        if (pack && pack->isPlayerFamily) records.push_back(pack);
    }
    // The family held here may no longer be listed in the registry, so it is added by hand, but
    // not twice.
    if (family && family->isPlayerFamily &&
        std::find(records.begin(), records.end(), family) == records.end())
        records.push_back(family);
    for (const auto& pack : records) {
        for (const auto& m : pack->members) {
            AnimalStats* s = m ? m->animalStats.get() : nullptr;
            // IsAlive has to come before the use of s, since s may be null. The player is left out
            // because the new record is created with the player already in it.
            if (!m || !m->IsAlive() || s->isPlayer) continue;
            // A creature found in two family records is handed back once, with the first record
            // met.
            const bool seen = std::any_of(living.begin(), living.end(),
                                          [s](const auto& o) { return o->animalStats.get() == s; });
            if (!seen) living.push_back(m);
        }
        // The companions are collected before this call, and the shared pointers in the result
        // keep their records alive after the pack is gone.
        registry->DisbandPack(pack);
    }
    return living;
}

// Can be called repeatedly: it keeps the current family if that holds the living player, otherwise
// adopts the player's own family pack, otherwise builds a new one. True means family is set and
// usable.
bool PlayerFamilySystem::EnsureFamilyPack() {
    AnimalStats* player = PlayerStats();
    // A record left by an earlier player (a scene load, a reload in place) is not the family of
    // this one.
    if (family && player && HoldsPlayer(*family)) return true;
    PackManager* registry = PackManager::Instance.get();
    if (!player || !registry) return false;
    std::shared_ptr<PackData> own = player->GetPack();
    if (own && own->isPlayerFamily && HoldsPlayer(*own)) {
        family = own;
        return true;
    }
    // Every older family record goes before the new one is made (each counts toward the
    // registry's limit of packs); companions that still live move into the new one as they are.
    const std::vector<std::shared_ptr<PackMember>> moved = DisbandFamilyRecords();
    // The player is both leader and sole member at first; companions are linked afterwards.
    std::shared_ptr<PackData> pack =
        registry->CreatePack(player, {player}, player->transform()->position());
    if (!pack) {
        family = nullptr;
        if (!moved.empty())
            engine::Debug::LogWarning(fmt::format(
                "[PlayerFamilySystem] no family record: {} companions are left without one",
                moved.size()));
        return false;
    }
    // The name and flag are set before companions are linked, so they join a pack already marked
    // as the family.
    pack->packName = kFamilyName;
    pack->isPlayerFamily = true;
    family = pack;
    // The same record objects are linked again, so role, hunger and memberID carry over.
    for (const auto& m : moved)
        registry->LinkMember(pack, m);
    Log(fmt::format("家庭已建立 | 转入成员: {}", moved.size()));
    if (!moved.empty()) RecalcFamilyBuff();
    return true;
}

// Needs a non-null family, so callers run EnsureFamilyPack first. The player counts toward the
// limit: with the default of 6, a sixth companion is never admitted, as the player and five others
// already fill it.
bool PlayerFamilySystem::JoinFamily(AnimalStats* mate) {
    if (family->GetAliveCount() >= maxFamilyMembers) {
        Log("家庭已满");
        return false;
    }
    PackManager* registry = PackManager::Instance.get();
    if (!registry || !registry->AddMemberToPack(family, mate)) {
        Log("无法加入家庭: " + mate->CreatureName);
        return false;
    }
    return true;
}

bool PlayerFamilySystem::AddMate(AnimalStats* mate) {
    if (!mate || !EnsureFamilyPack()) return false;
    if (!JoinFamily(mate)) return false;
    // The record exists only after joining, so role and hunger are set here, replacing whatever
    // the registry gave the new member.
    if (const std::shared_ptr<PackMember>& record = mate->packMember) {
        record->role = PackRole::Mate;
        record->hunger = 100.0f;
    }
    ConvertToFamilyMember(mate);
    const int i = CharIndex();
    // These values let RestoreFamilyOnLoad bring the mate back later. The name and hunger of a
    // previous mate of this character are overwritten.
    engine::Prefs::SetInt(KeyHasMate(i), 1);
    engine::Prefs::SetString(KeyMateName(i), mate->CreatureName);
    engine::Prefs::SetFloat(KeyMateHunger(i), 100.0f);
    engine::Prefs::SetInt("Courtship_Success", 1);
    engine::Prefs::SetInt("Family_MemberCount", family->GetAliveCount());
    engine::Prefs::Save();
    RecalcFamilyBuff();
    // Runs after the values are saved and the buff is recounted, so the check sees the finished
    // state.
    if (AchievementSystem* a = AchievementSystem::Instance.get()) a->CheckAllAchievements();
    Log("配偶加入: " + mate->CreatureName);
    return true;
}

// Changes only the creature itself: state type, brain, tags, markers and damage listeners. It does
// not touch the pack record, so joining is a separate step.
void PlayerFamilySystem::ConvertToFamilyMember(AnimalStats* stats) {
    if (!stats) return;
    stats->AnimalStateType = AnimalStateType::Companion;
    if (auto* target = stats->GetComponent<CourtshipTarget>()) engine::DestroyImmediate(target);

    engine::AIBrain* brain = stats->aiBrain.get();
    if (!brain) brain = stats->GetComponentInChildren<engine::AIBrain>(true);
    if (brain) {
        if (companionAIState) {
            // The start state too, so the brain keeps it through restarts and revives.
            brain->startState = companionAIState;
            brain->currentState = companionAIState;
            // A running brain has to be restarted to take up the new state; a disabled one is
            // switched on instead.
            if (brain->enabled()) {
                brain->Restart();
            } else {
                brain->SetEnabled(true);
            }
        } else {
            // With no companion state configured, the brain is turned off so the creature does not
            // go on with its former behaviour.
            brain->SetEnabled(false);
        }
    }

    if (huntableTag) {
        engine::Tags* tags = stats->GetComponent<engine::Tags>();
        if (!tags) tags = stats->GetComponentInChildren<engine::Tags>(true);
        if (tags) tags->AddTag(huntableTag);
    }

    engine::Transform* body = stats->transform();
    if (engine::Transform* candidate = body->Find("MarkerAnchor/CandidateMarker"))
        candidate->gameObject()->SetActive(false);
    // A marker already built into the creature is preferred. Otherwise the assigned prefab is
    // used, then the one from resources; if neither exists, the companion simply has no marker.
    if (engine::Transform* marker = body->Find("MarkerAnchor/FamilyMarker")) {
        marker->gameObject()->SetActive(true);
    } else {
        engine::GameObject* prefab = familyMarkerPrefab.get();
        if (!prefab) prefab = engine::Resources::Load<engine::GameObject>(kMarkerResource);
        if (prefab) {
            engine::GameObject* added = engine::Instantiate(prefab, body);
            added->transform()->SetLocalPosition(familyMarkerOffset);
        }
    }

    engine::AnimalController* animal = stats->mAnimal.get();
    if (!animal) animal = stats->GetComponentInChildren<engine::AnimalController>(true);
    if (animal) {
        const std::vector<engine::DamageReceiver*> receivers =
            stats->GetComponentsInChildren<engine::DamageReceiver>(true);
        // Drops entries whose receiver is gone, as well as this creature's own, so converting it
        // again leaves one entry per receiver instead of several reactions to one hit.
        std::erase_if(damageSubs_, [&receivers](const auto& entry) {
            engine::DamageReceiver* r = entry.first.get();
            return !r || std::find(receivers.begin(), receivers.end(), r) != receivers.end();
        });
        // The callback holds references that are checked when it fires, not raw pointers, because
        // the system, the member or the receiver may be gone by then.
        engine::Ref<PlayerFamilySystem> self(this);
        engine::Ref<AnimalStats> member(stats);
        for (engine::DamageReceiver* receiver : receivers) {
            // Skips receivers assigned to a different animal; one with no animal assigned is
            // accepted.
            if (receiver->animal && receiver->animal.get() != animal) continue;
            engine::Ref<engine::DamageReceiver> from(receiver);
            damageSubs_.emplace_back(receiver, receiver->OnDamageReceived.Subscribe(
                                                   [self, member, from](const engine::DamageInfo&) {
                                                       if (PlayerFamilySystem* s = self.get())
                                                           s->OnMemberDamaged(member.get(),
                                                                              from.get());
                                                   }));
        }
    }
    Log("成为家庭成员: " + stats->CreatureName);
}

// Turns a hit on one member into a shared target for its pack.
void PlayerFamilySystem::OnMemberDamaged(AnimalStats* member, engine::DamageReceiver* receiver) {
    if (!member || !receiver) return;
    const Player* player = Player::Instance.get();
    // No target is set once the player is dead or missing.
    if (!player || player->Health() <= 0.0f) return;
    engine::GameObject* attacker = receiver->CurrentDamageSource();
    // Falls back to the previous source when the current one is not set.
    if (!attacker) attacker = receiver->LastDamageSource();
    if (!attacker) return;
    // Hits from the player or another family member are ignored, otherwise the family would turn
    // on itself.
    if (IsPlayerSide(attacker->GetComponentInParent<AnimalStats>(true))) return;
    std::shared_ptr<PackData> pack = member->GetPack();
    if (!pack) return;
    pack->SetSharedTarget(attacker->transform(), member->packMember);
    Log("成员受到攻击: " + member->CreatureName + " <- " + attacker->name());
}

// The role alone is not enough, since the player must never be taken for the mate. Whether the
// creature is alive is not tested here, only that it still exists.
bool PlayerFamilySystem::IsMate(const std::shared_ptr<PackMember>& member) {
    if (!member) return false;
    AnimalStats* s = member->animalStats.get();
    return s && !s->isPlayer && s != PlayerStats() && member->role == PackRole::Mate;
}

// Returns the first match in member order, or null.
std::shared_ptr<PackMember> PlayerFamilySystem::GetMate() {
    if (!family) return nullptr;
    for (const auto& m : family->members) {
        if (IsMate(m)) return m;
    }
    return nullptr;
}

// Accepts a living adult other than the player and does not look at the role, so a grown cub
// counts as well.
bool PlayerFamilySystem::HasAdultMate() {
    if (!family) return false;
    AnimalStats* player = PlayerStats();
    return std::any_of(family->members.begin(), family->members.end(), [player](const auto& m) {
        return m && m->IsAlive() && m->animalStats.get() != player && !m->animalStats->isPlayer &&
               m->ageStage == AgeStage::Adult;
    });
}

std::shared_ptr<PackMember> PlayerFamilySystem::FindMemberByID(const std::string& memberID) const {
    if (memberID.empty() || !family) return nullptr;
    for (const auto& m : family->members) {
        if (m && m->memberID == memberID) return m;
    }
    return nullptr;
}

// ---------------------------------------------------------------- persistence

void PlayerFamilySystem::SaveMateState() {
    // Without a mate the stored values stay as they were.
    const std::shared_ptr<PackMember> mate = GetMate();
    if (!mate) return;
    const int i = CharIndex();
    engine::Prefs::SetInt(KeyHasMate(i), 1);
    engine::Prefs::SetFloat(KeyMateHunger(i), mate->hunger);
    // Written only when no name is stored, so a name given through RenameMember is not replaced by
    // the creature's own.
    if (!engine::Prefs::HasKey(KeyMateName(i)))
        engine::Prefs::SetString(KeyMateName(i), mate->animalStats->CreatureName);
    engine::Prefs::Save();
}

float PlayerFamilySystem::StoredMateHunger(int i) {
    const float stored = engine::Prefs::GetFloat(KeyMateHunger(i), 100.0f);
    if (std::isfinite(stored) && stored >= 0.0f && stored <= 100.0f) return stored;
    // Non-finite values are handled apart because clamping NaN gives NaN. For example, 130 becomes
    // 100, -5 becomes 0, and NaN or infinity becomes 100. The stored value itself is not
    // rewritten.
    const float mended = std::isfinite(stored) ? std::clamp(stored, 0.0f, 100.0f) : 100.0f;
    engine::Debug::LogWarning(fmt::format(
        "[PlayerFamilySystem] stored mate hunger {} of character {} is outside 0..100; {} is used",
        stored, i, mended));
    return mended;
}

void PlayerFamilySystem::RestoreFamilyOnLoad() {
    const int i = CharIndex();
    // Only a character with a stored mate starts the routine.
    if (engine::Prefs::GetInt(KeyHasMate(i), 0) != 1) return;
    Log("恢复家庭: 角色 " + std::to_string(i));
    StartRoutine(RestoreRoutine(i));
}

engine::Routine PlayerFamilySystem::RestoreRoutine(int i) {
    co_await engine::NextFrame{};
    // Real time: the wait also ends while the game stands still (a courtship in progress).
    const float until = engine::Time::unscaledTime() + kRestoreWaitSeconds;
    auto missing = [] {
        return !Player::Instance || !SpawnManager::Instance || !PackManager::Instance;
    };
    // Polls once per frame for up to ten seconds until the player, the spawner and the registry
    // exist.
    while (missing() && engine::Time::unscaledTime() < until)
        co_await engine::NextFrame{};
    if (missing()) {
        Log("恢复失败: 玩家、生成器或族群管理器不存在");
        co_return;
    }
    // Clears what was cached for an earlier player, so EnsureFamilyPack resolves everything
    // afresh. The level of -1 makes Update apply the factors again.
    family = nullptr;
    playerStats = nullptr;
    lastAppliedLevel = -1;
    if (!EnsureFamilyPack()) co_return;
    if (GetMate()) co_return;  // a companion that lived through the reload is the mate
    const engine::Transform* player = Player::Instance->transform();
    const engine::Vector3 at = player->position() + player->forward() * kRestoreAhead;
    // The prefab name carries the character index, for example "Mate_2" for character 2. If
    // nothing is spawned, the stored mate data is left alone.
    engine::GameObject* obj =
        SpawnManager::Instance->SpawnPrefabByName("Mate_" + std::to_string(i), at);
    if (!obj) co_return;
    // The mate takes the player's scale.
    obj->transform()->SetLocalScale(player->localScale());
    AnimalStats* stats = obj->GetComponent<AnimalStats>();
    if (!stats) stats = obj->GetComponentInChildren<AnimalStats>(true);
    if (!stats) co_return;
    RestoreMate(stats);
}

// Follows the same steps as AddMate, but reads hunger from the store instead of resetting it to
// 100, and leaves the stored name and mate flag unchanged.
void PlayerFamilySystem::RestoreMate(AnimalStats* mate) {
    if (!mate || !EnsureFamilyPack()) return;
    if (!JoinFamily(mate)) return;
    const int i = CharIndex();
    if (const std::shared_ptr<PackMember>& record = mate->packMember) {
        record->role = PackRole::Mate;
        record->hunger = StoredMateHunger(i);
    }
    ConvertToFamilyMember(mate);
    engine::Prefs::SetInt("Family_MemberCount", family->GetAliveCount());
    engine::Prefs::Save();
    RecalcFamilyBuff();
    Log("配偶已恢复: " + mate->CreatureName);
}

bool PlayerFamilySystem::TryBreed() {
    if (!family || family->GetAliveCount() == 0) return false;
    // A full family cannot breed, since there would be no place for a cub.
    if (family->GetAliveCount() >= maxFamilyMembers) return false;
    BreedingSystem* breeding = BreedingSystem::Instance.get();
    if (!breeding || !breeding->TryBreedPlayerFamily(family)) return false;
    // The buff is recounted after eight seconds, so members that have joined by then are included.
    Invoke(&PlayerFamilySystem::RecalcFamilyBuff, kBreedRecalcDelay);
    Log("开始繁殖");
    return true;
}

// A mate's name goes under the character's key, which does not depend on memberID; other names go
// under a key built from the ID. An ID not found in the family is still stored the second way.
void PlayerFamilySystem::RenameMember(const std::string& memberID, const std::string& newName) {
    if (memberID.empty()) return;
    const std::shared_ptr<PackMember> m = FindMemberByID(memberID);
    // Stored as a value only: the name never becomes part of a key.
    const std::string key = m && IsMate(m) ? KeyMateName(CharIndex()) : NameKey(memberID);
    engine::Prefs::SetString(key, newName);
    engine::Prefs::Save();
}

std::string PlayerFamilySystem::GetMemberName(const std::shared_ptr<PackMember>& member) {
    if (!member) return "";
    // Must choose the key by the same rule as RenameMember, or renamed members would show their
    // old names.
    const std::string key = IsMate(member) ? KeyMateName(CharIndex()) : NameKey(member->memberID);
    std::string stored = engine::Prefs::GetString(key, "");
    // An empty stored name counts as none, so renaming a member to an empty string brings back the
    // creature's own name.
    if (!stored.empty()) return stored;
    if (const AnimalStats* s = member->animalStats.get()) return s->CreatureName;
    return "Member";
}

// ---------------------------------------------------------------- buff

int PlayerFamilySystem::CountBuffMembers() const {
    if (!family) return 0;
    int n = 0;
    for (const auto& m : family->members) {
        if (!m || !m->IsAlive()) continue;
        // The player counts whatever the hunger value. Others need strictly more than the
        // threshold: at the default of 20, a companion at 20 is left out and one at 20.5 counts.
        if (m->animalStats->isPlayer || m->hunger > hungryThreshold) ++n;
    }
    return n;
}

void PlayerFamilySystem::RecalcFamilyBuff() {
    const int n = CountBuffMembers();
    // Tiers are tested from the top down. A player with two fed companions gives n = 3 and an
    // attack factor of 1.05; if one companion goes hungry, n = 2 keeps that tier, and losing the
    // second drops it to 1.0.
    if (n >= 6) {
        attackMultiplier = 1.15f;
        defenseMultiplier = 1.15f;
        allStatMultiplier = 1.15f;
    } else if (n >= 4) {
        attackMultiplier = 1.10f;
        defenseMultiplier = 1.05f;
        allStatMultiplier = 1.0f;
    } else if (n >= 2) {
        attackMultiplier = 1.05f;
        defenseMultiplier = 1.0f;
        allStatMultiplier = 1.0f;
    } else {
        attackMultiplier = 1.0f;
        defenseMultiplier = 1.0f;
        allStatMultiplier = 1.0f;
    }
    ApplyBuff();
}

void PlayerFamilySystem::ApplyBuff() {
    Player* p = Player::Instance.get();
    if (!p) return;
    // The play buff multiplies the family's attack factor only: 1.10 from the family and 1.2 from
    // play give 1.32.
    p->SetFamilyFactors(attackMultiplier * tempPlayMultiplier, allStatMultiplier);
    // Remembering the level keeps Update from applying the factors again every frame.
    lastAppliedLevel = p->CurrentLevel;
}

void PlayerFamilySystem::StartPlayBuff(float multiplier, float duration) {
    // Stops the earlier timer first, because its end would otherwise reset the multiplier while
    // the new buff is still running. A new buff replaces the old one and does not add to it.
    if (playBuffRoutine) StopRoutine(playBuffRoutine);
    playBuffRoutine = {};
    // A play buff cannot weaken the player: 0.8 is raised to 1.0.
    tempPlayMultiplier = std::max(1.0f, multiplier);
    ApplyBuff();
    playBuffRoutine = StartRoutine(PlayBuffRoutine(duration));
}

engine::Routine PlayerFamilySystem::PlayBuffRoutine(float duration) {
    co_await engine::WaitForSeconds{duration};
    tempPlayMultiplier = 1.0f;
    ApplyBuff();
    // Clears the handle so a later StartPlayBuff does not try to stop a finished routine.
    playBuffRoutine = {};
}

// ---------------------------------------------------------------- marker

void FamilyMarkerMotion::Start() {
    // Remembers where the marker was placed, as the centre of the bobbing.
    baseLocalPos = transform()->localPosition();
    // A random starting angle between 0 and 2π keeps several markers from bobbing in step.
    phase = engine::Random::Range(0.0f, 1.0f) * 2.0f * engine::Mathf::PI;
}

void FamilyMarkerMotion::Update() {
    engine::Transform* t = transform();
    // Scaled by frame time, so at 30 degrees per second a full turn takes 12 seconds at any frame
    // rate.
    t->Rotate(engine::Vector3(0.0f, spinSpeed * engine::Time::deltaTime(), 0.0f));
    // Computed from the clock and the base position, not added to the last position, so errors do
    // not build up. At 1.2 radians per second one cycle takes about 5.2 seconds.
    const float bob = bobAmplitude * std::sin(phase + engine::Time::time() * bobFrequency);
    t->SetLocalPosition(baseLocalPos + engine::Vector3(0.0f, bob, 0.0f));
}

}  // namespace game
