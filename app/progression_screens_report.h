#pragma once

// Between the progression screens' module and the rewards module.

#include <string>

#include <nlohmann/json.hpp>

namespace host {

// A claim the rewards module lists in its own "progression" section ("signIn", "achievement",
// "dailyQuest"), made on the progression screens.
void RecordRewardClaim(const std::string& what, nlohmann::json detail);

}  // namespace host
