#pragma once

#include <nlohmann/json.hpp>

namespace game {

// The items part of the host's report: the inventory (slots, and id and quantity per stack in
// inventory order) and the timed boosts that are active, with their stored ends (Unix seconds).
nlohmann::json ItemsReport();

}  // namespace game
