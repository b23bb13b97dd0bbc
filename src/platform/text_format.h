#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument of a composite format: a whole number, a float, a double or a text.
class FormatArg {
  public:
    FormatArg(int v) : value_(std::int64_t{v}) {}
    FormatArg(long v) : value_(std::int64_t{v}) {}
    FormatArg(long long v) : value_(std::int64_t{v}) {}
    FormatArg(unsigned v) : value_(std::int64_t{v}) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}

    const std::variant<std::int64_t, float, double, std::string>& value() const { return value_; }

  private:
    std::variant<std::int64_t, float, double, std::string> value_;
};

// Composite formatting of translated texts: "{index[,alignment][:format]}" items, "{{" and "}}"
// for literal braces. Numbers take "D<n>" and "F<n>" or a custom form of '0' and '#' digits with
// one '.' ("00", "0.0", "#.##"); with no format, whole numbers print as decimals and floats as
// their shortest round-trip text; texts ignore the format. A malformed pattern (unbalanced brace,
// bad or missing index, unknown format) is reported in `error` and leaves `out` unspecified; it
// never throws.
bool TryFormatComposite(std::string_view pattern, std::span<const FormatArg> args, std::string& out,
                        std::string* error = nullptr);

// The formatted text, or nothing when the pattern is malformed.
std::optional<std::string> FormatComposite(std::string_view pattern,
                                           std::initializer_list<FormatArg> args);

}  // namespace engine
