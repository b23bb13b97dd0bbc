/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller. Send builds a
 * Transfer and queues it even when the request is already known to have failed, so a failure takes
 * the same route as a reply. Poll moves curl on, turns each finished transfer into a result on its
 * shared HttpOperation, takes it off the queue and then calls its completion. Curl keeps raw
 * pointers into each Transfer, so a Transfer has to stay at one address until its handle has left
 * the multi handle.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    std::shared_ptr<HttpOperation> op;
    Done done;
    char errbuf[CURL_ERROR_SIZE] = {};
    // Set by OnBody so that Poll can tell its deliberate abort from other write errors.
    bool overLimit = false;
    std::string earlyError;  // set for a request that never started

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

void GlobalInit() {
    static std::once_flag once;
    // Curl's global setup is process-wide, so it runs once however many clients exist.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    // A body of exactly maxBodyBytes passes. With the default limit of 1048576, 1048000 bytes held
    // plus a chunk of 1000 makes 1049000, and the chunk is refused whole.
    if (t->op->body.size() + n > t->request.maxBodyBytes) {
        t->overLimit = true;
        return 0;  // aborts the transfer with a write error
    }
    t->op->body.append(data, n);
    return n;
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
    CURLU* h = curl_url();
    if (!h) return std::nullopt;
    std::optional<UrlParts> out;
    if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        auto part = [h](CURLUPart which, unsigned flags, std::string& into) {
            char* text = nullptr;
            if (curl_url_get(h, which, &text, flags) != CURLUE_OK) return false;
            into = text;
            // Curl allocated the text, so it must go back through curl_free once the string has
            // its copy.
            curl_free(text);
            return true;
        };
        UrlParts p;
        // All four parts must be present or the result stays empty. An https URL without port or
        // path still passes, with "443" and "/".
        if (part(CURLUPART_SCHEME, 0, p.scheme) && part(CURLUPART_HOST, 0, p.host) &&
            part(CURLUPART_PORT, CURLU_DEFAULT_PORT, p.port) && part(CURLUPART_PATH, 0, p.path))
            out = std::move(p);
    }
    curl_url_cleanup(h);
    return out;
}

HttpClient::HttpClient() = default;

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last. Completions of pending transfers don't run, and their operations stay InProgress.
HttpClient::~HttpClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        if (multi && t->easy) curl_multi_remove_handle(multi, t->easy);
    }
    transfers_.clear();
    if (multi) curl_multi_cleanup(multi);
}

HttpClient& HttpClient::Get() {
    return Engine::Current().Service<HttpClient>();
}

std::size_t HttpClient::Active() const {
    return transfers_.size();
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Done done) {
    auto t = std::make_unique<Transfer>();
    t->op = std::make_shared<HttpOperation>();
    t->done = std::move(done);
    // The request moves into the Transfer before any option is set, because curl will point at
    // this copy of the body.
    t->request = std::move(request);
    auto op = t->op;
    const HttpRequest& r = t->request;
    if (r.url.empty()) {
        t->earlyError = "no URL";
    } else if (r.method != "GET" && r.method != "POST") {
        t->earlyError = "unsupported method " + r.method;
    }
    if (t->earlyError.empty()) {
        GlobalInit();
        if (!multi_) multi_ = curl_multi_init();
        t->easy = curl_easy_init();
        if (!multi_ || !t->easy) t->earlyError = "cannot start a transfer";
    }
    if (t->earlyError.empty()) {
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
        // This stops a reply whose declared length is too big; OnBody catches one that declares no
        // length.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // Poll gets from curl's message back to the Transfer through this pointer. Moving the
        // unique_ptr into the list leaves the address unchanged.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (r.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The explicit size lets a body contain zero bytes. POSTFIELDS doesn't copy the data.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
        }
        for (const auto& [name, value] : r.headers) {
            const std::string line = name + ": " + value;
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        if (r.method == "POST" && !r.body.empty()) {
            // An empty "Expect:" stops curl waiting for a 100-continue the server may never send.
            t->headers = curl_slist_append(t->headers, "Expect:");
        }
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
            t->earlyError = "cannot start a transfer";
    }
    transfers_.push_back(std::move(t));
    return op;
}

// Setting the result is what makes isDone() true, and so what lets Poll collect the transfer.
void HttpClient::Finish(Transfer& t, HttpResult result, long status, std::string error) {
    t.op->result = result;
    t.op->status = status;
    t.op->error = std::move(error);
}

void HttpClient::Poll() {
    if (transfers_.empty() || polling_) return;
    polling_ = true;
    auto* multi = static_cast<CURLM*>(multi_);
    if (multi) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            const CURLcode code = msg->data.result;
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            // Tested before the general error case, since an abort by OnBody also arrives as a
            // failed code.
            if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
                t->op->body.clear();
                Finish(*t, HttpResult::DataError, status,
                       "reply body is over " + std::to_string(t->request.maxBodyBytes) + " bytes");
            } else if (code != CURLE_OK) {
                const std::string text = t->errbuf[0] ? t->errbuf : curl_easy_strerror(code);
                // A timeout counts as no reply even after a status came in: status 200 then a
                // timeout gives ConnectionError, while 200 then a broken connection gives
                // DataError.
                const bool noReply = status == 0 || code == CURLE_OPERATION_TIMEDOUT;
                Finish(*t, noReply ? HttpResult::ConnectionError : HttpResult::DataError, status,
                       text);
            } else if (status < 200 || status > 299) {
                Finish(*t, HttpResult::ProtocolError, status, "HTTP " + std::to_string(status));
            } else {
                Finish(*t, HttpResult::Success, status, {});
            }
            curl_multi_remove_handle(multi, t->easy);
        }
    }
    for (auto& t : transfers_) {
        if (!t->earlyError.empty() && !t->op->isDone())
            Finish(*t, HttpResult::ConnectionError, 0, t->earlyError);
    }
    // Completions run after the list is settled: a completion may start a new request.
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto& t : transfers_) {
        if (t->op->isDone()) finished.push_back(std::move(t));
    }
    // Moved-out entries are null, and this drops them while the rest keep their order.
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t; });
    polling_ = false;
    for (auto& t : finished) {
        if (t->done) t->done(*t->op);
    }
}

void HttpClient::Wait(int timeoutMs) {
    if (transfers_.empty()) return;
    // With no multi handle there is nothing to wait on, so the call returns at once.
    if (multi_) curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, nullptr);
}

}  // namespace engine
