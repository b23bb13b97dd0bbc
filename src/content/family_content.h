#pragma once

// The player's family in the default game: the mate and cub templates of both characters, the
// family marker, the companions' behaviour, the family services of each game scene, the HUD's
// courtship and family parts, and the pack developer tools.

namespace game {
class GameSceneUI;
}

namespace content {

// Names the host and tests look for.
inline constexpr const char* kFamilySystems = "FamilySystems";
inline constexpr const char* kFamilyPanel = "FamilyPanel";
inline constexpr const char* kPackToolsTemplate = "Dev/PackTools";

// "Enemy/Mate_" + i and "Enemy/Cub_" + i for characters 0 and 1, "Prefabs/Family/FamilyMarker",
// the companions' states "AI/Companion", the tag "Tags/Huntable" and "Dev/PackTools".
void RegisterFamilyContent();

// A game scene's "FamilySystems" object with the family, courtship and family-care services
// (the first scene's copy lives on; later ones give way to it). Built before the HUD's family
// parts and the player loader, so the first load finds the services.
void BuildFamilySystems();

// The HUD's family parts: on "UICanvas" the Court button, the courtship result, Find Mate and
// Open Family; on the panels' canvas the mini-game panel and the inactive "FamilyPanel", which
// the HUD opens by name.
void BuildFamilyHud(game::GameSceneUI& hud);

}  // namespace content
