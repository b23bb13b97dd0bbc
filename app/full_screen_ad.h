#pragma once

#include <functional>
#include <string>

namespace host {

// The host's one answer to "is a full-screen ad up?" (ad panels, the countdown, an app-open ad,
// a house-ad view): true while any registered test says so. Every module asks this rather than
// looking at ad objects itself; the scheduler holds visits and movement while it is true.
bool FullScreenAdUp();

// Adds a test (for one kind of full-screen ad) to the answer, for the rest of the run. The ads
// module registers its tests when it installs; until then the answer is false.
void AddFullScreenAdTest(std::string name, std::function<bool()> up);

}  // namespace host
