/*
 * Keeps three daily quests in step with the local date and pays their rewards. The slot queries
 * and the changes go through EnsureToday first, which either rolls a new day and clears the slots
 * or reads the stored state. Progress is reported by quest type and mapped to a slot; SetProgress
 * only lets the value rise, and Claim pays a finished slot and marks it. Both write to the
 * preference store and raise OnQuestsChanged. A separate script passes survival time on once a
 * second, and DauRetentionLoc looks up texts with a fallback.
 */
#include "progression/daily_quest_system.h"

#include <cmath>
#include <random>

#include "core/analytics_manager.h"
#include "core/save_store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/achievement_tracker.h"

namespace game {

using engine::Prefs;

const char* DailyQuestTypeName(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::Kill:
            return "Kill";
        case DailyQuestType::Survive:
            return "Survive";
        case DailyQuestType::Eat:
            return "Eat";
    }
    return "Kill";
}

namespace {

// A fixed hash instead of std::hash, whose results differ between libraries: the same date must
// give the same number everywhere. The arithmetic is unsigned, so overflow wraps by rule.
std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string SlotKey(std::string_view prefix, int slot) {
    return std::string(prefix) + std::to_string(slot);
}

void Resource(const char* currency, int amount) {
    AnalyticsManager* a = AnalyticsManager::Instance.get();
    if (a && a->isInitialized)
        a->TrackEventResource(engine::FlowType::Source, currency, static_cast<float>(amount),
                              "Reward", "DailyQuest");
}

}  // namespace

// ---------------------------------------------------------------- creation

void DailyQuestSystem::InstallStartupHook() {
    engine::Engine::Current().AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                                             [] { AutoCreate(); });
}

void DailyQuestSystem::AutoCreate() {
    EnsureExists();
}

DailyQuestSystem* DailyQuestSystem::EnsureExists() {
    if (DailyQuestSystem* s = Instance.get()) return s;
    // Instance is set in Awake, so an object whose Awake has not run yet is found by this search
    // and not created twice.
    if (auto* found = engine::FindObjectOfType<DailyQuestSystem>()) return found;
    return engine::GameObject::Create("[DailyQuestSystem]")->AddComponent<DailyQuestSystem>();
}

void DailyQuestSystem::Awake() {
    if (DailyQuestSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    EnsureToday();
}

void DailyQuestSystem::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

// ---------------------------------------------------------------- the day

std::string DailyQuestSystem::TodayKey() {
    return engine::DateTimeNow::Local().Format("yyyyMMdd");
}

void DailyQuestSystem::EnsureToday() {
    const std::string key = TodayKey();
    // loadedDate starts empty, and an empty optional equals no key, so the first call goes on to
    // the store. Later calls on the same day stop here; after midnight the key differs and the
    // next call starts the new day.
    if (loadedDate == key && today[0] >= 0) return;
    if (Prefs::GetString(PrefsDate, "") != key) {
        RollQuests(key);
        Prefs::SetString(PrefsDate, key);
        Prefs::SetString(PrefsIds, SerializeIds());
        for (int i = 0; i < SlotCount; ++i) {
            progress[static_cast<std::size_t>(i)] = 0;
            claimed[static_cast<std::size_t>(i)] = false;
            Prefs::SetInt(SlotKey(PrefsProgress, i), 0);
            Prefs::SetInt(SlotKey(PrefsClaimed, i), 0);
        }
        Prefs::Save();
    } else {
        LoadIds(Prefs::GetString(PrefsIds, "0,1,2"));
        for (int i = 0; i < SlotCount; ++i) {
            const auto s = static_cast<std::size_t>(i);
            progress[s] = Prefs::GetInt(SlotKey(PrefsProgress, i), 0);
            claimed[s] = Prefs::GetInt(SlotKey(PrefsClaimed, i), 0) == 1;
        }
    }
    loadedDate = key;
}

void DailyQuestSystem::RollQuests(const std::string& dateKey) {
    std::array<int, 3> order{0, 1, 2};
    // The standard fixes the numbers mt19937 yields for a seed, and the plain remainder below adds
    // no library-specific step, so a date has the same order on each device.
    std::mt19937 rng(Fnv1a(dateKey));
    // Fisher-Yates shuffle from the end. For i = 2, j is 0 to 2; for i = 1, j is 0 or 1. If both
    // draws give 0, {0, 1, 2} becomes {2, 1, 0} and then {1, 2, 0}. There are three quests for
    // three slots, so the date changes only their order.
    for (std::size_t i = order.size() - 1; i >= 1; --i) {
        const std::size_t j = rng() % (i + 1);
        std::swap(order[i], order[j]);
    }
    today = order;
}

std::string DailyQuestSystem::SerializeIds() const {
    std::string out;
    for (int i = 0; i < SlotCount; ++i) {
        const int idx = today[static_cast<std::size_t>(i)];
        if (i > 0) out += ",";
        // The quest's type is stored, not its pool index, so reordering the pool leaves a saved
        // day readable. A slot without a quest writes its own number.
        out += std::to_string(idx >= 0 ? static_cast<int>(pool[static_cast<std::size_t>(idx)].type)
                                       : i);
    }
    return out;
}

void DailyQuestSystem::LoadIds(const std::string& ids) {
    std::vector<std::string_view> parts;
    std::string_view rest = ids;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // With no comma left, substr(0, npos) takes the whole rest, so the last part is stored
        // before the loop ends.
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    for (int i = 0; i < SlotCount; ++i) {
        const auto s = static_cast<std::size_t>(i);
        std::optional<int> type;
        if (s < parts.size()) type = engine::ParseInt32(parts[s]);
        // A missing or unreadable part falls back to the slot's own number: a stored "0" alone
        // loads types 0, 1 and 2.
        const int t = type.value_or(i);
        int index = -1;
        for (std::size_t k = 0; k < pool.size(); ++k) {
            if (static_cast<int>(pool[k].type) == t) {
                index = static_cast<int>(k);
                break;
            }
        }
        // No pool entry has this type, for example 7. The slot number then serves as the index,
        // capped at the last entry, so today does not get an index outside the pool.
        if (index < 0) index = std::min(i, static_cast<int>(pool.size()) - 1);
        today[s] = index;
    }
}

const DailyQuestDef* DailyQuestSystem::FindDef(DailyQuestType type) const {
    for (const auto& d : pool) {
        if (d.type == type) return &d;
    }
    return nullptr;
}

// Does not bring the day up to date itself; AddProgress and SetProgress call EnsureToday before
// it.
int DailyQuestSystem::IndexOf(DailyQuestType type) const {
    for (int i = 0; i < SlotCount; ++i) {
        const int idx = today[static_cast<std::size_t>(i)];
        if (idx >= 0 && pool[static_cast<std::size_t>(idx)].type == type) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- queries

const DailyQuestDef* DailyQuestSystem::GetQuest(int slot) {
    EnsureToday();
    if (!ValidSlot(slot)) return nullptr;
    const int idx = today[static_cast<std::size_t>(slot)];
    // The pointer leads into the pool, which is part of this object, so it is good only as long as
    // the system exists.
    return idx >= 0 ? &pool[static_cast<std::size_t>(idx)] : nullptr;
}

int DailyQuestSystem::GetProgress(int slot) {
    EnsureToday();
    return ValidSlot(slot) ? progress[static_cast<std::size_t>(slot)] : 0;
}

bool DailyQuestSystem::IsClaimed(int slot) {
    EnsureToday();
    return ValidSlot(slot) && claimed[static_cast<std::size_t>(slot)];
}

bool DailyQuestSystem::IsComplete(int slot) {
    const DailyQuestDef* q = GetQuest(slot);
    return q && GetProgress(slot) >= q->target;
}

bool DailyQuestSystem::CanClaim(int slot) {
    return IsComplete(slot) && !IsClaimed(slot);
}

bool DailyQuestSystem::HasClaimable() {
    return ClaimableCount() > 0;
}

bool DailyQuestSystem::HasIncomplete() {
    for (int i = 0; i < SlotCount; ++i) {
        // Judged by the claim, not by the progress: a finished quest whose reward is still waiting
        // counts as well.
        if (!IsClaimed(i)) return true;
    }
    return false;
}

int DailyQuestSystem::ClaimableCount() {
    int n = 0;
    for (int i = 0; i < SlotCount; ++i)
        n += CanClaim(i) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- changes

void DailyQuestSystem::AddProgress(DailyQuestType type, int amount) {
    EnsureToday();
    if (amount <= 0) return;
    const int slot = IndexOf(type);
    if (slot < 0) return;
    // Added in 64 bits because an int could overflow: 2147483640 + 100 is cut to INT32_MAX.
    const std::int64_t sum = std::int64_t{progress[static_cast<std::size_t>(slot)]} + amount;
    SetProgress(type, static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX)));
}

void DailyQuestSystem::SetProgress(DailyQuestType type, int value) {
    EnsureToday();
    const int slot = IndexOf(type);
    if (slot < 0) return;
    const auto s = static_cast<std::size_t>(slot);
    if (claimed[s]) return;
    if (value < 0) value = 0;
    // Progress only rises. With 300 stored, a survival timer that starts again at 0 changes
    // nothing until it reaches 301, so the longest stretch counts and not the sum. Equal values
    // also skip the write and the event.
    if (progress[s] >= value) return;
    progress[s] = value;
    Prefs::SetInt(SlotKey(PrefsProgress, slot), value);
    OnQuestsChanged.Raise();
}

bool DailyQuestSystem::Claim(int slot) {
    if (!CanClaim(slot)) return false;
    // CanClaim has established that the slot is valid and holds a quest, so the pointer is not
    // null here.
    const DailyQuestDef& q = *GetQuest(slot);
    if (q.coinReward > 0) {
        SaveStore::AddGameCoins(q.coinReward);
        Resource("Gold", q.coinReward);
    }
    if (q.gemReward > 0) {
        SaveStore::AddGameGems(q.gemReward);
        Resource("Gem", q.gemReward);
    }
    // The flag and the store are updated before the event, so listeners that query the slot see it
    // as claimed.
    claimed[static_cast<std::size_t>(slot)] = true;
    Prefs::SetInt(SlotKey(PrefsClaimed, slot), 1);
    Prefs::Save();
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->TrackEventDesign(std::string("DailyQuest:Claim:") + DailyQuestTypeName(q.type), -1);
    OnQuestsChanged.Raise();
    return true;
}

// ---------------------------------------------------------------- survival tracking

void DailyQuestTracker::InstallStartupHook() {
    engine::Engine::Current().AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                                             [] { AutoCreate(); });
}

void DailyQuestTracker::AutoCreate() {
    if (Instance || engine::FindObjectOfType<DailyQuestTracker>()) return;
    engine::GameObject::Create("[DailyQuestTracker]")->AddComponent<DailyQuestTracker>();
}

void DailyQuestTracker::Awake() {
    if (DailyQuestTracker* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void DailyQuestTracker::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void DailyQuestTracker::Update() {
    // Real time, so the interval does not stretch or stop with the game's time scale.
    const float now = engine::Time::realtimeSinceStartup();
    if (now < nextSurviveSync) return;
    nextSurviveSync = now + 1.0f;
    const AchievementTracker* tracker = AchievementTracker::Active.get();
    DailyQuestSystem* quests = DailyQuestSystem::Instance.get();
    if (!tracker || !quests) return;
    // The quest counts whole seconds: a timer at 479.9 gives 479, one short of the target of 480.
    quests->SetProgress(DailyQuestType::Survive,
                        engine::Mathf::FloorToInt(tracker->SurvivalTimer()));
}

// ---------------------------------------------------------------- texts

std::string DauRetentionLoc::Get(std::string_view term, std::string_view fallback) {
    if (term.empty()) return std::string(fallback);
    std::string text;
    // A term that exists but has an empty translation counts as missing, so no label turns out
    // blank.
    if (!engine::LocalizationManager::TryGetTranslation(term, text) || text.empty())
        return std::string(fallback);
    return text;
}

std::string DauRetentionLoc::Format(std::string_view term, std::string_view fallback,
                                    std::span<const engine::FormatArg> args) {
    std::string text = Get(term, fallback);
    if (args.empty()) return text;
    std::string out;
    if (!engine::TryFormatComposite(text, args, out)) return text;
    return out;
}

}  // namespace game
