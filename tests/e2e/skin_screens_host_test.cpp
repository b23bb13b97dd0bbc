// Whole runs of the host through the skin panel and the skin shop, by taps in the start scene.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/host_run.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::ReadStore;
using testing_support::RunHost;
using testing_support::TempFolder;

// Holds one host run's folder with the report and store read back from it. The folder lives as
// long as the struct, so a second Go on the same object would continue from the saved state.
struct SkinRun {
    TempFolder dir;
    json report;
    std::map<std::string, std::string> store;

    // The exit code is returned instead of asserted, so that a test can also expect a refusal.
    // Both files are read after the host has ended, whatever the code was.
    int Go(const std::string& args) {
        const int rc = RunHost(args + " --data-dir " + dir.str() + " --report " +
                               (dir.path() / "r.json").string());
        report = ReadJson(dir.path() / "r.json");
        store = ReadStore(dir.path() / "prefs.sqlite");
        return rc;
    }
    // Refers into report, so the reference is good until the next Go replaces it.
    const json& section() const { return report["progressionScreens"]; }
};

TEST(SkinScreensHostTest, APanelUnlockAndAShopPurchaseByTaps) {
    SkinRun r;
    ASSERT_EQ(r.Go("--seconds 40 --seed 5 --start-time 2026-06-01T12:00:00Z --skin Spring "
                   "--shop-skin Gold"),
              0);
    // Array order counts in the comparison, so the panel unlock must come before the shop
    // purchase.
    const json want =
        json::array({{{"id", "Spring"}, {"via", "panel"}, {"action", "unlock"}, {"price", 0}},
                     {{"id", "Gold"}, {"via", "shop"}, {"action", "purchase"}, {"price", 150}}});
    EXPECT_EQ(r.section()["skins"], want) << r.section().dump();
    EXPECT_TRUE(r.section()["taps"]["missed"].empty()) << r.section()["taps"]["missed"].dump();
    EXPECT_EQ(r.store["Character_0_Skin_Spring_Unlocked"], "1");
    EXPECT_EQ(r.store["Character_0_Skin_Gold_Unlocked"], "1");
    // Both skins are owned, and the one obtained last is the one put on.
    EXPECT_EQ(r.store["Character_0_CurrentSkin"], "Gold");
    EXPECT_EQ(r.store["Skins_Unlocked"], "2");
    // The bought skin is worn in the game.
    EXPECT_EQ(r.report["activeScene"], "Scenes/Scene_1/GameScene");
    EXPECT_EQ(r.report["ui"]["skin"]["worn"], "Gold");
}

TEST(SkinScreensHostTest, TheRowIsDraggedToAFarCardAndAnUnlistedShopSkinIsOnlyLogged) {
    SkinRun r;
    // Veteran stands beyond the row's first view (it needs level 10, so nothing is done with
    // it); the owned default is not sold.
    ASSERT_EQ(r.Go("--seconds 30 --seed 5 --skin Veteran --shop-skin Default"), 0);
    EXPECT_TRUE(r.section()["skins"].empty()) << r.section().dump();
    EXPECT_TRUE(r.section()["taps"]["missed"].empty()) << r.section()["taps"]["missed"].dump();
    std::vector<std::string> tapped;
    for (const json& t : r.section()["taps"]["made"]) {
        const std::string path = t["path"];
        if (path.find("DailyRewardUI") != std::string::npos) continue;  // the sign-in, closed
        // Keeps the text after the last slash. Without a slash, rfind gives npos, and npos + 1
        // wraps to 0, which keeps the whole path.
        tapped.push_back(path.substr(path.rfind('/') + 1));
    }
    // The sequence shows the card being tapped and the panel left again, then the shop opened and
    // closed with no purchase tap between.
    EXPECT_EQ(tapped, (std::vector<std::string>{"SkinBtn", "SkinItem (Clone)", "BackBtn",
                                                "SkinShopBtn", "CloseBtn"}));
    EXPECT_EQ(r.store.count("Character_0_CurrentSkin"), 0u);

    SkinRun unknown;
    // A name the host does not know ends the run with code 2, unlike Default above, which is known
    // and lets the run finish with 0.
    EXPECT_EQ(unknown.Go("--seconds 5 --shop-skin Plaid"), 2);
}

}  // namespace
