#pragma once

namespace game {
class AnimalStats;
}

namespace host {

// The autopilot's use of the skills, once a frame: it learns or upgrades every skill the rules
// allow, and while a prey is near it casts one ready skill at a time, taking turns (never the
// teleport home at index 3).
void TickSkills(const game::AnimalStats* prey);

}  // namespace host
