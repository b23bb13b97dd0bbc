#pragma once

#include <nlohmann/json.hpp>

namespace host {

class ModuleContext;

// The skins bought, unlocked or worn through the skin screens this run, in order:
// [{"id", "via": "panel" | "shop", "action": "purchase" | "unlock" | "select", "price"}].
nlohmann::json SkinScreensJson();
// The report's "progressionScreens" section with the skins and the skin screens' taps alone,
// until the progression screens build that section (they then take SkinScreensJson in).
void AddSkinsReportSection(ModuleContext& m);

}  // namespace host
