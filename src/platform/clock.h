#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and time of day (no zone attached; see Clock for UTC versus local). The
// calendar's own range is 0001-01-01 to 9999-12-31; values outside it have no ticks.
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
    // "yyyy-MM-dd" and "yyyy-MM-ddTHH:mm:ss" (optional fraction, then optionally "Z" or an
    // offset "+hh:mm" / "-hh:mm"). A time with a zone is returned as UTC; one without is returned
    // as written (its zone is the caller's to know).
    static std::optional<DateTime> Parse(std::string_view text);
    // The same text, keeping the time as written and the offset it states (none without one).
    struct Zoned;
    static std::optional<Zoned> ParseZoned(std::string_view text);

    // 100-nanosecond ticks since 0001-01-01T00:00:00.
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 end
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static DateTime MinValue() { return DateTime{1, 1, 1}; }
    static DateTime MaxValue() { return DateTime{9999, 12, 31, 23, 59, 59, 999999}; }
    bool InRange() const;
    // Nothing outside the calendar's range; sub-microsecond ticks are dropped.
    static std::optional<DateTime> FromTicks(std::int64_t ticks);
    std::optional<std::int64_t> Ticks() const;
    // Nothing when the sum is not finite or leaves the calendar's range.
    std::optional<DateTime> TryAddSeconds(double seconds) const;

    auto operator<=>(const DateTime& o) const { return ToUnixMicros() <=> o.ToUnixMicros(); }
    bool operator==(const DateTime& o) const { return ToUnixMicros() == o.ToUnixMicros(); }
};

struct DateTime::Zoned {
    DateTime time;                     // as written
    std::optional<int> offsetMinutes;  // "Z" is 0; none when the text states no zone
};

// The device culture's date-and-time text. The game writes these dates in one fixed form on
// every machine and reads only that form back, so a stored date never depends on the locale.
class DeviceCulture {
  public:
    static constexpr std::string_view kDateTimePattern = "MM/dd/yyyy HH:mm:ss";
    static std::string FormatDateTime(const DateTime& t);
    // Exactly the fixed form, with a real date inside the calendar's range; nothing otherwise.
    static std::optional<DateTime> ParseDateTime(std::string_view text);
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
    DateTime ToLocal(const DateTime& utc) const {
        return DateTime::FromUnixMicros(utc.ToUnixMicros() +
                                        std::int64_t(offsetMinutes_) * 60000000);
    }
    DateTime ToUniversal(const DateTime& local) const {
        return DateTime::FromUnixMicros(local.ToUnixMicros() -
                                        std::int64_t(offsetMinutes_) * 60000000);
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
    static DateTime Today() { return Local().Date(); }
    static double UnixSeconds();
    static DateTime ToLocal(const DateTime& utc);
    static DateTime ToUniversal(const DateTime& local);
};

}  // namespace engine
