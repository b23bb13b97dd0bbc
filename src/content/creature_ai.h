#pragma once

#include <memory>

#include "platform/ai_brain.h"

namespace content {

struct WildCreatureAIOptions {
    bool hostile = true;  // hunts the player; otherwise flees from it
    float wanderRadius = 20.0f;
    float sightDistance = 12.0f;  // the player nearer than this is noticed
    float loseDistance = 25.0f;   // and farther than this forgotten
    float attackRange = 2.5f;
    float attackInterval = 1.2f;
    int walkSpeedIndex = 1;
    int runSpeedIndex = 2;
};

// The behaviour of a solitary wild creature: "Wander" (the start state), then "Chase" (chase and
// bite) for hostile kinds or "Flee" for prey while the player is near; back to "Wander" once the
// player is lost or dead.
std::shared_ptr<engine::AIStateSet> MakeWildCreatureAI(const WildCreatureAIOptions& options = {});

}  // namespace content
