// Story-quest slots: the restore, the mission effect and its booking, saved states, the quest
// message handler and the scene hooks that send quest messages.
#include <gtest/gtest.h>

#include "core/save_store.h"
#include "items/item_effect_type.h"
#include "platform/animal/pickable.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/quests/quest.h"
#include "progression/save_quest.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::MessageSystem;
using engine::MessageValue;
using engine::Prefs;
using engine::Quest;
using engine::QuestState;

// Builds a quest with one counter and one message, so counters[0] is moved by counterMessages[0].
// The counter's maximum is the count that completes the quest: with 2 and "Kill"/"Any", two such
// messages finish it.
std::shared_ptr<Quest> MakeQuest(const std::string& id, int max, const std::string& message,
                                 const std::string& parameter) {
    auto q = std::make_shared<Quest>();
    q->id = id;
    q->title = id;
    engine::QuestCounter c;
    c.maxValue = max;
    q->counters.push_back(c);
    q->counterMessages.push_back({message, parameter});
    return q;
}

// Fixture for the slot tests. A test that needs stored prefs or a journal sets them up before
// MakeSlots, because the restore in the frames after it works from them.
class SaveQuestTest : public testing_support::ProgressionTest {
  protected:
    // The default game's five quests, and as many more as asked.
    std::shared_ptr<engine::QuestDatabase> Database(int extra = 0) {
        auto db = std::make_shared<engine::QuestDatabase>();
        // A quest's place in this list is the number in its keys: Game_Quest_1 and
        // Game_Quest_Progress_1 belong to "Kill 3 Wolf". Reordering the list would point the
        // expectations below at other quests. Extra quests start at index 5 and listen for a
        // message that no test here sends.
        db->questAssets = {MakeQuest("Kill 2 Animal", 2, "Kill", "Any"),
                           MakeQuest("Kill 3 Wolf", 3, "Kill", "Wolf"),
                           MakeQuest("Use Double Claw", 3, "Skill", "DoubleClaw"),
                           MakeQuest("Unlock 1 new character", 1, "Unlock", "Character"),
                           MakeQuest("Unlock New Scene", 1, "Unlock", "Scene")};
        for (int i = 0; i < extra; ++i)
            db->questAssets.push_back(MakeQuest("Extra " + std::to_string(i), 1, "X", "Y"));
        return db;
    }
    engine::QuestJournal* MakeJournal() {
        engine::GameObject* p = engine::GameObject::Create("PlayerObject");
        p->SetTag("Player");
        return p->AddComponent<engine::QuestJournal>();
    }
    // The scene's slots with a giver; restored over the frames that follow.
    SaveQuest* MakeSlots(std::shared_ptr<engine::QuestDatabase> db, bool withGiver = true) {
        // The scope closes on return, after database and GiverSet are assigned. Tests that check
        // quests then run two frames; those that only send reward or spawn messages run one.
        engine::BuildScope scope;
        engine::GameObject* g = engine::GameObject::Create("SaveQuest");
        auto* slots = g->AddComponent<SaveQuest>();
        slots->database = db;
        if (withGiver) slots->GiverSet = g->AddComponent<engine::QuestGiver>();
        g->AddComponent<QuestInventory>();
        return slots;
    }
    // One kill is two messages, the general one and the one with the species, and then the mission
    // effect, which stores the progress. So Kill("Wolf") moves quests 0 and 1, while Kill("Deer")
    // moves only quest 0.
    void Kill(const std::string& species) {
        MessageSystem::SendMessage(nullptr, "Kill", "Any");
        MessageSystem::SendMessage(nullptr, "Kill", species);
        ShowQuestMissionEffect();
    }
    // Counts the banners shown so far in the test, not those of the last kill, so the expected
    // numbers add up from kill to kill.
    int Banners() const { return static_cast<int>(Popups("MissionTips").size()); }
};

TEST_F(SaveQuestTest, AFreshInstallAcceptsTheFirstThreeQuests) {
    engine::QuestJournal* journal = MakeJournal();
    // 2 of 3 wolves is below the maximum, so the quest must come back Active with 2 on its
    // counter.
    Prefs::SetInt("Game_Quest_Progress_1", 2);
    SaveQuest* slots = MakeSlots(Database());
    EXPECT_EQ(SaveQuest::Instance.get(), slots);
    Frames(2);
    ASSERT_TRUE(slots->restored());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Int("QuestNew_" + std::to_string(i)), 1) << i;
        EXPECT_EQ(Int("Game_Quest_" + std::to_string(i)), 1) << i;
    }
    EXPECT_EQ(journal->Count(), 3);
    EXPECT_EQ(engine::QuestRegistry::GetQuestState("Kill 3 Wolf"), QuestState::Active);
    EXPECT_EQ(slots->GetQuestWithIndex(1)->GetCounter(0)->currentValue, 2) << "stored progress";
    // Five quests are in the database but only three slots are filled, so the registry has no
    // state for quest 4. Index 9 is past the last quest, 4, and gives null with a warning.
    EXPECT_FALSE(engine::QuestRegistry::GetQuestState("Unlock New Scene")) << "not in a slot";
    EXPECT_EQ(slots->GetQuestWithIndex(9), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "outside the database"));
}

TEST_F(SaveQuestTest, StoredSlotsAndCodesAreReadSafely) {
    struct Case {
        const char* active;
        std::array<int, 3> slots;
    };
    // The database has ten quests, 0 to 9. An entry out of range becomes 0, so 99 in the third
    // slot gives 0 and not 2. A missing entry gives the slot's own number: "x;2" ends in 2
    // although 2 is already taken, so duplicates are kept. A fourth entry, the 7, is ignored.
    for (const Case& c : {Case{"5;1;99", {5, 1, 0}}, Case{"x;2", {0, 2, 2}},
                          Case{"-1;3;4;7", {0, 3, 4}}, Case{"", {0, 1, 2}}}) {
        Reset();
        MakeJournal();
        Prefs::SetString("Game_Quest_Active", c.active);
        MakeSlots(Database(5));
        Frames(2);
        EXPECT_EQ(QuestSaveStore::currentQuestListIndex.get(), c.slots) << c.active;
    }
    // Codes 3, 7 and -1 read as disabled: those slots are left out.
    Reset();
    engine::QuestJournal* journal = MakeJournal();
    Prefs::SetInt("Game_Quest_0", 3);
    Prefs::SetInt("Game_Quest_1", 7);
    Prefs::SetInt("Game_Quest_2", -1);
    MakeSlots(Database());
    Frames(2);
    EXPECT_EQ(journal->Count(), 0);
    // The codes work in both directions: an abandoned quest is written as 3, and a stored 3 keeps
    // it out of the journal at the next restore. A failed quest is written as 0.
    EXPECT_EQ(QuestSaveStore::StateOfCode(2), QuestState::Successful);
    EXPECT_EQ(QuestSaveStore::CodeOf(QuestState::Failed), 0);
    EXPECT_EQ(QuestSaveStore::CodeOf(QuestState::Abandoned), 3);
}

TEST_F(SaveQuestTest, BannersAndOneBookingPerCompletedQuest) {
    MakeJournal();
    SaveQuest* slots = MakeSlots(Database());
    Frames(2);
    Kill("Wolf");  // both kill quests move: two banners
    EXPECT_EQ(Banners(), 2);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 1);
    EXPECT_EQ(Int("Game_Quest_Progress_1"), 1);
    // Only quest 0 hears a deer. It goes from 1 to 2 of 2, which gives the third banner, the first
    // quest point and code 2, while quest 1 stays at 1 of 3 with code 1.
    Kill("Deer");
    EXPECT_EQ(Banners(), 3);
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
    EXPECT_EQ(Int("Game_Quest_0"), 2) << "booked as successful";
    EXPECT_EQ(Int("Game_Quest_1"), 1);
    slots->ShowMissionEffect();  // nothing grew
    Kill("Deer");                // quest 0 is done and listens no more
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
    EXPECT_EQ(Banners(), 3);
    // Two quests that complete on one event are both booked.
    Kill("Wolf");
    Kill("Wolf");
    // Quest 1 stood at 1 of 3, so two more wolves complete it and add the second point. Quest 0
    // adds nothing here, as it was booked before.
    EXPECT_EQ(SaveStore::QuestPoint(), 2);
    EXPECT_EQ(Int("Game_Quest_1"), 2);
}

TEST_F(SaveQuestTest, WithoutAGiverAQuestIsStillBookedOnce) {
    MakeJournal();
    SaveQuest* slots = MakeSlots(Database());
    Frames(2);
    // Cleared only after the restore, so the quests are already in the journal and still count
    // kills. Two deer complete quest 0, and the booking has to work without the giver.
    slots->GiverSet = nullptr;  // the giver is gone; the journal's quests run on
    Kill("Deer");
    Kill("Deer");
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 2) << "stored though the save skipped it";
    // The quest is still complete when the effect runs again, so what is checked here is that a
    // completed quest is not booked a second time.
    slots->ShowMissionEffect();
    slots->ShowMissionEffect();
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no quest giver"));
}

TEST_F(SaveQuestTest, SavedStatesKeepQuestsTheRegistryDoesNotHold) {
    Prefs::SetInt("Game_Quest_4", 3);  // retired in an earlier run
    MakeJournal();
    SaveQuest* slots = MakeSlots(Database());
    Frames(2);
    // The save writes codes for the quests the registry holds. Quest 4 is not held, so its stored
    // 3 must survive, and quest 3 must not gain a key, which would turn "no record" into a stored
    // state.
    slots->SaveAction();
    EXPECT_EQ(Int("Game_Quest_4"), 3);
    EXPECT_EQ(Int("Game_Quest_0"), 1);
    EXPECT_FALSE(Prefs::HasKey("Game_Quest_3"));
    // A "MaxTime" message retires a held quest: abandoned, stored as 3 at the next save.
    const MessageValue id[] = {std::string("Kill 3 Wolf")};
    // The value names the quest by its id, not by its index or slot. The asset's maxTimes and the
    // registry's state change at once, before the save below.
    MessageSystem::SendMessage(nullptr, "Reset", "MaxTime", id);
    EXPECT_EQ(engine::QuestRegistry::GetQuestAsset("Kill 3 Wolf")->maxTimes, 1);
    EXPECT_EQ(engine::QuestRegistry::GetQuestState("Kill 3 Wolf"), QuestState::Abandoned);
    slots->SaveAction();
    EXPECT_EQ(Int("Game_Quest_1"), 3);
    MessageSystem::SendMessage(nullptr, "Reset", "MaxTime");  // no id: "null", nothing
}

TEST_F(SaveQuestTest, TheQuestPointNeverGoesBelowZero) {
    // The limit holds on both sides: a stored -4 reads as 0, and writing -2 stores 0. The key must
    // stay spelled exactly like this, or points already saved would no longer be found.
    Prefs::SetInt("QusetPoint", -4);
    EXPECT_EQ(SaveStore::QuestPoint(), 0);
    SaveStore::SetQuestPoint(-2);
    EXPECT_EQ(Int("QusetPoint"), 0);
    SaveStore::SetQuestPoint(3);
    EXPECT_EQ(SaveStore::QuestPoint(), 3);
}

TEST_F(SaveQuestTest, RewardMessagesPayCoinsAndExperience) {
    MakeSlots(Database());
    Frames(1);
    struct Case {
        MessageValue value;
        bool boost;
        int coins;
    };
    // The coins fit 1.5 times the value, with halves rounded to the even number: 3 gives 4.5 and
    // pays 4, 5 gives 7.5 and pays 8. The boost doubles after the rounding, so 3 pays 2 * 4 = 8
    // and not 9. Only whole-number values pay; a float or a string pays nothing.
    const Case cases[] = {
        {3, false, 4}, {5, false, 8}, {3, true, 8}, {2.5f, false, 0}, {std::string("7"), false, 0}};
    for (const Case& c : cases) {
        SaveStore::SetItemEffect(ItemEffectType::BoostCoinMultiplier, c.boost ? 600.0f : 0.0f);
        const int before = SaveStore::GetGameCoins();
        const MessageValue v[] = {c.value};
        MessageSystem::SendMessage(nullptr, "Reward", "Coin", v);
        EXPECT_EQ(SaveStore::GetGameCoins() - before, c.coins) << c.coins;
    }
    EXPECT_EQ(Resources().front(), "Gold 4 QuestReward");

    // Experience: 1.5 times, kept fractional; without a player that step is skipped.
    const MessageValue five[] = {5};
    // The first message finds no player and the second does. Both show the "XP" popup, hence two
    // popups, but only the second can add experience: 5 * 1.5 = 7.5.
    MessageSystem::SendMessage(nullptr, "Reward", "Exp", five);
    Player* player = SpawnPlayer();
    const float exp = player->CurrentExp;
    MessageSystem::SendMessage(nullptr, "Reward", "Exp", five);
    EXPECT_FLOAT_EQ(player->CurrentExp - exp, 7.5f);
    EXPECT_EQ(Popups("XP").size(), 2u);
}

TEST_F(SaveQuestTest, SpawnMessagesAreSafeWithBadValues) {
    MakeSlots(Database());
    Frames(1);
    // The value must be a name, an underscore and a number. These three lack the underscore, the
    // name and the number in turn.
    for (const char* bad : {"Wolf", "_3", "Wolf_x"}) {
        const MessageValue v[] = {std::string(bad)};
        MessageSystem::SendMessage(nullptr, "Spawn", "Enemy", v);
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "is not a species and a count"))
            << bad;
    }
    // The part before the underscore is the template path and the part after it the count, so the
    // warning names "Nowhere/Box" without the "_1".
    const MessageValue missing[] = {std::string("Nowhere/Box_1")};
    MessageSystem::SendMessage(nullptr, "Spawn", "Items", missing);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no object template at \"Nowhere/Box\""));

    engine::Resources::RegisterTemplate("Quest/Box", [](engine::GameObject*) {});
    const MessageValue box[] = {std::string("Quest/Box_2")};
    MessageSystem::SendMessage(nullptr, "Spawn", "Items", box);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no player"));
    Player* player = SpawnPlayer();  // at (-500, 0, 0) facing +z, nothing below
    MessageSystem::SendMessage(nullptr, "Spawn", "Items", box);
    // The clone is named after the last part of the path, "Box", not after "Quest/Box". It stands
    // 10 units ahead of the player, at (-500, 0, 10).
    engine::GameObject* made = engine::GameObject::Find("Box (Clone)");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->position(),
              player->transform()->position() + player->transform()->forward() * 10.0f);
    MessageSystem::SendMessage(nullptr, "MissionUI", "MissionUI");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "MissionUI"));

    // Only while enabled.
    auto* handler = engine::FindObjectOfType<QuestInventory>();
    handler->SetEnabled(false);
    const int before = SaveStore::GetGameCoins();
    const MessageValue three[] = {3};
    MessageSystem::SendMessage(nullptr, "Reward", "Coin", three);
    EXPECT_EQ(SaveStore::GetGameCoins(), before);
    EXPECT_EQ(handler->RecordData(), "null");
}

TEST_F(SaveQuestTest, SceneHooksSendTheirMessagesThenShowTheEffect) {
    MakeJournal();
    MakeSlots(Database());
    Frames(2);
    engine::GameObject* zone = engine::GameObject::Create("Zone");
    auto* list = zone->AddComponent<engine::QuestMessageList>();
    list->messages = {{"Kill", "Any", {}}, {"Kill", "Wolf", {}}};
    auto* sender = zone->AddComponent<QuestSendMessage>();
    // An index sends that one entry of the list on the same object, here "Kill"/"Wolf", so quest 0
    // stays at 0. The progress is stored by the time the call returns.
    sender->SendQuestMessage(1);
    EXPECT_EQ(Int("Game_Quest_Progress_1"), 1);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 0);
    sender->SendQuestMessage(5);  // outside the list
    // Without an index the whole list goes out, adding one to both quests. The totals of 1 and 2
    // also show that the call with 5 sent nothing.
    sender->SendQuestMessage();
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 1);
    EXPECT_EQ(Int("Game_Quest_Progress_1"), 2);

    // A drop zone: reports the carried item when it is enabled, makes the carrier drop it.
    engine::GameObject* bone = engine::GameObject::Create("Bone");
    auto* item = bone->AddComponent<engine::Pickable>();
    engine::GameObject* wolf = engine::GameObject::Create("Wolf");
    wolf->SetLayer(8);
    wolf->AddComponent<engine::SphereCollider>();
    auto* carrier = wolf->AddComponent<engine::PickUp>();
    carrier->PickItem(item);
    engine::GameObject* dropObj = engine::GameObject::Create("Drop");
    // Kept inactive until the item, the mask and the message list are in place, because activating
    // the object is what sends the message. That "Kill"/"Any" takes quest 0 from 1 to 2.
    dropObj->SetActive(false);
    auto* drop = dropObj->AddComponent<DropTrigger>();
    drop->pickable = item;
    // The mask holds one bit per layer. The wolf is on layer 8, so 1 << 9 leaves the bone with it
    // and 1 << 8 makes it drop the bone.
    drop->tiggerLayer = 1 << 9;
    dropObj->AddComponent<engine::QuestMessageList>()->messages = {{"Kill", "Any", {}}};
    dropObj->SetActive(true);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 2);
    drop->OnTriggerEnter(wolf->GetComponent<engine::Collider>());
    EXPECT_TRUE(item->IsPicked()) << "not a layer of the mask";
    drop->tiggerLayer = 1 << 8;
    drop->OnTriggerEnter(wolf->GetComponent<engine::Collider>());
    EXPECT_FALSE(item->IsPicked());
}

}  // namespace
}  // namespace game
