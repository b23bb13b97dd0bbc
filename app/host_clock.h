#pragma once

#include <cstdint>

namespace host {

// The host's own time: the frame steps it has run, in seconds. Taps and visits are stamped with
// it; it starts at 0 with every engine.
double HostSeconds();
// Called by the host (or a test) after each frame it steps.
void AdvanceHostClock(std::int64_t frameMicros);

}  // namespace host
