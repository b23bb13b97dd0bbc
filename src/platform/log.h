#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogRecord {
    LogLevel level;
    std::string message;
};

// The game's diagnostic log. Messages go to every installed sink and to the console at or above
// the console level. Tests read what was logged through LogCapture.
class Debug {
  public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();
    // Parses "debug", "info", "warning"/"warn", "error", "off"; false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& out);
};

// Collects every record logged while it lives (nested captures all receive them).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records_; }
    // Number of records at this level whose text contains the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(LogLevel level, std::string_view fragment) const {
        return Count(level, fragment) > 0;
    }
    bool Contains(std::string_view fragment) const;
    void Clear() { records_.clear(); }

  private:
    friend class Debug;
    std::vector<LogRecord> records_;
};

}  // namespace engine
