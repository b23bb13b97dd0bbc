/*
 * Tracks achievements from stored counters, completes them when their target is reached and pays
 * out their rewards. Game events enter through the hooks, which update counters in Prefs and then
 * run a check over the pending list. The check asks a rule, chosen by category and id, for the
 * current progress, stores it, and moves the status from Locked through InProgress to Completed; a
 * separate claim moves it to Claimed. Counters must be written before the check runs, because the
 * rules read them back from the store. Only one instance stays registered, and it stays idle
 * without a config.
 */
#include "progression/achievement_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/achievement_tracker.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"

namespace game {

using engine::Prefs;

// The names in these lists become the end of "Game_Kill_" keys, so the spelling must match the one
// the kill counters use, including case and spaces. Correcting a name here alone would make the
// rules read another counter.
const std::array<std::string_view, 6> AchievementSystem::LandCarnivores{"Lion", "Tiger", "Leopard",
                                                                        "Wolf", "Hyena", "Cat"};
const std::array<std::string_view, 12> AchievementSystem::LandHerbivores{
    "Panda", "Elephant", "Rhinoceros", "Bull",     "Giraffe", "Camel",
    "Zebra", "Horse",    "Deer",       "Kangaroo", "Goat",    "Rabbit"};
const std::array<std::string_view, 16> AchievementSystem::OceanCarnivores{
    "Shark",        "Hammerhead Shark", "Dolphin",  "Killer Whale", "Sperm Whale",
    "Beluga Whale", "DogFish",          "Pike",     "Cobia",        "Blue Marlin",
    "Arapaima",     "Barracuda",        "Mackerel", "Mahi",         "Mandarin",
    "Octopus"};
const std::array<std::string_view, 10> AchievementSystem::FlyAnimals{
    "Eagle",    "Owl",       "White Stork", "Pelican", "Swan",
    "Flamingo", "Cormorant", "Seagull",     "Parrot",  "Hummingbird"};
// Holds the 18 names of the two land lists above plus Bear, Fox, Gorilla, Warthog, Ostrich, Rat
// and Squirrel, so a kill of one of those seven counts as a land kill but not towards L010 or
// L011.
const std::array<std::string_view, 25> AchievementSystem::LandAnimals{
    "Lion",    "Tiger", "Leopard",  "Bear",       "Wolf",    "Hyena",   "Fox",
    "Gorilla", "Panda", "Elephant", "Rhinoceros", "Bull",    "Giraffe", "Camel",
    "Zebra",   "Horse", "Deer",     "Kangaroo",   "Warthog", "Goat",    "Ostrich",
    "Rabbit",  "Cat",   "Rat",      "Squirrel"};
// "Manta rays" and "MantaRay" are two separate names with separate kill counters.
const std::array<std::string_view, 31> AchievementSystem::AquaticAnimals{"Shark",
                                                                         "Whale Shark",
                                                                         "Hammerhead Shark",
                                                                         "Dolphin",
                                                                         "Killer Whale",
                                                                         "Blue Whale",
                                                                         "Sperm Whale",
                                                                         "Humpback Whales",
                                                                         "Beluga Whale",
                                                                         "Manta rays",
                                                                         "DogFish",
                                                                         "Pike",
                                                                         "Cobia",
                                                                         "Blue Marlin",
                                                                         "Sturegon",
                                                                         "Arapaima",
                                                                         "Barracuda",
                                                                         "Butterfly",
                                                                         "Discus",
                                                                         "Emperor",
                                                                         "Foureye",
                                                                         "Mackerel",
                                                                         "Mahi",
                                                                         "Mandarin",
                                                                         "MantaRay",
                                                                         "Moorish",
                                                                         "Octopus",
                                                                         "Oreochromis",
                                                                         "Powderblue",
                                                                         "Rainbow",
                                                                         "Siganus"};
const std::array<std::string_view, 9> AchievementSystem::AmphibianAnimals{
    "Crocodile", "Hippo",    "Turtle",        "Otter",  "Seal",
    "Walrus",    "Sea Lion", "Seal Elephant", "Penguin"};
// The size lists cut across the animal types: this one mixes land, aquatic and amphibian species.
const std::array<std::string_view, 8> AchievementSystem::GiantAnimals{
    "Panda",       "Elephant",        "Killer Whale", "Blue Whale",
    "Sperm Whale", "Humpback Whales", "Hippo",        "Seal Elephant"};
const std::array<std::string_view, 5> AchievementSystem::TinyAnimals{"Rabbit", "Cat", "Rat",
                                                                     "Squirrel", "Hummingbird"};

namespace {

// The five diet lists share no name, so one species can add at most one point to the diet rule.
constexpr std::array<std::string_view, 8> kMeatEaters{"Lion",  "Tiger", "Leopard", "Wolf",
                                                      "Hyena", "Cat",   "Shark",   "Eagle"};
constexpr std::array<std::string_view, 12> kPlantEaters{
    "Panda", "Elephant", "Giraffe", "Zebra",  "Horse",      "Deer",
    "Goat",  "Rabbit",   "Swan",    "Parrot", "Powderblue", "Siganus"};
constexpr std::array<std::string_view, 10> kOmnivores{
    "Bear", "Fox",      "Gorilla",     "Warthog",  "Ostrich",
    "Rat",  "Squirrel", "Whale Shark", "Flamingo", "Seagull"};
constexpr std::array<std::string_view, 4> kFilterFeeders{"Blue Whale", "Humpback Whales",
                                                         "Manta rays", "MantaRay"};
constexpr std::array<std::string_view, 1> kNectarFeeders{"Hummingbird"};
constexpr std::array<std::string_view, 3> kSocialBase{"Wolf", "Lion", "Elephant"};

// "Game_Kill_" + name, in one reused buffer: the rules read many of these per check.
int KillCount(std::string_view name) {
    // The static buffer keeps its capacity between calls, which avoids an allocation per lookup.
    // It is shared by all calls, so this must not run on two threads at once.
    static std::string key;
    key.assign("Game_Kill_").append(name);
    return Prefs::GetInt(key, 0);
}
bool Killed(std::string_view name) {
    return KillCount(name) > 0;
}

// Has its own static buffer, with the same single-thread rule as KillCount.
int StoredCounter(std::string_view prefix, std::string_view id) {
    static std::string key;
    key.assign(prefix).append(id);
    return Prefs::GetInt(key, 0);
}

bool Is(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Null while no codex is registered; the rules then report a progress of 0.
const CreatureCodex* Codex() {
    return CreatureCodex::Instance.get();
}

}  // namespace

// ---------------------------------------------------------------- keys and queries

std::string AchievementSystem::StatusKey(std::string_view id) {
    // Must produce the same text as AchievementData::StatusKey. The check uses the cached key of
    // the entry and the claim uses this one, so a difference would make them look at separate
    // records.
    return "Achievement_" + std::string(id) + "_Status";
}
std::string AchievementSystem::ProgressKey(std::string_view id) {
    return "Achievement_" + std::string(id) + "_Progress";
}
int AchievementSystem::GetStatus(std::string_view id) const {
    // An achievement without a record reads as 0, which is Locked.
    return Prefs::GetInt(StatusKey(id), 0);
}
void AchievementSystem::SetStatus(std::string_view id, int status) {
    Prefs::SetInt(StatusKey(id), status);
}
int AchievementSystem::GetProgress(std::string_view id) const {
    return Prefs::GetInt(ProgressKey(id), 0);
}
void AchievementSystem::SetProgress(std::string_view id, int value) {
    Prefs::SetInt(ProgressKey(id), value);
}

std::shared_ptr<AchievementData> AchievementSystem::GetAchievementData(std::string_view id) {
    return config ? config->GetAchievement(id) : nullptr;
}

std::vector<std::shared_ptr<AchievementData>> AchievementSystem::GetAchievementsByCategory(
    AchievementCategory category) const {
    return config ? config->GetAchievementsByCategory(category)
                  : std::vector<std::shared_ptr<AchievementData>>{};
}

// Counts both Completed (2) and Claimed (3), so claiming a reward does not lower the number.
int AchievementSystem::GetCompletedCount() const {
    if (!config) return 0;
    int n = 0;
    for (const auto& a : config->allAchievements) {
        if (!a) continue;
        const int s = Prefs::GetInt(a->StatusKey(), 0);
        n += (s == 2 || s == 3) ? 1 : 0;
    }
    return n;
}

int AchievementSystem::GetTotalCount() const {
    if (!config) return 0;
    return static_cast<int>(std::count_if(config->allAchievements.begin(),
                                          config->allAchievements.end(),
                                          [](const auto& a) { return a && !a->isHidden; }));
}

// ---------------------------------------------------------------- lifecycle

void AchievementSystem::Awake() {
    // A second copy destroys itself and leaves the registered one in place.
    if (AchievementSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // A config that is already assigned wins over the one at the default path.
    if (!config) config = engine::Resources::Load<AchievementConfig>(std::string(kConfigPath));
    if (!config) return;  // idle without definitions
    config->Initialize();
    BuildPending();
}

void AchievementSystem::OnDestroy() {
    // The comparison matters for a rejected duplicate: its destruction must not clear the
    // registration of the first instance.
    if (Instance.get() == this) Instance = nullptr;
}

void AchievementSystem::BuildPending() {
    // Needs a config, which Awake has checked before calling. Finished achievements are left out,
    // so a check costs less as more of them are completed.
    _pending.clear();
    for (const auto& a : config->allAchievements) {
        if (!a) continue;
        const int s = Prefs::GetInt(a->StatusKey(), 0);
        if (s != 2 && s != 3) _pending.push_back(a);
    }
}

// ---------------------------------------------------------------- check and claim

void AchievementSystem::CheckAllAchievements() {
    if (!config) return;
    const Player* player = Player::Instance.get();
    // Walks from the back so that erasing entry k does not move the entries still to be visited.
    // With three entries k takes the values 2, 1 and 0.
    for (std::size_t k = _pending.size(); k-- > 0;) {
        if (k >= _pending.size()) continue;  // a listener changed the list
        // The copied pointer keeps the definition alive after its entry is erased and while
        // listeners run.
        const std::shared_ptr<AchievementData> data = _pending[k];
        if (!data) {
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // The status can also be set through SetStatus, so an entry that was pending when the list
        // was built may be finished by now.
        const int s = Prefs::GetInt(data->StatusKey(), 0);
        if (s == 2 || s == 3) {
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // An achievement for another animal type stays pending with its progress untouched.
        // Without a player there is no type to compare, and the rule is evaluated.
        if (const auto type = data->GetRequiredAnimalType();
            type && player && player->animalType != *type)
            continue;
        const int p = EvaluateProgress(*data);
        // Written only when the number changed, which spares the store a write per achievement on
        // each check. The stored value follows the rule downwards as well as upwards.
        if (p != Prefs::GetInt(data->ProgressKey(), 0)) Prefs::SetInt(data->ProgressKey(), p);
        // The target itself is enough: with a target of 10, progress 9 stays pending and 10
        // completes. A target of 0 completes at the first check that reaches this line.
        if (p < data->targetValue) {
            // Only a Locked entry moves to InProgress, and only once there is some progress.
            if (s == 0 && p > 0) Prefs::SetInt(data->StatusKey(), 1);
            continue;
        }
        // Status and list are both updated before the event is raised. A listener may therefore
        // claim the reward at once or start another check without this achievement completing
        // twice.
        Prefs::SetInt(data->StatusKey(), 2);
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(k));
        OnAchievementCompleted.Raise(data);
    }
}

bool AchievementSystem::ClaimReward(std::string_view id) {
    // Only Completed (2) can be claimed. Claimed (3) fails here, so a second call pays nothing.
    if (Prefs::GetInt(StatusKey(id), 0) != 2) return false;
    const std::shared_ptr<AchievementData> data = GetAchievementData(id);
    // An id the config does not know pays nothing and keeps its Completed status.
    if (!data) return false;
    if (data->coinReward > 0) SaveStore::AddGameCoins(data->coinReward);
    if (data->diamondReward > 0) SaveStore::AddGameGems(data->diamondReward);
    // Titles and frames are stored as flags, so two achievements that grant the same one leave it
    // at 1.
    if (!data->titleReward.empty()) Prefs::SetInt("Title_" + data->titleReward, 1);
    if (!data->frameReward.empty()) Prefs::SetInt("Frame_" + data->frameReward, 1);
    // Set before the event, so a listener that tries to claim again gets false.
    Prefs::SetInt(StatusKey(id), 3);
    OnAchievementClaimed.Raise(data);
    return true;
}

// ---------------------------------------------------------------- rules

int AchievementSystem::EvaluateProgress(const AchievementData& d) const {
    // There is no default label, so a compiler can warn when a new category has no case. A value
    // outside the enumeration falls through to 0.
    switch (d.category) {
        case AchievementCategory::Hunting:
            return EvaluateHunting(d);
        case AchievementCategory::Survival:
            return EvaluateSurvival(d);
        case AchievementCategory::Growth:
            return EvaluateGrowth(d);
        case AchievementCategory::Collection:
            return EvaluateCollection(d);
        case AchievementCategory::Social:
            return EvaluateSocial(d);
        case AchievementCategory::LandExclusive:
        case AchievementCategory::OceanExclusive:
        case AchievementCategory::FlyExclusive:
        case AchievementCategory::AmphibianExclusive:
            return EvaluateTypeExclusive(d);
        case AchievementCategory::AnimalKill:
            return EvaluateAnimalKill(d);
        case AchievementCategory::Hidden:
            return EvaluateHidden(d);
    }
    return 0;
}

int AchievementSystem::EvaluateHunting(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    if (Is(id, {"H006", "H007"})) return KillElite();
    if (Is(id, {"H008", "H009"})) return KillBoss();
    if (id == "H010") return MaxKillStreak();
    // Each other id in this category counts total kills.
    return SaveStore::KillEnemy();
}

int AchievementSystem::EvaluateSurvival(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    if (Is(id, {"S001", "S002", "S003", "S004"})) {
        const AchievementTracker* tracker = AchievementTracker::Active.get();
        // Takes the longer of the running timer and the stored record, so a run in progress counts
        // before it is saved and a short new run does not lower the progress.
        const float best = std::max(tracker ? tracker->SurvivalTimer() : 0.0f, SurvivalMaxTime());
        // Rounded down, so a target of 60 seconds is not met at 59.9.
        return engine::Mathf::FloorToInt(best);
    }
    if (id == "S005") return Prefs::GetInt("Survival_HungerZeroTime", 0);
    if (id == "S006") return Prefs::GetInt("Survival_LowHPKill", 0);
    if (id == "S007") return ReviveCount();
    return 0;
}

int AchievementSystem::EvaluateGrowth(const AchievementData& d) const {
    // The other growth ids measure the player level, an unknown id included.
    if (Is(d.achievementId, {"G005", "G006"})) return Prefs::GetInt("Skills_Unlocked", 0);
    return SaveStore::PlayerLevel();
}

int AchievementSystem::EvaluateCollection(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    if (Is(id, {"C001", "C002", "C003"})) return Codex() ? Codex()->GetDiscoveredCount() : 0;
    if (id == "C004") return Prefs::GetInt("Skins_Unlocked", 0);
    if (id == "C005") return Prefs::GetInt("ItemTypes_Collected", 0);
    if (id == "C006") return Prefs::GetInt("TotalCoinsEarned", 0);
    return 0;
}

int AchievementSystem::EvaluateSocial(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    // These values are only read here; each must be stored before a check can see it.
    if (id == "F001") return Prefs::GetInt("Courtship_Success", 0);
    if (Is(id, {"F002", "F003"})) return Prefs::GetInt("Breeding_Count", 0);
    if (id == "F004") return Prefs::GetInt("Family_MemberCount", 0);
    if (id == "F005") return Prefs::GetInt("Pack_IsAlpha", 0);
    if (id == "F006") return Prefs::GetInt("Offspring_Matured", 0);
    return 0;
}

int AchievementSystem::EvaluateTypeExclusive(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    if (id == "L010") return EvaluateTypeKillAll(LandCarnivores);
    if (id == "L011") return EvaluateTypeKillAll(LandHerbivores);
    if (id == "O011") return EvaluateTypeKillAll(OceanCarnivores);
    if (id == "A011") return EvaluateTypeKillAll(FlyAnimals);
    if (Is(id, {"L012", "O012", "A012", "AM012"})) {
        // "AM" has to be tested before "A", or AM012 would be taken for a flying type. An id that
        // matches none of the prefixes, here O012, is Aquatic.
        const AnimalType type = id.starts_with("AM")  ? AnimalType::Amphibians
                                : id.starts_with("A") ? AnimalType::Fly
                                : id.starts_with("L") ? AnimalType::Land
                                                      : AnimalType::Aquatic;
        return EvaluateTypeCodexComplete(type);
    }
    // Reads what UpdateTypeExclusiveProgress stores, for example "TypeExclusive_L001" for id L001.
    return StoredCounter("TypeExclusive_", id);
}

int AchievementSystem::EvaluateTypeCodexComplete(AnimalType type) const {
    // Returns how many species are discovered, not whether the codex is complete; the
    // achievement's targetValue decides how many are needed.
    return Codex() ? Codex()->GetDiscoveredCountByType(type) : 0;
}

int AchievementSystem::EvaluateAnimalKill(const AchievementData& d) const {
    // Without a species name the key would be the bare "Game_Kill_" prefix, so the rule reports 0
    // instead.
    return d.targetCreatureName.empty() ? 0 : KillCount(d.targetCreatureName);
}

int AchievementSystem::EvaluateHidden(const AchievementData& d) const {
    const std::string_view id = d.achievementId;
    if (id == "SP001") return EvaluateHidden_AllRounder();
    if (id == "SP002") return EvaluateHidden_DietExpert();
    // Both size rules count different species killed, not the number of kills.
    if (id == "SP003") return CountKilledFromList(GiantAnimals);
    if (id == "SP004") return CountKilledFromList(TinyAnimals);
    if (id == "SP005") return EvaluateHidden_SocialHunter();
    if (id == "SP008") return EvaluateHidden_CodexGrandmaster();
    return StoredCounter("Hidden_", id);  // SP006, SP007, SP009, SP010 and the rest
}

int AchievementSystem::EvaluateHidden_AllRounder() const {
    // Each call gives true or false, summed as 1 or 0, so the result runs from 0 to 4. Kills in
    // land and fly alone give 2.
    return HasKilledAnyFrom(LandAnimals) + HasKilledAnyFrom(AquaticAnimals) +
           HasKilledAnyFrom(FlyAnimals) + HasKilledAnyFrom(AmphibianAnimals);
}

int AchievementSystem::EvaluateHidden_DietExpert() const {
    // One point per diet group with at least one kill, five at most.
    return HasKilledAnyFrom(kMeatEaters) + HasKilledAnyFrom(kPlantEaters) +
           HasKilledAnyFrom(kOmnivores) + HasKilledAnyFrom(kFilterFeeders) +
           HasKilledAnyFrom(kNectarFeeders);
}

int AchievementSystem::EvaluateHidden_SocialHunter() const {
    // The views added below point into the pack config's strings and are used only within this
    // call, so no names are copied.
    std::vector<std::string_view> names(kSocialBase.begin(), kSocialBase.end());
    if (const PackManager* packs = PackManager::Instance.get(); packs && packs->config) {
        for (const std::string& s : packs->config->socialSpecies) {
            // Skips a species that is already in the list, so it counts once. A config with "Wolf"
            // and "Zebra" extends the three base names to four.
            if (std::find(names.begin(), names.end(), s) == names.end()) names.push_back(s);
        }
    }
    return CountKilledFromList(names);
}

int AchievementSystem::EvaluateHidden_CodexGrandmaster() const {
    int n = 0;
    for (std::string_view id : {"L012", "O012", "A012", "AM012"}) {
        // Builds the same key as StatusKey, for example "Achievement_L012_Status". Checks walk the
        // pending list from the back, so a codex achievement completed later in the same pass is
        // counted at the next check.
        const int s = StoredCounter("Achievement_", std::string(id) + "_Status");
        n += (s == 2 || s == 3) ? 1 : 0;
    }
    return n;
}

int AchievementSystem::CountKilledFromList(SpeciesList names) {
    // Five kills of one species still add 1; a second species adds another.
    return static_cast<int>(std::count_if(names.begin(), names.end(), Killed));
}

bool AchievementSystem::HasKilledAnyFrom(SpeciesList names) {
    return std::any_of(names.begin(), names.end(), Killed);
}

int AchievementSystem::KillElite() {
    return Prefs::GetInt("Kill_Elite", 0);
}
int AchievementSystem::KillBoss() {
    return Prefs::GetInt("Kill_Boss", 0);
}
int AchievementSystem::ReviveCount() {
    return Prefs::GetInt("Revive_Count", 0);
}
int AchievementSystem::MaxKillStreak() {
    return Prefs::GetInt("Max_Kill_Streak", 0);
}
float AchievementSystem::SurvivalMaxTime() {
    return Prefs::GetFloat("Survival_MaxTime", 0.0f);
}

// ---------------------------------------------------------------- hooks

void AchievementSystem::OnEnemyKilled(const std::string& creatureName, AnimalLevel level) {
    if (level == AnimalLevel::Boss) {
        Prefs::AddInt("Kill_Boss", 1);
        // The total after the addition is 1 exactly at the first boss kill of this species on
        // record, and the test below relies on that.
        const int speciesKills = Prefs::AddInt("Kill_Boss_" + creatureName, 1);
        if (config && !creatureName.empty()) {
            // Filled on the first boss kill of this run from the stored counters of the codex
            // species, so species from earlier runs are known again.
            if (!_bossKilledSpecies) {
                _bossKilledSpecies.emplace();
                for (const auto& a : config->allAnimals) {
                    if (a && Prefs::GetInt("Kill_Boss_" + a->creatureName, 0) > 0)
                        _bossKilledSpecies->insert(a->creatureName);
                }
            }
            // Covers a species that has no codex entry and that the loop above therefore cannot
            // find.
            _bossKilledSpecies->insert(creatureName);
            // A species is new at its first boss kill ever; the set alone would miss a species
            // of an earlier run that has no codex entry, and this run's first boss species.
            if (speciesKills == 1) {
                const int stored = Prefs::GetInt("Hidden_SP009", 0);
                const int size = static_cast<int>(_bossKilledSpecies->size());
                // Takes the larger of the old count plus one and the set size. With 2 stored and 4
                // species in the set the result is 4; with 3 stored and 2 in the set it is 4 as
                // well. At the largest int the count stays put instead of overflowing.
                Prefs::SetInt(
                    "Hidden_SP009",
                    std::max(stored == std::numeric_limits<int>::max() ? stored : stored + 1,
                             size));
            }
        }
    } else if (level == AnimalLevel::Elite) {
        Prefs::AddInt("Kill_Elite", 1);
    }

    // The ten-second window is fixed at its first kill and does not slide. Three species killed at
    // 0, 4 and 10 seconds count, since exactly 10 is still inside.
    const float t = engine::Time::time();
    if (_recentKillSpecies.empty()) {
        _recentKillStartTime = t;
    } else if (t - _recentKillStartTime > 10.0f) {
        // A kill that comes too late does not merely end the old window, it becomes the first kill
        // of a new one.
        _recentKillSpecies.clear();
        _recentKillStartTime = t;
    }
    // Repeated kills of one species take one place, so three wolves do not fill the window.
    if (std::find(_recentKillSpecies.begin(), _recentKillSpecies.end(), creatureName) ==
        _recentKillSpecies.end())
        _recentKillSpecies.push_back(creatureName);
    if (_recentKillSpecies.size() >= 3) {
        Prefs::SetInt("Hidden_SP006", 1);
        // Emptied after success, so the next kill opens a new window.
        _recentKillSpecies.clear();
    }
    // Comes last so the rules see the counters written above. The "Game_Kill_" counters are not
    // raised here, so a kill must already be in them to count in this check.
    CheckAllAchievements();
}

void AchievementSystem::OnLevelUp(int) {
    // The level argument is ignored because the growth rule reads the level from SaveStore, which
    // must hold the new level before this call.
    CheckAllAchievements();
}

void AchievementSystem::OnRevive() {
    Prefs::AddInt("Revive_Count", 1);
    CheckAllAchievements();
}

void AchievementSystem::OnKillStreak(int count) {
    // Stores the record, so a shorter streak leaves it unchanged.
    if (count > MaxKillStreak()) Prefs::SetInt("Max_Kill_Streak", count);
    CheckAllAchievements();
}

void AchievementSystem::OnSurvivalTimeUpdate(float seconds) {
    // Keeps the longest time and writes only when it is beaten. The check below still runs on each
    // call and goes through the whole pending list.
    if (seconds > SurvivalMaxTime()) Prefs::SetFloat("Survival_MaxTime", seconds);
    CheckAllAchievements();
}

void AchievementSystem::OnCodexDiscovered() {
    CheckAllAchievements();
}

void AchievementSystem::UpdateTypeExclusiveProgress(std::string_view id, int value) {
    // Replaces the stored value rather than adding to it, so the caller passes the new total. Ids
    // with a computed rule, such as L010 or L012, do not read it.
    Prefs::SetInt("TypeExclusive_" + std::string(id), value);
    CheckAllAchievements();
}

void AchievementSystem::UpdateHiddenProgress(std::string_view id, int value) {
    // Also sets a total. SP001 to SP005 and SP008 are computed from other records and ignore this
    // value, while SP006 and SP009 share theirs with OnEnemyKilled.
    Prefs::SetInt("Hidden_" + std::string(id), value);
    CheckAllAchievements();
}

// ---------------------------------------------------------------- localisation and its source

std::string AchievementLocalization::TermOrFallback(std::string_view term,
                                                    std::string_view fallback) {
    return DauRetentionLoc::Get(term, fallback);  // the same rule for every progression text
}

// Follows the same single-instance pattern as AchievementSystem: the first loader stays and later
// ones destroy themselves.
void AchievementLexoSourceLoader::Awake() {
    if (AchievementLexoSourceLoader* first = instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // Detached first, so the object that is kept across loads is a root and does not depend on the
    // lifetime of a parent.
    if (transform()->parent()) transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(gameObject());
}

void AchievementLexoSourceLoader::OnDestroy() {
    // A destroyed duplicate must leave the registered loader alone.
    if (instance.get() == this) instance = nullptr;
}

}  // namespace game
