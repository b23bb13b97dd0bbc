/*
 * Supplies the pack tuning, from the asset or from defaults, and places the object that hands it
 * to the pack services.
 */
#include "content/pack_content.h"

#include "packs/pack_data.h"
#include "packs/pack_system_initializer.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace content {

std::shared_ptr<game::PackConfig> LoadPackConfig() {
    if (auto config = engine::Resources::Load<game::PackConfig>("Packs/PackConfig")) return config;
    engine::Debug::LogWarning(
        "[PackContent] no PackConfig at \"Packs/PackConfig\"; the built-in defaults are used");
    // The fallback is not added to Resources, so each call without the asset warns again and
    // returns a separate object.
    auto fallback = std::make_shared<game::PackConfig>();
    fallback->name = "PackConfig";
    return fallback;
}

void BuildPackSystem(std::shared_ptr<game::PackConfig> config) {
    auto* init =
        engine::GameObject::Create("PackSystem")->AddComponent<game::PackSystemInitializer>();
    init->packConfig = std::move(config);
}

}  // namespace content
