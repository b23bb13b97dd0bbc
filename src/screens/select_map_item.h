#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

// One card of the start menu's map list: locked until bought once with coins, then played.
class SelectMapItem : public engine::Script {
  public:
    SelectMapItem() = default;
    SelectMapItem(const SelectMapItem&) = default;

    engine::Ref<engine::GameObject> SelectedObj;  // always hidden here
    engine::Ref<engine::GameObject> UnlockedObj;  // the buy button, while locked
    engine::Ref<engine::GameObject> PlayObj;      // the play button, once unlocked
    int MapId = 0;
    engine::Ref<engine::Image> MapImage;  // grey while locked
    engine::Ref<engine::Text> UnlockConditionText;
    std::shared_ptr<engine::Sprite> MapSprite;  // shown in the unlock dialog
    int Price = 0;

    void InitMapState();
    void SetDefault();
    void SelectedMap();
    void UnlockedMap();
    void UnlockedUpdateUI();
    void PlayGame();

    // The price, 0 for a negative one (warned).
    int PriceValue() const;
    // The map's game scene: "Scenes/Scene_" + id + "/GameScene".
    static std::string SceneName(int mapId);
};

}  // namespace game
