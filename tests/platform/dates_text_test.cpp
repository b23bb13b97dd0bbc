// Calendar ticks, the fixed device-culture date form, invariant integers and composite formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/number_text.h"
#include "platform/text_format.h"

namespace engine {
namespace {

// A bad literal fails the test here but does not stop it; the caller goes on with a default
// DateTime.
DateTime At(const char* iso) {
    auto t = DateTime::Parse(iso);
    EXPECT_TRUE(t) << iso;
    return t.value_or(DateTime{});
}

TEST(DateTicksTest, TicksCountFromYearOneAndStayInsideTheCalendar) {
    struct Case {
        const char* iso;
        std::int64_t ticks;
    };
    // A tick is 100 ns, ten million to the second. The last two rows are one day apart: 86,400 *
    // 10,000,000 = 864,000,000,000 ticks, which is the difference between them.
    for (const Case& c :
         {Case{"0001-01-01T00:00:00Z", 0}, Case{"1970-01-01T00:00:00Z", DateTime::kUnixEpochTicks},
          Case{"2026-06-01T12:00:00Z", 639159120000000000},
          Case{"2026-06-02T12:00:00Z", 639159984000000000}}) {
        EXPECT_EQ(At(c.iso).Ticks(), c.ticks) << c.iso;
        EXPECT_EQ(DateTime::FromTicks(c.ticks), At(c.iso)) << c.iso;
    }
    // The last tick reads back to its microsecond.
    EXPECT_EQ(DateTime::FromTicks(DateTime::kMaxTicks), DateTime::MaxValue());
    // One below the first tick, one above the last, and the largest integer: each gives no value
    // rather than a clamped date.
    for (std::int64_t bad :
         {std::int64_t{-1}, DateTime::kMaxTicks + 1, std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_FALSE(DateTime::FromTicks(bad)) << bad;
    }
    // The struct can hold years outside 1 to 9999, so the range is checked when ticks are asked
    // for, and the result is empty.
    EXPECT_FALSE((DateTime{10000, 1, 1}).Ticks());
    EXPECT_FALSE((DateTime{0, 12, 31}).Ticks());

    // Adding a delay: inside the range it adds, past the end or not finite it refuses.
    const DateTime noon = At("2026-06-01T12:00:00Z");
    EXPECT_EQ(noon.TryAddSeconds(2.5 * 3600), At("2026-06-01T14:30:00Z"));
    // Two hours past the end of year 9999 leave the calendar, so the sum is refused instead of
    // wrapping or stopping at the maximum.
    EXPECT_FALSE(DateTime::FromTicks(DateTime::kMaxTicks)->TryAddSeconds(7200));
    EXPECT_FALSE(noon.TryAddSeconds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(noon.TryAddSeconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(noon.TryAddSeconds(1e300));
}

TEST(DateParseTest, OffsetsGiveTheInstantAndTheZoneIsKept) {
    struct Case {
        const char* text;
        const char* utc;          // the instant Parse returns
        std::optional<int> zone;  // what ParseZoned reports
    };
    // The offset is taken away to reach UTC: 14:00 at +120 minutes is 12:00, and 02:30 at -570
    // minutes is also 12:00. Text without a zone is read as UTC but reports no offset, which keeps
    // it apart from "Z" with its offset of 0.
    for (const Case& c : {Case{"2026-06-01T14:00:00+02:00", "2026-06-01T12:00:00Z", 120},
                          Case{"2026-06-01T02:30:00-09:30", "2026-06-01T12:00:00Z", -570},
                          Case{"2026-06-01T12:00:00Z", "2026-06-01T12:00:00Z", 0},
                          Case{"2026-06-01T12:00:00", "2026-06-01T12:00:00Z", std::nullopt}}) {
        auto zoned = DateTime::ParseZoned(c.text);
        ASSERT_TRUE(zoned) << c.text;
        EXPECT_EQ(zoned->offsetMinutes, c.zone) << c.text;
        EXPECT_EQ(DateTime::Parse(c.text), At(c.utc)) << c.text;
    }
    // An offset needs two-digit hours and minutes, a time in front of it and nothing behind it,
    // and 15 hours is too far. A seconds field of 60 and a sign inside the year are refused as
    // well.
    for (const char* bad : {"2026-06-01T12:00:00+2:00", "2026-06-01T12:00:00+02",
                            "2026-06-01+02:00", "2026-06-01T12:00:00+15:00",
                            "2026-06-01T12:00:00+02:00x", "2026-06-01T12:00:60", "-026-06-01"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
}

TEST(DeviceCultureTest, WritesAndReadsOnlyTheFixedForm) {
    // Month comes first and every field is padded to its full width; a date without a time is
    // written as midnight.
    EXPECT_EQ(DeviceCulture::FormatDateTime(DateTime{2026, 6, 1}), "06/01/2026 00:00:00");
    EXPECT_EQ(DeviceCulture::FormatDateTime(DateTime{2026, 12, 31, 23, 5, 9}),
              "12/31/2026 23:05:09");
    EXPECT_EQ(DeviceCulture::ParseDateTime("06/01/2026 00:00:00"), (DateTime{2026, 6, 1}));
    EXPECT_EQ(DeviceCulture::ParseDateTime("02/29/2024 13:45:59"),
              (DateTime{2024, 2, 29, 13, 45, 59}));
    // Padding, separators and length must match exactly, down to a trailing space. Fields are also
    // checked against the calendar: February 30, month 13, hour 24 and year 0 fail although their
    // shape is right.
    for (const char* bad : {"", "6/1/2026 00:00:00", "01/06/2026", "2026-06-01 00:00:00",
                            "06/01/2026 0:00:00", "02/30/2026 00:00:00", "13/01/2026 00:00:00",
                            "06/01/2026 24:00:00", "06/01/0000 00:00:00", "06/01/2026 00:00:00 ",
                            "06/01/+026 00:00:00", "06/01/2026T00:00:00", "1.5.2026 00:00:00"}) {
        EXPECT_FALSE(DeviceCulture::ParseDateTime(bad)) << bad;
    }
}

TEST(InvariantIntegerTest, WhiteSpaceAndSignOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Spaces and tabs around the number and one sign are accepted. Both ends of the range parse,
    // while one past the maximum gives no value rather than the nearest limit.
    for (const Case& c :
         {Case{"639159120000000000", 639159120000000000}, Case{"  42\t", 42}, Case{"+7", 7},
          Case{"-0", 0}, Case{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
          Case{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
          Case{"9223372036854775808", std::nullopt}, Case{"", std::nullopt},
          Case{" ", std::nullopt}, Case{"+", std::nullopt}, Case{"1 2", std::nullopt},
          Case{"1e5", std::nullopt}, Case{"0x10", std::nullopt}, Case{"--1", std::nullopt},
          Case{"12.0", std::nullopt}, Case{"1,000", std::nullopt}}) {
        EXPECT_EQ(ParseInt64(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    // One more than the largest 32-bit value is refused, not cut down to its low bits.
    EXPECT_FALSE(ParseInt32("2147483648"));
}

TEST(FixedTextTest, RoundsTheExactValueHalvesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // 0.125 and 0.375 are stored exactly, so they are true halves and go to the even digit: 0.12
    // and 0.38. 0.15f is really a little over 0.15, so it is no half and rounds up to 0.2. A
    // negative number of decimals counts as 0.
    for (const Case& c :
         {Case{0.125, 2, "0.12"}, Case{0.375, 2, "0.38"}, Case{2.5, 0, "2"}, Case{3.5, 0, "4"},
          Case{0.15f, 1, "0.2"}, Case{1.25, 1, "1.2"}, Case{12, 0, "12"}, Case{0.5, 2, "0.50"},
          Case{1234567.0, 1, "1234567.0"}, Case{2.4, -1, "2"}}) {
        EXPECT_EQ(FixedText(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
    }
    // Composite formats must round in the same way as FixedText.
    EXPECT_EQ(FormatComposite("{0:F2}|{1:F2}", {0.125, 0.375f}), "0.12|0.38");
}

TEST(CompositeFormatTest, ItemsAndNumberForms) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // A positive width pads on the left and a negative one on the right. "{{{0}}}" is an escaped
    // brace, the item, and an escaped brace. Text ignores a number form, and -0.2 with no decimals
    // is written "0", without a minus sign.
    for (const Case& c :
         {Case{"Defeat {0} animals", "Defeat 26 animals"}, Case{"{0:00}:{1:00}:{2:00}", "26:05:00"},
          Case{"{2}-{0}-{0}", "0-26-26"}, Case{"{{{0}}}", "{26}"},
          Case{"[{0,4}|{0,-4}]", "[  26|26  ]"}, Case{"{3}", "1.5"},
          Case{"{3:0.00}|{3:00.#}|{3:F1}|{0:D4}", "1.50|01.5|1.5|0026"},
          Case{"{4}|{4:0}", "Wolf|Wolf"}, Case{"{5:0}|{5:#}|{6:0}", "-3|-3|0"},
          Case{"no items", "no items"}}) {
        std::string out, error;
        const FormatArg args[] = {26, 5, 0, 1.5f, "Wolf", -3, -0.2};
        EXPECT_TRUE(TryFormatComposite(c.pattern, args, out, &error)) << c.pattern << error;
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
    EXPECT_EQ(FormatComposite("Stay alive for {0} minutes", {8}), "Stay alive for 8 minutes");
}

TEST(CompositeFormatTest, MalformedPatternsAreReportedNotThrown) {
    // Only two arguments are passed, so "{2}" is out of range. Huge indexes and widths are refused
    // too, so a pattern cannot ask for two million characters of padding.
    for (const char* bad :
         {"{", "}", "{0", "{2}", "{-1}", "{x}", "{}", "{0:Q}", "{0:0.0.0}", "{0,x}", "{0{1}}",
          "a}b", "{0:D}{1:D99999}", "{99999999999}", "{0,2000000}"}) {
        std::string out, error;
        const FormatArg args[] = {1, 2.5};
        // The same pattern goes through both entry points: one returns false with a message, the
        // other an empty optional.
        EXPECT_FALSE(TryFormatComposite(bad, args, out, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(FormatComposite(bad, {1, 2.5}).has_value()) << bad;
    }
    EXPECT_FALSE(FormatComposite("{0:D2}", {1.5}));  // D takes whole numbers only
}

}  // namespace
}  // namespace engine
