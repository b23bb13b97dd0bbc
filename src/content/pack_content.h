#pragma once

#include <memory>

namespace game {
class PackConfig;
}

namespace content {

// The game's pack tuning asset "Packs/PackConfig" (data/Packs/PackConfig.json); the built-in
// defaults with a warning when it is missing.
std::shared_ptr<game::PackConfig> LoadPackConfig();

// A game scene's "PackSystem" object: a PackSystemInitializer holding the config, which builds
// the persistent pack services when the scene wakes.
void BuildPackSystem(std::shared_ptr<game::PackConfig> config);

}  // namespace content
