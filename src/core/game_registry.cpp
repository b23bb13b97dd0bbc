#include "core/game_registry.h"

#include "ads/ad_settings.h"
#include "core/animal_stats.h"
#include "core/rpg/scriptable_item.h"
#include "core/skills/skill_assets.h"
#include "creatures/runtime_quality_guard.h"
#include "items/dropped_item_config.h"
#include "items/scriptable_game_item.h"
#include "packs/pack_data.h"
#include "platform/resources.h"
#include "progression/progression_services.h"
#include "screens/skin_manager.h"

namespace game {
void RegisterGameAssetTypes() {
    RegisterItemAssetTypes();
    RegisterKitAssetTypes();
    RegisterSkillAssetTypes();
    RegisterDroppedItemConfigType();
    engine::AssetTypes::Register<PackConfig>("PackConfig", PackConfig::ReadJson);
    RegisterSkinAssetType();
    AdSettings::RegisterType();
    // The run's hooks into the engine: creature hits from attack triggers, and the frame-rate
    // guard once the first scene has loaded.
    InstallAnimalStatsHooks();
    RuntimeQualityGuard::InstallStartupHook();
    InstallProgressionServices();
}
}  // namespace game
