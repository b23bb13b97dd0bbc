// The host working the item screens: the opt-in tour and the 30 s checks, as its report and
// store tell them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/host_run.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadJson;
using testing_support::ReadStore;
using testing_support::RunHost;
using testing_support::TempFolder;

// The same instant as the start time in kStart, as Unix seconds. The two have to change together,
// because the stored end of the boost is compared with this one.
constexpr double kStartSeconds = 1780315200.0;  // 2026-06-01T12:00:00Z
const std::string kStart = " --start-time 2026-06-01T12:00:00Z --seed 5";

// Runs the host from the fixed start and returns the report's "itemScreens" section. The exit code
// is checked with EXPECT because a gtest ASSERT can't be used in a function that returns a value.
nlohmann::json RunTour(const fs::path& dir, const fs::path& data, const std::string& args) {
    const fs::path report = dir / "report.json";
    EXPECT_EQ(
        RunHost(args + kStart + " --data-dir " + data.string() + " --report " + report.string()),
        0);
    return ReadJson(report)["itemScreens"];
}

// True when the wanted texts occur in the list in this order, with others allowed in between: a,
// x, b holds {a, b} but not {b, a}. The size check comes first so that wanted isn't read past its
// end once everything has been found.
bool InOrder(const nlohmann::json& list, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const auto& t : list)
        if (at < wanted.size() && t == wanted[at]) ++at;
    return at == wanted.size();
}

TEST(ItemScreensHost, TheTourUsesBuysAndShowsTheBoost) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    const nlohmann::json s = RunTour(dir.path(), data, "--seconds 90 --item-screens");
    ASSERT_TRUE(s.is_object());
    EXPECT_FALSE(s["taps"]["made"].empty());
    EXPECT_TRUE(s["taps"]["missed"].empty()) << s["taps"]["missed"].dump();
    // The order counts in a JSON array: the item already owned is used before the one that was
    // bought.
    EXPECT_EQ(s["uses"], nlohmann::json::parse("[1011, 2004]"));
    EXPECT_EQ(s["purchases"],
              nlohmann::json::parse(R"([{"id": 2004, "currency": "coins", "price": 350}])"));
    EXPECT_TRUE(InOrder(s["toasts"], {"使用 小金币袋", "获得 速度加成卡 x1", "使用 速度加成卡"}))
        << s["toasts"].dump();
    ASSERT_EQ(s["boostRow"].size(), 1u);
    EXPECT_EQ(s["boostRow"][0]["effect"], "BoostSpeed");
    const int seconds = s["boostRow"][0]["seconds"];
    EXPECT_GT(seconds, 100);
    const std::string timer = s["indicator"]["BoostSpeed"];
    ASSERT_EQ(timer.size(), 5u);
    // The label reads "mm:ss", so "02:45" becomes 2 * 60 + 45 = 165 seconds.
    const int shown = std::stoi(timer.substr(0, 2)) * 60 + std::stoi(timer.substr(3));
    // The label and the row may differ by up to 2 s, since they need not round or refresh at the
    // same moment.
    EXPECT_LE(std::abs(shown - seconds), 2);
    for (const char* other : {"BoostExpMultiplier", "BoostCoinMultiplier", "BoostAttack"})
        EXPECT_EQ(s["indicator"][other], "");

    auto rows = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(rows["Item_New_1011"], "0");
    EXPECT_EQ(rows["Item_New_2004"], "0");
    EXPECT_GT(std::stod(rows["ItemEffect_BoostSpeed"]), kStartSeconds + 180);
    EXPECT_GE(std::stoi(rows["TotalCoinsEarned"]), 200);
}

TEST(ItemScreensHost, TheTourExchangesGemsAndTheCheckCrafts) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // The store is seeded before the host has ever run, so its folder has to be made here.
    fs::create_directories(data);
    ASSERT_TRUE(testing_support::SeedStore(
        data / "prefs.sqlite", {{"GameGems", 100}, {"PlayerLevel", 5}},
        {{"EnhancedInventory",
          R"({"items":[{"id":1001,"quantity":7},{"id":1011,"quantity":1}]})"}}));
    const nlohmann::json s = RunTour(dir.path(), data, "--seconds 120 --item-screens");
    ASSERT_TRUE(s.is_object());
    EXPECT_TRUE(s["taps"]["missed"].empty()) << s["taps"]["missed"].dump();
    EXPECT_EQ(s["exchanges"], nlohmann::json::parse(R"([{"gems": 60, "coins": 1600}])"));
    // 100 seeded gems less the 60 exchanged.
    EXPECT_EQ(ReadStore(data / "prefs.sqlite")["GameGems"], "40");
    ASSERT_FALSE(s["crafts"].empty());
    EXPECT_EQ(s["crafts"][0]["recipe"], 1001);
    EXPECT_GE(s["crafts"][0]["count"].get<int>(), 2);
}

TEST(ItemScreensHost, APlainRunBuysSellsAndExchangesNothing) {
    TempFolder dir;
    const nlohmann::json s = RunTour(dir.path(), dir.path() / "data", "--seconds 90");
    ASSERT_TRUE(s.is_object());
    // Crafting isn't among the keys, so a plain run is free to craft.
    for (const char* key : {"purchases", "sales", "exchanges", "uses"})
        EXPECT_TRUE(s[key].empty()) << key << " " << s[key].dump();
}

}  // namespace
