#pragma once

#include <nlohmann/json.hpp>

namespace host {

// The packs part of the host's report: every registered pack in registry order with its id,
// name, species, kind ("wild" or "family"), leader, members (creature id, role, stage and
// whether the creature still exists), cohesion and territory radius. A creature's id is its
// object's name, which the pools number uniquely and in the same order on every seeded run.
nlohmann::json PacksReport();

}  // namespace host
