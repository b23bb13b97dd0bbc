/*
 * Each test here runs the host as a whole through RunHost and judges it from outside: by its exit
 * code, by the JSON report it writes and by the files left in its data folder. The report and the
 * store are read only once the run has returned 0, so a failed run stops the test before stale or
 * absent files are looked at. Stored values carry over only where one data folder is handed to two
 * runs; elsewhere a fresh TempFolder gives the run an empty store. Checks on play are bounds,
 * while those on settings, seeded worlds and stored rows are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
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

TEST(HostEndToEnd, TwoRunsShareTheDataFolder) {
    TempFolder dir;
    // Nothing here creates this subfolder, so the first run starts without it and has to leave its
    // files there all the same.
    fs::path data = dir.path() / "data";
    ASSERT_EQ(RunHost("--seconds 5 --data-dir " + data.string() + " --report " +
                      (dir.path() / "r1.json").string()),
              0);
    // Closed cleanly: the contents are in the main file, readable without the WAL.
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite-wal") &&
                 fs::file_size(data / "prefs.sqlite-wal") > 0);
    auto rows = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(rows["Game_Quality_DetectV2"], "2");
    // Indexing the map would add an empty string for a missing row, and std::stoi throws on that,
    // so the row's presence is asserted first.
    ASSERT_TRUE(rows.count("Game_Quality"));
    int tier = std::stoi(rows["Game_Quality"]);
    EXPECT_GE(tier, 0);
    EXPECT_LE(tier, 2);
    EXPECT_TRUE(fs::exists(data / "analytics.jsonl"));
    nlohmann::json r1 = ReadJson(dir.path() / "r1.json");
    ASSERT_TRUE(r1.is_object());
    // A new store starts with 200 coins. The 555 seeded further down differs from it, so the
    // second report shows whether the stored value was really loaded.
    EXPECT_EQ(r1["store"]["coins"], 200);

    // A value stored between runs is what the second run starts from.
    ASSERT_TRUE(testing_support::SeedStore(data / "prefs.sqlite", {{"GameCoins", 555}}));
    ASSERT_EQ(RunHost("--seconds 1 --data-dir " + data.string() + " --report " +
                      (dir.path() / "r2.json").string()),
              0);
    nlohmann::json r2 = ReadJson(dir.path() / "r2.json");
    EXPECT_EQ(r2["store"]["coins"], 555);
    EXPECT_EQ(r2["activeScene"], "Boot") << "one second is still the boot screen";
    EXPECT_EQ(ReadStore(data / "prefs.sqlite")["GameCoins"], "555");
}

TEST(HostEndToEnd, PlaysAMapWithTheChosenCharacter) {
    TempFolder dir;
    ASSERT_EQ(RunHost("--seconds 60 --character 0 --map 1 --data-dir " + dir.path().string() +
                      " --report " + (dir.path() / "r.json").string()),
              0);
    nlohmann::json r = ReadJson(dir.path() / "r.json");
    EXPECT_EQ(r["activeScene"], "Scenes/Scene_1/GameScene");
    const auto& p = r["player"];
    EXPECT_EQ(p["template"], "GameScene/Animal0");
    EXPECT_TRUE(p["alive"].get<bool>());
    // Only x and z are measured, leaving height out, so a drop onto the ground doesn't pass for
    // movement. Offsets of 3 and 4 give exactly 5 and still fail, as the distance has to be
    // greater.
    EXPECT_GT(std::hypot(p["position"][0].get<double>() - p["home"][0].get<double>(),
                         p["position"][2].get<double>() - p["home"][2].get<double>()),
              5.0)
        << "the autopilot moved it away from the default position";
    // Full is 100, so the strict bound shows that both needs drained during the minute of play.
    EXPECT_LT(p["hunger"].get<double>(), 100.0);
    EXPECT_LT(p["thirst"].get<double>(), 100.0);
    // Character 0 is the current one already: choosing it writes nothing.
    const std::string current = ReadStore(dir.path() / "prefs.sqlite")["CurrentPlayer"];
    // A missing row reads as an empty string, so both no row and an untouched "0" pass.
    EXPECT_TRUE(current.empty() || current == "0") << current;

    // It played as a person: launched from the start scene, moved through the input layer and
    // cast by tapping the skill bar, missing nothing.
    const auto& visits = r["host"]["visits"];
    ASSERT_FALSE(visits.empty());
    // The launch visit is looked up by name, so its place among the other visits doesn't matter.
    auto launch = std::find_if(visits.begin(), visits.end(),
                               [](const nlohmann::json& v) { return v["name"] == "launch"; });
    ASSERT_NE(launch, visits.end());
    EXPECT_EQ((*launch)["module"], "ui");
    EXPECT_EQ((*launch)["scene"], "StartScene");
    EXPECT_EQ((*launch)["outcome"], "done");
    const int moved = r["host"]["input"]["moveFrames"].get<int>();
    EXPECT_GT(moved, 0);
    // At least 95 % of the moving frames must have reached the animal. The product comes before
    // the division because these are whole numbers: 1000 moved frames need 950, while 95 / 100 on
    // its own would be 0.
    EXPECT_GE(r["host"]["input"]["appliedFrames"].get<int>(), moved * 95 / 100);
    const auto& taps = r["skills"]["taps"];
    EXPECT_GT(r["skills"]["casts"].get<int>(), 0);
    // A cast needs a tap, but a tap need not end in a cast, so there may be more taps than casts
    // and not fewer.
    EXPECT_GE(taps["made"].size(), r["skills"]["casts"].get<std::size_t>());
    EXPECT_TRUE(taps["missed"].empty()) << taps["missed"].dump();

    // A second folder keeps the first run's store, with its current character and coins, out of
    // this one.
    TempFolder water;
    ASSERT_EQ(RunHost("--seconds 30 --character 1 --map 2 --data-dir " + water.path().string() +
                      " --report " + (water.path() / "r.json").string()),
              0);
    nlohmann::json w = ReadJson(water.path() / "r.json");
    EXPECT_EQ(w["activeScene"], "Scenes/Scene_2/GameScene");
    EXPECT_EQ(w["player"]["template"], "GameScene/Animal1");
    EXPECT_EQ(w["player"]["controlLayout"], 1);
    EXPECT_TRUE(w["player"]["inWater"].get<bool>());
    EXPECT_GT(
        std::hypot(w["player"]["position"][0].get<double>() - w["player"]["home"][0].get<double>(),
                   w["player"]["position"][2].get<double>() - w["player"]["home"][2].get<double>()),
        5.0);
}

TEST(HostEndToEnd, TheWorldSectionShowsTheLivingWorld) {
    TempFolder dir;
    // Seed and start time are pinned because the checks below name one weather preset and exact
    // counts of birds and animals.
    ASSERT_EQ(RunHost("--seconds 70 --seed 5 --map 1 --start-time 2026-06-01T12:00:00Z "
                      "--data-dir " +
                      dir.path().string() + " --report " + (dir.path() / "r.json").string()),
              0);
    // Held by value: the parsed report is a temporary that ends with this statement, so a
    // reference into it would dangle.
    const nlohmann::json w = ReadJson(dir.path() / "r.json")["world"];
    const double frames = w["sky"]["frames"].get<double>();
    // 3000 frames in 70 s is about 43 a second, so the sky has to have been running for most of
    // the run.
    EXPECT_GT(frames, 3000);
    // The sky turns 0.02 a frame, and the tolerance is 1 % of the expected angle: 4000 frames give
    // 80, give or take 0.8.
    EXPECT_NEAR(w["sky"]["rotation"].get<double>(), 0.02 * frames, 0.01 * 0.02 * frames);
    EXPECT_EQ(w["weather"]["changes"], 1);
    EXPECT_EQ(w["weather"]["preset"], "Rain");
    EXPECT_EQ(w["weather"]["rainCamera"], true);
    // The run's own goal took the animal into the flock first.
    ASSERT_EQ(w["flocks"].size(), 1u);
    EXPECT_EQ(w["flocks"][0]["birds"], 38);
    EXPECT_GE(w["flocks"][0]["scattered"].get<int>(), 1);
    ASSERT_EQ(w["sceneAnimals"].size(), 1u);
    EXPECT_EQ(w["sceneAnimals"][0]["created"], 4);
    EXPECT_GE(w["sceneAnimals"][0]["evades"].get<int>(), 1);
    ASSERT_EQ(w["creatures"].size(), 4u);
    for (const auto& c : w["creatures"]) {
        for (const char* need : {"Health", "Water", "Food", "Stamina"}) {
            EXPECT_GE(c[need].get<double>(), 0.0) << need;
            EXPECT_LE(c[need].get<double>(), 100.0) << need;
        }
        EXPECT_FALSE(c["behaviors"].empty());
    }
}

// Exit code 2 stands for options that can't be used: a map number out of range, text where a
// number belongs, an unknown option and an unknown device name.
TEST(HostEndToEnd, BadOptionsExitWithTwo) {
    EXPECT_EQ(RunHost("--map 9"), 2);
    EXPECT_EQ(RunHost("--seconds soon"), 2);
    EXPECT_EQ(RunHost("--frobnicate"), 2);
    EXPECT_EQ(RunHost("--device huge"), 2);
}

TEST(HostEndToEnd, LowDeviceGetsTierZeroAndThirtyFps) {
    TempFolder dir;
    ASSERT_EQ(RunHost("--seconds 2 --device low --data-dir " + dir.path().string() + " --report " +
                      (dir.path() / "r.json").string()),
              0);
    nlohmann::json r = ReadJson(dir.path() / "r.json");
    EXPECT_EQ(r["store"]["graphicsTier"], 0);
    // 2 s at 30 frames per second (the first frame runs before the rate is applied).
    EXPECT_GE(r["frames"].get<int>(), 59);
    // The upper bound is what tells the rates apart: 60 frames a second would give about 120 here.
    EXPECT_LE(r["frames"].get<int>(), 62);
}

}  // namespace
