/*
 * Routes each diagnostic message to two places: every live LogCapture, then a colored stderr
 * logger. Debug::Write is the one path for both; the Log helpers only pick a level for it.
 * Captures add and remove themselves in a shared list of non-owning pointers, and they receive
 * messages of every level, whatever the console threshold.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

LogLevel g_consoleLevel = LogLevel::Warning;
// Built on first use, so a capture or message from another file's static initializer still finds a
// constructed list.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("animal-life");
        l->set_pattern("[%l] %v");
        // Lets everything through here, since spdlog's default level would drop debug messages;
        // g_consoleLevel does the filtering.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            break;
    }
    return spdlog::level::off;
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    for (LogCapture* capture : Captures()) {
        capture->records_.push_back({level, std::string(message)});
    }
    // Off is 4 and would pass the threshold, so it is excluded by name. With the default Warning
    // (2), Info (1) is captured but not printed.
    if (level >= g_consoleLevel && level != LogLevel::Off) {
        // The "{}" format keeps braces inside the message from being parsed as placeholders.
        Console().log(ToSpd(level), "{}", message);
    }
}

void Debug::SetConsoleLevel(LogLevel level) {
    g_consoleLevel = level;
}
LogLevel Debug::ConsoleLevel() {
    return g_consoleLevel;
}

// Matching is exact and case-sensitive; on failure `out` keeps its value.
bool Debug::ParseLevel(std::string_view text, LogLevel& out) {
    struct Entry {
        std::string_view name;
        LogLevel level;
    };
    static constexpr Entry kEntries[] = {
        {"debug", LogLevel::Debug},  {"info", LogLevel::Info},   {"warning", LogLevel::Warning},
        {"warn", LogLevel::Warning}, {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (const Entry& e : kEntries) {
        if (e.name == text) {
            out = e.level;
            return true;
        }
    }
    return false;
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removes by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Matches the level exactly, not "at or above"; an empty fragment matches every message.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const LogRecord& r : records_) {
        if (r.level == level && r.message.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.message.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
