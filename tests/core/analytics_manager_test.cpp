/*
 * Drives AnalyticsManager through its start-up and checks which events reach the back end, in what
 * order and with which fields. The fixture installs a recording back end, frames are run so that
 * the manager initializes it, and the test then answers by hand through Notify or lets the
 * recorder reply by itself. Events count only after a positive answer, so the order of creation,
 * frames, answer and sending matters in each test. The last two tests reset the engine to work
 * with the file back end, and no longer touch the recorder.
 */
#include "core/analytics_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::AdAction;
using engine::AdType;
using engine::FlowType;
using engine::LogLevel;
using engine::ProgressionStatus;
using nlohmann::json;

// A scratch folder per test, removed afterwards.
class ScratchDir {
  public:
    // The test name and process id keep runs in separate processes apart. Removing the folder
    // first clears what an aborted run with the same id may have left, so that no old lines are
    // counted.
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                (std::string("analytics_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        // The overload with an error code does not throw on a file system error. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A missing file gives an empty list. A line that is not complete JSON, even an empty one, makes
// parse throw and so fails the test.
std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

// Adds four events when the manager accepts them. The design id has no ShowAds part, so no extra
// count event upsets the totals.
void SendOneOfEach(AnalyticsManager& m) {
    m.TrackEventDesign("Shop:Buy:Hat", 3);
    m.TrackEventAds(AdAction::RewardReceived, AdType::RewardedVideo, "Adrova", "DailyBonus");
    m.TrackEventProgression(ProgressionStatus::Complete, "World1", "Level2", "", 150);
    m.TrackEventResource(FlowType::Sink, "Coins", 0.1f, "Shop", "Hat");
}

class AnalyticsManagerTest : public testing_support::EngineTest {
  protected:
    AnalyticsManagerTest() { UseRecorder(); }
    void UseRecorder() {
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. From
        // then on rec_ is only borrowed.
        auto owned = std::make_unique<engine::RecordingAnalyticsBackend>();
        rec_ = owned.get();
        engine::Analytics::SetBackend(std::move(owned));
    }
    AnalyticsManager* NewManager(const char* name = "Analytics") {
        return engine::GameObject::Create(name)->AddComponent<AnalyticsManager>();
    }
    engine::RecordingAnalyticsBackend* rec_ = nullptr;
};

TEST_F(AnalyticsManagerTest, EventsBeforeStartUpAreLostAndStartGameComesFirst) {
    AnalyticsManager* m = NewManager();
    SendOneOfEach(*m);  // before Start
    Frames(1);
    EXPECT_EQ(rec_->initializeCalls, 1);
    EXPECT_EQ(rec_->advertisingIdTracking, std::optional<bool>(false));
    // Neither this batch nor the one before it is kept for later: the list is still empty three
    // frames on, and after the answer only the third batch turns up.
    SendOneOfEach(*m);  // started, not yet reported
    Frames(3);
    EXPECT_TRUE(rec_->events.empty());
    EXPECT_FALSE(m->isInitialized);

    ASSERT_TRUE(rec_->Notify(true));
    EXPECT_TRUE(m->isInitialized);
    EXPECT_TRUE(log_.Contains("Initialization completed!"));
    SendOneOfEach(*m);
    // StartGame plus the four events of the last batch.
    ASSERT_EQ(rec_->events.size(), 5u);
    EXPECT_EQ(rec_->events[0]["id"], "StartGame");
    // An event without a value has no such key at all, which differs from sending 0.
    EXPECT_FALSE(rec_->events[0].contains("value"));
    EXPECT_EQ(rec_->events[1]["id"], "Shop:Buy:Hat");
    EXPECT_EQ(rec_->events[1]["value"], 3.0);
    EXPECT_EQ(rec_->events[2]["action"], "reward_received");
    EXPECT_EQ(rec_->events[2]["type"], "rewarded_video");
    EXPECT_EQ(rec_->events[2]["placement"], "DailyBonus");
    EXPECT_EQ(rec_->events[3]["status"], "complete");
    EXPECT_EQ(rec_->events[3]["p2"], "Level2");
    EXPECT_EQ(rec_->events[3]["score"], 150);
    EXPECT_EQ(rec_->events[4]["flow"], "sink");
    EXPECT_EQ(rec_->events[4]["itemId"], "Hat");

    // A repeated notification is no longer listened to.
    rec_->Notify(false);
    EXPECT_TRUE(m->isInitialized);
    EXPECT_EQ(rec_->DesignIds().front(), "StartGame");
    EXPECT_EQ(rec_->events.size(), 5u);
}

TEST_F(AnalyticsManagerTest, FailedStartDropsEveryEventOfTheRun) {
    AnalyticsManager* m = NewManager();
    Frames(1);
    rec_->Notify(false);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_TRUE(log_.Contains("Initialization failed!"));
    rec_->Notify(true);  // unsubscribed after the first answer
    SendOneOfEach(*m);
    // An accepted ShowAds id would raise the stored count, so the 0 below shows that a dropped
    // event is not counted either.
    m->TrackEventDesign("ShowAds:Interstitial:Pause", -1);
    Frames(2);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_TRUE(rec_->events.empty());
    EXPECT_EQ(SaveStore::ShowAdsCount.get(), 0);
}

TEST_F(AnalyticsManagerTest, ShownAdsSendARunningCount) {
    struct Case {
        const char* id;
        int value;
        std::optional<float> sentValue;
        const char* countEvent;  // nullptr: none
    };
    // The kind is the second part of the id, wherever ShowAds stands:
    // "Home:ShowAds:RewardedVideo:Chest" counts as ShowAds. Banner ids are sent but not counted. A
    // value of -1 means no value, while 0 is sent as 0.
    const Case cases[] = {
        {"ShowAds:Interstitial:ShowBrief", -1, std::nullopt, "ShowAdsCount:Interstitial:5"},
        {"ShowAds:AppOpen", 0, 0.0f, "ShowAdsCount:AppOpen:5"},
        {"Home:ShowAds:RewardedVideo:Chest", 2, 2.0f, "ShowAdsCount:ShowAds:5"},
        {"ShowAds:Banner:Adrova", -1, std::nullopt, nullptr},
        {"Shop:Buy:Hat", -1, std::nullopt, nullptr},
        {"ShowAds", 7, 7.0f, nullptr},  // no kind: sent, not counted
    };
    AnalyticsManager* m = NewManager();
    rec_->replyOnInitialize = true;
    // At scale 0 the scaled clock stands still, so the 3.0 expected below can only come from
    // unscaled time: a little over 3.5 s with the fraction dropped.
    engine::Time::SetTimeScale(0.0f);  // the count's value is on the unscaled clock
    Frames(1);
    ASSERT_TRUE(m->isInitialized);
    Run(3.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        rec_->events.clear();
        log_.Clear();
        // Each row starts from 4, so a counted ad gives 5 in both the store and the event id,
        // whatever the rows before it did.
        SaveStore::ShowAdsCount = 4;
        m->TrackEventDesign(c.id, c.value);
        ASSERT_EQ(rec_->events.size(), c.countEvent ? 2u : 1u);
        EXPECT_EQ(rec_->events[0]["id"], c.id);
        if (c.sentValue) {
            EXPECT_EQ(rec_->events[0]["value"], *c.sentValue);
        } else {
            EXPECT_FALSE(rec_->events[0].contains("value"));
        }
        EXPECT_EQ(SaveStore::ShowAdsCount.get(), c.countEvent ? 5 : 4);
        if (c.countEvent) {
            EXPECT_EQ(rec_->events[1]["id"], c.countEvent);
            EXPECT_EQ(rec_->events[1]["value"], 3.0);
        }
        EXPECT_EQ(log_.Count(LogLevel::Warning), std::string(c.id) == "ShowAds" ? 1 : 0);
    }
}

TEST_F(AnalyticsManagerTest, SecondInstanceRemovesItsOwnObject) {
    AnalyticsManager* first = NewManager("Analytics");
    rec_->replyOnInitialize = true;
    Frames(1);
    AnalyticsManager* second = NewManager("Analytics2");
    (void)second;  // destroyed inside its own Awake
    // The first instance has to come through untouched: still registered, with one Initialize call
    // and a single StartGame.
    Frames(2);
    EXPECT_EQ(AnalyticsManager::Instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Analytics2"), nullptr);
    EXPECT_EQ(rec_->initializeCalls, 1);
    first->TrackEventDesign("Shop:Open", -1);
    EXPECT_EQ(rec_->DesignIds(), (std::vector<std::string>{"StartGame", "Shop:Open"}));
}

// The default back end: a JSON line per event in the data folder, appended to what is there.
TEST_F(AnalyticsManagerTest, DefaultBackendAppendsJsonLines) {
    ScratchDir dir;
    const fs::path file = dir.path() / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // back end opens the file. It makes the total 1 + 1 + 4 = 6 lines.
    std::ofstream(file) << R"({"kind":"earlier run"})" << '\n';
    engine::EngineOptions options;
    options.dataPath = dir.path().string();
    Reset(options);

    AnalyticsManager* m = NewManager();
    Run(0.5);  // the file back end reports from within Initialize
    ASSERT_TRUE(m->isInitialized);
    // No frame runs between this reading and the sending, so the time stamps can be compared
    // exactly.
    const float now = engine::Time::realtimeSinceStartup();
    SendOneOfEach(*m);

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["kind"], "earlier run");
    EXPECT_EQ(lines[1]["kind"], "design");
    EXPECT_EQ(lines[1]["id"], "StartGame");
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["value"], 3.0);
    // The short decimal text of a float parses to a slightly different double. Narrowing it gives
    // the original float back.
    EXPECT_EQ(static_cast<float>(lines[2]["t"].get<double>()), now);
    EXPECT_EQ(lines[3]["kind"], "ads");
    EXPECT_EQ(lines[4]["kind"], "progression");
    EXPECT_EQ(lines[5]["kind"], "resource");
    EXPECT_EQ(lines[5]["currency"], "Coins");

    // Floats are written in their shortest form.
    std::ifstream in(file);
    // Parsing would hide the spelling, so the raw text is searched. 0.1f widened to double would
    // read 0.10000000149011612, and the comma in the pattern rules out such longer forms.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"amount\":0.1,"), std::string::npos) << text;
}

TEST_F(AnalyticsManagerTest, FileBackendFailsWhenTheFileCannotBeOpened) {
    ScratchDir dir;
    engine::JsonlAnalyticsBackend onFolder(dir.path().string());  // a folder is not a file
    std::optional<bool> reported;
    onFolder.Initialize([&](bool ok) { reported = ok; });
    EXPECT_EQ(reported, std::optional<bool>(false));
    // Sending after a failed start must be harmless. There is nothing to compare, the call only
    // has to return.
    onFolder.Design("Lost", 1.0f);

    // No data folder: the default back end cannot start and the facade stays silent.
    Reset();
    AnalyticsManager* m = NewManager();
    Frames(2);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_TRUE(log_.Contains("Initialization failed!"));
}

}  // namespace
}  // namespace game
