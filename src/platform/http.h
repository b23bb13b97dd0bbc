#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace engine {

// The parts of an absolute URL as libcurl reads it (the port filled in from the scheme when the
// URL gives none); none for text that is not an absolute URL.
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;
};
std::optional<UrlParts> ParseUrl(const std::string& url);

// How a request ended, in the terms the game's web requests report.
enum class HttpResult {
    InProgress,
    Success,          // a 2xx reply, body read
    ConnectionError,  // no reply: refused, unreachable, timed out, refused scheme
    ProtocolError,    // a reply with a status outside 2xx (redirects included: none are followed)
    DataError,        // the reply could not be read (body over its limit, broken transfer)
};

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;             // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST (may be empty)
    std::size_t maxBodyBytes = 1 << 20;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
};

// One request in flight or finished. Read it from the main thread; it is filled in by the
// engine's frame (or by HttpClient::Wait) when the transfer ends.
struct HttpOperation {
    HttpResult result = HttpResult::InProgress;
    long status = 0;
    std::string body;
    std::string error;  // empty on success
    bool isDone() const { return result != HttpResult::InProgress; }
    bool ok() const { return result == HttpResult::Success; }
};

// The HTTP client: libcurl's multi interface, driven from the main thread before each frame's
// Update, so completions run with the game's state and no thread ever reaches game code. It
// holds no curl state and does no work until the first request.
class HttpClient : public EngineService {
  public:
    static constexpr int kRank = kRankHttp;
    using Done = std::function<void(const HttpOperation&)>;

    HttpClient();
    ~HttpClient() override;

    // Starts a request; `done` (optional) runs on the main thread when it ends. A malformed
    // request (no URL, a method other than GET/POST) ends at once with a connection error,
    // reported on the next poll like any other.
    std::shared_ptr<HttpOperation> Send(HttpRequest request, Done done = {});

    // Transfers in flight.
    std::size_t Active() const;
    // Moves transfers on and runs the completions of those that ended; never blocks.
    void Poll();
    // Waits for network activity up to `timeoutMs` (real time); the next frame's poll handles
    // it. For hosts and tests that step while a reply is due.
    void Wait(int timeoutMs);

    void BeforeUpdate() override { Poll(); }

    // The engine's client (created on first use).
    static HttpClient& Get();

    struct Transfer;

  private:
    void Finish(Transfer& t, HttpResult result, long status, std::string error);
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    bool polling_ = false;
};

}  // namespace engine
