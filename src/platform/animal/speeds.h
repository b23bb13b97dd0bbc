#pragma once

#include <string>
#include <vector>

namespace engine {

// One gear of a speed set. The world speed of a gear is
// (Vertical x the controller's metres per vertical unit + position) x the sprint factor.
struct SpeedModifier {
    std::string name;
    float Vertical = 1.0f;    // speed in the controller's vertical units; the game scales these
    float position = 0.0f;    // extra metres per second on top of Vertical
    float rotation = 180.0f;  // turn rate, degrees per second
    float animator = 1.0f;    // factor on the animation speed while in this gear
};

// The gears used in one situation: "Ground", "Swim", "Underwater" or "Fly".
struct SpeedSet {
    std::string name;
    std::vector<SpeedModifier> Speeds;
    int StartIndex = 1;    // gear the set starts in (1 = the first speed)
    int CurrentIndex = 0;  // run time: the set's gear, 0 until first used

    // The gear `index` (1-based) clamped to the speeds; nullptr without speeds.
    const SpeedModifier* At(int index) const {
        if (Speeds.empty()) return nullptr;
        if (index < 1) index = 1;
        if (index > static_cast<int>(Speeds.size())) index = static_cast<int>(Speeds.size());
        return &Speeds[static_cast<std::size_t>(index - 1)];
    }
};

}  // namespace engine
