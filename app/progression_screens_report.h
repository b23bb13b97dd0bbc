#pragma once

// The report's "progressionScreens" section: what the progression screens' module saw (sign-in
// claims, achievement, quest and daily claims, the codex visit and its taps), and the parts other
// modules add to it by key (the skin screens' "skins"). A part added under a key the section
// already has replaces nothing: it is refused with an error.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace host {

// Adds `key` to the section, built when the report is written. Call it when a module installs.
void AddProgressionScreensPart(std::string key, std::function<nlohmann::json()> build);

// A claim the rewards module lists in its own "progression" section ("signIn", "achievement",
// "dailyQuest"), made on the progression screens.
void RecordRewardClaim(const std::string& what, nlohmann::json detail);

}  // namespace host
