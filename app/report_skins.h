#pragma once

#include <nlohmann/json.hpp>

namespace host {

// The skins bought, unlocked or worn through the skin screens this run, in order (the
// progression screens' report section lists them as "skins"):
// [{"id", "via": "panel" | "shop", "action": "purchase" | "unlock" | "select", "price"}].
nlohmann::json SkinScreensJson();

}  // namespace host
