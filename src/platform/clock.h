#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and time of day (no zone attached; see Clock for UTC versus local).
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    static DateTime FromUnixMicros(std::int64_t micros);
    std::int64_t ToUnixMicros() const;
    double ToUnixSeconds() const { return static_cast<double>(ToUnixMicros()) / 1e6; }
    DateTime Date() const { return DateTime{year, month, day}; }
    DateTime AddSeconds(double s) const;
    DateTime AddDays(int days) const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int DayOfYear() const;
    // Days since 1970-01-01 of the date part.
    std::int64_t DayNumber() const;
    // Format with yyyy MM dd HH mm ss fff tokens; anything else is copied.
    std::string Format(std::string_view pattern) const;
    // "yyyy-MM-dd" and "yyyy-MM-ddTHH:mm:ss" (optional fraction, optional trailing Z).
    static std::optional<DateTime> Parse(std::string_view text);

    auto operator<=>(const DateTime& o) const { return ToUnixMicros() <=> o.ToUnixMicros(); }
    bool operator==(const DateTime& o) const { return ToUnixMicros() == o.ToUnixMicros(); }
};

// The calendar clock: a start instant that advances with the engine's real (unscaled) time, so a
// run is reproducible; the local zone is a fixed offset.
class Clock {
  public:
    void Configure(std::int64_t startUtcMicros, int localOffsetMinutes) {
        startUtcMicros_ = startUtcMicros;
        offsetMinutes_ = localOffsetMinutes;
    }
    void SetElapsed(std::int64_t realMicros) { elapsed_ = realMicros; }
    // Moves the calendar without touching the engine's clocks (tests: "a day later").
    void Advance(std::int64_t micros) { startUtcMicros_ += micros; }
    void SetUtcNow(std::int64_t utcMicros) { startUtcMicros_ = utcMicros - elapsed_; }

    std::int64_t UtcNowMicros() const { return startUtcMicros_ + elapsed_; }
    double UnixSeconds() const { return static_cast<double>(UtcNowMicros()) / 1e6; }
    DateTime UtcNow() const { return DateTime::FromUnixMicros(UtcNowMicros()); }
    DateTime Now() const {
        return DateTime::FromUnixMicros(UtcNowMicros() + std::int64_t(offsetMinutes_) * 60000000);
    }
    int localOffsetMinutes() const { return offsetMinutes_; }
    void SetLocalOffsetMinutes(int m) { offsetMinutes_ = m; }

    // "UTC", "Z", "+08:00", "-0530", "UTC+8"; nullopt for anything else.
    static std::optional<int> ParseOffset(std::string_view text);

  private:
    std::int64_t startUtcMicros_ = 0;
    std::int64_t elapsed_ = 0;
    int offsetMinutes_ = 0;
};

// Facade over the current engine's clock.
class DateTimeNow {
  public:
    static DateTime Utc();
    static DateTime Local();
    static double UnixSeconds();
};

}  // namespace engine
