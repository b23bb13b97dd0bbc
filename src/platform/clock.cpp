#include "platform/clock.h"

#include <charconv>
#include <cstdio>

#include "platform/engine.h"

namespace engine {
namespace {
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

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

bool ReadInt(std::string_view s, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > s.size()) return false;
    auto* b = s.data() + pos;
    auto r = std::from_chars(b, b + len, out);
    return r.ec == std::errc() && r.ptr == b + len;
}
}  // namespace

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

std::int64_t DateTime::ToUnixMicros() const {
    return DayNumber() * kMicrosPerDay +
           ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000000 + microsecond;
}

std::int64_t DateTime::DayNumber() const {
    return DaysFromCivil(year, month, day);
}

DateTime DateTime::AddSeconds(double s) const {
    return FromUnixMicros(ToUnixMicros() + static_cast<std::int64_t>(s * 1e6));
}
DateTime DateTime::AddDays(int days) const {
    return FromUnixMicros(ToUnixMicros() + static_cast<std::int64_t>(days) * kMicrosPerDay);
}
int DateTime::DayOfWeek() const {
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

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    DateTime t;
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
        if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
        pos += 9;
        if (pos < s.size() && s[pos] == '.') {
            std::size_t start = ++pos;
            int frac = 0, digits = 0;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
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
        if (pos < s.size() && s[pos] == 'Z') ++pos;
    }
    if (pos != s.size()) return std::nullopt;
    // Reject impossible days such as 2026-02-30.
    if (FromUnixMicros(t.ToUnixMicros()).day != t.day) return std::nullopt;
    return t;
}

std::optional<int> Clock::ParseOffset(std::string_view text) {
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
        h = text.substr(0, 2);
        m = text.substr(2);
    }
    auto parse = [](std::string_view s, int& out) {
        if (s.empty()) return true;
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

}  // namespace engine
