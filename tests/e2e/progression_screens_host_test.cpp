// The progression screens played by the host's taps: the sign-in calendar over two days, the
// achievement claims from the popup and the panel's rows, a story quest and a daily quest
// claimed in the quest window, and the codex's detail page.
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

// "quantity|label" per received tile, and the icons in order.
std::vector<std::string> Tiles(const nlohmann::json& claim, std::vector<std::string>& icons) {
    std::vector<std::string> out;
    // The vector is cleared first so one caller can reuse it for a second claim; afterwards
    // icons[i] belongs to the i-th string returned.
    icons.clear();
    for (const auto& t : claim["tiles"]) {
        out.push_back(t["quantity"].get<std::string>() + "|" + t["label"].get<std::string>());
        icons.push_back(t["icon"].get<std::string>());
    }
    return out;
}

TEST(ProgressionScreensHost, TwoDaysOfSignInAndTheClaimsOfARun) {
    // Both runs below share this folder. The second finds the store the first left behind, and
    // that is how it can count as day 2.
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    const std::string common = " --seed 5 --rewards --data-dir " + data.string();
    ASSERT_EQ(RunHost("--seconds 600 --start-time 2026-06-01T12:00:00Z --quests" + common +
                      " --report " + (dir.path() / "r1.json").string()),
              0);
    const nlohmann::json p = ReadJson(dir.path() / "r1.json")["progressionScreens"];
    EXPECT_TRUE(p["taps"]["missed"].empty()) << p["taps"]["missed"].dump();
    // Sizes are asserted before [0] is read, because p is const and indexing a const json array
    // past its end is undefined.
    ASSERT_EQ(p["signIn"].size(), 1u);
    EXPECT_EQ(p["signIn"][0]["day"], 1);
    std::vector<std::string> icons;
    // The first pair is the day's reward and the second its bonus, half as much: 100 gives 50, and
    // 3 gives 1.5, shown as x2.
    EXPECT_EQ(Tiles(p["signIn"][0], icons),
              (std::vector<std::string>{"x100|", "x3|", "x50|Daily bonus", "x2|Daily bonus"}));
    ASSERT_EQ(icons.size(), 4u);
    // A bonus tile reuses the icon of the tile it adds to, so tiles 0 and 2 match, as do 1 and 3,
    // while the two kinds differ.
    EXPECT_EQ(icons[0], icons[2]);
    EXPECT_EQ(icons[1], icons[3]);
    EXPECT_NE(icons[0], icons[1]);

    // The flags are gathered over the whole list because the order of claims is not fixed here;
    // different claims may satisfy them.
    bool h001 = false, fromPopup = false;
    for (const auto& c : p["achievementClaims"]) {
        h001 = h001 || c["id"] == "H001";
        fromPopup = fromPopup || c["from"] == "popup";
    }
    EXPECT_TRUE(h001);
    EXPECT_TRUE(fromPopup);
    ASSERT_FALSE(p["questClaims"].empty());
    EXPECT_EQ(p["questClaims"][0]["coins"], 75) << "50 coins x1.5";
    EXPECT_FALSE(p["questsHandedOut"].empty());
    EXPECT_FALSE(p["dailyClaims"].empty());
    EXPECT_FALSE(p["codex"]["cards"].empty());
    EXPECT_NE(p["codex"]["progress"], "Discovered 0 / 7");
    EXPECT_FALSE(p["codex"]["detail"]["name"].get<std::string>().empty());

    auto rows = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(rows["DailyReward_ConsecutiveDays"], "1");
    EXPECT_EQ(rows["Achievement_H001_Status"], "3");
    // A key missing from the store reads as an empty string, on which std::stoi throws, so a
    // missing quest index fails the test as well.
    EXPECT_GE(std::stoi(rows["CurrentQuestIndex"]), 3);
    EXPECT_NE(rows["Game_Quest_Active"], "0;1;2");
    EXPECT_GE(std::stoi(rows["QusetPoint"]), 0);

    // The next day: day 2's tiles, gems of 1 without a quantity.
    ASSERT_EQ(RunHost("--seconds 60 --start-time 2026-06-02T12:00:00Z" + common + " --report " +
                      (dir.path() / "r2.json").string()),
              0);
    const nlohmann::json q = ReadJson(dir.path() / "r2.json")["progressionScreens"];
    ASSERT_EQ(q["signIn"].size(), 1u);
    EXPECT_EQ(q["signIn"][0]["day"], 2);
    // Half of 150 is 75, and half of 2 is 1, which the tile shows as an empty quantity, hence
    // "|Daily bonus".
    EXPECT_EQ(Tiles(q["signIn"][0], icons),
              (std::vector<std::string>{"x150|", "x2|", "x75|Daily bonus", "|Daily bonus"}));
    // The count rises from 1 to 2 because the second start is one calendar day after the first and
    // reads the same store.
    EXPECT_EQ(ReadStore(data / "prefs.sqlite")["DailyReward_ConsecutiveDays"], "2");
}

TEST(ProgressionScreensHost, APlainRunClaimsNothingOnTheScreens) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(RunHost("--seconds 30 --seed 5 --start-time 2026-06-01T12:00:00Z --data-dir " +
                      data.string() + " --report " + (dir.path() / "r.json").string()),
              0);
    const nlohmann::json p = ReadJson(dir.path() / "r.json")["progressionScreens"];
    EXPECT_TRUE(p["signIn"].empty());
    EXPECT_TRUE(p["achievementClaims"].empty());
    EXPECT_TRUE(p["taps"]["missed"].empty()) << p["taps"]["missed"].dump();
    // A count of 0 means the key was not written at all, which is stronger than finding an empty
    // date.
    EXPECT_FALSE(ReadStore(data / "prefs.sqlite").count("DailyReward_LastClaimDate"));
}

}  // namespace
