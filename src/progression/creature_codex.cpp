/*
 * Records which species the player has met, and when, in the preference store. A trigger on a
 * creature registers itself on start; coming on screen, or being within its distance during the
 * periodic scan, makes it leave the shared list and call DiscoverCreature. A species has a status
 * of 0 (unknown), 1 (discovered) or 2 (detail unlocked), which these methods only raise. The
 * counts are worked out at each call from the config's animal list and the stored statuses, so
 * there is no cached total to keep in step.
 */
#include "progression/creature_codex.h"

#include "core/animal_stats.h"
#include "core/player.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

namespace game {

using engine::Prefs;

namespace {
std::string Today() {
    return engine::DateTimeNow::Local().Format("yyyy-MM-dd");
}
}  // namespace

// ---------------------------------------------------------------- triggers

AnimalStats* CodexTrigger::Stats() const {
    return animalStats.get();
}

void CodexTrigger::Start() {
    AnimalStats* stats = GetComponent<AnimalStats>();
    // The script may sit on a child of the creature, so the parents are searched when its own
    // object has no stats.
    if (!stats) stats = GetComponentInParent<AnimalStats>(true);
    animalStats = stats;
    if (stats && !stats->isPlayer) CreatureCodex::RegisterTrigger(this);
}

void CodexTrigger::OnBecameVisible() {
    MarkDiscovered();
}

void CodexTrigger::OnDestroy() {
    CreatureCodex::UnregisterTrigger(this);
}

void CodexTrigger::MarkDiscovered() {
    AnimalStats* stats = animalStats.get();
    if (discovered || !stats || stats->isPlayer) return;
    // The flag goes up before anything else runs, so a second sighting or a scan started by an
    // event handler finds the work done.
    discovered = true;
    CreatureCodex::UnregisterTrigger(this);
    if (CreatureCodex* codex = CreatureCodex::Instance.get())
        codex->DiscoverCreature(stats->CreatureName);
}

void CreatureCodex::RegisterTrigger(CodexTrigger* trigger) {
    if (!trigger) return;
    auto& list = _registered.get();
    for (const auto& r : list) {
        // One entry per trigger is what lets UnregisterTrigger stop at its first match.
        if (r.get() == trigger) return;
    }
    list.emplace_back(trigger);
}

void CreatureCodex::UnregisterTrigger(CodexTrigger* trigger) {
    if (!trigger) return;
    auto& list = _registered.get();
    // From the end: the scan removes the entry it is looking at.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == trigger) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- service

void CreatureCodex::Awake() {
    if (CreatureCodex* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // The config comes from the first source that has one: this component, the achievement system,
    // then the resource path. With none of them the counts are 0 and lookups find nothing.
    if (!config) {
        if (AchievementSystem* a = AchievementSystem::Instance.get()) config = a->config;
    }
    if (!config)
        config =
            engine::Resources::Load<AchievementConfig>(std::string(AchievementSystem::kConfigPath));
    if (config) config->Initialize();
}

void CreatureCodex::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void CreatureCodex::Update() {
    const float now = engine::Time::time();
    if (now < _nextScan) return;
    _nextScan = now + ScanInterval;
    Scan();
}

void CreatureCodex::Scan() {
    const engine::GameObject* player = Player::player.get();
    if (!player) return;
    const engine::Vector3 p = player->transform()->position();
    auto& list = _registered.get();
    // Backwards, because MarkDiscovered erases the trigger's own entry: with three entries,
    // erasing index 1 moves only the old index 2, already visited, and leaves index 0 in place.
    for (std::size_t i = list.size(); i-- > 0;) {
        // Discovery events run inside this loop and their handlers may unregister further
        // triggers, so the index can lie past the end by now.
        if (i >= list.size()) continue;
        CodexTrigger* t = list[i].get();
        if (!t || t->discovered) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Vector3 d = t->transform()->position() - p;
        const float r = t->discoverDistance;
        // Comparing squares avoids a square root: with a distance of 30, an offset of (18, 0, 24)
        // gives 324 + 576 = 900 and just counts.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) t->MarkDiscovered();
    }
}

std::string CreatureCodex::StatusKey(std::string_view name) {
    return "Codex_" + std::string(name) + "_Status";
}
std::string CreatureCodex::DateKey(std::string_view name) {
    return "Codex_" + std::string(name) + "_Date";
}
int CreatureCodex::GetStatus(std::string_view name) const {
    return Prefs::GetInt(StatusKey(name), 0);
}
std::string CreatureCodex::GetDiscoveryDate(std::string_view name) const {
    return Prefs::GetString(DateKey(name), "");
}

void CreatureCodex::DiscoverCreature(const std::string& name) {
    // A status already stored ends the call, so the first date stays and a 2 is not lowered to 1.
    if (name.empty() || GetStatus(name) != 0) return;
    Prefs::SetInt(StatusKey(name), 1);
    Prefs::SetString(DateKey(name), Today());
    OnCreatureDiscovered.Raise(name);
    CheckAchievements();
}

void CreatureCodex::UnlockDetail(const std::string& name) {
    if (name.empty()) return;
    const int status = GetStatus(name);
    if (status == 2) return;
    // Detail can be unlocked for a species not yet discovered; it then gets its date here and goes
    // straight from 0 to 2, without OnCreatureDiscovered.
    if (status == 0) Prefs::SetString(DateKey(name), Today());
    Prefs::SetInt(StatusKey(name), 2);
    OnDetailUnlocked.Raise(name);
    CheckAchievements();
}

int CreatureCodex::GetTotalCount() const {
    return config ? static_cast<int>(config->allAnimals.size()) : 0;
}

int CreatureCodex::GetTotalCountByType(AnimalType type) const {
    if (!config) return 0;
    int n = 0;
    for (const auto& a : config->allAnimals)
        n += (a && a->animalType == type) ? 1 : 0;
    return n;
}

// Walks the config's entries, so a status stored under a name the config lacks is not counted.
int CreatureCodex::GetDiscoveredCount() const {
    if (!config) return 0;
    int n = 0;
    for (const auto& a : config->allAnimals)
        n += (a && Prefs::GetInt(a->StatusKey(), 0) != 0) ? 1 : 0;
    return n;
}

int CreatureCodex::GetDiscoveredCountByType(AnimalType type) const {
    if (!config) return 0;
    int n = 0;
    for (const auto& a : config->allAnimals)
        n += (a && a->animalType == type && Prefs::GetInt(a->StatusKey(), 0) != 0) ? 1 : 0;
    return n;
}

const std::vector<std::shared_ptr<CodexAnimalData>>& CreatureCodex::GetAllEntries() const {
    // The method returns a reference, so the empty case needs a list that outlives the call.
    static const std::vector<std::shared_ptr<CodexAnimalData>> none;
    return config ? config->allAnimals : none;
}

std::vector<std::shared_ptr<CodexAnimalData>> CreatureCodex::GetEntriesByType(
    AnimalType type) const {
    return config ? config->GetAnimalsByType(type)
                  : std::vector<std::shared_ptr<CodexAnimalData>>{};
}

std::shared_ptr<CodexAnimalData> CreatureCodex::GetAnimalData(std::string_view name) const {
    return config ? config->GetAnimal(name) : nullptr;
}

int CreatureCodex::GetKillCount(std::string_view name) {
    return Prefs::GetInt("Game_Kill_" + std::string(name), 0);
}

}  // namespace game
