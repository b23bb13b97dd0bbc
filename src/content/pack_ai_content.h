#pragma once

#include <memory>
#include <string>

#include "content/creature_ai.h"
#include "platform/ai_brain.h"

namespace content {

// Species whose brains run the pack behaviour: the social species of the game's pack tuning
// ("Packs/PackConfig"), so a species added there forms packs and behaves as a pack.
bool RunsPackAI(const std::string& species);

// The behaviour of a social species: members follow their alpha (the alpha and loose animals
// patrol), guardians walk round the nest, a member that sees the player alerts the pack, the
// pack surrounds the shared target and then closes in to bite, and gives the target up once
// every member has lost it. Loose animals hunt alone.
std::shared_ptr<engine::AIStateSet> MakePackCreatureAI(const WildCreatureAIOptions& o);

}  // namespace content
