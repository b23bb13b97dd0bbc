/*
 * Turns analytics calls into JSON events and passes them to the back end held by the current
 * engine. The JSONL back end and the recording one build their events through the same
 * AnalyticsJson functions, so what a test reads back has the form that the log would hold. An
 * event is stamped with the time when it is built, not when it is written. The JSONL back end has
 * to be initialized before its events are kept, while the recording one collects them from the
 * beginning. Asking for the back end when none is set creates the file-based one but does not
 * start it.
 */
#include "platform/analytics.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

// A float goes into the JSON as the double of its shortest text, so 0.1f is written as 0.1 and
// not as the 17 digits of its exact binary value.
nlohmann::json Number(float value) {
    // The shortest text that reads back as the same float has at most nine significant digits plus
    // sign, point and exponent, so 32 characters are enough and the conversion's error code need
    // not be looked at.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = 0.0;
    // Should the text not parse, the plain widening is used: the value stays exact and merely
    // prints with more digits.
    if (std::from_chars(text, end, widened).ec != std::errc()) widened = double{value};
    return widened;
}

// The common head of every event. Without a current engine there is no clock to ask, so the stamp
// is 0 and events can still be built.
nlohmann::json Stamped(const char* kind) {
    nlohmann::json j = nlohmann::json::object();
    j["t"] = Number(Engine::HasCurrent() ? Time::realtimeSinceStartup() : 0.0f);
    j["kind"] = kind;
    return j;
}

// Makes an owned string from the view, so the JSON value does not depend on the view's storage.
std::string Text(std::string_view s) {
    return std::string(s);
}

// Ties the back end to the engine that is current when it is set or first asked for. The pointer
// is null until then, and Backend() takes null as the sign to create the default one.
class AnalyticsService : public EngineService {
  public:
    static constexpr int kRank = kRankAnalytics;
    std::unique_ptr<AnalyticsBackend> backend;
};

}  // namespace

// The switches in these functions have no default case, so a compiler can warn when an enumerator
// is added without a name. A value outside the enumeration falls through to "unknown".
std::string_view ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failed_show";
        case AdAction::RewardReceived:
            return "reward_received";
        case AdAction::Request:
            return "request";
        case AdAction::Loaded:
            return "loaded";
    }
    return "unknown";
}

std::string_view ToString(AdType type) {
    switch (type) {
        case AdType::Video:
            return "video";
        case AdType::RewardedVideo:
            return "rewarded_video";
        case AdType::Playable:
            return "playable";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::OfferWall:
            return "offer_wall";
        case AdType::Banner:
            return "banner";
        case AdType::AppOpen:
            return "app_open";
    }
    return "unknown";
}

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

std::string_view ToString(FlowType flow) {
    switch (flow) {
        case FlowType::Source:
            return "source";
        case FlowType::Sink:
            return "sink";
    }
    return "unknown";
}

// ---------------------------------------------------------------- event objects

nlohmann::json AnalyticsJson::Design(const std::string& id, std::optional<float> value) {
    nlohmann::json j = Stamped("design");
    j["id"] = id;
    // Tests whether a value was given, not what it is: a value of 0 is still written, and only an
    // empty optional leaves the key out.
    if (value) j["value"] = Number(*value);
    return j;
}

nlohmann::json AnalyticsJson::Ads(AdAction action, AdType type, const std::string& sdkName,
                                  const std::string& placement) {
    nlohmann::json j = Stamped("ads");
    j["action"] = Text(ToString(action));
    j["type"] = Text(ToString(type));
    j["sdk"] = sdkName;
    j["placement"] = placement;
    return j;
}

nlohmann::json AnalyticsJson::Progression(ProgressionStatus status, const std::string& p1,
                                          const std::string& p2, const std::string& p3, int score) {
    nlohmann::json j = Stamped("progression");
    j["status"] = Text(ToString(status));
    j["p1"] = p1;
    j["p2"] = p2;
    j["p3"] = p3;
    j["score"] = score;
    return j;
}

nlohmann::json AnalyticsJson::Resource(FlowType flow, const std::string& currency, float amount,
                                       const std::string& itemType, const std::string& itemId) {
    nlohmann::json j = Stamped("resource");
    j["flow"] = Text(ToString(flow));
    j["currency"] = currency;
    j["amount"] = Number(amount);
    j["itemType"] = itemType;
    j["itemId"] = itemId;
    return j;
}

// ---------------------------------------------------------------- JSONL file

JsonlAnalyticsBackend::JsonlAnalyticsBackend(std::string path) : path_(std::move(path)) {}

void JsonlAnalyticsBackend::Initialize(std::function<void(bool success)> onInitialized) {
    // A repeated call keeps the open stream and reports success again. After a failed start the
    // next call tries the file once more. An empty path is never opened, so it reports failure
    // without a warning.
    if (!out_.is_open() && !path_.empty()) {
        // Append mode keeps the events of earlier runs. Binary mode stops Windows from turning the
        // line end into two characters.
        out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
        if (!out_.is_open()) {
            Debug::LogWarning("[Analytics] Cannot open the event log " + path_);
        }
    }
    if (onInitialized) onInitialized(out_.is_open());
}

void JsonlAnalyticsBackend::Write(const nlohmann::json& event) {
    if (!out_.is_open()) return;
    // dump() without an indent gives a single line, and line breaks inside strings are escaped, so
    // one event can never spread over two lines.
    out_ << event.dump() << '\n';
    // Hands the line over at once instead of leaving it in the stream's buffer, where it would be
    // lost if the process ended abruptly.
    out_.flush();
}

void JsonlAnalyticsBackend::Design(const std::string& id, std::optional<float> value) {
    Write(AnalyticsJson::Design(id, value));
}

void JsonlAnalyticsBackend::Ads(AdAction action, AdType type, const std::string& sdkName,
                                const std::string& placement) {
    Write(AnalyticsJson::Ads(action, type, sdkName, placement));
}

void JsonlAnalyticsBackend::Progression(ProgressionStatus status, const std::string& p1,
                                        const std::string& p2, const std::string& p3, int score) {
    Write(AnalyticsJson::Progression(status, p1, p2, p3, score));
}

void JsonlAnalyticsBackend::Resource(FlowType flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    Write(AnalyticsJson::Resource(flow, currency, amount, itemType, itemId));
}

// ---------------------------------------------------------------- recording

void RecordingAnalyticsBackend::Initialize(std::function<void(bool success)> onInitialized) {
    ++initializeCalls;
    // Must be stored before the reply below, because Notify calls the stored function. A new call
    // replaces the callback of the one before.
    onInitialized_ = std::move(onInitialized);
    if (replyOnInitialize) Notify(*replyOnInitialize);
}

bool RecordingAnalyticsBackend::Notify(bool success) {
    // An empty function passed to Initialize counts as no request, so this is also false after
    // such a call.
    if (!onInitialized_) return false;
    // Calling the member directly would let a nested Initialize replace the function while it is
    // still running.
    auto callback = onInitialized_;  // the callback may start the back end again
    callback(success);
    return true;
}

void RecordingAnalyticsBackend::Design(const std::string& id, std::optional<float> value) {
    // No start is required here, so events sent before Initialize are recorded too.
    events.push_back(AnalyticsJson::Design(id, value));
}

void RecordingAnalyticsBackend::Ads(AdAction action, AdType type, const std::string& sdkName,
                                    const std::string& placement) {
    events.push_back(AnalyticsJson::Ads(action, type, sdkName, placement));
}

void RecordingAnalyticsBackend::Progression(ProgressionStatus status, const std::string& p1,
                                            const std::string& p2, const std::string& p3,
                                            int score) {
    events.push_back(AnalyticsJson::Progression(status, p1, p2, p3, score));
}

void RecordingAnalyticsBackend::Resource(FlowType flow, const std::string& currency, float amount,
                                         const std::string& itemType, const std::string& itemId) {
    events.push_back(AnalyticsJson::Resource(flow, currency, amount, itemType, itemId));
}

std::vector<std::string> RecordingAnalyticsBackend::DesignIds() const {
    std::vector<std::string> ids;
    for (const auto& e : events) {
        // value() with a default tolerates an object that lacks the key, so entries a test put
        // into the list itself do not throw for that reason.
        if (e.value("kind", "") == "design") ids.push_back(e.value("id", ""));
    }
    return ids;
}

// ---------------------------------------------------------------- service

void Analytics::SetBackend(std::unique_ptr<AnalyticsBackend> backend) {
    // Destroys the back end set before, so references obtained from Backend() must not be kept
    // across this call. Passing null makes the next Backend() call create the default one.
    Engine::Current().Service<AnalyticsService>().backend = std::move(backend);
}

AnalyticsBackend& Analytics::Backend() {
    auto& service = Engine::Current().Service<AnalyticsService>();
    if (!service.backend) {
        const std::string& folder = Application::persistentDataPath();
        std::string file;
        // With no folder the name stays empty on purpose: joining it anyway would give the
        // relative path "analytics.jsonl" and put the log into the working directory.
        if (!folder.empty()) file = (std::filesystem::path(folder) / "analytics.jsonl").string();
        service.backend = std::make_unique<JsonlAnalyticsBackend>(std::move(file));
    }
    return *service.backend;
}

}  // namespace engine
