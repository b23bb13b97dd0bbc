#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/quests/message_system.h"

namespace engine {

// The quest package: quests as data (a database of assets in a fixed order), running instances
// of them in the player's journal, a giver that hands them out, a registry that finds instances
// by id, and counters fed by the message bus.

enum class QuestState {
    WaitingToStart = 0,
    Active = 1,
    Successful = 2,
    Failed = 3,
    Abandoned = 4,
    Disabled = 5,
};
const char* QuestStateName(QuestState state);

// One entry of a quest's offer text: a heading, a body text, or an icon with a count.
struct QuestContent {
    enum class Kind { Heading, Body, Icon };
    Kind kind = Kind::Body;
    std::string text;
    int count = 1;
    std::shared_ptr<Sprite> icon;
};

// A counter of a quest, kept between its minimum and maximum.
class QuestCounter {
  public:
    std::string name;
    int currentValue = 0;
    int minValue = 0;
    int maxValue = 1;

    // With informListeners the quest's own conditions hear of the change.
    void SetValue(int value, bool informListeners = true);

  private:
    friend class Quest;
    std::function<void()> changed_;
};

// A message pair that adds 1 to counter 0 while the quest is active.
struct QuestCounterMessage {
    std::string message;
    std::string parameter;
};

// A quest asset, or a running instance of one (CreateInstance). An active instance listens on
// the message bus for its counter messages and becomes successful when counter 0 reaches its
// maximum.
class Quest : public MessageListener, public std::enable_shared_from_this<Quest> {
  public:
    std::string id;
    std::string title;
    std::shared_ptr<Sprite> icon;
    std::vector<QuestContent> offerContent;
    std::vector<QuestCounter> counters;
    std::vector<QuestCounterMessage> counterMessages;
    bool isAbandonable = true;
    bool rememberIfAbandoned = false;
    int maxTimes = 1;
    int timesAccepted = 0;
    bool isProcedurallyGenerated = false;

    Quest() = default;
    Quest(const Quest& other);
    Quest& operator=(const Quest&) = delete;

    bool isInstance() const { return instance_; }
    QuestState GetState() const { return state_; }
    // With informListeners, stateChanged is raised.
    void SetState(QuestState state, bool informListeners = true);
    QuestCounter* GetCounter(int index);
    const QuestCounter* GetCounter(int index) const;

    // A running copy of this asset, waiting to start.
    std::shared_ptr<Quest> CreateInstance() const;
    // The instance stops listening and leaves the registry; holders may still read it.
    void DestroyInstance();
    bool isDestroyed() const { return destroyed_; }

    Event<Quest&> stateChanged;

    void OnMessage(const MessageArgs& args) override;

  private:
    void UpdateListening();
    void OnCounterChanged(int index);

    QuestState state_ = QuestState::WaitingToStart;
    bool instance_ = false;
    bool destroyed_ = false;
    bool listening_ = false;
};

// The quest assets in their fixed order: a quest's position is its database index. Read from
// JSON assets of type "QuestDatabase":
//   {"type": "QuestDatabase", "quests": [{"id": "Kill 2 Animal", "title": "Kill 2 Animal",
//     "icon": "Sprites/Quest/Kill", "abandonable": true, "rememberIfAbandoned": false,
//     "maxTimes": 1, "counters": [{"name": "Kills", "max": 2}],
//     "counterMessages": [{"message": "Kill", "parameter": "Any"}],
//     "offer": [{"kind": "heading", "text": "Hunt"}, {"kind": "icon", "text": "Coin",
//                "count": 50, "icon": "Sprites/Coin"}]}]}
// A quest with a wrong-typed field is skipped with a warning and leaves an empty place, so the
// quests after it keep their indices.
class QuestDatabase : public Asset {
  public:
    std::vector<std::shared_ptr<Quest>> questAssets;

    std::shared_ptr<Quest> Find(std::string_view id) const;
    static void RegisterAssetType();
};

class QuestJournal;

// Finds the running instances by quest id, and the player's journal.
class QuestRegistry {
  public:
    QuestRegistry() = delete;

    // The journal on the "Player"-tagged object or its children; none until the player exists.
    static QuestJournal* GetQuestJournal();
    // The instance registered last for the id, or none.
    static std::shared_ptr<Quest> GetQuestInstance(std::string_view id);
    // The state of that instance; none when the registry holds no instance of the id.
    static std::optional<QuestState> GetQuestState(std::string_view id);
    // False when no instance of the id is held.
    static bool SetQuestState(std::string_view id, QuestState state, bool informListeners = true);
    // The asset of that id from the databases added to the registry, or none.
    static std::shared_ptr<Quest> GetQuestAsset(std::string_view id);

    static void AddDatabase(const std::shared_ptr<QuestDatabase>& database);
    static void RegisterQuestInstance(const std::shared_ptr<Quest>& quest);
    static void UnregisterQuestInstance(const Quest* quest);
    static int InstanceCount();
};

// The player's quests. Lives on the player's object; its quests leave the registry with it.
class QuestJournal : public Script {
  public:
    QuestJournal() = default;
    QuestJournal(const QuestJournal& other) : Script(other) {}

    std::vector<std::shared_ptr<Quest>> questList;

    // Adds the instance (registering it); an earlier instance of the same id is replaced.
    void AddQuest(const std::shared_ptr<Quest>& instance);
    std::shared_ptr<Quest> FindQuest(std::string_view id) const;
    bool DeleteQuest(std::string_view id);
    int Count() const { return static_cast<int>(questList.size()); }

    void Awake() override;
    void OnDestroy() override;
};

// Hands quests to the player's journal. Its own quest list is what its dialogue offers.
class QuestGiver : public Script {
  public:
    QuestGiver() = default;
    QuestGiver(const QuestGiver& other) : Script(other), questList(other.questList) {}

    std::vector<std::shared_ptr<Quest>> questList;

    // The dialogue without a user interface: offers an instance of each listed quest that has
    // no running instance yet.
    void StartDialogueWithoutUI();
    // Puts the instance (or a new instance of an asset) into the player's journal and makes it
    // active. False without a quest or a journal.
    bool AcceptQuest(const std::shared_ptr<Quest>& quest);
    // The same into the given journal; the instance given, or none.
    std::shared_ptr<Quest> GiveQuestToJournal(const std::shared_ptr<Quest>& quest,
                                              QuestJournal* journal);
    const std::vector<std::shared_ptr<Quest>>& offers() const { return offers_; }

    void OnDestroy() override;

  private:
    std::vector<std::shared_ptr<Quest>> offers_;
};

// Notifications of the quest package on the message bus.
class QuestMessages {
  public:
    QuestMessages() = delete;
    static constexpr std::string_view QuestAbandonedMessage = "Quest Abandoned";
    // Sent with the quest id as its parameter.
    static void SendQuestAbandoned(Object* sender, std::string_view questId);
};

// A message of a message list.
struct QuestMessageEntry {
    std::string message;
    std::string parameter;
    std::vector<MessageValue> values;
};

// An object's ordered list of messages for the bus, sent with the object as sender.
class QuestMessageList : public Script {
  public:
    std::vector<QuestMessageEntry> messages;

    int Count() const { return static_cast<int>(messages.size()); }
    // Entry i (0-based); nothing outside the list.
    void SendEntry(int index);
    void SendAll();
};

// A component that takes part in the quest package's saved data.
class QuestSaveParticipant {
  public:
    virtual ~QuestSaveParticipant() = default;
    virtual std::string RecordData() = 0;
    virtual void ApplyData(const std::string& data) = 0;
};

}  // namespace engine
