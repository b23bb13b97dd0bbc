/*
 * Turns calendar dates into microseconds since 1970-01-01 and back, and reads and writes their
 * text forms. Arithmetic and comparison go through that one count: fields become microseconds, the
 * sum is done on the integer, and FromUnixMicros spreads it over the fields again, so carries take
 * care of themselves. The parsers check shape and field limits first, then use the same round trip
 * to catch days the month does not have. DateTimeNow passes its calls to the current engine's
 * clock.
 */
#include "platform/clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"

namespace engine {
namespace {
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Counts years from March, so the leap day falls at the end, where it shifts no other month.
    // For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down by 399 first; yoe then
    // stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil over the same March-based years. Day 0 becomes era 4, doe 135080, yoe
// 369, doy 306 and mp 10, which reads back as 1 January 1970.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Exactly `len` digits (no sign) at `pos`.
bool ReadInt(std::string_view s, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > s.size()) return false;
    // from_chars would accept a leading minus, so a field such as "-5" has to fail here.
    for (std::size_t i = pos; i < pos + len; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    auto* b = s.data() + pos;
    auto r = std::from_chars(b, b + len, out);
    return r.ec == std::errc() && r.ptr == b + len;
}
}  // namespace

// Splits with rounding down, so times before 1970 keep a time of day that is not negative. For -1
// the division gives day 0 and remainder -1, which become day -1 and 86399999999: 1969-12-31
// 23:59:59.999999.
DateTime DateTime::FromUnixMicros(std::int64_t micros) {
    std::int64_t days = micros / kMicrosPerDay;
    std::int64_t rem = micros % kMicrosPerDay;
    if (rem < 0) {
        rem += kMicrosPerDay;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    std::int64_t secs = rem / 1000000;
    t.microsecond = static_cast<int>(rem % 1000000);
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>((secs / 60) % 60);
    t.second = static_cast<int>(secs % 60);
    return t;
}

// Fields are not checked: too large a value just adds its length, so 30 February 2026 gives the
// same count as 2 March. The parsers rely on this.
std::int64_t DateTime::ToUnixMicros() const {
    return DayNumber() * kMicrosPerDay +
           ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000000 + microsecond;
}

std::int64_t DateTime::DayNumber() const {
    return DaysFromCivil(year, month, day);
}

// Cuts toward zero to whole microseconds and checks neither argument nor result; TryAddSeconds is
// the variant with those checks.
DateTime DateTime::AddSeconds(double s) const {
    return FromUnixMicros(ToUnixMicros() + static_cast<std::int64_t>(s * 1e6));
}
DateTime DateTime::AddDays(int days) const {
    return FromUnixMicros(ToUnixMicros() + static_cast<std::int64_t>(days) * kMicrosPerDay);
}
int DateTime::DayOfWeek() const {
    // Day 0 was a Thursday, hence + 4. The second form keeps earlier days within 0 to 6: day -5
    // gives 0 + 6, Saturday, and day -11 gives -6 + 6, Sunday.
    std::int64_t z = DayNumber();
    return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}
int DateTime::DayOfYear() const {
    return static_cast<int>(DayNumber() - DaysFromCivil(year, 1, 1)) + 1;
}

std::string DateTime::Format(std::string_view p) const {
    std::string out;
    char buf[16];
    for (std::size_t i = 0; i < p.size();) {
        // substr clips at the end of the pattern, so a token cut short there does not match and
        // its letters are copied. Case matters: MM is the month, mm the minute.
        auto starts = [&](std::string_view tok) { return p.substr(i, tok.size()) == tok; };
        if (starts("yyyy")) {
            std::snprintf(buf, sizeof buf, "%04d", year);
            out += buf;
            i += 4;
        } else if (starts("MM") || starts("dd") || starts("HH") || starts("mm") || starts("ss")) {
            int v = starts("MM")   ? month
                    : starts("dd") ? day
                    : starts("HH") ? hour
                    : starts("mm") ? minute
                                   : second;
            std::snprintf(buf, sizeof buf, "%02d", v);
            out += buf;
            i += 2;
        } else if (starts("fff")) {
            std::snprintf(buf, sizeof buf, "%03d", microsecond / 1000);
            out += buf;
            i += 3;
        } else {
            out += p[i++];
        }
    }
    return out;
}

std::optional<DateTime::Zoned> DateTime::ParseZoned(std::string_view s) {
    Zoned z;
    DateTime& t = z.time;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    if (!ReadInt(s, 0, 4, t.year) || !ReadInt(s, 5, 2, t.month) || !ReadInt(s, 8, 2, t.day))
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return std::nullopt;
    std::size_t pos = 10;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        if (s.size() < pos + 9 || s[pos + 3] != ':' || s[pos + 6] != ':') return std::nullopt;
        if (!ReadInt(s, pos + 1, 2, t.hour) || !ReadInt(s, pos + 4, 2, t.minute) ||
            !ReadInt(s, pos + 7, 2, t.second))
            return std::nullopt;
        if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
        pos += 9;
        if (pos < s.size() && s[pos] == '.') {
            std::size_t start = ++pos;
            int frac = 0, digits = 0;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                // Digits past the sixth are read over but dropped. Shorter fractions are filled up
                // below: ".5" gives 5, then five times ten makes 500000.
                if (digits < 6) {
                    frac = frac * 10 + (s[pos] - '0');
                    ++digits;
                }
                ++pos;
            }
            if (pos == start) return std::nullopt;
            while (digits++ < 6)
                frac *= 10;
            t.microsecond = frac;
        }
        if (pos < s.size() && s[pos] == 'Z') {
            z.offsetMinutes = 0;
            ++pos;
        } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            // "+hh:mm" only: the form a round-trip date text carries.
            int h = 0, m = 0;
            // The offset must end the text, so the exact length is tested before the fixed
            // positions are read. "-05:30" becomes -330.
            if (s.size() != pos + 6 || s[pos + 3] != ':' || !ReadInt(s, pos + 1, 2, h) ||
                !ReadInt(s, pos + 4, 2, m) || h > 14 || m > 59)
                return std::nullopt;
            z.offsetMinutes = (s[pos] == '-' ? -1 : 1) * (h * 60 + m);
            pos += 6;
        }
    }
    if (pos != s.size()) return std::nullopt;
    // Reject impossible days such as 2026-02-30.
    if (FromUnixMicros(t.ToUnixMicros()).day != t.day) return std::nullopt;
    return z;
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    auto z = ParseZoned(s);
    if (!z) return std::nullopt;
    // Tests whether an offset was stated, not whether it is zero. A stated one is subtracted to
    // reach UTC: 10:00+02:00 becomes 08:00.
    if (!z->offsetMinutes) return z->time;
    return FromUnixMicros(z->time.ToUnixMicros() - std::int64_t(*z->offsetMinutes) * 60000000);
}

bool DateTime::InRange() const {
    return *this >= MinValue() && *this <= MaxValue();
}

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    // Ten ticks make a microsecond. The second term rounds down before 1970: 5 ticks before the
    // epoch divide to 0 with remainder -5, so the result is -1.
    return FromUnixMicros((ticks - kUnixEpochTicks) / 10 - ((ticks - kUnixEpochTicks) % 10 < 0));
}

std::optional<std::int64_t> DateTime::Ticks() const {
    if (!InRange()) return std::nullopt;
    return ToUnixMicros() * 10 + kUnixEpochTicks;
}

std::optional<DateTime> DateTime::TryAddSeconds(double seconds) const {
    // NaN needs the finite test, since it compares false with the limit below.
    if (!InRange() || !std::isfinite(seconds)) return std::nullopt;
    // The whole calendar spans ~3.2e11 s: anything larger leaves it whatever the start.
    if (std::fabs(seconds) > 4e11) return std::nullopt;
    // At most 4e17 microseconds by now, so the cast and the sum fit in 64 bits.
    DateTime r = FromUnixMicros(ToUnixMicros() + static_cast<std::int64_t>(seconds * 1e6));
    if (!r.InRange()) return std::nullopt;
    return r;
}

// The pattern has no fraction, so microseconds are lost in writing.
std::string DeviceCulture::FormatDateTime(const DateTime& t) {
    return t.Format(kDateTimePattern);
}

std::optional<DateTime> DeviceCulture::ParseDateTime(std::string_view s) {
    DateTime t;
    if (s.size() != kDateTimePattern.size() || s[2] != '/' || s[5] != '/' || s[10] != ' ' ||
        s[13] != ':' || s[16] != ':')
        return std::nullopt;
    if (!ReadInt(s, 0, 2, t.month) || !ReadInt(s, 3, 2, t.day) || !ReadInt(s, 6, 4, t.year) ||
        !ReadInt(s, 11, 2, t.hour) || !ReadInt(s, 14, 2, t.minute) || !ReadInt(s, 17, 2, t.second))
        return std::nullopt;
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    if (DateTime::FromUnixMicros(t.ToUnixMicros()).day != t.day) return std::nullopt;
    return t;
}

std::optional<int> Clock::ParseOffset(std::string_view text) {
    // Whole names are matched before a prefix is cut, so anything left after "UTC" must start with
    // a sign. "UTC+8" gives 480, "-0530" gives -330.
    if (text == "UTC" || text == "Z" || text == "GMT") return 0;
    if (text.substr(0, 3) == "UTC" || text.substr(0, 3) == "GMT") text.remove_prefix(3);
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    int hours = 0, minutes = 0;
    std::size_t colon = text.find(':');
    std::string_view h = text, m;
    if (colon != std::string_view::npos) {
        h = text.substr(0, colon);
        m = text.substr(colon + 1);
    } else if (text.size() == 4) {
        // Four digits without a colon are hhmm; three, as in "+530", stay in h and fail the
        // two-digit limit.
        h = text.substr(0, 2);
        m = text.substr(2);
    }
    // One or two digits each: a sign of their own ("+-25") would turn the offset around.
    auto parse = [](std::string_view s, int& out) {
        // An empty part leaves its value at 0, so minutes may be missing; empty hours are refused
        // below.
        if (s.empty()) return true;
        if (s.size() > 2 ||
            !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    if (h.empty() || !parse(h, hours) || !parse(m, minutes)) return std::nullopt;
    if (hours > 14 || minutes > 59) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

DateTime DateTimeNow::Utc() {
    return Engine::Current().clock().UtcNow();
}
DateTime DateTimeNow::Local() {
    return Engine::Current().clock().Now();
}
double DateTimeNow::UnixSeconds() {
    return Engine::Current().clock().UnixSeconds();
}
DateTime DateTimeNow::ToLocal(const DateTime& utc) {
    return Engine::Current().clock().ToLocal(utc);
}
DateTime DateTimeNow::ToUniversal(const DateTime& local) {
    return Engine::Current().clock().ToUniversal(local);
}

}  // namespace engine
