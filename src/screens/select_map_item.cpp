/*
 * Takes a map card from its saved lock state to a scene load. The state in SaveStore decides
 * whether the buy or the play object shows, and the unlock dialog is handed the card itself.
 * Playing leaves the map id and scene path in SaveStore before the loading screen opens.
 */
#include "screens/select_map_item.h"

#include "core/save_store.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

using screens::Show;

int SelectMapItem::PriceValue() const {
    if (Price >= 0) return Price;
    engine::Debug::LogWarning("[SelectMapItem] map " + std::to_string(MapId) + " price " +
                              std::to_string(Price) + " is below 0 and reads as 0");
    return 0;
}

std::string SelectMapItem::SceneName(int mapId) {
    return "Scenes/Scene_" + std::to_string(mapId) + "/GameScene";
}

// A saved map state of 0 means locked; any other value counts as unlocked.
void SelectMapItem::InitMapState() {
    if (engine::Text* t = UnlockConditionText.get()) t->text = std::to_string(PriceValue());
    const bool unlocked = SaveStore::GetMapState(MapId) != 0;
    if (engine::Image* image = MapImage.get())
        image->color = unlocked ? engine::Color(1, 1, 1, 1) : engine::Color(0.7f, 0.7f, 0.7f, 1);
    Show(SelectedObj, false);
    Show(UnlockedObj, !unlocked);
    Show(PlayObj, unlocked);
}

// A stored 0 counts as no choice yet, so an existing nonzero choice is left alone.
void SelectMapItem::SetDefault() {
    if (engine::Prefs::GetInt("SelectedMap", 0) != 0) return;
    SaveStore::UnlockMap(MapId);
    engine::Prefs::SetInt("SelectedMap", MapId);
}

void SelectMapItem::SelectedMap() {
    engine::Prefs::SetInt("SelectedMap", MapId);
    Show(SelectedObj, false);
    Show(UnlockedObj, false);
    Show(PlayObj, true);
}

void SelectMapItem::UnlockedMap() {
    if (StartSceneUI* menu = StartSceneUI::main.get()) menu->ShowUnlockMapPanel(this);
}

// Repaints the card only; nothing is saved here.
void SelectMapItem::UnlockedUpdateUI() {
    if (engine::Image* image = MapImage.get()) image->color = engine::Color(1, 1, 1, 1);
    Show(SelectedObj, false);
    Show(UnlockedObj, false);
    Show(PlayObj, true);
}

void SelectMapItem::PlayGame() {
    screens::HideBanner();
    SaveStore::SelectedSceneID = MapId;
    screens::ButtonSound();
    // Set before LoadScene is called; map 3 gives "Scenes/Scene_3/GameScene".
    SaveStore::_sceneToLoad = SceneName(MapId);
    engine::SceneManager::LoadScene("LoadScreen");
}

}  // namespace game
