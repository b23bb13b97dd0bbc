/*
 * Checks how assets load from a folder, how calendar times and UTC offsets parse and print, and
 * how the random source draws. The resource tests write files into the fixture's folder, load them
 * by a path without extension, and read the fixture's log for refused files. One asset test skips
 * the folder and hands JSON text straight to the reader. The clock tests need no folder: one works
 * on plain values, the other builds its own engine with a fixed start time. The random test seeds
 * or scripts one shared source, so the order of its calls decides what each draw returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/value_assets.h"

namespace fs = std::filesystem;

namespace {

class ResourcesTest : public testing_support::ResourceFolderTest {};

TEST_F(ResourcesTest, TypedJsonAssetsTextAndFolders) {
    Write("Vars/Health.json", R"({"type":"IntVar","value":120})");
    Write("Vars/Sub/Pos.json", R"({"type":"Vector3Var","value":[1,2.5,-3]})");
    Write("Vars/Attack.json", R"({"type":"FloatVar","value":10.5})");
    Write("Vars/Broken.json", R"({"type":"IntVar","value":)");
    Write("Vars/Odd.json", R"({"type":"NoSuchType"})");
    Write("Text/Hello.txt", "line1\nline2");

    auto health = engine::Resources::Load<engine::IntVar>("Vars/Health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->Value, 120);
    EXPECT_EQ(health->name, "Health");
    // Comparing the two pointers, not their values, shows that the second load hands back the same
    // object.
    EXPECT_EQ(health, engine::Resources::Load<engine::IntVar>("Vars/Health"))
        << "loaded once, shared";
    EXPECT_FALSE(engine::Resources::Load<engine::FloatVar>("Vars/Health"))
        << "wrong type reads as none";

    auto pos = engine::Resources::Load<engine::Vector3Var>("Vars/Sub/Pos");
    ASSERT_TRUE(pos);
    EXPECT_FLOAT_EQ(pos->Value.y, 2.5f);

    EXPECT_FALSE(engine::Resources::Load<engine::IntVar>("Vars/Broken"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Vars/Broken"));
    EXPECT_FALSE(engine::Resources::Load<engine::IntVar>("Vars/Odd"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "NoSuchType"));

    // Loading as the base type Asset takes in each kind of variable, so what is left out here is
    // left out because it could not be read.
    auto all = engine::Resources::LoadAll<engine::Asset>("Vars");
    std::vector<std::string> names;
    for (auto& a : all)
        names.push_back(a->path);
    EXPECT_EQ(names, (std::vector<std::string>{"Vars/Attack", "Vars/Health", "Vars/Sub/Pos"}))
        << "sorted by path, sub-folders included, unreadable files left out";
    // The same folder filtered by type: of the three readable assets just Health is an IntVar.
    EXPECT_EQ(engine::Resources::LoadAll<engine::IntVar>("Vars").size(), 1u);

    auto text = engine::Resources::Load<engine::TextAsset>("Text/Hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "line1\nline2");
    EXPECT_TRUE(engine::Resources::HasAny("Text"));
    EXPECT_FALSE(engine::Resources::HasAny("Camera"));

    // Assets registered in code take part in folders too.
    engine::Resources::Add("Camera/CSState1", std::make_shared<engine::BoolVar>());
    EXPECT_TRUE(engine::Resources::HasAny("Camera"));
}

TEST_F(ResourcesTest, AnAssetTextThatCannotBeReadIsRefusedWithOneErrorLine) {
    for (const char* text : {
             R"({"type":"IntVar","value":)",     // not JSON
             R"([{"type":"IntVar"}])",           // not an object
             R"({"type":5,"value":1})",          // a type that is not a text
             R"({"value":1})",                   // no type
             R"({"type":"NoSuchType"})",         // a type nobody reads
             R"({"type":"IntVar","value":"x"})"  // the reader refuses a field
         }) {
        // A new capture for each text starts the counts at zero, so an extra line from one text
        // cannot hide a missing line from another.
        engine::LogCapture log;
        EXPECT_EQ(engine::ResourceStore::ReadJsonAsset("Vars/Bad", text), nullptr) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << text;
        // The same single error must name the file. The path goes in without an extension and the
        // message carries it with .json.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Vars/Bad.json"), 1) << text;
    }
    auto ok = engine::ResourceStore::ReadJsonAsset("Vars/Good", R"({"type":"IntVar","value":7})");
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::IntVar>(ok));
    EXPECT_EQ(std::static_pointer_cast<engine::IntVar>(ok)->Value, 7);
}

TEST(ClockTest, CalendarConversionsAndParsing) {
    struct Case {
        const char* text;
        std::int64_t unix;
    };
    // The epoch itself, a year start, the last second of a leap day, and one second before the
    // epoch, which must come out as -1.
    for (const Case& c :
         {Case{"1970-01-01T00:00:00Z", 0}, Case{"2026-01-01T00:00:00Z", 1767225600},
          Case{"2024-02-29T23:59:59Z", 1709251199}, Case{"1969-12-31T23:59:59Z", -1}}) {
        auto t = engine::DateTime::Parse(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->ToUnixMicros(), c.unix * 1000000) << c.text;
        EXPECT_EQ(engine::DateTime::FromUnixMicros(c.unix * 1000000).Format("yyyy-MM-ddTHH:mm:ssZ"),
                  c.text);
    }
    // A day that February lacks, a month 13, a month of one digit, a word, and an hour 25.
    for (const char* bad :
         {"2026-02-30", "2026-13-01", "2026-1-01", "soon", "2026-01-01T25:00:00"}) {
        EXPECT_FALSE(engine::DateTime::Parse(bad)) << bad;
    }
    EXPECT_EQ(engine::DateTime::Parse("2026-06-01")->DayOfWeek(), 1);  // a Monday
    // Offsets are in minutes: 8 * 60 = 480, and -(5 * 60 + 30) = -330, so the sign covers the
    // minutes too.
    EXPECT_EQ(engine::Clock::ParseOffset("+08:00"), 480);
    EXPECT_EQ(engine::Clock::ParseOffset("-0530"), -330);
    EXPECT_EQ(engine::Clock::ParseOffset("UTC"), 0);
    EXPECT_EQ(engine::Clock::ParseOffset("UTC+8"), 480);
    // A second sign is refused wherever it stands, after the first or before the minutes, and so
    // are hours of three digits.
    for (const char* bad : {"Mars", "--2530", "+-5", "+08:-30", "+-2147483648", "+123:00"})
        EXPECT_FALSE(engine::Clock::ParseOffset(bad)) << bad;
}

TEST(ClockTest, LocalTimeFollowsRealTimeAndOffset) {
    engine::EngineOptions o;
    // 23:30 UTC plus 60 minutes passes midnight, so the local date must move on to 2 June as well.
    o.clockStartUtcMicros = engine::DateTime::Parse("2026-06-01T23:30:00Z")->ToUnixMicros();
    o.localOffsetMinutes = 60;
    engine::Engine e(std::move(o));
    EXPECT_EQ(engine::DateTimeNow::Local().Format("yyyy-MM-dd HH:mm"), "2026-06-02 00:30");
    e.SetTimeScale(0.0f);  // the calendar follows real time, not game time
    e.RunFor(90.0, 100000);
    EXPECT_EQ(engine::DateTimeNow::Utc().Format("HH:mm:ss"), "23:31:30");
}

TEST_F(ResourcesTest, RandomIsSeededScriptableAndGuidsDrawApart) {
    engine::Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(engine::Random::Range(0, 10));
    engine::Random::InitState(42);
    for (int i = 0; i < 20; ++i) {
        // Drawn in the middle of the sequence: if a GUID took a number from this source, the draws
        // from index 5 on would no longer match the first run.
        if (i == 5) engine::Guid::NewGuid();  // GUIDs never use up draws
        EXPECT_EQ(engine::Random::Range(0, 10), a[static_cast<std::size_t>(i)]);
    }
    // The next four draws use these numbers in order: 0 gives 0, 0.999 * 10 is cut to 9, 1.0 would
    // give 10 but is held at 9, and 0.5 gives 2 + 0.5 * 2 = 3.
    engine::Random::Source().Script({0.0f, 0.999f, 1.0f, 0.5f});
    EXPECT_EQ(engine::Random::Range(0, 10), 0);
    EXPECT_EQ(engine::Random::Range(0, 10), 9);
    EXPECT_EQ(engine::Random::Range(0, 10), 9) << "max stays exclusive";
    EXPECT_FLOAT_EQ(engine::Random::Range(2.0f, 4.0f), 3.0f);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    std::string g = engine::Guid::NewGuid();
    // 32 hex digits and 4 hyphens make 36 characters; the digit at index 14 is the UUID version, 4
    // for a random one.
    EXPECT_EQ(g.size(), 36u);
    EXPECT_EQ(g[14], '4');
}

}  // namespace
