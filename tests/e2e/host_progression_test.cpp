// The host's rewards: a plain run claims nothing; --rewards claims as a player would and the
// report's "progression" section and the reminders file agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/host_run.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadJson;
using testing_support::ReadStore;
using testing_support::RunHost;
using testing_support::TempFolder;

// id -> fire time of the reminders in the data folder's file.
std::map<int, std::string> FileReminders(const fs::path& data) {
    std::map<int, std::string> out;
    const nlohmann::json j = ReadJson(data / "notifications.json");
    for (const auto& s : j.value("scheduled", nlohmann::json::array()))
        out[s["id"].get<int>()] = s["fireTime"].get<std::string>();
    return out;
}

TEST(HostProgression, APlainRunClaimsNothingAndLeavesTheReminders) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(RunHost("--seconds 30 --seed 5 --start-time 2026-06-01T12:00:00Z --data-dir " +
                      data.string() + " --report " + (dir.path() / "r.json").string()),
              0);
    auto rows = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(rows["DailyQuest_Date"], "20260601");
    EXPECT_EQ(rows["QuestNew_0"], "1");
    EXPECT_TRUE(rows["Game_Quest_0"] == "1" || rows["Game_Quest_0"] == "2") << rows["Game_Quest_0"];
    EXPECT_FALSE(rows.count("DailyReward_LastClaimDate"));
    EXPECT_FALSE(rows.count("TimedGift_LastClaimUtc"));
    const nlohmann::json r = ReadJson(dir.path() / "r.json");
    EXPECT_TRUE(r["progression"]["claims"].empty());
    // Unclaimed: the sign-in in 2 h (the gift's minute falls on that date), then a day, three
    // days and a week on.
    const auto reminders = FileReminders(data);
    ASSERT_EQ(reminders.size(), 4u);
    EXPECT_EQ(reminders.at(2000).substr(0, 16), "2026-06-01T14:00");
    EXPECT_EQ(reminders.at(1001).substr(0, 10), "2026-06-02");
    EXPECT_EQ(reminders.at(1002).substr(0, 10), "2026-06-04");
    EXPECT_EQ(reminders.at(1003).substr(0, 10), "2026-06-08");
}

TEST(HostProgression, RewardsClaimTheSignInTheGiftAndAchievementsByTaps) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(RunHost("--seconds 90 --seed 5 --start-time 2026-06-01T12:00:00Z --rewards "
                      "--data-dir " +
                      data.string() + " --report " + (dir.path() / "r.json").string()),
              0);
    auto rows = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(rows["DailyReward_ConsecutiveDays"], "1");
    EXPECT_EQ(rows["DailyReward_LastClaimDate"], "06/01/2026 00:00:00");
    const long long ticks = std::stoll(rows["TimedGift_LastClaimUtc"]);
    EXPECT_GE(ticks, 639159120000000000LL);
    EXPECT_LE(ticks, 639159120000000000LL + 60LL * 10000000);
    const nlohmann::json p = ReadJson(dir.path() / "r.json")["progression"];
    EXPECT_FALSE(p["taps"]["made"].empty());
    EXPECT_TRUE(p["taps"]["missed"].empty()) << p["taps"]["missed"].dump();
    bool signIn = false, gift = false;
    for (const auto& c : p["claims"]) {
        signIn = signIn || c["what"] == "signIn";
        gift = gift || (c["what"] == "gift" && c["gems"] == 5);
    }
    EXPECT_TRUE(signIn);
    EXPECT_TRUE(gift);
    int booked = 0;
    for (const auto& q : p["quests"])
        booked += q["code"] == 2 ? 1 : 0;
    EXPECT_EQ(p["QusetPoint"], booked);
    // Claimed today: the sign-in tomorrow at 09:00, the gift in 2 h; the report and the file agree.
    std::map<int, std::string> reported;
    for (const auto& r : p["reminders"])
        reported[r["id"].get<int>()] = r["fireTime"].get<std::string>();
    EXPECT_EQ(reported, FileReminders(data));
    EXPECT_EQ(reported.at(2000), "2026-06-02T09:00:00");
    EXPECT_EQ(reported.at(2001).substr(0, 16), "2026-06-01T14:00");
}

}  // namespace
