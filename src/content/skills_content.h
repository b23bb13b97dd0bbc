#pragma once

namespace engine {
class GameObject;
}

namespace content {

// The skills' effect templates ("SkillEffects/..."), their sounds and the sprint event; the skill
// definitions themselves are data under "Skills".
void RegisterSkillContent();

// Adds the player's skills to a character template: its skills with their effect mount, the
// skill bar, the cast sound source and the sprint event's answer.
void AddCharacterSkills(engine::GameObject* root, float bodyLength);

}  // namespace content
