// Whole runs of the host through the start menu and the HUD, by taps in the real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/host_run.h"
#include "support/local_http_server.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::ReadStore;
using testing_support::RunHost;
using testing_support::TempFolder;

// One run on a data folder of its own, and what it left.
struct HostRun {
    TempFolder dir;
    // Stays at -1 until Go has run, a value apart from the exit codes 0, 2 and 3 that these tests
    // expect.
    int rc = -1;
    json report;
    std::map<std::string, std::string> store;
    std::vector<json> events;

    // Reads the report, the store and the events whatever the exit code, so a refused run can be
    // examined as well. Call it once per HostRun: events are appended to the list and not cleared
    // first.
    int Go(const std::string& args) {
        rc = RunHost(args + " --data-dir " + dir.str() + " --report " +
                     (dir.path() / "r.json").string());
        report = ReadJson(dir.path() / "r.json");
        store = ReadStore(dir.path() / "prefs.sqlite");
        std::ifstream in(dir.path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            events.push_back(json::parse(line, nullptr, false));
        return rc;
    }
    // Counts the design events with exactly this id, so a test can tell an event sent once from
    // one sent twice or not at all.
    int Designs(const std::string& id) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const json& e) {
            return e.value("kind", "") == "design" && e.value("id", "") == id;
        }));
    }
    // The sink events of that item type, as "itemId amount".
    std::vector<std::string> Sinks(const std::string& itemType) const {
        std::vector<std::string> out;
        for (const json& e : events) {
            // The defaults matter: events of other kinds may lack these keys, and value then gives
            // an empty string instead of failing.
            if (e.value("kind", "") == "resource" && e.value("flow", "") == "sink" &&
                e.value("itemType", "") == itemType)
                out.push_back(e.value("itemId", "") + " " + std::to_string(e.value("amount", 0)));
        }
        return out;
    }
    // Refers into report, so it is good only while this HostRun lives and Go isn't called again.
    const json& ui() const { return report["ui"]; }
    // A missing row gives -1, which keeps "not stored" apart from a stored 0. The row has to hold
    // a number, as std::stoi throws on other text.
    int Int(const std::string& key) const {
        auto it = store.find(key);
        return it == store.end() ? -1 : std::stoi(it->second);
    }
};

TEST(MenusHostTest, TheLaunchUnlocksTheCharacterAndTheMapByTaps) {
    HostRun r;
    ASSERT_EQ(r.Go("--seconds 40 --seed 1 --character 1 --map 2"), 0);
    ASSERT_TRUE(r.report.is_object());
    EXPECT_EQ(r.report["activeScene"], "Scenes/Scene_2/GameScene");
    EXPECT_EQ(r.report["player"]["template"], "GameScene/Animal1");
    EXPECT_TRUE(r.ui()["taps"]["missed"].empty()) << r.ui()["taps"]["missed"].dump();
    bool tappedInMenu = false;
    for (const json& t : r.ui()["taps"]["made"])
        tappedInMenu = tappedInMenu || t["scene"] == "StartScene";
    EXPECT_TRUE(tappedInMenu);
    // The HUD shows the animal's own health and hunger.
    const int health = static_cast<int>(r.report["player"]["health"].get<double>());
    // Compares only the part before the maximum: health of 87.6 is cut to 87 and the label must
    // start with "87/". The slash keeps 8 from matching 87.
    EXPECT_EQ(r.ui()["hud"]["health"].get<std::string>().rfind(std::to_string(health) + "/", 0), 0u)
        << r.ui()["hud"].dump();
    const int hunger = static_cast<int>(r.report["player"]["hunger"].get<double>());
    EXPECT_EQ(r.ui()["hud"]["hunger"], std::to_string(hunger) + "/100");

    EXPECT_EQ(r.Int("CurrentPlayer"), 1);
    EXPECT_EQ(r.Int("PlayerState1"), 1);
    EXPECT_EQ(r.Int("Map_1"), 1);
    EXPECT_EQ(r.Int("Map_2"), 1);
    // The selected map is stored counting from 0, so --map 2 gives 1, while the Map_ rows above
    // count from 1.
    EXPECT_EQ(r.Int("SelectedMap"), 1);
    EXPECT_EQ(r.Int("UnlockCharacter"), 2);
    EXPECT_EQ(r.Int("UnlockMapNum"), 2);
    // A new store's 200 coins less 50 for the character and 50 for the map leave 100, plus
    // whatever was earned on the way. It is an upper bound, so further spending passes, and the
    // max turns the -1 of a missing row into 0.
    EXPECT_LE(r.Int("GameCoins"), 100 + std::max(0, r.Int("TotalCoinsEarned")));
    for (const char* id :
         {"EnterScene:StartSceneIsBack", "StartScene:Click:MainPlayBtn",
          "character:unlockCharacter:1", "character:selectCharacter:1", "EnterScene:GameScene2"})
        EXPECT_EQ(r.Designs(id), 1) << id;
    // Comparing the whole list also fails on a second payment for the same thing.
    EXPECT_EQ(r.Sinks("Player"), (std::vector<std::string>{"UnlockPlayer 50"}));
    EXPECT_EQ(r.Sinks("Map"), (std::vector<std::string>{"Map2 50"}));
}

TEST(MenusHostTest, ADeathEndsInGameOverOrACoinRevive) {
    struct Case {
        int coins;
        const char* outcome;
    };
    // The revive costs 800 coins, so 200 can't pay for it and 5000 can. The balance alone decides
    // which way the run ends.
    for (const Case& c : {Case{200, "gameOver"}, Case{5000, "coin"}}) {
        HostRun r;
        ASSERT_TRUE(
            testing_support::SeedStore(r.dir.path() / "prefs.sqlite", {{"GameCoins", c.coins}}));
        ASSERT_EQ(r.Go("--seconds 90 --seed 1 --map 1 --kill-player-at 20"), 0) << c.coins;
        const json& deaths = r.ui()["deaths"];
        ASSERT_FALSE(deaths.empty()) << c.coins;
        EXPECT_EQ(deaths[0]["outcome"], c.outcome);
        EXPECT_TRUE(r.ui()["taps"]["missed"].empty()) << r.ui()["taps"]["missed"].dump();
        EXPECT_EQ(r.Designs("Player:Death"), 1);
        const bool coin = std::string(c.outcome) == "coin";
        EXPECT_EQ(r.Designs("GameScene:Revive:Coin"), coin ? 1 : 0);
        EXPECT_EQ(r.Designs("GameScene:GameOver"), coin ? 0 : 1);
        if (coin) {
            EXPECT_TRUE(r.report["player"]["alive"].get<bool>());
            const auto upgrades = r.Sinks("Attribute");
            EXPECT_NE(std::find(upgrades.begin(), upgrades.end(), "UpgradeAttribute0 20"),
                      upgrades.end());
            EXPECT_EQ(r.Sinks("Revive"), (std::vector<std::string>{"GoldRevive 800"}));
            for (const char* key : {"AttLevel0", "AttLevel2", "AttLevel3"})
                EXPECT_GT(r.Int(key), 1) << key;
            // What follows holds only for a game over, with its way back through the start scene.
            continue;
        }
        for (const char* id : {"GameScene:Revive:GameOver", "GameScene:DeathBackToStartScene",
                               "EnterScene:StartScene"})
            EXPECT_EQ(r.Designs(id), 1) << id;
        // Once before the death and at least once more after coming back from the start scene.
        EXPECT_GE(r.Designs("EnterScene:GameScene1"), 2);
        // Where the animal fell is where the next visit to the map starts.
        const std::string saved = r.store["SceneSavePostion1"];
        // Two commas mean that three coordinates were saved.
        EXPECT_EQ(std::count(saved.begin(), saved.end(), ','), 2) << saved;
        const json& spawns = r.ui()["spawns"];
        ASSERT_GE(spawns.size(), 2u);
        EXPECT_EQ(spawns.back()["saved"], saved);
        const json& at = spawns.back()["position"];
        // std::stod stops at the first comma, so it yields the saved x alone. The tolerance allows
        // for rounding in the text.
        EXPECT_NEAR(at[0].get<double>(), std::stod(saved), 1e-3);
    }
}

TEST(MenusHostTest, ASkinIsBoughtAndWorn) {
    HostRun r;
    ASSERT_EQ(r.Go("--seconds 30 --seed 1 --skin Gold"), 0);
    EXPECT_EQ(r.Int("Character_0_Skin_Gold_Unlocked"), 1);
    EXPECT_EQ(r.Int("PlayerState0"), 1);
    EXPECT_EQ(r.Int("Skins_Unlocked"), 1);
    EXPECT_EQ(r.store["Character_0_CurrentSkin"], "Gold");
    EXPECT_EQ(r.Int("UnlockCharacter"), 2);
    EXPECT_EQ(r.Designs("skin:unlock:0:Gold"), 1);
    EXPECT_EQ(r.Sinks("Skin"), (std::vector<std::string>{"Purchase_Gold 150"}));
    EXPECT_EQ(r.ui()["skin"]["worn"], "Gold");
    // Checks the material on the body as well, so a skin that is stored as worn but never applied
    // to the model fails.
    EXPECT_EQ(r.ui()["skin"]["bodyMaterials"][0], "Materials/Skins/Gold");

    HostRun unknown;
    // An unknown skin name is refused like any other bad option, with exit code 2.
    EXPECT_EQ(unknown.Go("--seconds 5 --skin Plaid"), 2);
}

TEST(MenusHostTest, FeedbackAndRatingGoOutAndComeBack) {
    testing_support::LocalHttpServer server;
    std::mutex m;
    std::vector<std::string> seen;
    server.server().Post("/feedback", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler runs on the server's own thread, so the list is locked while it is added to.
        // The test reads it only after Stop.
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(req.get_header_value("Content-Type") + "|" + req.get_header_value("accept") +
                       "|" + req.body);
        res.set_content("{\"ok\":true}", "application/json");
    });
    server.Start();
    HostRun r;
    // The argument passes through a shell, which turns the printf into a real line break. The x
    // after it is needed because command substitution strips trailing newlines. Quotes, an
    // apostrophe and a newline thus all have to survive into the JSON body.
    ASSERT_EQ(r.Go("--seconds 15 --seed 1 --feedback \"It's \\\"fun\\\"$(printf '\\nx')\" "
                   "--feedback-url " +
                   server.Base() + "/feedback --rate"),
              0);
    server.Stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0],
              "application/json|application/json|"
              R"({"app_id":"TuvorlendAnimal Lifecom.animallife.game","user_id":"Headless",)"
              R"("content":"It's \"fun\"\nx"})");
    EXPECT_EQ(r.ui()["feedback"]["sent"], true);
    EXPECT_EQ(r.ui()["feedback"]["result"], "Response: {\"ok\":true}");
    EXPECT_EQ(r.Designs("setting:Rate"), 1);
    EXPECT_EQ(r.ui()["urls"][0],
              "https://play.google.com/store/apps/details?id=com.animallife.game");
    EXPECT_TRUE(r.ui()["taps"]["missed"].empty()) << r.ui()["taps"]["missed"].dump();

    // Nothing listening: the error is logged and the run goes on.
    HostRun refused;
    // Uses the address of the server that was stopped above, so the connection finds nobody there.
    ASSERT_EQ(refused.Go("--seconds 15 --seed 1 --feedback hello --feedback-url " + server.Base() +
                         "/feedback"),
              0);
    // Only the prefix is compared, because the rest of the message depends on how the connection
    // failed.
    EXPECT_EQ(refused.ui()["feedback"]["result"].get<std::string>().rfind("Error: ", 0), 0u);
}

TEST(MenusHostTest, ARefusedPriceEndsTheRunWithNothingPaid) {
    HostRun r;
    // The 0 has to be seeded, since a new store would start with enough coins to buy the map.
    ASSERT_TRUE(testing_support::SeedStore(r.dir.path() / "prefs.sqlite", {{"GameCoins", 0}}));
    // Exit code 3 marks a run that couldn't pay for what it was asked to play, apart from the 2
    // for bad options.
    EXPECT_EQ(r.Go("--seconds 15 --seed 1 --map 2"), 3);
    // Passes both for a row of 0 and for no row at all, which reads as -1.
    EXPECT_NE(r.Int("Map_2"), 1);
    EXPECT_EQ(r.Int("GameCoins"), 0);
}

TEST(MenusHostTest, MoreAppsOpensTheFirstAppAndComesBack) {
    HostRun r;
    ASSERT_EQ(r.Go("--seconds 20 --seed 1 --more-apps"), 0);
    std::vector<std::string> scenes;
    for (const json& s : r.ui()["scenes"])
        scenes.push_back(s["scene"]);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "MoreGameScene"), scenes.end());
    EXPECT_EQ(r.ui()["urls"][0],
              "https://play.google.com/store/apps/details?id=com.animallife.ocean");
    // After the detour the run still has to go on into the first map, which shows that it came
    // back from the other scene.
    EXPECT_EQ(r.report["activeScene"], "Scenes/Scene_1/GameScene");
}

}  // namespace
