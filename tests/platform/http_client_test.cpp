/*
 * Exercises the HTTP client against a real server on the local machine. A test registers its
 * routes, starts the server, sends a request and then steps engine frames until the operation is
 * done, because completions are delivered inside frames. Handlers run on the server's side, so
 * what they record is read only after the request has finished. Besides success, the tests pin
 * down how failures are sorted into result kinds, the body limit, the total timeout and the
 * default settings.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine_fixture.h"
#include "support/local_http_server.h"

namespace {

using engine::HttpClient;
using engine::HttpOperation;
using engine::HttpRequest;
using engine::HttpResult;

class HttpClientTest : public testing_support::EngineTest {
  protected:
    // Steps frames (and waits on the sockets in between) until the request ends or 5 s pass.
    void Finish(const std::shared_ptr<HttpOperation>& op) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reaching the deadline does not fail here: the loop just ends, and the caller's checks on
        // the result have to notice an unfinished request.
        while (!op->isDone() && std::chrono::steady_clock::now() < end) {
            HttpClient::Get().Wait(20);
            Frames(1);
        }
    }
    // Blocks until the request ends, so the caller can check the operation straight away. The
    // default limit is 1 MiB, far above the small bodies used here.
    std::shared_ptr<HttpOperation> Get(const std::string& url, std::size_t limit = 1 << 20) {
        HttpRequest r;
        r.url = url;
        r.maxBodyBytes = limit;
        auto op = HttpClient::Get().Send(r);
        Finish(op);
        return op;
    }
    testing_support::LocalHttpServer server_;
};

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBodyAndCompleteInAFrame) {
    std::string seenAccept, seenBody, seenMethod;
    server_.server().Get("/api/ad/banner", [](const httplib::Request& req, httplib::Response& res) {
        // The handler adds "kids" only if the query parameter arrived, so the body checked below
        // also proves that the query string was sent.
        res.set_content("{\"id\":3}" + std::string(req.has_param("for_kids") ? "kids" : ""),
                        "application/json");
    });
    server_.server().Post("/api/ad/3/click",
                          [&](const httplib::Request& req, httplib::Response& res) {
                              seenAccept = req.get_header_value("accept");
                              seenBody = req.body;
                              seenMethod = req.method;
                              res.set_content("{}", "application/json");
                          });
    server_.Start();

    auto got = Get(server_.Base() + "/api/ad/banner?for_kids=true");
    ASSERT_EQ(got->result, HttpResult::Success) << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{\"id\":3}kids");

    // The completion runs inside a frame, and may start another request.
    bool ranInFrame = false;
    // The callback fills this in through a reference, so it must outlive the first request. It
    // stays null if the callback never runs, hence the ASSERT before it is used.
    std::shared_ptr<HttpOperation> second;
    HttpRequest post;
    post.method = "POST";
    post.url = server_.Base() + "/api/ad/3/click";
    post.headers = {{"accept", "application/json"}};
    auto op = HttpClient::Get().Send(post, [&](const HttpOperation& o) {
        ranInFrame = engine().inFrame() && o.ok();
        HttpRequest next;
        next.url = server_.Base() + "/api/ad/banner";
        second = HttpClient::Get().Send(next);
    });
    Finish(op);
    EXPECT_TRUE(op->ok()) << op->error;
    EXPECT_TRUE(ranInFrame);
    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenAccept, "application/json");
    EXPECT_EQ(seenBody, "");
    ASSERT_TRUE(second);
    // The callback only started this request. It needs its own round of frames before the count of
    // active requests can be back at 0.
    Finish(second);
    EXPECT_TRUE(second->ok());
    EXPECT_EQ(HttpClient::Get().Active(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedByKindWithTheirText) {
    // Atomic because the handler may run on a server thread while the test body goes on.
    std::atomic<int> redirectTargetHits{0};
    server_.server().Get("/missing",
                         [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/target");
    });
    server_.server().Get("/target", [&](const httplib::Request&, httplib::Response& res) {
        ++redirectTargetHits;
        res.set_content("here", "text/plain");
    });
    server_.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/plain");
    });
    server_.server().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        // No length up front: the limit must hold while the body streams in.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Five parts of 1000 bytes are offered against a limit of 1000: the first just fits
            // and the second goes over.
            const std::string part(1000, 'y');
            for (int i = 0; i < 5; ++i)
                sink.write(part.data(), part.size());
            sink.done();
            return true;
        });
    });
    server_.Start();

    struct Case {
        const char* name;
        std::string url;
        HttpResult result;
        long status;
        // Only a part of the expected message, since the check searches for it inside the full
        // error text.
        const char* error;
    };
    const std::vector<Case> cases = {
        {"error status", server_.Base() + "/missing", HttpResult::ProtocolError, 404, "404"},
        {"redirect, not followed", server_.Base() + "/moved", HttpResult::ProtocolError, 302,
         "302"},
        {"body over the limit", server_.Base() + "/big", HttpResult::DataError, 200, "over 1000"},
        {"streamed body over the limit", server_.Base() + "/chunked", HttpResult::DataError, 200,
         "over 1000"},
        {"other scheme", "file:///etc/passwd", HttpResult::ConnectionError, 0, ""},
        {"no URL", "", HttpResult::ConnectionError, 0, "no URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = Get(c.url, 1000);
        EXPECT_EQ(op->result, c.result);
        EXPECT_EQ(op->status, c.status);
        EXPECT_FALSE(op->error.empty());
        EXPECT_NE(op->error.find(c.error), std::string::npos) << op->error;
        // A failed request hands over no body, even where some of it had arrived before the limit
        // was passed.
        EXPECT_TRUE(op->body.empty());
    }
    EXPECT_EQ(redirectTargetHits.load(), 0);

    // The port is kept from the running server, so after Stop the request goes to a port where
    // this server no longer listens.
    const int port = server_.port();
    server_.Stop();
    auto refused = Get("http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_EQ(refused->result, HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, AHungServerEndsAtTheTotalTimeout) {
    // The handler may still be waiting after the test body has returned: it owns its state.
    struct Hold {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
    };
    // The handler captures the pointer by value, which keeps the mutex, condition and flag alive
    // for as long as either side needs them.
    auto hold = std::make_shared<Hold>();
    server_.server().Get("/hang", [hold](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(hold->m);
        hold->cv.wait_for(lock, std::chrono::seconds(5), [&] { return hold->release; });
        res.set_content("late", "text/plain");
    });
    server_.Start();
    HttpRequest r;
    r.url = server_.Base() + "/hang";
    // 300 ms is far below the 5 s that both the handler and Finish may wait, so the client's own
    // timeout is what ends the request.
    r.totalTimeoutMs = 300;
    auto op = HttpClient::Get().Send(r);
    Finish(op);
    {
        // The flag changes under the mutex so that the handler cannot miss it between testing the
        // flag and going to sleep. Releasing it here spares the handler the rest of its 5 s wait.
        std::lock_guard lock(hold->m);
        hold->release = true;
    }
    hold->cv.notify_all();
    EXPECT_EQ(op->result, HttpResult::ConnectionError);
    EXPECT_NE(op->error.find("timed out"), std::string::npos) << op->error;
}

TEST_F(HttpClientTest, AnUnusedClientHoldsNothingAndTheDefaultsAreTheGamesLimits) {
    HttpRequest r;
    EXPECT_EQ(r.connectTimeoutMs, 10000);
    EXPECT_EQ(r.totalTimeoutMs, 30000);
    // Looks the service up without HttpClient::Get(), which the other tests use to obtain a
    // client, and looks again after some frames to show that running the engine does not create
    // one either.
    EXPECT_EQ(engine().FindService<HttpClient>(), nullptr);
    Frames(3);
    EXPECT_EQ(engine().FindService<HttpClient>(), nullptr);
}

}  // namespace
