#pragma once

#include <memory>
#include <string>

#include "platform/ai_brain.h"

namespace content {

// Species whose brains run the pack behaviour: the default pack tuning's social species.
bool RunsPackAI(const std::string& species);

// The behaviour of a social species: members follow their alpha (the alpha and loose animals
// patrol), guardians walk round the nest, a member that sees the player alerts the pack, the
// pack surrounds the shared target and then closes in to bite, and gives the target up once
// every member has lost it. Loose animals hunt alone.
std::shared_ptr<engine::AIStateSet> MakePackCreatureAI(const engine::WildCreatureAIOptions& o);

}  // namespace content
