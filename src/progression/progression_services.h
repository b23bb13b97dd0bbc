#pragma once

namespace game {
// The progression subsystem's asset type and the services that create themselves around the
// first scene load (daily quests before it; the survival sync, the gift and the reminders after).
void InstallProgressionServices();
}  // namespace game
