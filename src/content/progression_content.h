#pragma once

#include <memory>

namespace engine {
class GameObject;
class QuestDatabase;
class QuestGiver;
class Transform;
}  // namespace engine

namespace game {
class DailyRewardSystem;
class GameSceneUI;
class StartSceneUI;
}  // namespace game

namespace content {

// The progression's pictures and the daily quest row template ("UI/DailyQuestRow").
void RegisterProgressionAssets();
// The boot scene's part: the persistent achievement service with the codex, and the
// "LexoAchievements" object holding the achievement and codex terms as a scene source.
void BuildProgressionServices();
// The start menu's part: the gift button (pulsing while a gift waits) with its dot and countdown
// on the main panel, the gift panel, and the daily quest panel (hidden).
void BuildStartSceneProgression(game::StartSceneUI& menu, engine::Transform* mainPanel,
                                engine::Transform* panels, engine::Transform* dialogs);
// The sign-in service as a child of the item services' root, with the icons of the calendar's
// rewards (coins, gems and the items it pays) set before it wakes.
game::DailyRewardSystem* BuildSignInService(engine::GameObject* itemServices);
// A game scene's part: the quest slots with the scene's quest giver, the quest message handler,
// and the daily quest panel (hidden).
void BuildGameSceneProgression(game::GameSceneUI& hud, engine::Transform* windows,
                               engine::Transform* panels, engine::Transform* dialogs);

// The progression screens' templates and the daily quest sprites.
void RegisterProgressionScreenTemplates();
// The start menu's achievement and codex panels and sign-in calendar, with their buttons on the
// main panel.
void BuildStartSceneScreens(game::StartSceneUI& menu, engine::Transform* mainPanel,
                            engine::Transform* panels, engine::Transform* dialogs);
// A game scene's achievement and codex panels, the completion popup, the sign-in calendar, the
// quest window on the mission panel, and the HUD buttons that open the first two and the window.
void BuildGameSceneScreens(game::GameSceneUI& hud, engine::Transform* windows,
                           engine::Transform* panels, engine::Transform* dialogs,
                           const std::shared_ptr<engine::QuestDatabase>& database,
                           engine::QuestGiver* giver);

}  // namespace content
