#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/quests/message_system.h"
#include "platform/quests/quest.h"
#include "platform/routine.h"
#include "platform/value_assets.h"

namespace engine {
class Pickable;
}

namespace game {

// The three story-quest slots and the stored state of every database quest.
class QuestSaveStore {
  public:
    QuestSaveStore() = delete;
    static constexpr std::string_view kActiveKey = "Game_Quest_Active";
    static constexpr std::string_view kCurrentIndexKey = "CurrentQuestIndex";

    // The live slot table (database indices of slots 0, 1, 2).
    static inline engine::PerRun<std::array<int, 3>> currentQuestListIndex{
        std::array<int, 3>{0, 1, 2}};

    static int CurrentQuestIndex();
    static void SetCurrentQuestIndex(int index);
    // Reads "Game_Quest_Active" into the slot table; a part that is missing or not a number
    // gives the slot its own index.
    static const std::array<int, 3>& ActiveQuestList();
    static void SetActiveQuestList(std::span<const int> indices);

    static std::string StateKey(int index) { return "Game_Quest_" + std::to_string(index); }
    static std::string ProgressKey(int index) {
        return "Game_Quest_Progress_" + std::to_string(index);
    }
    static int CodeOf(engine::QuestState state);
    static engine::QuestState StateOfCode(int code);
};

// Every scene that shows or advances story quests has one: restores the slots into the quest
// package when it starts, saves counter progress, shows the mission banner when a slot quest
// advances and books the finished ones.
class SaveQuest : public engine::Script {
  public:
    static inline engine::Ref<SaveQuest> Instance;

    SaveQuest() = default;
    SaveQuest(const SaveQuest& other)
        : Script(other), database(other.database), GiverSet(other.GiverSet) {}

    std::shared_ptr<engine::QuestDatabase> database;
    engine::Ref<engine::QuestGiver> GiverSet;
    std::vector<std::shared_ptr<engine::Quest>> quests;

    void ShowMissionEffect();
    void SaveQuestProgress();
    void SaveAction();
    engine::QuestState GetQuestState(int index) const;
    int GetQuestProgressWithIndex(int index) const;
    std::shared_ptr<engine::Quest> GetQuestWithIndex(int index) const;
    std::vector<std::shared_ptr<engine::Quest>> UpdateQuest() const;
    engine::Routine RestoreQuestsDelayed();
    void ResetQuest();
    bool restored() const { return restored_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool restored_ = false;
};

// Calls the scene's quest slots when they exist.
inline void ShowQuestMissionEffect() {
    if (SaveQuest* q = SaveQuest::Instance.get()) q->ShowMissionEffect();
}

// Sends an object's quest messages in order and shows the mission effect when there were any;
// with saveProgress the slots' progress is saved last (whether or not there were messages).
void SendQuestMessages(engine::QuestMessageList* list, bool saveProgress);

// Sends its object's quest messages (bound by scenes), then shows the mission effect.
class QuestSendMessage : public engine::Script {
  public:
    void SendQuestMessage();
    void SendQuestMessage(int id);
    void SendQuestMessage(const std::shared_ptr<engine::IntVar>& value);
    void ShowMissionEffect();
    void SendActionQuestMessage() {}
    void SetID(int value);
};

// A zone that makes the carrier of its item drop it, and reports the item's arrival.
class DropTrigger : public engine::Script {
  public:
    DropTrigger() = default;
    DropTrigger(const DropTrigger& other)
        : Script(other), pickable(other.pickable), tiggerLayer(other.tiggerLayer) {}

    engine::Ref<engine::Pickable> pickable;
    int tiggerLayer = 0;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

// The handler of the quest messages that pay rewards or spawn things. Takes part in the quest
// package's saved data without storing anything.
class QuestInventory : public engine::Script,
                       public engine::MessageListener,
                       public engine::QuestSaveParticipant {
  public:
    QuestInventory() = default;
    QuestInventory(const QuestInventory& other) : Script(other), MessageListener(other) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnMessage(const engine::MessageArgs& args) override;
    std::string RecordData() override { return "null"; }
    void ApplyData(const std::string&) override {}
};

}  // namespace game
