/*
 * Runs the house-ad client against HTTP servers inside the test process and checks the records,
 * images and files it ends up with. Initialize first takes a record from the cache files or the
 * default and raises the events, then asks the server; Settle waits until that work is done, so
 * server results are read after it. Restart followed by a new client plays the next run of the app
 * on the same files. A client made with false has no server to ask and shows what the cache alone
 * provides.
 */
#include "ads/veko_ad_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/house_ads_fixture.h"
#include "platform/application.h"

namespace {

using game::AdData;
using game::AdType;
using game::VekoAdManager;

class VekoAdManagerTest : public testing_support::HouseAdsTest {};

TEST(AdDataTest, ParsesTheNineMembersAndRefusesWhatDoesNotFit) {
    AdData r;
    std::string error;
    ASSERT_TRUE(
        AdData::Parse(R"({"id":7,"title":"t","app_name":"Lumo","ad_type":"x","icon_url":"/i.png",
        "image_url":"/f.png","image_half_url":"/h.png","link_url":"https://l","description":"d",
        "extra":[1,2]})",
                      r, error))
        << error;
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.app_name, "Lumo");
    EXPECT_EQ(r.image_half_url, "/h.png");
    AdData back;
    ASSERT_TRUE(AdData::Parse(r.ToJson(), back, error));
    EXPECT_EQ(back.link_url, "https://l");
    // Nine members come back although the input had a tenth: unknown members are accepted on
    // reading and not written again.
    EXPECT_EQ(nlohmann::json::parse(r.ToJson()).size(), 9u);

    // The target still holds the values of the first parse, so this also shows that null resets a
    // member to 0 or empty text rather than leaving the old value.
    ASSERT_TRUE(AdData::Parse(R"({"id":null,"app_name":null})", r, error));
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.app_name, "");

    struct Case {
        const char* name;
        std::string body;
        const char* error;
    };
    // The id has to fit an int: 3000000000 is above 2147483647 and is refused instead of being
    // wrapped. The last body is a little over 70000 bytes, above the limit of 64 × 1024 = 65536.
    const std::vector<Case> bad = {
        {"array", "[1]", "not a JSON object"},
        {"text", "\"ad\"", "not a JSON object"},
        {"truncated", R"({"id":3,"app_na)", "parse"},
        {"empty", "", "parse"},
        {"id as text", R"({"id":"5"})", "'id' is not an integer"},
        {"id as fraction", R"({"id":1.5})", "'id' is not an integer"},
        {"id beyond int", R"({"id":3000000000})", "beyond int"},
        {"id below int", R"({"id":-3000000000})", "beyond int"},
        {"name as number", R"({"app_name":3})", "'app_name' is not text"},
        {"over 64 KiB", "{\"title\":\"" + std::string(70000, 'x') + "\"}", "over the limit"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // A failed parse must leave the target untouched, so a caller can parse straight into a
        // record that it goes on using.
        AdData kept;
        kept.id = 42;
        EXPECT_FALSE(AdData::Parse(c.body, kept, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(kept.id, 42);
    }
}

// Builds a record as the server sends it. The JSON library keeps object members sorted by key, so
// equal arguments give identical text, and a test can compare a cache file byte for byte.
std::string Record(int id, const std::string& name, const std::string& icon,
                   const std::string& image,
                   const std::string& link = "https://store.example/app") {
    return nlohmann::json{
        {"id", id},          {"title", "T"},       {"app_name", name},     {"ad_type", "x"},
        {"icon_url", icon},  {"image_url", image}, {"image_half_url", ""}, {"link_url", link},
        {"description", "D"}}
        .dump();
}

TEST_F(VekoAdManagerTest, ServerRecordsAndImagesAreCachedAndReadBackInTheNextRun) {
    const std::string jpeg = testing_support::SolidJpeg(64, 32, 200, 40, 90);
    const std::string png = testing_support::SolidPng(16, 16, 10, 200, 30);
    StartServer([&](httplib::Server& s) {
        s.Get("/api/ad/fullscreen", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Record(11, "Perivane", "/img/icon.png", "/img/full.jpg"),
                            "application/json");
        });
        s.Get("/api/ad/banner", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Record(12, "Lumo", "/img/icon.png", ""), "application/json");
        });
        s.Get("/img/icon.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        s.Get("/img/full.jpg", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(jpeg, "image/jpeg");
        });
    });
    // An image left by an earlier banner record must not be paired with the new one.
    std::ofstream(File("ad_banner_image.png")) << "old";

    auto* m = MakeClient();
    m->isChild = true;
    int fullEvents = 0, bannerEvents = 0;
    auto s1 = m->OnFullscreenAdInit.Subscribe([&] { ++fullEvents; });
    auto s2 = m->OnBannerAdInit.Subscribe([&] { ++bannerEvents; });
    m->Initialize();
    EXPECT_EQ(fullEvents, 1);  // at once, with no record yet
    EXPECT_EQ(m->fullscreenAd, nullptr);
    Settle(m);
    EXPECT_EQ(fullEvents, 2);
    EXPECT_EQ(bannerEvents, 2);
    ASSERT_TRUE(m->fullscreenAd);
    EXPECT_EQ(m->stats.fullscreenSource, "server");
    ASSERT_TRUE(m->fullscreenAd->imageTexture);
    EXPECT_EQ(m->fullscreenAd->imageTexture->width, 64);
    const auto requests = Requests(4);
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /api/ad/fullscreen?for_kids=true"),
              requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /img/full.jpg"), requests.end());

    for (const char* f : {"ad_full.json", "ad_full_icon.png", "ad_full_image.png", "ad_banner.json",
                          "ad_banner_icon.png"})
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_FALSE(Exists("ad_banner_image.png"));
    EXPECT_EQ(nlohmann::json::parse(Read("ad_full.json")).size(), 9u);
    // The server sent a JPEG, but the cache stores the decoded picture as PNG. PNG loses nothing,
    // so the pixels taken here can be compared for equality with those read back in the next run.
    EXPECT_EQ(engine::DetectImageFormat(Read("ad_full_image.png")), engine::ImageFormat::Png);
    const auto jpegPixels = m->fullscreenAd->imageTexture->pixels;

    // Next run, server gone: the cache gives both records with their pixels, nothing is sent.
    server_.Stop();
    const std::string cachedJson = Read("ad_full.json");
    Restart();
    auto* again = MakeClient(false);
    again->Initialize();
    Settle(again);
    EXPECT_EQ(again->stats.fullscreenSource, "cache");
    EXPECT_EQ(again->stats.bannerSource, "cache");
    ASSERT_TRUE(again->fullscreenAd && again->fullscreenAd->imageTexture);
    EXPECT_EQ(again->fullscreenAd->imageTexture->pixels, jpegPixels);
    EXPECT_EQ(again->bannerAd->imageTexture, nullptr);
    EXPECT_EQ(again->fullscreenAd->id, 11);
    EXPECT_EQ(Read("ad_full.json"), cachedJson);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "Failed to load Fullscreen ad: no ad server host"));
}

TEST_F(VekoAdManagerTest, AnAdForThisAppIsAskedAgainUntilTheFifthAndAnEmptyBodyThreeTimes) {
    int fullCalls = 0, bannerCalls = 0;
    const std::string self = engine::Application::identifier();
    StartServer([&](httplib::Server& s) {
        s.Get("/api/ad/fullscreen", [&](const httplib::Request&, httplib::Response& res) {
            ++fullCalls;
            // The id is the number of the call, so the record that is kept tells which reply it
            // came from. A link to this app is turned down four times, and the fifth record is
            // taken even so, which bounds the requests.
            res.set_content(Record(fullCalls, "Self", "", "", "market://details?id=" + self),
                            "application/json");
        });
        s.Get("/api/ad/banner", [&](const httplib::Request&, httplib::Response& res) {
            ++bannerCalls;
            res.set_content("", "application/json");
        });
    });
    auto* m = MakeClient();
    m->Initialize();
    Settle(m);
    EXPECT_EQ(fullCalls, 5);
    EXPECT_EQ(m->LoadFullscreenNum, 5);
    ASSERT_TRUE(m->fullscreenAd);
    EXPECT_EQ(m->fullscreenAd->id, 5);
    EXPECT_EQ(bannerCalls, 4);  // the first and three more
    EXPECT_EQ(m->bannerAd, nullptr);
    // After 1 + 3 = 4 calls the banner counter is back at 0, whereas the fullscreen counter stays
    // at the 5 it reached.
    EXPECT_EQ(m->LoadBannerNum, 0);
}

TEST_F(VekoAdManagerTest, AFailedLoadKeepsTheCachedRecordAndItsFiles) {
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> reply;
        const char* warning;
    };
    // Shared between the test and the server's handler thread, hence atomic; setting it lets the
    // hung reply go.
    std::atomic<bool> released{false};
    const std::vector<Case> cases = {
        {"error status", [](httplib::Response& r) { r.status = 500; },
         "Failed to load Fullscreen ad: HTTP 500"},
        {"redirect", [](httplib::Response& r) { r.set_redirect("/elsewhere"); },
         "Failed to load Fullscreen ad: HTTP 302"},
        {"truncated body",
         [](httplib::Response& r) { r.set_content(R"({"id":5,"app_na)", "application/json"); },
         "Veko AdData Json Parse Error"},
        {"not an object", [](httplib::Response& r) { r.set_content("[]", "application/json"); },
         "Veko AdData Json Parse Error: not a JSON object"},
        {"oversized body",
         [](httplib::Response& r) { r.set_content(std::string(70000, ' '), "application/json"); },
         "Failed to load Fullscreen ad: reply body is over"},
        {"hung server",
         [&](httplib::Response& r) {
             // Held until the client has given up (or 10 s), however slow the machine is.
             const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             while (!released && std::chrono::steady_clock::now() < end)
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             r.set_content("{}", "application/json");
         },
         "Failed to load Fullscreen ad"},
    };
    for (const auto& c : cases) {
        released = false;
        SCOPED_TRACE(c.name);
        // Each case has its own server for its own reply. It is destroyed at the end of the pass,
        // which is why released is set before then: the held handler could otherwise keep the
        // server busy for up to 10 s.
        testing_support::LocalHttpServer server;
        server.server().Get("/api/ad/fullscreen",
                            [&](const httplib::Request&, httplib::Response& res) { c.reply(res); });
        server.server().Get("/api/ad/banner", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
        });
        server.Start();
        // Every case starts from the same cached record, written before the client exists because
        // Initialize reads it. The log is cleared so that a warning from an earlier case can't
        // satisfy this one.
        std::ofstream(File("ad_full.json"), std::ios::trunc) << Record(3, "Cached", "", "");
        Restart();
        log_.Clear();
        auto* m = MakeClient();
        m->serverPort = server.port();
        m->requestTimeoutMs = 2000;  // the prompt replies stay well inside it on a loaded machine
        std::vector<std::string> failures;
        auto sub = m->OnAdFailed.Subscribe([&](const std::string& e) { failures.push_back(e); });
        m->Initialize();
        Settle(m);
        released = true;
        ASSERT_TRUE(m->fullscreenAd);
        EXPECT_EQ(m->fullscreenAd->app_name, "Cached");
        EXPECT_EQ(m->stats.fullscreenSource, "cache");
        // The file must match to the byte: a refused reply may not touch the cache, or the next
        // run would lose its ad.
        EXPECT_EQ(Read("ad_full.json"), Record(3, "Cached", "", ""));
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_FALSE(failures.empty());  // the banner's 404 at least
    }
}

TEST_F(VekoAdManagerTest, ImagePathsStayOnTheAdServerAndBrokenImagesAreAbsent) {
    // A second server that answers any GET and counts the hits; a hit means that a path led the
    // client away from the ad server.
    testing_support::LocalHttpServer trap;
    std::atomic<int> trapHits{0};
    trap.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++trapHits;
        res.set_content("x", "text/plain");
    });
    const int trapPort = trap.Start();
    std::string png = testing_support::SolidPng(4, 4, 1, 2, 3);
    std::string huge = png;
    // Bytes 16 to 19 and 20 to 23 of a PNG hold width and height, highest byte first. 30000 is
    // 0x7530, so each becomes 00 00 75 30. The small file now claims 30000 × 30000 pixels, about
    // 3.6 GB at four bytes each, and has to end up as an absent image.
    for (int i = 0; i < 4; ++i) {
        huge[16 + i] = static_cast<char>(30000u >> (24 - 8 * i));
        huge[20 + i] = static_cast<char>(30000u >> (24 - 8 * i));
    }
    std::string path;
    StartServer([&](httplib::Server& s) {
        s.Get("/api/ad/fullscreen", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(Record(9, "Ad", path, ""), "application/json");
        });
        s.Get("/api/ad/banner",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/ok.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        s.Get("/huge.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(huge, "image/png");
        });
        s.Get("/moved.png",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok.png"); });
    });
    struct Case {
        std::string path;
        bool loaded;
        bool sent;
    };
    // Joined to the server address, a path that starts with @ would turn that address into the
    // user part of the URL and make the text after it the host. A path must therefore begin with a
    // slash, and two slashes are refused as well because they also introduce a host.
    const std::string trapTarget = "@127.0.0.1:" + std::to_string(trapPort) + "/x.png";
    const std::vector<Case> cases = {
        {"/ok.png", true, true},
        {trapTarget, false, false},
        {"//127.0.0.1:" + std::to_string(trapPort) + "/x.png", false, false},
        {"/a b.png", false, false},
        {"/a\\b.png", false, false},
        {"/a\x01.png", false, false},
        {"ok.png", false, false},
        {"/huge.png", false, true},
        {"/moved.png", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The handler reads path by reference, so the record of this pass carries the path under
        // test.
        path = c.path;
        const std::size_t before = Requests().size();
        Restart();
        auto* m = MakeClient();
        m->Initialize();
        Settle(m);
        ASSERT_TRUE(m->fullscreenAd);  // the record is used in every case
        EXPECT_EQ(m->fullscreenAd->iconTexture != nullptr, c.loaded);
        // The request list grows over the cases, so each pass counts from before. Two requests
        // fetch the records and a third is the icon. The redirected icon also gives three, since
        // the client does not follow it; following would make four.
        EXPECT_EQ(Requests(before + (c.sent ? 3 : 2)).size() - before, c.sent ? 3u : 2u);
        if (!c.loaded) {
            EXPECT_TRUE(
                log_.Contains(engine::LogLevel::Warning, "Failed to download texture from: "));
        }
    }
    EXPECT_EQ(trapHits.load(), 0);
    trap.Stop();
}

TEST_F(VekoAdManagerTest, ClicksAreReportedOnlyForIdsAboveZeroAndLinksOnlyOpenForSafeSchemes) {
    // The two clicks are served on two threads at once.
    std::mutex acceptMutex;
    std::string accept;
    StartServer([&](httplib::Server& s) {
        s.Post(R"(/api/ad/(\d+)/click)", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(acceptMutex);
            accept = req.get_header_value("accept");
            res.status = req.matches[1] == "13" ? 500 : 200;
        });
    });
    auto* m = MakeClient();
    // Only 7 and 13 are whole numbers above zero; the other ids are dropped before any request and
    // do not count as failed clicks. The server answers 13 with 500, which gives one success and
    // one failure.
    for (const char* id : {"0", "", "abc", "-4", "7x", "7", "13"})
        m->SendAdClick(id);
    Settle(m);
    auto requests = Requests(2);
    std::sort(requests.begin(), requests.end());  // both run at once
    EXPECT_EQ(requests,
              (std::vector<std::string>{"POST /api/ad/13/click", "POST /api/ad/7/click"}));
    {
        std::lock_guard lock(acceptMutex);
        EXPECT_EQ(accept, "application/json");
    }
    EXPECT_EQ(m->stats.clicksOk, 1);
    EXPECT_EQ(m->stats.clicksFailed, 1);

    struct Case {
        const char* link;
        bool opened;
    };
    // The scheme decides: http, https and market links are handed to the platform, while the other
    // three are counted as refused.
    const Case links[] = {{"https://store.example/app", true}, {"http://x", true},
                          {"market://details?id=a", true},     {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},       {"", false}};
    for (const auto& c : links)
        EXPECT_EQ(m->OpenLink(c.link), c.opened) << c.link;
    EXPECT_EQ(engine().app().openedUrls.size(), 3u);
    EXPECT_EQ(m->stats.linksRefused, 3);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "javascript:alert(1)"));
}

TEST_F(VekoAdManagerTest, ACorruptCacheReadsAsNoneAndABadCacheImageAsAbsent) {
    struct Case {
        const char* name;
        std::string record;
        std::string icon;
        const char* source;
        bool icon_loaded;
    };
    const std::string png = testing_support::SolidPng(2, 2, 5, 5, 5);
    // The third row's icon starts with a valid PNG signature, so it looks like a PNG and fails
    // only when it is decoded. The record must survive its broken icon.
    const std::vector<Case> cases = {
        {"empty record", "", "", "default", false},
        {"garbage record", "\x89PNG", "", "default", false},
        {"good record, broken icon", Record(4, "C", "/i.png", ""), "\x89PNG\r\n\x1a\nbroken",
         "cache", false},
        {"good record and icon", Record(4, "C", "/i.png", ""), png, "cache", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(File("ad_full.json"), std::ios::trunc | std::ios::binary) << c.record;
        // The icon of the previous pass would otherwise still be there for a case that brings
        // none.
        std::filesystem::remove(File("ad_full_icon.png"));
        if (!c.icon.empty()) std::ofstream(File("ad_full_icon.png"), std::ios::binary) << c.icon;
        Restart();
        auto* m = MakeClient(false);
        // With a default in place fullscreenAd is set in each case, so the source is what tells a
        // rejected cache from a used one.
        m->defaultFullscreenAd = std::make_shared<AdData>();
        m->Initialize();
        // Read without Settle, as Initialize has loaded the cache by the time it returns.
        EXPECT_EQ(m->stats.fullscreenSource, c.source);
        ASSERT_TRUE(m->fullscreenAd);
        EXPECT_EQ(m->fullscreenAd->iconTexture != nullptr, c.icon_loaded);
    }
}

}  // namespace
