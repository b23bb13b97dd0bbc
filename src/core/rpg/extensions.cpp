/*
 * Parses integers out of loosely formatted text and halts a navigation agent. Neither helper keeps
 * state, and bad input ends in a fallback value or no action.
 */
#include "core/rpg/extensions.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/navigation.h"

namespace game {

namespace {
bool IsBlank(char c) {
    // isspace is undefined for negative values other than EOF, so a signed char goes through
    // unsigned first.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

int Extensions::ToInt(std::string_view value, int errVal) {
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back()))
        value.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (value.size() > 1 && value.front() == '+' && value[1] != '-') value.remove_prefix(1);
    int result = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, result);
    // ptr short of end means trailing text: "12x" stops at the x and gives errVal.
    if (value.empty() || ec != std::errc() || ptr != end) return errVal;
    return result;
}

void Extensions::ResetMovement(engine::NavMeshAgent* agent) {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity(engine::Vector3::zero);
}

}  // namespace game
