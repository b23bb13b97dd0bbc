/*
 * Sends player feedback from the start menu to an HTTP server on this machine and checks both the
 * request and the line that reports the result. The menu posts from a routine that moves on as
 * frames run, and each outcome arrives through OnFeedbackResult, where the fixture collects it.
 * The server must be started before its address is known, and the tests set FeedbackUrl before
 * they make the menu.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"
#include "screens/start_scene_ui.h"
#include "screens_fixture.h"
#include "support/local_http_server.h"

using game::StartSceneUI;

namespace {

class FeedbackTest : public testing_support::ScreensTest {
  protected:
    // Copies of the request's parts, since the request itself belongs to the server and is only
    // lent to the handler.
    struct Seen {
        std::string method, path, contentType, accept, body;
    };

    FeedbackTest() {
        sub_ = StartSceneUI::OnFeedbackResult.Subscribe(
            [this](const std::string& line) { results_.push_back(line); });
    }
    void Serve() {
        server_.server().Post(
            "/feedback", [this](const httplib::Request& req, httplib::Response& res) {
                // The handler runs on a server thread while the test runs on its own, so the list
                // is filled under the lock.
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back({req.method, req.path, req.get_header_value("Content-Type"),
                                 req.get_header_value("accept"), req.body});
                res.set_content(reply_, "application/json");
            });
        server_.Start();
        StartSceneUI::FeedbackUrl = server_.Base() + "/feedback";
    }
    StartSceneUI* Menu() {
        auto* menu = UiWith<StartSceneUI>("Menu", false);
        menu->m_FeedbackPanel = Ui("Feedback", true);
        menu->FeedbackIput = UiWith<engine::InputField>("Text");
        menu->FeedbackIput->lineType = engine::InputField::LineType::MultiLineNewline;
        menu->FeedbackBtn = UiWith<engine::Button>("Send");
        // Activated only after the panel, the input field and the button are set, so start-up
        // finds them.
        menu->gameObject()->SetActive(true);
        Frames(1);
        return menu;
    }
    // Frames (waiting on the sockets between them) until `n` results are logged or 5 s pass.
    void AwaitResults(std::size_t n) {
        // Giving up after 5 seconds is not a failure in itself, so callers check the number of
        // results afterwards. The count is a total for the test, not for the last request.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (results_.size() < n && std::chrono::steady_clock::now() < end) {
            engine::HttpClient::Get().Wait(20);
            Frames(1);
        }
    }

    testing_support::LocalHttpServer server_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::string reply_ = "{\"ok\":true}";
    std::vector<std::string> results_;
    engine::Subscription sub_;
};

TEST_F(FeedbackTest, OneCompactPostPerSendWithBothHeaders) {
    reply_ = "thanks\nsee you";
    Serve();
    StartSceneUI* menu = Menu();
    menu->FeedbackIput->SetText("It's \"great\"\nbut hard");
    menu->SendFeedback();
    // Sending closes the panel, so it is opened again for the second text.
    menu->ShowFeedbackPanel();
    menu->FeedbackIput->SetText("second");
    menu->SendFeedback();
    AwaitResults(2);

    ASSERT_EQ(seen_.size(), 2u);
    // Two requests of their own, in whatever order they arrive.
    if (seen_[0].body.find("second") != std::string::npos) std::swap(seen_[0], seen_[1]);
    for (const Seen& s : seen_) {
        EXPECT_EQ(s.method, "POST");
        EXPECT_EQ(s.path, "/feedback");
        EXPECT_EQ(s.contentType, "application/json");
        EXPECT_EQ(s.accept, "application/json");
    }
    // Compared as exact text, which fixes the order of the keys and the absence of spaces. In the
    // raw string, \" and \n are JSON escapes.
    EXPECT_EQ(seen_[0].body,
              R"({"app_id":"TuvorlendAnimal Lifecom.animallife.game","user_id":"Headless",)"
              R"("content":"It's \"great\"\nbut hard"})");
    EXPECT_EQ(nlohmann::json::parse(seen_[1].body)["content"], "second");
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[0], "Response: thanks see you") << "one line";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Response: thanks see you"));
}

TEST_F(FeedbackTest, NothingListeningIsLoggedAsAnError) {
    int port = 0;
    {
        // Started only to obtain a port; the server is destroyed at the end of the block, so
        // nothing listens there.
        testing_support::LocalHttpServer gone;
        port = gone.Start();
    }
    StartSceneUI::FeedbackUrl = "http://127.0.0.1:" + std::to_string(port) + "/feedback";
    StartSceneUI* menu = Menu();
    menu->FeedbackIput->SetText("hello");
    menu->SendFeedback();
    AwaitResults(1);
    ASSERT_EQ(results_.size(), 1u);
    // rfind with position 0 checks that the line starts with "Error: ".
    EXPECT_EQ(results_[0].rfind("Error: ", 0), 0u) << results_[0];
    EXPECT_FALSE(menu->m_FeedbackPanel->activeSelf());
}

TEST_F(FeedbackTest, AHangingServerTimesOutAndAHugeReplyIsRefused) {
    server_.server().Post("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        res.set_content("late", "text/plain");
    });
    server_.server().Post("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(StartSceneUI::kFeedbackReplyLimit + 1, 'x'), "text/plain");
    });
    server_.Start();
    // 300 ms against a reply that takes 800 ms, so the request gives up first.
    StartSceneUI::FeedbackTimeoutMs = 300;
    StartSceneUI::FeedbackUrl = server_.Base() + "/slow";
    StartSceneUI* menu = Menu();
    menu->StartRoutine(menu->PostRequest("{}"));
    AwaitResults(1);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].rfind("Error: ", 0), 0u) << results_[0] << " (the reply comes too late)";

    // The reply is one byte over the limit, the smallest size that must be refused.
    menu->url = server_.Base() + "/huge";
    menu->StartRoutine(menu->PostRequest("{}"));
    AwaitResults(2);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1].rfind("Error: ", 0), 0u) << results_[1];
}

}  // namespace
