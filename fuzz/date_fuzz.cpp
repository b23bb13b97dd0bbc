// The date readers: ISO texts with or without a zone, the device culture's fixed form, tick
// counts and zone offsets. Whatever they accept is a real date (or offset) that our own writers
// turn into a text they read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace {

using engine::DateTime;

bool Same(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.microsecond == b.microsecond;
}

// A real calendar date and time of day.
bool Valid(const DateTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 &&
           t.microsecond >= 0 && t.microsecond <= 999999 &&
           Same(DateTime::FromUnixMicros(t.ToUnixMicros()), t);
}

std::string OffsetText(int minutes) {
    char buf[16];
    const int a = std::abs(minutes);
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return buf;
}

// yyyy-MM-ddTHH:mm:ss.ffffff, then the zone when there is one.
std::string IsoText(const DateTime& t, const char* zone) {
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%06d", t.microsecond);
    return t.Format("yyyy-MM-ddTHH:mm:ss") + frac + zone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto z = DateTime::ParseZoned(text)) {
        if (!Valid(z->time) || z->time.year < 0 || z->time.year > 9999) __builtin_trap();
        const std::string zone = z->offsetMinutes ? OffsetText(*z->offsetMinutes) : "";
        const auto again = DateTime::ParseZoned(IsoText(z->time, zone.c_str()));
        if (!again || !Same(again->time, z->time) || again->offsetMinutes != z->offsetMinutes)
            __builtin_trap();
        // The plain reader gives the same instant in UTC.
        const auto utc = DateTime::Parse(text);
        const std::int64_t shift =
            z->offsetMinutes ? std::int64_t(*z->offsetMinutes) * 60000000 : 0;
        if (!utc || utc->ToUnixMicros() != z->time.ToUnixMicros() - shift) __builtin_trap();
    } else if (DateTime::Parse(text)) {
        __builtin_trap();
    }

    if (const auto t = engine::DeviceCulture::ParseDateTime(text)) {
        if (!Valid(*t) || !t->InRange() || t->microsecond != 0) __builtin_trap();
        const std::string written = engine::DeviceCulture::FormatDateTime(*t);
        const auto again = engine::DeviceCulture::ParseDateTime(written);
        if (!again || !Same(*again, *t) || written != text) __builtin_trap();
    }

    if (const auto offset = engine::Clock::ParseOffset(text)) {
        if (*offset < -(14 * 60 + 59) || *offset > 14 * 60 + 59) __builtin_trap();
        if (engine::Clock::ParseOffset(OffsetText(*offset)) != offset) __builtin_trap();
    }

    // The first eight bytes as a tick count.
    if (size >= sizeof(std::int64_t)) {
        std::int64_t ticks;
        std::memcpy(&ticks, data, sizeof ticks);
        const auto t = DateTime::FromTicks(ticks);
        if (t.has_value() != (ticks >= 0 && ticks <= DateTime::kMaxTicks)) __builtin_trap();
        if (t) {
            if (!Valid(*t) || !t->InRange()) __builtin_trap();
            if (t->Ticks() != ticks - ticks % 10) __builtin_trap();
        }
    }
    return 0;
}
