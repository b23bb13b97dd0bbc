/*
 * Turns quest entries of a JSON database into running instances and drives each from offer to
 * success. CreateInstance copies an asset; the giver offers the copy, then hands it to the journal
 * and sets it Active. That state subscribes the quest to the message bus, where messages raise
 * counter 0 until its maximum sets the state to Successful and ends the subscription. Journal and
 * giver own the instances through shared pointers, while the registry shared by them finds
 * instances by id through weak ones.
 */
#include "platform/quests/quest.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/resources.h"

namespace engine {
namespace {

// Instances are weak, so being registered does not keep a quest alive; databases are held
// strongly.
struct RegistryState {
    std::vector<std::weak_ptr<Quest>> instances;
    std::vector<std::shared_ptr<QuestDatabase>> databases;
};
PerRun<RegistryState> gRegistry;

}  // namespace

const char* QuestStateName(QuestState state) {
    switch (state) {
        case QuestState::WaitingToStart:
            return "WaitingToStart";
        case QuestState::Active:
            return "Active";
        case QuestState::Successful:
            return "Successful";
        case QuestState::Failed:
            return "Failed";
        case QuestState::Abandoned:
            return "Abandoned";
        case QuestState::Disabled:
            return "Disabled";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- counters and quests

void QuestCounter::SetValue(int value, bool informListeners) {
    // std::clamp needs low <= high, so the upper bound is raised to the minimum if it lies below:
    // with minimum 5 and maximum 3 the value becomes 5.
    currentValue = std::clamp(value, minValue, std::max(minValue, maxValue));
    if (informListeners && changed_) changed_();
}

// state_, instance_, destroyed_, listening_ and stateChanged are left out, so a copy begins as a
// waiting non-instance with no subscribers, whatever the source was doing.
Quest::Quest(const Quest& other)
    : MessageListener(other),
      std::enable_shared_from_this<Quest>(other),
      id(other.id),
      title(other.title),
      icon(other.icon),
      offerContent(other.offerContent),
      counters(other.counters),
      counterMessages(other.counterMessages),
      isAbandonable(other.isAbandonable),
      rememberIfAbandoned(other.rememberIfAbandoned),
      maxTimes(other.maxTimes),
      timesAccepted(other.timesAccepted),
      isProcedurallyGenerated(other.isProcedurallyGenerated) {
    // A copied callback still points at the quest it was made for; kept, this copy's counters
    // would report to that other quest.
    for (auto& c : counters)
        c.changed_ = nullptr;
}

QuestCounter* Quest::GetCounter(int index) {
    return index >= 0 && index < static_cast<int>(counters.size())
               ? &counters[static_cast<std::size_t>(index)]
               : nullptr;
}
const QuestCounter* Quest::GetCounter(int index) const {
    return const_cast<Quest*>(this)->GetCounter(index);
}

std::shared_ptr<Quest> Quest::CreateInstance() const {
    auto copy = std::make_shared<Quest>(*this);
    copy->instance_ = true;
    // The callbacks live inside the quest's own counters, so a shared pointer in them would make
    // the quest own itself and never be freed.
    std::weak_ptr<Quest> weak = copy;
    for (std::size_t i = 0; i < copy->counters.size(); ++i) {
        copy->counters[i].changed_ = [weak, i] {
            if (auto q = weak.lock()) q->OnCounterChanged(static_cast<int>(i));
        };
    }
    return copy;
}

// The order matters: UpdateListening reads the new state_, and handlers of stateChanged already
// see it. A handler may set another state in turn, which is why Active is tested on state_ again
// afterwards and not on the argument.
void Quest::SetState(QuestState state, bool informListeners) {
    state_ = state;
    UpdateListening();
    if (informListeners) stateChanged.Raise(*this);
    if (state_ == QuestState::Active) OnCounterChanged(0);  // already at its maximum
}

// Keeps the last state and raises no stateChanged. destroyed_ is set before UpdateListening
// because that flag is what makes it drop the subscriptions; a second call does nothing.
void Quest::DestroyInstance() {
    if (destroyed_) return;
    destroyed_ = true;
    UpdateListening();
    QuestRegistry::UnregisterQuestInstance(this);
}

// Compares the wanted subscription with listening_ and acts on a difference alone, so setting
// Active twice does not add the listeners twice.
void Quest::UpdateListening() {
    const bool listen = instance_ && !destroyed_ && state_ == QuestState::Active;
    if (listen == listening_) return;
    listening_ = listen;
    if (!listen) {
        MessageSystem::RemoveAllListeners(this);
        return;
    }
    for (const auto& m : counterMessages)
        MessageSystem::AddListener(this, m.message, m.parameter);
}

// The arguments go unread: whichever subscribed message arrives counts as 1. With a maximum of 2,
// the first takes counter 0 from 0 to 1; the second takes it to 2, and changed_ leads through
// OnCounterChanged to Successful. The listeners are thus removed while this call is still running.
void Quest::OnMessage(const MessageArgs&) {
    if (state_ != QuestState::Active || counters.empty()) return;
    counters[0].SetValue(counters[0].currentValue + 1, true);
}

void Quest::OnCounterChanged(int index) {
    // Counter 0 alone decides success; the others can change without ending the quest. The state
    // test also stops the recursion from SetState, since Successful is not Active.
    if (index != 0 || state_ != QuestState::Active || counters.empty()) return;
    if (counters[0].currentValue >= counters[0].maxValue) SetState(QuestState::Successful);
}

// ---------------------------------------------------------------- database

std::shared_ptr<Quest> QuestDatabase::Find(std::string_view id) const {
    // Places of skipped quests are null and must be stepped over. The first match wins if an id
    // occurs twice.
    for (const auto& q : questAssets) {
        if (q && q->id == id) return q;
    }
    return nullptr;
}

namespace {

using nlohmann::json;
namespace jf = json_fields;

QuestContent::Kind ContentKind(const json& j) {
    std::string kind = "body";
    jf::ReadString(j, "kind", kind);
    if (kind == "heading") return QuestContent::Kind::Heading;
    if (kind == "body") return QuestContent::Kind::Body;
    if (kind == "icon") return QuestContent::Kind::Icon;
    jf::Bad("kind", "must be heading, body or icon");
}

// Null means the key is absent, which callers treat as an empty list.
const json* ArrayField(const json& j, const char* key) {
    const json* v = jf::Field(j, key);
    if (v && !v->is_array()) jf::Bad(key, "must be a list");
    return v;
}

// Builds an asset, not an instance. Errors leave as exceptions, so a half-read quest never reaches
// the database.
std::shared_ptr<Quest> ReadQuest(const json& j, const std::string& owner) {
    if (!j.is_object()) throw std::runtime_error("must be an object");
    auto q = std::make_shared<Quest>();
    jf::ReadString(j, "id", q->id);
    // The id serves as the default title, so it has to be read first.
    q->title = q->id;
    jf::ReadString(j, "title", q->title);
    jf::ReadResource(j, "icon", q->icon, owner);
    jf::ReadBool(j, "abandonable", q->isAbandonable);
    jf::ReadBool(j, "rememberIfAbandoned", q->rememberIfAbandoned);
    jf::ReadBool(j, "procedural", q->isProcedurallyGenerated);
    jf::ReadInt(j, "maxTimes", q->maxTimes);
    if (const json* counters = ArrayField(j, "counters")) {
        for (const json& c : *counters) {
            QuestCounter counter;
            jf::ReadString(c, "name", counter.name);
            jf::ReadInt(c, "min", counter.minValue);
            jf::ReadInt(c, "max", counter.maxValue);
            // Stored as read, without the clamp in SetValue. A value already at the maximum makes
            // the quest succeed as soon as it is set Active.
            jf::ReadInt(c, "value", counter.currentValue);
            q->counters.push_back(std::move(counter));
        }
    }
    if (const json* messages = ArrayField(j, "counterMessages")) {
        for (const json& m : *messages) {
            QuestCounterMessage entry;
            jf::ReadString(m, "message", entry.message);
            jf::ReadString(m, "parameter", entry.parameter);
            q->counterMessages.push_back(std::move(entry));
        }
    }
    if (const json* offer = ArrayField(j, "offer")) {
        for (const json& o : *offer) {
            QuestContent content;
            content.kind = ContentKind(o);
            jf::ReadString(o, "text", content.text);
            jf::ReadInt(o, "count", content.count);
            jf::ReadResource(o, "icon", content.icon, owner);
            q->offerContent.push_back(std::move(content));
        }
    }
    if (q->id.empty()) throw std::runtime_error("has no id");
    return q;
}

}  // namespace

void QuestDatabase::RegisterAssetType() {
    AssetTypes::Register<QuestDatabase>("QuestDatabase", [](const json& j, QuestDatabase& db) {
        const json* quests = ArrayField(j, "quests");
        if (!quests) return;
        for (std::size_t i = 0; i < quests->size(); ++i) {
            const std::string owner = "quest " + std::to_string(i);
            // Caught per entry, so one bad quest costs just its own place: if the second of three
            // fails, the list is first, null, third.
            try {
                db.questAssets.push_back(ReadQuest((*quests)[i], owner));
            } catch (const std::exception& e) {
                Debug::LogWarning("[QuestDatabase] " + owner + " is skipped: " + e.what());
                db.questAssets.push_back(nullptr);  // later quests keep their indices
            }
        }
    });
}

// ---------------------------------------------------------------- registry

QuestJournal* QuestRegistry::GetQuestJournal() {
    // Searched anew on each call with nothing cached, so a rebuilt player's journal is found
    // without any update here.
    for (GameObject* player : GameObject::FindGameObjectsWithTag("Player")) {
        if (auto* journal = player->GetComponentInChildren<QuestJournal>(true)) return journal;
    }
    return nullptr;
}

std::shared_ptr<Quest> QuestRegistry::GetQuestInstance(std::string_view id) {
    auto& list = gRegistry->instances;
    // Walks backwards so the latest registration for an id wins; expired and destroyed instances
    // are passed over.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (auto q = it->lock(); q && q->id == id && !q->isDestroyed()) return q;
    }
    return nullptr;
}

std::optional<QuestState> QuestRegistry::GetQuestState(std::string_view id) {
    if (auto q = GetQuestInstance(id)) return q->GetState();
    return std::nullopt;
}

bool QuestRegistry::SetQuestState(std::string_view id, QuestState state, bool informListeners) {
    // This shared pointer keeps the quest alive through SetState even if a handler removes it from
    // its journal.
    auto q = GetQuestInstance(id);
    if (!q) return false;
    q->SetState(state, informListeners);
    return true;
}

std::shared_ptr<Quest> QuestRegistry::GetQuestAsset(std::string_view id) {
    // Databases are asked in the order they were added, so an earlier one hides the same id in a
    // later one.
    for (const auto& db : gRegistry->databases) {
        if (auto q = db->Find(id)) return q;
    }
    return nullptr;
}

void QuestRegistry::AddDatabase(const std::shared_ptr<QuestDatabase>& database) {
    auto& dbs = gRegistry->databases;
    if (database && std::find(dbs.begin(), dbs.end(), database) == dbs.end())
        dbs.push_back(database);
}

void QuestRegistry::RegisterQuestInstance(const std::shared_ptr<Quest>& quest) {
    if (!quest) return;
    // Removing it first keeps one entry per instance and moves it to the end, where
    // GetQuestInstance looks first: registering A again in [A, B] gives [B, A].
    UnregisterQuestInstance(quest.get());
    gRegistry->instances.push_back(quest);
}

void QuestRegistry::UnregisterQuestInstance(const Quest* quest) {
    // Also sweeps out entries whose quest is gone, so the list does not gather expired pointers.
    std::erase_if(gRegistry->instances, [quest](const std::weak_ptr<Quest>& w) {
        auto q = w.lock();
        return !q || q.get() == quest;
    });
}

int QuestRegistry::InstanceCount() {
    int n = 0;
    for (const auto& w : gRegistry->instances)
        n += w.expired() ? 0 : 1;
    return n;
}

// ---------------------------------------------------------------- journal and giver

void QuestJournal::AddQuest(const std::shared_ptr<Quest>& instance) {
    if (!instance) return;
    if (std::find(questList.begin(), questList.end(), instance) == questList.end()) {
        // A different instance with the same id gives way, so the journal holds one quest per id
        // after an addition.
        std::erase_if(questList, [&](const std::shared_ptr<Quest>& q) {
            if (!q || q->id != instance->id) return false;
            QuestRegistry::UnregisterQuestInstance(q.get());
            return true;
        });
        questList.push_back(instance);
    }
    // Runs for a quest already listed too, which makes it the latest registration for its id.
    QuestRegistry::RegisterQuestInstance(instance);
}

std::shared_ptr<Quest> QuestJournal::FindQuest(std::string_view id) const {
    for (const auto& q : questList) {
        if (q && q->id == id) return q;
    }
    return nullptr;
}

bool QuestJournal::DeleteQuest(std::string_view id) {
    bool removed = false;
    std::erase_if(questList, [&](const std::shared_ptr<Quest>& q) {
        if (!q || q->id != id) return false;
        q->DestroyInstance();
        removed = true;
        return true;
    });
    return removed;
}

void QuestJournal::Awake() {
    // Quests set before it woke (a rebuilt player) take their places in the registry.
    for (const auto& q : questList)
        QuestRegistry::RegisterQuestInstance(q);
}

// State and bus subscriptions stay as they are, so an active quest goes on counting between
// journals.
void QuestJournal::OnDestroy() {
    // The quests may go on to another journal (a rebuilt player): they only leave the registry.
    for (const auto& q : questList) {
        if (q) QuestRegistry::UnregisterQuestInstance(q.get());
    }
}

void QuestGiver::StartDialogueWithoutUI() {
    for (const auto& asset : questList) {
        // A registered instance blocks a new offer in whatever state it is, including Successful.
        // Offers are registered as well, so a second dialogue does not repeat them.
        if (!asset || QuestRegistry::GetQuestInstance(asset->id)) continue;
        auto instance = asset->CreateInstance();
        offers_.push_back(instance);
        QuestRegistry::RegisterQuestInstance(instance);
    }
}

bool QuestGiver::AcceptQuest(const std::shared_ptr<Quest>& quest) {
    QuestJournal* journal = QuestRegistry::GetQuestJournal();
    return quest && journal && GiveQuestToJournal(quest, journal);
}

std::shared_ptr<Quest> QuestGiver::GiveQuestToJournal(const std::shared_ptr<Quest>& quest,
                                                      QuestJournal* journal) {
    if (!quest || !journal) return nullptr;
    std::shared_ptr<Quest> instance = quest->isInstance() ? quest : quest->CreateInstance();
    // An accepted quest must leave the offers, or this giver's OnDestroy would take it out of the
    // registry. Only instance is used from here on, because quest may refer to an element of
    // offers_ that the erase shifts.
    std::erase(offers_, instance);
    // Added before it becomes Active, so stateChanged handlers find it in the journal and the
    // registry. It may already be Successful on return if counter 0 began at its maximum.
    journal->AddQuest(instance);
    ++instance->timesAccepted;
    instance->SetState(QuestState::Active);
    return instance;
}

void QuestGiver::OnDestroy() {
    // Accepted quests have left this list, so just the open offers lose their registration.
    for (const auto& q : offers_) {
        if (q) QuestRegistry::UnregisterQuestInstance(q.get());
    }
    offers_.clear();
}

void QuestMessages::SendQuestAbandoned(Object* sender, std::string_view questId) {
    MessageSystem::SendMessage(sender, QuestAbandonedMessage, questId);
}

// ---------------------------------------------------------------- message lists

void QuestMessageList::SendEntry(int index) {
    if (index < 0 || index >= Count()) return;
    // A copy: a handler may change the list.
    const QuestMessageEntry entry = messages[static_cast<std::size_t>(index)];
    MessageSystem::SendMessage(gameObject(), entry.message, entry.parameter, entry.values);
}

void QuestMessageList::SendAll() {
    // Count is read again on each pass, so entries a handler appends are sent too.
    for (int i = 0; i < Count(); ++i)
        SendEntry(i);
}

}  // namespace engine
