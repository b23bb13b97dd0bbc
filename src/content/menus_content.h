#pragma once

#include <memory>
#include <string>

#include "content/kit/ui_kit.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class Image;
}  // namespace engine

namespace engine {
class FreeLookCamera;
class Transform;
}  // namespace engine

namespace game {
class AttributesContentUI;
class SkinSelectUI;
class SkinShop;
class StartSceneUI;
class SkillContentUI;
class UISkillList;
}  // namespace game

namespace content {

struct MapDef;

// The menus' and HUD's assets and templates: the character previews ("Character Select/"), the
// map cards ("Map/"), the skin catalogue's materials and effect, the skin texts' source ("Loc"),
// the character pictures ("UI/Player" + index, "UI/AnimalIcon"), the minimap's marker
// ("HUD/MinimapMarker") and the skill upgrade slot ("HUD/SkillUpgradeSlot").
void RegisterMenuAssets();

// The start menu: every screen of the start scene but the item services.
void BuildStartMenu();
// The more-apps scene.
void BuildMoreGameScene();
// The game scene's HUD on the canvas "UICanvas", over the skill bar; the on-screen movement
// controls get its show and hide animation, the follow camera its look drag.
void BuildGameHud(const MapDef& map, game::UISkillList* skillBar,
                  engine::GameObject* movementControls, engine::FreeLookCamera* camera);

// The skin panel (its holder under `parent`, the panel hidden) with its card template and the
// 3-D preview's anchor.
game::SkinSelectUI* BuildSkinSelectPanel(engine::Transform* parent);
// The skin shop's screen (hidden) under `panels` and its confirmation dialog under `dialogs`.
game::SkinShop* BuildSkinShop(engine::Transform* panels, engine::Transform* dialogs);
// Both skin screens in the start menu: the panel opened by the character selection, closed by
// back or next back to the menu view; the shop shown by the main panel's shop button.
void BuildSkinScreens(game::StartSceneUI& ui, engine::Transform* mainPanel,
                      engine::Transform* panels, engine::Transform* dialogs);

// The attribute panel's statistics and its four rows (ids 0 to 3), each with an upgrade button.
void BuildAttributeRows(engine::Transform* parent, game::AttributesContentUI& panel);
// The skill panel's page and one slot per skill-bar entry, slot i showing skill i.
void BuildSkillUpgradeSlots(engine::Transform* parent, game::SkillContentUI& panel);

// The menus' and HUD's panel colour.
inline const engine::Color kMenuBackdrop{0.08f, 0.12f, 0.16f, 0.95f};

// Builders the menus and the HUD share: a captioned button; a full-screen screen and a dialog
// box that stop taps reaching what lies under them (hidden until opened); an animator playing
// ShowHideController.
engine::Button* MenuButton(engine::Transform* parent, std::string name, kit::Box box,
                           std::string caption, bool active = true);
engine::Image* FullScreen(engine::Transform* parent, std::string name, bool active = false);
engine::Image* DialogBox(engine::Transform* parent, std::string name, std::string text);
engine::Animator* AddShowHide(engine::GameObject* go);

// A controller of two states tagged "Show" and "Hide", moved by the triggers of those names.
std::shared_ptr<engine::AnimatorController> ShowHideController();

// The start scene's and more-apps scene's parts the HUD and menu tests name.
inline constexpr const char* kMenuCanvas = "MenuCanvas";
inline constexpr const char* kMenuPanels = "MenuPanels";
inline constexpr const char* kMenuDialogs = "MenuDialogs";
inline constexpr const char* kHudPanels = "HudPanels";
inline constexpr const char* kHudDialogs = "HudDialogs";

}  // namespace content
