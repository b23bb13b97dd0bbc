#pragma once

namespace host {

class Scheduler;

// The host's own ad calls (the scheduled full-screen ads, the game scene's banner, --pause-at)
// start only now: no screen visit, dialog or mini-game in progress, no full-screen ad up, and
// the game at time scale 1.
bool AdCallsMayStart(const Scheduler& scheduler);

}  // namespace host
