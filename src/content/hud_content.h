#pragma once

namespace game {
class UISkillList;
}

namespace content {

// The HUD's skill slot and tooltip templates ("HUD/SkillbarSlot", "HUD/SkillTooltip").
void RegisterHudTemplates();
// The game scene's skill bar "SkillBar" on the HUD canvas "UICanvas" (made when the scene has
// none), with one parent per skill position, and an event system for the pointer when the scene has
// none.
game::UISkillList* BuildHudSkillPanel();

}  // namespace content
