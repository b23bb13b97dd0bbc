// The quest package: the message bus, quests and their counters, the registry, journal and giver,
// message lists and the database asset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/quests/message_system.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"

namespace engine {
namespace {

// Records what it hears; optionally runs an action inside the handler.
class Recorder : public MessageListener {
  public:
    // One line per message, in order of arrival.
    std::vector<std::string> heard;
    std::function<void()> during;
    // Writes "message/parameter" and, if the first value is an int or a string, "=" and that
    // value: "Reward/Coin=5". Further values and other types leave no trace.
    void OnMessage(const MessageArgs& a) override {
        std::string line = std::string(a.message) + "/" + std::string(a.parameter);
        if (const MessageValue* v = a.FirstValue()) {
            if (const int* n = std::get_if<int>(v)) line += "=" + std::to_string(*n);
            if (const std::string* s = std::get_if<std::string>(v)) line += "=" + *s;
        }
        heard.push_back(line);
        // Runs after the line is stored and while the bus is still sending, so the action can
        // change registrations in mid-send.
        if (during) during();
    }
};

// Builds an asset with one counter and one message pair, ("Kill", parameter). Tests that count
// call CreateInstance on it or let the giver make the instance.
std::shared_ptr<Quest> KillQuest(const std::string& id, int max, const std::string& parameter) {
    auto q = std::make_shared<Quest>();
    q->id = id;
    q->title = id;
    QuestCounter c;
    c.maxValue = max;
    q->counters.push_back(c);
    q->counterMessages.push_back({"Kill", parameter});
    return q;
}

class QuestPackageTest : public testing_support::EngineTest {
  protected:
    // The journal sits on the child "Body", not on the tagged object, so finding it means
    // searching below the player. To destroy the whole player, a test has to go up through the
    // journal's parent.
    QuestJournal* MakePlayer() {
        GameObject* player = GameObject::Create("Player");
        player->SetTag("Player");
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(player->transform());
        return body->AddComponent<QuestJournal>();
    }
};

TEST_F(QuestPackageTest, TheBusDeliversOnlyRegisteredPairsAndSurvivesChangesDuringASend) {
    Recorder a, b, late;
    MessageSystem::AddListener(&a, "Kill", "Any");
    MessageSystem::AddListener(&a, "Kill", "Any");  // kept once
    MessageSystem::AddListener(&a, "Reward", "Coin");
    MessageSystem::AddListener(&b, "Kill", "Wolf");
    const MessageValue five[] = {5};
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    MessageSystem::SendMessage(nullptr, "Kill", "Wolf");
    MessageSystem::SendMessage(nullptr, "Reward", "Coin", five);
    MessageSystem::SendMessage(nullptr, "Reward", "Exp", five);  // nobody's pair
    MessageSystem::SendMessage(nullptr, "kill", "any");          // pairs match exactly
    // Of the five sends, two match a's pairs and one matches b's. The doubled registration gives
    // "Kill/Any" once, and "Wolf" does not reach the listener for "Any": it is a plain parameter,
    // not a wildcard.
    EXPECT_EQ(a.heard, (std::vector<std::string>{"Kill/Any", "Reward/Coin=5"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"Kill/Wolf"}));

    // During a send: a listener removed by an earlier one is not called; one added waits.
    Recorder c;
    // Registered after a, so a's handler runs first and can remove c before its turn.
    MessageSystem::AddListener(&c, "Kill", "Any");
    a.during = [&] {
        MessageSystem::RemoveAllListeners(&c);
        MessageSystem::AddListener(&late, "Kill", "Any");
    };
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    EXPECT_TRUE(c.heard.empty());
    EXPECT_TRUE(late.heard.empty());
    // Cleared so that the next send only delivers; late, registered during the last one, now hears
    // its first message.
    a.during = nullptr;
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    EXPECT_EQ(late.heard.size(), 1u);

    // A listener that goes away loses its registrations; a new engine starts with none.
    {
        Recorder gone;
        MessageSystem::AddListener(&gone, "Kill", "Any");
    }
    // Two pairs of a, one of b and one of late. Those of c were removed, and those of gone went
    // with it.
    EXPECT_EQ(MessageSystem::ListenerCount(), 4);
    // The recorders are still alive here, so the zero comes from the reset and not from their
    // destructors.
    Reset();
    EXPECT_EQ(MessageSystem::ListenerCount(), 0);
}

TEST_F(QuestPackageTest, AnActiveInstanceCountsItsMessagesAndSucceedsAtItsMaximum) {
    auto asset = KillQuest("Kill 2 Animal", 2, "Any");
    // The instance has its own state and counters; the checks on the asset further down depend on
    // that.
    auto quest = asset->CreateInstance();
    std::vector<QuestState> states;
    auto sub = quest->stateChanged.Subscribe([&](Quest& q) { states.push_back(q.GetState()); });

    MessageSystem::SendMessage(nullptr, "Kill", "Any");  // waiting: not counted
    EXPECT_EQ(quest->GetCounter(0)->currentValue, 0);
    quest->SetState(QuestState::Active);
    MessageSystem::SendMessage(nullptr, "Kill", "Wolf");  // not its pair
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    EXPECT_EQ(quest->GetCounter(0)->currentValue, 1);
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    // The second counted message brings the counter to 2 of 2, which ends the quest without a call
    // to SetState.
    EXPECT_EQ(quest->GetState(), QuestState::Successful);
    MessageSystem::SendMessage(nullptr, "Kill", "Any");  // done: no longer listening
    EXPECT_EQ(quest->GetCounter(0)->currentValue, 2);
    // Two entries show that each change was reported once and that the message sent after success
    // changed nothing.
    EXPECT_EQ(states, (std::vector<QuestState>{QuestState::Active, QuestState::Successful}));
    EXPECT_EQ(asset->GetCounter(0)->currentValue, 0) << "the asset is untouched";
    EXPECT_EQ(asset->GetState(), QuestState::WaitingToStart);

    // Restoring a stored value informs the quest: at its maximum it succeeds, and values stay
    // inside the counter's range.
    auto again = asset->CreateInstance();
    again->SetState(QuestState::Active);
    // 7 is cut to the maximum of 2, and reaching it completes the quest just as messages would.
    again->GetCounter(0)->SetValue(7);
    EXPECT_EQ(again->GetCounter(0)->currentValue, 2);
    EXPECT_EQ(again->GetState(), QuestState::Successful);
    auto quiet = asset->CreateInstance();
    quiet->SetState(QuestState::Active);
    // With false as the second argument the value is stored but the quest is not told, so it stays
    // active at 2 of 2.
    quiet->GetCounter(0)->SetValue(2, false);
    EXPECT_EQ(quiet->GetState(), QuestState::Active) << "not informed";
}

TEST_F(QuestPackageTest, RegistryJournalAndGiver) {
    auto kill = KillQuest("Kill 2 Animal", 2, "Any");
    auto wolf = KillQuest("Kill 3 Wolf", 3, "Wolf");
    GameObject* giverObj = GameObject::Create("Giver");
    auto* giver = giverObj->AddComponent<QuestGiver>();

    // No player yet: nothing can be accepted, and the registry holds nothing.
    EXPECT_EQ(QuestRegistry::GetQuestJournal(), nullptr);
    EXPECT_FALSE(giver->AcceptQuest(kill));
    // The result is empty for an unknown id, which is different from a quest that is waiting to
    // start.
    EXPECT_FALSE(QuestRegistry::GetQuestState("Kill 2 Animal"));

    giver->questList = {kill};
    // The list holds the asset; starting the dialogue turns it into an offer and registers a
    // waiting instance under its id.
    giver->StartDialogueWithoutUI();
    ASSERT_EQ(giver->offers().size(), 1u);
    EXPECT_EQ(QuestRegistry::GetQuestState("Kill 2 Animal"), QuestState::WaitingToStart);

    QuestJournal* journal = MakePlayer();
    EXPECT_EQ(QuestRegistry::GetQuestJournal(), journal);
    // Accepting this very instance lets the check below prove that the journal holds the same
    // object and not another copy.
    auto offered = QuestRegistry::GetQuestInstance("Kill 2 Animal");
    ASSERT_TRUE(giver->AcceptQuest(offered));
    EXPECT_TRUE(giver->offers().empty());
    EXPECT_EQ(journal->FindQuest("Kill 2 Animal"), offered);
    EXPECT_EQ(QuestRegistry::GetQuestState("Kill 2 Animal"), QuestState::Active);

    // An asset given to a journal gets its own instance.
    auto given = giver->GiveQuestToJournal(wolf, journal);
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->isInstance());
    EXPECT_EQ(QuestRegistry::GetQuestInstance("Kill 3 Wolf"), given);
    EXPECT_TRUE(QuestRegistry::SetQuestState("Kill 3 Wolf", QuestState::Abandoned));
    EXPECT_EQ(given->GetState(), QuestState::Abandoned);
    // Setting the state of an unknown id fails and does not create a quest.
    EXPECT_FALSE(QuestRegistry::SetQuestState("Unknown", QuestState::Active));

    // Assets are found through the databases the registry knows.
    auto db = std::make_shared<QuestDatabase>();
    // The null entry stands where a skipped quest would be, and the search has to pass it to reach
    // wolf.
    db->questAssets = {kill, nullptr, wolf};
    QuestRegistry::AddDatabase(db);
    EXPECT_EQ(QuestRegistry::GetQuestAsset("Kill 3 Wolf"), wolf);
    EXPECT_EQ(QuestRegistry::GetQuestAsset("Unknown"), nullptr);

    // The journal's quests leave the registry with it, and can go on to a rebuilt player.
    std::vector<std::shared_ptr<Quest>> carried = journal->questList;
    // The journal is on the child, so its parent is the player. Immediate destruction matters, as
    // the next line expects the registry to be empty already.
    DestroyImmediate(journal->transform()->parent()->gameObject());
    EXPECT_FALSE(QuestRegistry::GetQuestState("Kill 2 Animal"));
    QuestJournal* next = MakePlayer();
    for (const auto& q : carried)
        next->AddQuest(q);
    EXPECT_EQ(QuestRegistry::GetQuestState("Kill 2 Animal"), QuestState::Active);
    MessageSystem::SendMessage(nullptr, "Kill", "Any");
    // The carried quest kept its active state and counts again under the new journal, from 0 to 1.
    EXPECT_EQ(next->FindQuest("Kill 2 Animal")->GetCounter(0)->currentValue, 1);
    EXPECT_TRUE(next->DeleteQuest("Kill 2 Animal"));
    EXPECT_FALSE(QuestRegistry::GetQuestState("Kill 2 Animal"));
}

TEST_F(QuestPackageTest, MessageListsSendTheirEntriesAsTheirObject) {
    Recorder r;
    MessageSystem::AddListener(&r, "Kill", "Any");
    MessageSystem::AddListener(&r, "Kill", "Wolf");
    GameObject* wolf = GameObject::Create("Wolf");
    auto* list = wolf->AddComponent<QuestMessageList>();
    // The third field holds the values to send: none for the first entry, so its line has no "=",
    // and "x" for the second.
    list->messages = {{"Kill", "Any", {}}, {"Kill", "Wolf", {MessageValue{std::string("x")}}}};
    list->SendAll();
    // The valid indexes are 0 and 1. SendAll gives two lines and this call a third; 2 and -1 add
    // nothing.
    list->SendEntry(1);
    list->SendEntry(2);  // outside the list
    list->SendEntry(-1);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"Kill/Any", "Kill/Wolf=x", "Kill/Wolf=x"}));
}

class QuestDatabaseFileTest : public testing_support::ResourceFolderTest {};

TEST_F(QuestDatabaseFileTest, ABadQuestIsSkippedAndKeepsItsIndex) {
    // Entries 1 and 2 are bad in different ways, text where a number belongs and a missing id,
    // with good entries on both sides.
    Write("Quests/QuestDatabase.json", R"({"type": "QuestDatabase", "quests": [
        {"id": "Kill 2 Animal", "counters": [{"name": "Kills", "max": 2}],
         "counterMessages": [{"message": "Kill", "parameter": "Any"}],
         "offer": [{"kind": "heading", "text": "Hunt"}, {"kind": "icon", "text": "Coin", "count": 50}]},
        {"id": "Broken", "maxTimes": "many"},
        {"title": "no id"},
        {"id": "Unlock New Scene", "title": "Unlock New Scene", "abandonable": false}]})");
    // The resource path leaves out the ".json" of the file written above.
    auto db = Resources::Load<QuestDatabase>("Quests/QuestDatabase");
    ASSERT_TRUE(db);
    // Bad entries stay as null places, so the last quest keeps index 3. Code that walks the list
    // has to expect nulls.
    ASSERT_EQ(db->questAssets.size(), 4u);
    EXPECT_EQ(db->questAssets[0]->title, "Kill 2 Animal") << "the title defaults to the id";
    EXPECT_EQ(db->questAssets[0]->GetCounter(0)->maxValue, 2);
    ASSERT_EQ(db->questAssets[0]->offerContent.size(), 2u);
    EXPECT_EQ(db->questAssets[0]->offerContent[1].kind, QuestContent::Kind::Icon);
    EXPECT_EQ(db->questAssets[0]->offerContent[1].count, 50);
    EXPECT_EQ(db->questAssets[1], nullptr);
    EXPECT_EQ(db->questAssets[2], nullptr);
    EXPECT_FALSE(db->questAssets[3]->isAbandonable);
    // The warnings count from 0, so their numbers match the places in questAssets.
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "quest 1 is skipped"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "quest 2 is skipped"));
}

}  // namespace
}  // namespace engine
