/*
 * Keeps quest states, first-counter progress and the three active slots in preferences, and
 * carries them to and from the engine's running quests. On start, a delayed routine loads the
 * quest list, hands the slots' quests to the giver or journal and puts the saved counter values
 * back. During play, live counters are compared with stored progress; growth shows a tip, and
 * reaching the maximum pays a quest point. Small scene scripts send the quest messages, and a
 * listener turns reward and spawn messages into coins, experience, enemies, items or a retired
 * quest.
 */
#include "progression/save_quest.h"

#include <cmath>
#include <limits>

#include "core/analytics_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "items/item_drop_system.h"
#include "items/item_effect_type.h"
#include "platform/animal/pickable.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/text_format.h"
#include "screens/game_scene_ui.h"

namespace game {

using engine::Debug;
using engine::Prefs;
using engine::Quest;
using engine::QuestState;

namespace {

// The result holds at least one piece, because empty text yields a single empty view, so callers
// may read parts[0] unchecked. The pieces are views into the caller's text, which must outlive
// them. "a;;b" gives "a", "" and "b".
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Falls back to the raw pattern when formatting fails, so a log line is still written.
std::string Fill(std::string_view pattern, std::initializer_list<engine::FormatArg> args) {
    return engine::FormatComposite(pattern, args).value_or(std::string(pattern));
}

// Progress is tracked through counter 0 alone. The null quest is absorbed here, so callers need
// one check on the result. The pointer belongs to the quest, so keep the shared_ptr alive while
// using it.
const engine::QuestCounter* Counter0(const std::shared_ptr<Quest>& q) {
    return q ? q->GetCounter(0) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- stored slots

int QuestSaveStore::CurrentQuestIndex() {
    return Prefs::GetInt(kCurrentIndexKey, 2);
}
void QuestSaveStore::SetCurrentQuestIndex(int index) {
    Prefs::SetInt(kCurrentIndexKey, index);
}

const std::array<int, 3>& QuestSaveStore::ActiveQuestList() {
    const std::string text = Prefs::GetString(kActiveKey, "0;1;2");
    const auto parts = Split(text, ';');
    auto& table = currentQuestListIndex.get();
    // A missing or unreadable piece falls back to its own slot number, so the table is filled
    // whatever was stored: "4;x" becomes 4, 1, 2. Numbers are not checked against the database
    // here; RestoreQuestsDelayed does that once the quest count is known.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto v = i < parts.size() ? engine::ParseInt32(parts[i]) : std::nullopt;
        table[i] = v.value_or(static_cast<int>(i));
    }
    // This is a reference to the shared table, which the next call overwrites; copy it to keep or
    // edit the values, as RestoreQuestsDelayed does.
    return table;
}

// Writes the stored text only, for example "4;1;2". The table in memory keeps its old values until
// ActiveQuestList reads the text again.
void QuestSaveStore::SetActiveQuestList(std::span<const int> indices) {
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) text += ";";
        text += std::to_string(indices[i]);
    }
    Prefs::SetString(kActiveKey, text);
}

// The codes are a saved format, so existing numbers must keep their meaning. The mapping loses
// detail: an abandoned quest reads back as Disabled through StateOfCode, and a failed one as
// WaitingToStart.
int QuestSaveStore::CodeOf(QuestState state) {
    switch (state) {
        case QuestState::Active:
            return 1;
        case QuestState::Successful:
            return 2;
        case QuestState::Abandoned:
        case QuestState::Disabled:
            return 3;
        case QuestState::Failed:
        case QuestState::WaitingToStart:
            return 0;
    }
    return 0;
}

QuestState QuestSaveStore::StateOfCode(int code) {
    switch (code) {
        case 0:
            return QuestState::WaitingToStart;
        case 1:
            return QuestState::Active;
        case 2:
            return QuestState::Successful;
        // Code 3 and unknown codes both end up here, so a damaged value leaves the quest out of
        // the restore instead of starting it.
        default:
            return QuestState::Disabled;
    }
}

// ---------------------------------------------------------------- lifecycle

void SaveQuest::Awake() {
    Instance = this;
}

void SaveQuest::Start() {
    StartRoutine(RestoreQuestsDelayed());
}

void SaveQuest::OnDestroy() {
    // A newer instance may already have replaced this one in Awake, and its registration must
    // survive the older object's destruction.
    if (Instance.get() == this) Instance = nullptr;
}

// ---------------------------------------------------------------- queries

QuestState SaveQuest::GetQuestState(int index) const {
    // This is the stored state, not the registry's live one, so it can lag until SaveAction runs.
    // A quest that was never stored reads as code 0, WaitingToStart.
    return QuestSaveStore::StateOfCode(Prefs::GetInt(QuestSaveStore::StateKey(index), 0));
}

int SaveQuest::GetQuestProgressWithIndex(int index) const {
    return Prefs::GetInt(QuestSaveStore::ProgressKey(index), 0);
}

std::shared_ptr<Quest> SaveQuest::GetQuestWithIndex(int index) const {
    if (quests.empty()) {
        Debug::LogWarning("SaveQuest: the quest list is missing");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(quests.size())) {
        Debug::LogWarning(Fill("SaveQuest: quest index {0} is outside the database", {index}));
        return nullptr;
    }
    // The list holds the database's assets, while counters advance on the registry's running
    // instance, so the asset serves just to supply the id for the lookup.
    const std::shared_ptr<Quest>& asset = quests[static_cast<std::size_t>(index)];
    if (!asset) {
        Debug::LogWarning(Fill("SaveQuest: the quest at index {0} is missing", {index}));
        return nullptr;
    }
    std::shared_ptr<Quest> instance = engine::QuestRegistry::GetQuestInstance(asset->id);
    if (!instance) Debug::LogError("SaveQuest: no running quest \"" + asset->id + "\"");
    return instance;
}

std::vector<std::shared_ptr<Quest>> SaveQuest::UpdateQuest() const {
    std::vector<std::shared_ptr<Quest>> grown;
    for (int d : QuestSaveStore::currentQuestListIndex.get()) {
        std::shared_ptr<Quest> q = GetQuestWithIndex(d);
        const engine::QuestCounter* c = Counter0(q);
        // Growth means the live counter is ahead of the stored value. Nothing is written here, so
        // a quest keeps being reported until its progress is saved.
        if (c && c->currentValue > GetQuestProgressWithIndex(d)) grown.push_back(q);
    }
    return grown;
}

// ---------------------------------------------------------------- saving

void SaveQuest::SaveQuestProgress() {
    if (!GiverSet) {
        Debug::LogWarning("SaveQuest: no quest giver; progress is not saved");
        return;
    }
    for (int d : QuestSaveStore::currentQuestListIndex.get()) {
        // The stored state decides, so a quest stored as successful or disabled keeps its last
        // saved progress even if its live counter moves.
        if (GetQuestState(d) != QuestState::Active) continue;
        std::shared_ptr<Quest> q = GetQuestWithIndex(d);
        const engine::QuestCounter* c = Counter0(q);
        if (!c) {
            Debug::LogWarning(Fill("SaveQuest: Quest or counter is null for index {0}", {d}));
            continue;
        }
        Prefs::SetInt(QuestSaveStore::ProgressKey(d), c->currentValue);
    }
}

void SaveQuest::SaveAction() {
    // Keys use the position in the database, so reordering the quest assets would attach saved
    // states to other quests.
    for (std::size_t i = 0; i < quests.size(); ++i) {
        if (!quests[i]) continue;
        // A quest the registry holds no instance of keeps its stored code: a quest retired in
        // an earlier run must not come back as waiting.
        const auto state = engine::QuestRegistry::GetQuestState(quests[i]->id);
        if (!state) continue;
        Prefs::SetInt(QuestSaveStore::StateKey(static_cast<int>(i)),
                      QuestSaveStore::CodeOf(*state));
    }
}

void SaveQuest::ShowMissionEffect() {
    // Remembers the progress stored before saving, since the save below overwrites the value
    // needed to tell whether the maximum was just reached. Holding the quest by shared_ptr keeps
    // its counter alive through the later loops.
    struct Grown {
        int index;
        std::shared_ptr<Quest> quest;
        int storedBefore;
    };
    std::vector<Grown> grown;
    for (int d : QuestSaveStore::currentQuestListIndex.get()) {
        std::shared_ptr<Quest> q = GetQuestWithIndex(d);
        const engine::QuestCounter* c = Counter0(q);
        if (!c) {
            if (q)
                Debug::LogWarning(Fill(
                    "SaveQuest: Quest or counter is null in ShowMissionEffect at index {0}", {d}));
            continue;
        }
        const int stored = GetQuestProgressWithIndex(d);
        if (c->currentValue > stored) grown.push_back({d, q, stored});
    }
    if (grown.empty()) return;
    // Saving comes before the tips and points, so a further call made while those run compares
    // against the new values.
    SaveQuestProgress();
    // What that call skipped (no giver, or a slot no longer stored as active) is stored here, so
    // the same growth is never collected twice.
    for (const Grown& g : grown) {
        const int value = Counter0(g.quest)->currentValue;
        if (GetQuestProgressWithIndex(g.index) != value)
            Prefs::SetInt(QuestSaveStore::ProgressKey(g.index), value);
    }
    for (const Grown& g : grown) {
        const engine::QuestCounter& c = *Counter0(g.quest);
        if (SpawnManager* spawner = SpawnManager::Instance.get())
            spawner->SpawnMissionTipEffect(c.currentValue, c.maxValue, g.quest->title,
                                           g.quest->icon);
        // Pays once, on the step that crosses the maximum. With a maximum of 5, going from a
        // stored 4 to 5 pays a point; going from 5 to 6 later does not, because the stored value
        // had already reached 5.
        if (c.currentValue >= c.maxValue && g.storedBefore < c.maxValue) {
            const int points = SaveStore::QuestPoint();
            // Stays at the largest int instead of adding one, which would overflow.
            SaveStore::SetQuestPoint(points == std::numeric_limits<int>::max() ? points
                                                                               : points + 1);
            if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->SetQuestPoint(0);
            SaveAction();
        }
    }
}

// ---------------------------------------------------------------- restore

engine::Routine SaveQuest::RestoreQuestsDelayed() {
    co_await engine::NextFrame{};
    if (!database) {
        Debug::LogError("SaveQuest: no quest database; nothing is restored");
        co_return;
    }
    quests = database->questAssets;
    if (quests.empty()) {
        Debug::LogError("SaveQuest: the quest database is empty; nothing is restored");
        co_return;
    }
    engine::QuestRegistry::AddDatabase(database);
    const int count = static_cast<int>(quests.size());
    std::array<int, 3> slots = QuestSaveStore::ActiveQuestList();
    // An index outside the database falls back to quest 0, so the quests[d] lookups below stay in
    // range; with 10 quests, a stored 12 becomes 0. The corrected table goes to memory, and the
    // stored text is left alone.
    for (int& d : slots) {
        if (d < 0 || d >= count) d = 0;
    }
    QuestSaveStore::currentQuestListIndex = slots;

    engine::QuestGiver* giver = GiverSet.get();
    if (giver) {
        giver->StartDialogueWithoutUI();
    } else {
        Debug::LogWarning("SaveQuest: no quest giver; stored states are kept as they are");
    }
    engine::QuestJournal* journal = engine::QuestRegistry::GetQuestJournal();
    // A journal may not exist yet right after the giver's dialogue starts, so it gets one more
    // frame. The giver is fetched again because it may have gone away during the wait.
    if (!journal && giver) {
        co_await engine::NextFrame{};
        giver = GiverSet.get();
        journal = engine::QuestRegistry::GetQuestJournal();
    }

    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const int d = slots[slot];
        const QuestState state = GetQuestState(d);
        if (state == QuestState::WaitingToStart) {
            // The new flag belongs to the slot, whereas the state key below belongs to the
            // database index. Storing code 1 matters because SaveQuestProgress passes over quests
            // not stored as active.
            Prefs::SetInt("QuestNew_" + std::to_string(slot), 1);
            Prefs::SetInt(QuestSaveStore::StateKey(d), 1);
        } else if (state != QuestState::Active && state != QuestState::Successful) {
            continue;  // disabled
        }
        const std::shared_ptr<Quest>& asset = quests[static_cast<std::size_t>(d)];
        if (!asset) {
            Debug::LogWarning(Fill("SaveQuest: the quest at index {0} is missing", {d}));
            continue;
        }
        if (!giver) continue;
        std::shared_ptr<Quest> instance = engine::QuestRegistry::GetQuestInstance(asset->id);
        bool accepted = false;
        // A quest that already runs is accepted through the giver; otherwise the asset is given to
        // the journal, if there is one. When neither succeeds, the journal is tried once more
        // below.
        if (instance) {
            accepted = giver->AcceptQuest(instance);
        } else if (journal) {
            accepted = giver->GiveQuestToJournal(asset, journal) != nullptr;
        }
        if (!accepted) {
            if (!journal) {
                Debug::LogError("SaveQuest: no quest journal to give \"" + asset->id + "\" to");
                continue;
            }
            giver->GiveQuestToJournal(asset, journal);
        }
        // Looked up again because the earlier pointer is null when the quest has just been given
        // to the journal.
        instance = engine::QuestRegistry::GetQuestInstance(asset->id);
        if (!instance) {
            Debug::LogError("SaveQuest: restoring \"" + asset->id + "\" failed: no instance");
            continue;
        }
        // Puts the saved progress back into the live counter. Without this, the next
        // SaveQuestProgress would overwrite the stored value with whatever the instance started
        // from.
        if (engine::QuestCounter* c = instance->GetCounter(0))
            c->SetValue(GetQuestProgressWithIndex(d), true);
    }
    if (GameSceneUI* hud = GameSceneUI::Instance.get(); hud && SaveStore::QuestPoint() > 0)
        hud->SetQuestPoint(0);
    // The early exits above leave this unset, so it marks that the slots were gone through, even
    // if single quests were skipped.
    restored_ = true;
}

void SaveQuest::ResetQuest() {
    engine::QuestGiver* giver = GiverSet.get();
    if (!giver) {
        Debug::LogWarning("SaveQuest: no quest giver; nothing is reset");
        return;
    }
    // Gives the slots' quests to the giver again and reloads their counters from stored progress,
    // which itself is not cleared. Disabled quests are passed over.
    for (int d : QuestSaveStore::currentQuestListIndex.get()) {
        if (d < 0 || d >= static_cast<int>(quests.size()) || !quests[static_cast<std::size_t>(d)])
            continue;
        QuestState state = GetQuestState(d);
        if (state == QuestState::WaitingToStart) {
            Prefs::SetInt(QuestSaveStore::StateKey(d), 1);
            // The local copy has to follow the stored change, or the check below would skip a
            // quest that was just activated.
            state = QuestState::Active;
        }
        if (state != QuestState::Active && state != QuestState::Successful) continue;
        const auto& asset = quests[static_cast<std::size_t>(d)];
        std::shared_ptr<Quest> instance = engine::QuestRegistry::GetQuestInstance(asset->id);
        if (!giver->AcceptQuest(instance ? instance : asset)) continue;
        instance = engine::QuestRegistry::GetQuestInstance(asset->id);
        if (engine::QuestCounter* c = instance ? instance->GetCounter(0) : nullptr)
            c->SetValue(GetQuestProgressWithIndex(d), true);
    }
}

// ---------------------------------------------------------------- scene hooks

void SendQuestMessages(engine::QuestMessageList* list, bool saveProgress) {
    if (list && list->Count() > 0) {
        list->SendAll();
        ShowQuestMissionEffect();
    }
    // Runs after the messages, so counters they moved are included, and also when the list is null
    // or empty.
    if (SaveQuest* q = saveProgress ? SaveQuest::Instance.get() : nullptr) q->SaveQuestProgress();
}

void QuestSendMessage::SendQuestMessage() {
    SendQuestMessages(GetComponent<engine::QuestMessageList>(), false);
}

void QuestSendMessage::SendQuestMessage(int id) {
    auto* list = GetComponent<engine::QuestMessageList>();
    if (!list || id < 0 || id >= list->Count()) return;
    list->SendEntry(id);
    ShowQuestMissionEffect();
}

void QuestSendMessage::SendQuestMessage(const std::shared_ptr<engine::IntVar>& value) {
    if (value) SendQuestMessage(value->Value);
}

void QuestSendMessage::ShowMissionEffect() {
    ShowQuestMissionEffect();
}

void QuestSendMessage::SetID(int value) {
    Debug::Log(Fill("QuestSendMessage: SetID {0}", {value}));
}

void DropTrigger::OnEnable() {
    engine::Pickable* item = pickable.get();
    // Sends its messages on being enabled, and just when the item is being carried at that moment.
    if (!item || !item->IsPicked()) return;
    Debug::Log("DropTrigger: the carried item reached its zone");
    SendQuestMessages(GetComponent<engine::QuestMessageList>(), false);
}

void DropTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    // Turns the layer number into its mask bit, so layer 9 tests 512. The & 31 keeps the shift
    // within an int's width.
    const int bit = 1 << (other->gameObject()->layer() & 31);
    engine::Pickable* item = pickable.get();
    if (!(tiggerLayer & bit) || !item || !item->IsPicked()) return;
    // Entering the zone makes the carrier let go of the item; the quest messages are sent from
    // OnEnable, not from here.
    if (engine::PickUp* carrier = item->Carrier()) carrier->DropItem();
}

// ---------------------------------------------------------------- quest messages

void QuestInventory::OnEnable() {
    // OnMessage tells these apart by the parameter alone, so a new pair needs a parameter name not
    // used here yet, plus a branch there.
    for (const auto& [message, parameter] :
         {std::pair{"Reward", "Coin"}, std::pair{"Reward", "Exp"}, std::pair{"Reset", "MaxTime"},
          std::pair{"Spawn", "Enemy"}, std::pair{"Spawn", "Items"},
          std::pair{"MissionUI", "MissionUI"}})
        engine::MessageSystem::AddListener(this, message, parameter);
}

void QuestInventory::OnDisable() {
    engine::MessageSystem::RemoveAllListeners(this);
}

namespace {

// A missing value or one of another type counts as 0, so a malformed reward message pays nothing
// instead of failing.
int WholeValue(const engine::MessageValue* v) {
    const int* n = v ? std::get_if<int>(v) : nullptr;
    return n ? *n : 0;
}

std::string TextValue(const engine::MessageValue* v, std::string fallback) {
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

void PayCoins(int n) {
    // Rounding happens after each factor, matching the steps described for
    // UIQuestList::QuestCoins; change both together or the two amounts can differ. For a count of
    // 5 and a boost of 1.5, 7.5 rounds to 8 and then gives 12, while rounding once would give 11.
    const int m = engine::Mathf::RoundToInt(static_cast<float>(n) * 1.5f);
    const int coins =
        engine::Mathf::RoundToInt(static_cast<float>(m) * SaveStore::GetItemEffectMultiplier(
                                                              ItemEffectType::BoostCoinMultiplier));
    SaveStore::AddGameCoins(coins);
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->TrackEventResource(engine::FlowType::Source, "Gold", static_cast<float>(coins), "Reward",
                              "QuestReward");
}

void PayExperience(int x) {
    // Experience keeps its fraction, unlike coins: 3 becomes 4.5. Without a player no experience
    // is added, yet the effect still shows and the drop is processed at the origin.
    const float xp = static_cast<float>(x) * 1.5f;
    Player* player = Player::Instance.get();
    if (player) player->AddLevelExp(xp);
    if (SpawnManager* spawner = SpawnManager::Instance.get()) spawner->SpawnXPUIEffect(xp);
    player = Player::Instance.get();  // a level-up may rebuild the player
    if (ItemDropSystem* drops = ItemDropSystem::Instance.get())
        drops->ProcessQuestReward(player ? player->transform()->position() : engine::Vector3::zero);
}

// An unknown id changes nothing. The Abandoned state is saved by SaveAction as code 3, which makes
// RestoreQuestsDelayed pass over the quest in later runs.
void RetireQuest(const std::string& id) {
    std::shared_ptr<Quest> asset = engine::QuestRegistry::GetQuestAsset(id);
    if (!asset) return;
    asset->maxTimes = 1;
    engine::QuestRegistry::SetQuestState(id, QuestState::Abandoned);
}

void SpawnEnemies(const std::string& text) {
    const auto parts = Split(text, '_');
    const auto count = parts.size() >= 2 ? engine::ParseInt32(parts[1]) : std::nullopt;
    // Expects text such as "Wolf_3", giving the species "Wolf" and the count 3. "Wolf" alone or
    // "_3" is refused with a warning, and pieces after the second are ignored.
    if (parts[0].empty() || !count) {
        Debug::LogWarning("QuestInventory: \"" + text + "\" is not a species and a count");
        return;
    }
    if (SpawnManager* spawner = SpawnManager::Instance.get())
        spawner->QuestSpawner(std::string(parts[0]), *count);
}

void SpawnItems(const std::string& text) {
    // The path ends at the first underscore, so "Meat_2" loads "Meat" and a resource whose own
    // path contains an underscore cannot be named here.
    const std::string path(Split(text, '_')[0]);
    engine::GameObject* prefab =
        path.empty() ? nullptr : engine::Resources::Load<engine::GameObject>(path);
    if (!prefab) {
        Debug::LogWarning("QuestInventory: no object template at \"" + path + "\"");
        return;
    }
    const Player* player = Player::Instance.get();
    if (!player) {
        Debug::LogWarning("QuestInventory: no player to place \"" + path + "\" by");
        return;
    }
    const engine::Vector3 p = player->transform()->position();
    const engine::Vector3 f = player->transform()->forward();
    const engine::Vector3 ahead = p + f * 10.0f;
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"WalkLayer", "Water"});
    // The ray starts 10 above the target point and runs 50 down, so it finds ground up to 40 below
    // it. With the target at height 5 it covers 15 to -35; ground at 3 puts the object at 5, since
    // it is placed 2 above the hit. With no hit, the object stays at the target point.
    const bool onGround = engine::Physics::Raycast(ahead + engine::Vector3(0, 10, 0),
                                                   engine::Vector3::down, hit, 50.0f, mask);
    engine::GameObject* made = engine::Instantiate(prefab);
    made->transform()->SetPosition(onGround ? hit.point + engine::Vector3(0, 2, 0) : ahead);
}

}  // namespace

void QuestInventory::OnMessage(const engine::MessageArgs& args) {
    const engine::MessageValue* first = args.FirstValue();
    // The message name is not looked at, and values after the first are ignored. A parameter
    // without a branch here does nothing.
    if (args.parameter == "Coin") {
        PayCoins(WholeValue(first));
    } else if (args.parameter == "Exp") {
        PayExperience(WholeValue(first));
    } else if (args.parameter == "MaxTime") {
        RetireQuest(TextValue(first, "null"));
    } else if (args.parameter == "Enemy") {
        SpawnEnemies(TextValue(first, ""));
    } else if (args.parameter == "Items") {
        SpawnItems(TextValue(first, ""));
    } else if (args.parameter == "MissionUI") {
        Debug::Log("QuestInventory: MissionUI");
    }
}

}  // namespace game
