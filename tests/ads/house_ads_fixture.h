#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/veko_ad_manager.h"
#include "engine_fixture.h"
#include "platform/http.h"
#include "support/image_fixtures.h"
#include "support/local_http_server.h"

namespace testing_support {

// A fresh engine with its own data folder, a house-ad server on loopback that logs what it was
// asked, and helpers to run until the client's requests end.
class HouseAdsTest : public EngineTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = std::filesystem::temp_directory_path() /
                ("animal-houseads-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        Restart();
    }
    void TearDown() override {
        server_.Stop();
        std::filesystem::remove_all(data_);
    }
    // A new engine on the same data folder (a new run of the game).
    void Restart() {
        engine::EngineOptions o;
        o.dataPath = data_.string();
        Reset(std::move(o));
    }

    // Routes answering from `routes`, logging "METHOD PATH?QUERY" of every request.
    int StartServer(const std::function<void(httplib::Server&)>& routes) {
        server_.server().set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(logMutex_);
            std::string q;
            for (const auto& [k, v] : req.params)
                q += (q.empty() ? "?" : "&") + k + "=" + v;
            log_lines_.push_back(req.method + " " + req.path + q);
        });
        routes(server_.server());
        return server_.Start();
    }
    // The server logs a request after its reply has gone out: give it a moment to catch up.
    std::vector<std::string> Requests(std::size_t atLeast = 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            {
                std::lock_guard lock(logMutex_);
                if (log_lines_.size() >= atLeast || std::chrono::steady_clock::now() > end)
                    return log_lines_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    game::VekoAdManager* MakeClient(bool withServer = true) {
        game::VekoAdManager* m = nullptr;
        {
            engine::BuildScope scope;
            m = engine::GameObject::Create("HouseAds")->AddComponent<game::VekoAdManager>();
            if (withServer) {
                m->serverHost = "127.0.0.1";
                m->serverPort = server_.port();
            }
            m->requestTimeoutMs = 1500;
        }
        return m;
    }
    // Steps until the client's loads and requests have ended (5 s of real time at most).
    void Settle(game::VekoAdManager* m) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Frames(1);
        while ((!m->LoadsEnded() || m->RequestsInFlight() > 0) &&
               std::chrono::steady_clock::now() < end) {
            engine::HttpClient::Get().Wait(10);
            Frames(1);
        }
    }
    std::string File(const std::string& name) const { return (data_ / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(data_ / name); }
    std::string Read(const std::string& name) const {
        std::ifstream in(data_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path data_;
    LocalHttpServer server_;
    std::mutex logMutex_;
    std::vector<std::string> log_lines_;
};

// A small image of one colour in the format asked for.
inline std::string SolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w * h * 3));
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        rows[i] = r;
        rows[i + 1] = g;
        rows[i + 2] = b;
    }
    return WritePng(PngDef(w, h, PNG_COLOR_TYPE_RGB, 8, std::move(rows)));
}

}  // namespace testing_support
