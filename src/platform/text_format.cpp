/*
 * Fills the {index,alignment:format} items of a pattern from a list of arguments.
 * TryFormatComposite walks the pattern once, copying plain text and turning doubled braces into
 * single ones. Strings go in as they are, while numbers pass through ParseNumberFormat, which
 * reads the format into a NumberFormat, and then FormatNumber, which writes the digits; padding
 * comes last. A failure at any stage comes back as false with a message in the optional error, and
 * FormatComposite turns it into an empty optional.
 */
#include "platform/text_format.h"

#include <charconv>
#include <cmath>

#include "platform/number_text.h"

namespace engine {
namespace {

constexpr int kMaxWidth = 1'000'000;
constexpr int kMaxDigits = 99;

// Returns false so that a caller can record the message and leave in one statement.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string Shortest(double v) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits well within 64 chars.
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// Fixed-point text of v with exactly `decimals` digits after the point ("." always).
std::string Fixed(double v, int decimals) {
    return FixedText(v, decimals);
}

std::string PadLeft(std::string digits, int width) {
    // The size is compared as a signed int so that width -1, a "D" without digits, means no
    // padding; as an unsigned value it would be huge.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// A parsed numeric format.
struct NumberFormat {
    enum Kind { Default, Decimal, Fixed, Custom } kind = Default;
    int precision = -1;  // D and F digits; -1 when not given
    int minInt = 1;      // custom: '0's before the point
    int minFrac = 0;     // custom: '0's after the point
    int maxFrac = 0;     // custom: '0's and '#'s after the point
};

bool ParseNumberFormat(std::string_view f, NumberFormat& nf, std::string* error) {
    if (f.empty()) return true;
    const char c = f[0];
    // D or F may be followed by digits only, or by nothing, which leaves precision at -1.
    // Everything else must be a custom format of '0', '#' and at most one point.
    if ((c == 'D' || c == 'd' || c == 'F' || c == 'f') &&
        f.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        nf.kind = (c == 'D' || c == 'd') ? NumberFormat::Decimal : NumberFormat::Fixed;
        if (f.size() > 1) {
            auto p = ParseInt32(f.substr(1));
            if (!p || *p > kMaxDigits) return Fail(error, "format precision too large");
            nf.precision = *p;
        }
        return true;
    }
    if (f.find_first_not_of("0#.") != std::string_view::npos || f.find('.') != f.rfind('.'))
        return Fail(error, "unsupported format \"" + std::string(f) + "\"");
    nf.kind = NumberFormat::Custom;
    const std::size_t dot = f.find('.');
    const std::string_view whole = f.substr(0, dot);
    nf.minInt = 0;
    for (char ch : whole)
        nf.minInt += ch == '0';
    if (dot != std::string_view::npos) {
        const std::string_view frac = f.substr(dot + 1);
        nf.maxFrac = static_cast<int>(frac.size());
        const std::size_t lastZero = frac.find_last_of('0');
        // A '#' before the last '0' counts as required too. "00.0#" gives minInt 2, minFrac 1 and
        // maxFrac 2, while ".#0" gives minFrac 2.
        nf.minFrac = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
    }
    if (nf.minInt > kMaxDigits || nf.maxFrac > kMaxDigits)
        return Fail(error, "format has too many digits");
    return true;
}

bool FormatNumber(const std::variant<std::int64_t, float, double, std::string>& v,
                  const NumberFormat& nf, std::string& out, std::string* error) {
    const bool whole = std::holds_alternative<std::int64_t>(v);
    // v must hold a number: std::get<double> throws on a string, which TryFormatComposite handles
    // before it gets here.
    const double d = whole                              ? 0.0
                     : std::holds_alternative<float>(v) ? static_cast<double>(std::get<float>(v))
                                                        : std::get<double>(v);
    // Tested before the format kind, so NaN and the infinities print as words even under "D",
    // which refuses other fractional types.
    if (!whole && !std::isfinite(d)) {
        out += std::isnan(d) ? "NaN" : (d < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    switch (nf.kind) {
        case NumberFormat::Default:
            if (whole) {
                out += std::to_string(std::get<std::int64_t>(v));
            } else if (std::holds_alternative<float>(v)) {
                out += FloatText(std::get<float>(v));
            } else {
                out += Shortest(d);
            }
            return true;
        case NumberFormat::Decimal: {
            if (!whole) return Fail(error, "format \"D\" needs a whole number");
            const std::int64_t n = std::get<std::int64_t>(v);
            std::string digits = std::to_string(n);
            // The sign is cut from the text because negating the lowest int64 would overflow.
            // Padding counts digits alone: -7 under "D3" becomes "-007".
            if (n < 0) digits.erase(0, 1);
            out += (n < 0 ? "-" : "") + PadLeft(std::move(digits), nf.precision);
            return true;
        }
        case NumberFormat::Fixed:
            out += Fixed(whole ? static_cast<double>(std::get<std::int64_t>(v)) : d,
                         nf.precision < 0 ? 2 : nf.precision);
            return true;
        case NumberFormat::Custom: {
            std::string text;
            // A whole number with no fraction digits skips the conversion to double, which would
            // lose digits above 2^53.
            if (whole && nf.maxFrac == 0) {
                text = std::to_string(std::get<std::int64_t>(v));
            } else {
                text =
                    Fixed(whole ? static_cast<double>(std::get<std::int64_t>(v)) : d, nf.maxFrac);
            }
            const bool negative = text[0] == '-';
            if (negative) text.erase(0, 1);
            std::size_t dot = text.find('.');
            std::string intPart = text.substr(0, dot);
            std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
            // Trailing zeros go only down to the required digits: under "0.0#", 2.5 is first
            // "2.50" and ends as "2.5", and 3 is first "3.00" and ends as "3.0".
            while (static_cast<int>(frac.size()) > nf.minFrac && !frac.empty() &&
                   frac.back() == '0')
                frac.pop_back();
            // Without a '0' before the point a lone zero is dropped, so 0.5 under "#.##" prints
            // ".5" and 0 prints nothing.
            if (nf.minInt == 0 && intPart == "0") intPart.clear();
            intPart = PadLeft(std::move(intPart), nf.minInt);
            std::string result = intPart + (frac.empty() ? "" : "." + frac);
            // Judged on the finished digits, so -0.001 under "0.00" prints "0.00" without a minus
            // sign.
            const bool zero = result.find_first_not_of("0.") == std::string::npos;
            if (negative && !zero) out += '-';
            out += result;
            return true;
        }
    }
    return true;
}

}  // namespace

bool TryFormatComposite(std::string_view p, std::span<const FormatArg> args, std::string& out,
                        std::string* error) {
    // On failure out keeps the text built so far, so use it only when the result is true.
    out.clear();
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '}') {
            if (i + 1 < p.size() && p[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return Fail(error, "unmatched '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < p.size() && p[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t itemStart = i;
        const std::size_t close = p.find('}', i);
        if (close == std::string_view::npos)
            return Fail(error, "unclosed '{' at " + std::to_string(itemStart));
        std::string_view item = p.substr(i + 1, close - i - 1);
        if (item.find('{') != std::string_view::npos)
            return Fail(error, "'{' inside the item at " + std::to_string(itemStart));
        i = close + 1;

        std::string_view format;
        // The format is cut off before the comma is looked for, so a comma after the colon belongs
        // to the format: "{0:0,0}" is refused as an unsupported format, not read as an alignment.
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
            format = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        std::string_view alignText;
        if (const std::size_t comma = item.find(','); comma != std::string_view::npos) {
            alignText = item.substr(comma + 1);
            item = item.substr(0, comma);
        }
        // Only spaces after the index are dropped: "{0 ,5}" works, while "{ 0}" is refused.
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.empty() || item.find_first_not_of("0123456789") != std::string_view::npos)
            return Fail(error, "bad index in the item at " + std::to_string(itemStart));
        const auto index = ParseInt32(item);
        if (!index || *index >= static_cast<int>(args.size()))
            return Fail(error, "index " + std::string(item) + " has no argument");
        int align = 0;
        if (!alignText.empty()) {
            const auto a = ParseInt32(alignText);
            if (!a || *a > kMaxWidth || *a < -kMaxWidth)
                return Fail(error, "bad alignment in the item at " + std::to_string(itemStart));
            align = *a;
        }

        const auto& value = args[static_cast<std::size_t>(*index)].value();
        std::string text;
        // A string ignores its format text, which is not even checked; alignment still applies.
        if (const auto* s = std::get_if<std::string>(&value)) {
            text = *s;
        } else {
            NumberFormat nf;
            if (!ParseNumberFormat(format, nf, error)) return false;
            if (!FormatNumber(value, nf, text, error)) return false;
        }
        // "{0,5}" puts three spaces before 42 and "{0,-5}" puts them after it. Longer text is
        // never cut. The kMaxWidth check above bounds the padding and keeps -align from
        // overflowing.
        const std::size_t width = static_cast<std::size_t>(align < 0 ? -align : align);
        if (text.size() < width) {
            const std::string pad(width - text.size(), ' ');
            text = align < 0 ? text + pad : pad + text;
        }
        out += text;
    }
    return true;
}

std::optional<std::string> FormatComposite(std::string_view pattern,
                                           std::initializer_list<FormatArg> args) {
    std::string out;
    // No error string is passed, so the reason is lost here and any partial text is dropped; call
    // TryFormatComposite to get the message.
    if (!TryFormatComposite(pattern, std::span<const FormatArg>(args.begin(), args.size()), out))
        return std::nullopt;
    return out;
}

}  // namespace engine
