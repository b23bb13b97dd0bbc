/*
 * Runs the host program with a command line and judges the run by what it leaves behind: its exit
 * code, the "ads" part of its JSON report, the lines of analytics.jsonl and the files in its data
 * folder. The first test runs without an ad server and checks when the two ad networks show their
 * ads. The second gives the host a local HTTP server, then stops that server and runs again on the
 * same data folder, so the order of the two runs matters. Seed and start time are fixed, which
 * lets most counts be exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/host_run.h"
#include "support/image_fixtures.h"
#include "support/local_http_server.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadJson;
using testing_support::RunHost;
using testing_support::TempFolder;

// Counts lines, not occurrences, by plain text search for "id":"<id>" with no space after the
// colon. The closing quote keeps an id from matching a longer one that starts the same. A file
// that cannot be opened gives 0.
int Count(const fs::path& analytics, const std::string& id) {
    std::ifstream in(analytics);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find("\"id\":\"" + id + "\"") != std::string::npos ? 1 : 0;
    return n;
}

TEST(AdsEndToEnd, ARunShowsTheAppOpenAdBannersAndAFullScreenAdEveryTwentySeconds) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // Full-screen ads fall at 30, 50 and 70 seconds; 75 ends the run after the third and before a
    // next one at 90, so the counts below are exact.
    ASSERT_EQ(RunHost("--seconds 75 --seed 5 --start-time 2026-06-01T12:00:00Z --data-dir " +
                      data.string() + " --report " + (dir.path() / "r.json").string()),
              0);
    const nlohmann::json ads = ReadJson(dir.path() / "r.json")["ads"];
    EXPECT_TRUE(ads["adrova"]["started"]);
    EXPECT_TRUE(ads["mediora"]["started"]);
    // Seconds 30 and 70 an interstitial, second 50 a rewarded ad after its countdown.
    EXPECT_EQ(ads["adrova"]["interstitial"]["shows"], 2);
    EXPECT_EQ(ads["adrova"]["rewarded"]["shows"], 1);
    EXPECT_EQ(ads["rewardsPaid"], 1);
    EXPECT_EQ(ads["adrova"]["appOpen"]["shows"], 1);
    EXPECT_GE(ads["adrova"]["native"]["renders"], 2);
    EXPECT_GE(ads["adrova"]["banner"]["shows"], 1);
    // No --ad-server is passed and the data folder is new, so a house ad has neither a server nor
    // a cache to come from.
    EXPECT_TRUE(ads["taps"]["made"].empty());
    EXPECT_EQ(ads["houseAds"]["fullscreen"]["source"], "none");
    EXPECT_EQ(Count(data / "analytics.jsonl", "ShowAds:AppOpen"), 1);
    EXPECT_EQ(Count(data / "analytics.jsonl", "InitAds:Mediora"), 1);
}

TEST(AdsEndToEnd, HouseAdsComeFromTheServerThenFromTheCache) {
    // Two by two pixels of three 8-bit channels need 2 * 2 * 3 = 12 bytes, hence the length of the
    // vector.
    const std::string png = testing_support::WritePng(
        testing_support::PngDef(2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(12, 90)));
    const std::string jpeg = testing_support::SolidJpeg(32, 32, 10, 200, 90);
    testing_support::LocalHttpServer server;
    int clicks = 0;
    auto record = [](int id, const char* icon, const char* image, const char* link) {
        return nlohmann::json{
            {"id", id},         {"title", "T"},       {"app_name", "Other"},  {"ad_type", "app"},
            {"icon_url", icon}, {"image_url", image}, {"image_half_url", ""}, {"link_url", link},
            {"description", ""}}
            .dump();
    };
    // The handlers capture the pictures, record and clicks by reference, so these must stay alive
    // for as long as the server answers.
    server.server().Get("/api/ad/fullscreen", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(record(5, "/i.png", "/f.png", "https://store.example/other"),
                        "application/json");
    });
    server.server().Get("/api/ad/banner", [&](const httplib::Request&, httplib::Response& res) {
        // The banner has an empty image_url, so its icon is its one picture; that is why no banner
        // image file is expected below.
        res.set_content(record(6, "/b.jpg", "", "market://details?id=other"), "application/json");
    });
    server.server().Get("/i.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    server.server().Get("/f.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    server.server().Get("/b.jpg", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(jpeg, "image/jpeg");
    });
    // The pattern takes any numeric id, so clicks adds up the posts for ad 5 and ad 6.
    server.server().Post(R"(/api/ad/(\d+)/click)",
                         [&](const httplib::Request&, httplib::Response& res) {
                             ++clicks;
                             res.set_content("{}", "application/json");
                         });
    const int port = server.Start();

    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // Both runs share these arguments, and with them the data folder and the port; only the report
    // name differs.
    const std::string args = "--seconds 25 --seed 5 --start-time 2026-06-01T12:00:00Z --data-dir " +
                             data.string() + " --ad-server 127.0.0.1:" + std::to_string(port);
    ASSERT_EQ(RunHost(args + " --report " + (dir.path() / "r1.json").string()), 0);
    const nlohmann::json first = ReadJson(dir.path() / "r1.json")["ads"]["houseAds"];
    EXPECT_EQ(first["fullscreen"]["source"], "server");
    EXPECT_EQ(first["banner"]["source"], "server");
    EXPECT_TRUE(first["fullscreen"]["view"]);
    // The host's own tally of accepted clicks has to agree with what the server counted.
    EXPECT_EQ(first["clicks"]["ok"], 2);
    EXPECT_EQ(first["linksOpened"], 2);
    EXPECT_EQ(clicks, 2);
    const nlohmann::json taps = ReadJson(dir.path() / "r1.json")["ads"]["taps"];
    EXPECT_EQ(taps["made"].size(), 6u);
    EXPECT_TRUE(taps["missed"].empty());
    // These are the files the second run has to live on. The banner icon is stored under a .png
    // name although it was served as a JPEG.
    for (const char* f : {"ad_full.json", "ad_full_icon.png", "ad_full_image.png", "ad_banner.json",
                          "ad_banner_icon.png"})
        EXPECT_TRUE(fs::exists(data / f)) << f;

    // From here the port no longer answers, so the ads of the next run can only come from the
    // files saved by the first.
    server.Stop();
    ASSERT_EQ(RunHost(args + " --report " + (dir.path() / "r2.json").string()), 0);
    const nlohmann::json second = ReadJson(dir.path() / "r2.json")["ads"]["houseAds"];
    EXPECT_EQ(second["fullscreen"]["source"], "cache");
    EXPECT_EQ(second["banner"]["source"], "cache");
    // With the server stopped no click can be posted, yet both links must still open.
    EXPECT_EQ(second["linksOpened"], 2);
}

}  // namespace
