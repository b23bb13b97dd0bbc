/*
 * Builds the in-game HUD from code: canvases, bars, buttons, panels and dialogs. BuildGameHud
 * drives it, creating one GameSceneUI and passing it through the helpers, which store the parts
 * they make in its fields and connect clicks to its methods. Panels are opened and closed by
 * object name, so the string given to a button must match the one its panel was built with. State
 * that outlives the build travels in shared variables: the look area's axis and pressed flag go to
 * the follow camera, and the pace button's gear goes to the animal. HudPlayerLinks makes the
 * connections that need the spawned player, in its Start.
 */
#include <memory>
#include <string>
#include <vector>

#include "content/kit/ui_kit.h"
#include "content/maps/map_def.h"
#include "content/menus_content.h"
#include "content/progression_content.h"
#include "core/player.h"
#include "core/skills/skill_effects.h"
#include "core/skills/skillbar.h"
#include "core/ui/coins_bar_ui.h"
#include "core/ui/ui_skill_list.h"
#include "core/ui/ui_skill_slots.h"
#include "creatures/x_tweener.h"
#include "items/shop_ui.h"
#include "platform/animal/animal_controller.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/value_assets.h"
#include "screens/game_scene_ui.h"
#include "screens/screen_camera_controller.h"
#include "screens/teleport_minimap.h"
#include "screens/upgrade_panels.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using game::GameSceneUI;

// A close button that closes its panel by name through the HUD.
void CloseByName(GameSceneUI& hud, engine::Transform* panel, const std::string& name,
                 kit::Box box = {.size = {220, 80}, .at = {0, -420}}) {
    // The listener holds a Ref and tests it on click, so a click after the HUD has gone does
    // nothing instead of using a dead pointer. The name is captured as a std::string copy, which
    // keeps it valid long after this call has returned.
    engine::Ref<GameSceneUI> self(&hud);
    MenuButton(panel, "CloseBtn", box, "Close")->onClick.AddPersistentListener([self, name] {
        if (GameSceneUI* h = self.get()) h->HidePanel(name);
    });
}

// The name is looked up when the button is clicked, not when it is wired. That is why BuildButtons
// can run before BuildMinimap and BuildHudPanels have made the panels it names. Renaming a panel
// means changing the string here as well, since the compiler cannot catch a mismatch.
void OpenByName(GameSceneUI& hud, engine::Button* button, const std::string& name) {
    engine::Ref<GameSceneUI> self(&hud);
    button->onClick.AddPersistentListener([self, name] {
        if (GameSceneUI* h = self.get()) h->ShowPanel(name);
    });
}

// A bar: a filled picture with its label.
engine::Image* Bar(engine::Transform* parent, const char* name, float y, engine::Color color,
                   engine::Ref<engine::Text>* label) {
    // The root holds the backing, the fill and the optional text as siblings, so hiding the root
    // hides the complete bar. Callers get just the fill back and reach the root as its parent;
    // adding a level between the two would break BuildPlayerInfo.
    GameObject* root =
        kit::Container(parent, {.name = name, .box = {.size = {300, 26}, .at = {60, y}}});
    kit::Picture(root->transform(),
                 {.name = "Back", .box = {.stretch = true}, .color = engine::Color(0, 0, 0, 0.6f)});
    // A horizontally filled picture shows a share of its width, so a value is displayed by
    // changing the fill amount while the box keeps its size.
    engine::Image* fill =
        kit::Picture(root->transform(), {.name = "Fill",
                                         .box = {.stretch = true},
                                         .color = color,
                                         .type = engine::Image::Type::Filled,
                                         .fillMethod = engine::Image::FillMethod::Horizontal});
    // A null label means a bar without text, as for the mana bar. Otherwise the new text is
    // written straight into the caller's field.
    if (label)
        *label = kit::Label(root->transform(),
                            {.name = "Text", .box = {.stretch = true}, .fontSize = 18});
    return fill;
}

// Fills the top left block: icon, gender, level, three permanent bars, three survival bars and the
// clock. Anchor and pivot are both the top left corner, so the offset {20, -90} places the block
// 20 units in from the left and 90 down from the top.
void BuildPlayerInfo(GameSceneUI& hud, engine::Transform* windows) {
    engine::Image* info = kit::Panel(
        windows, {.name = "PlayerInfo",
                  .box = {.size = {460, 330}, .at = {20, -90}, .anchor = {0, 1}, .pivot = {0, 1}},
                  .color = engine::Color(0, 0, 0, 0.3f)});
    engine::Transform* p = info->transform();
    hud.playerIcon =
        kit::Picture(p, {.name = "Icon", .box = {.size = {90, 90}, .at = {-170, 110}}});
    hud.playerGender =
        kit::Picture(p, {.name = "Gender", .box = {.size = {36, 36}, .at = {-110, 140}}});
    // The order matters to code that picks a sprite by index: 0 is the male picture and 1 the
    // female one.
    hud.genderSprite = {Resources::Load<engine::Sprite>("UI/Gender/Male"),
                        Resources::Load<engine::Sprite>("UI/Gender/Female")};
    hud.playerLevel = kit::Label(p, {.name = "Level",
                                     .box = {.size = {120, 40}, .at = {-170, 50}},
                                     .text = "1",
                                     .fontSize = 28});
    hud.PlayerLevelExp = Bar(p, "ExpBar", 130, engine::Color::yellow, &hud.playerExpText);
    hud.PlayerHealth = Bar(p, "HealthBar", 95, engine::Color::red, &hud.bloodBarText);
    hud.PlayerMana = Bar(p, "ManaBar", 60, engine::Color::blue, nullptr);
    // One row of the table below. The pointers to members name the HUD fields a survival bar has
    // to fill, so one loop can serve hunger, thirst and air. A further need takes one more row
    // plus its four fields in GameSceneUI.
    struct Need {
        const char* name;
        float y;
        engine::Color color;
        engine::Ref<engine::GameObject> GameSceneUI::*root;
        engine::Ref<engine::Image> GameSceneUI::*bar;
        engine::Ref<engine::Text> GameSceneUI::*text;
        engine::Ref<engine::GameObject> GameSceneUI::*warning;
    };
    const Need needs[] = {
        {"HungerBar", 10, engine::Color(1, 0.6f, 0, 1), &GameSceneUI::hungerBarRoot,
         &GameSceneUI::PlayerHunger, &GameSceneUI::hungerText, &GameSceneUI::hungerWarningIcon},
        {"ThirstBar", -25, engine::Color::cyan, &GameSceneUI::thirstBarRoot,
         &GameSceneUI::PlayerThirst, &GameSceneUI::thirstText, &GameSceneUI::thirstWarningIcon},
        {"AirBar", -60, engine::Color::white, &GameSceneUI::airBarRoot, &GameSceneUI::PlayerAir,
         &GameSceneUI::airText, &GameSceneUI::airWarningIcon},
    };
    for (const Need& n : needs) {
        // The member operator binds more loosely than the dot, so this reads as hud.*(n.text): the
        // HUD field chosen by the row. Its address goes to Bar, which stores the label there.
        engine::Image* fill = Bar(p, n.name, n.y, n.color, &(hud.*n.text));
        // Bar returns the fill, so its parent is the bar's root. The root is kept in its own field
        // so that a need can be hidden together with its backing, text and warning icon.
        GameObject* root = fill->transform()->parent()->gameObject();
        hud.*n.root = root;
        hud.*n.bar = fill;
        // The warning starts inactive and sits under the bar's root, so it also disappears when
        // the bar is hidden. At x = 170 with a width of 26 its left edge is at 157, just past the
        // end of the 300 wide bar at 150.
        hud.*n.warning = kit::Picture(root->transform(), {.name = "Warning",
                                                          .box = {.size = {26, 26}, .at = {170, 0}},
                                                          .color = engine::Color::red,
                                                          .active = false})
                             ->gameObject();
    }
    // Text and container are stored separately: one field is for changing the time shown, the
    // other for hiding the clock as a unit.
    GameObject* clock =
        kit::Container(p, {.name = "SurvivalTime", .box = {.size = {200, 40}, .at = {0, -120}}});
    hud.survivalTimeRoot = clock;
    hud.survivalTimeText =
        kit::Label(clock->transform(),
                   {.name = "Text", .box = {.stretch = true}, .text = "00:00", .fontSize = 26});
}

void BuildCoinBar(GameSceneUI& hud, engine::Transform* windows) {
    // Where the coins that fly to the counter land.
    GameObject* bar =
        kit::Container(windows, {.name = "CoinBar", .box = {.size = {220, 60}, .at = {-300, 250}}});
    engine::Image* icon = kit::Picture(bar->transform(), {.name = "CoinIcon",
                                                          .box = {.size = {50, 50}, .at = {-80, 0}},
                                                          .color = engine::Color::yellow});
    // A short pulse for the coin icon: it jumps to 1.4 times its size and shrinks back within 0.3
    // seconds, so the 50 unit picture goes from 70 to 50. It is switched off here so that it does
    // not play when the HUD appears; GoldTween gives the HUD the handle to start it.
    auto* pulse = icon->gameObject()->AddComponent<game::XTweenScale>();
    pulse->from = engine::Vector3(1.4f, 1.4f, 1.4f);
    pulse->to = engine::Vector3::one;
    pulse->duration = 0.3f;
    pulse->SetEnabled(false);
    hud.GoldTween = pulse;
    auto* coins = bar->AddComponent<game::CoinsBarUI>();
    coins->GoldText =
        kit::Label(bar->transform(),
                   {.name = "Coins", .box = {.size = {150, 50}, .at = {30, 0}}, .fontSize = 28});
}

// Lays the top row out from the right edge. Buttons are 100 wide and their offsets step by 120,
// which leaves gaps of 20: -20, -140, -260 and so on to -620. A new button in the row would go at
// -740.
void BuildButtons(GameSceneUI& hud, engine::Transform* windows) {
    const kit::Box corner{.size = {100, 100}, .anchor = {1, 1}, .pivot = {1, 1}};
    // Copies the shared corner box and changes just the offset. Because the pivot is the top right
    // corner, x is the distance of the button's right edge from the screen's edge, hence the
    // negative values.
    auto at = [corner](float x, float y = -20) {
        kit::Box b = corner;
        b.at = {x, y};
        return b;
    };
    OpenByName(hud, MenuButton(windows, "AttributesBtn", at(-20), "Stats"), "AttributesPanel");
    OpenByName(hud, MenuButton(windows, "SkillsBtn", at(-140), "Skills"), "SkillPanel");
    OpenByName(hud, MenuButton(windows, "MapBtn", at(-260), "Map"), "MiniMapPanel");
    OpenByName(hud, MenuButton(windows, "ExitBtn", at(-380), "Exit"), "ExitPanel");
    // This button and the Video button both open the video panel through ShowVideoPanel rather
    // than by name. Their objects are stored in the HUD so that it can show or hide them
    // separately.
    engine::Button* add = MenuButton(windows, "AddBtn", at(-500), "+300", false);
    add->onClick.AddPersistentListener(&hud, &GameSceneUI::ShowVideoPanel);
    hud.AddBtn = add->gameObject();
    engine::Button* video = MenuButton(windows, "VideoBtn", at(-620), "Video", false);
    video->onClick.AddPersistentListener(&hud, &GameSceneUI::ShowVideoPanel);
    hud.VideoBtn = video->gameObject();
    // The quest badge hangs below the row: the buttons end at y = -120 and the badge starts at
    // -130. The count is its child, so the number shows and hides with the badge.
    engine::Image* badge = kit::Picture(
        windows, {.name = "QuestPoint",
                  .box = {.size = {40, 40}, .at = {-20, -130}, .anchor = {1, 1}, .pivot = {1, 1}},
                  .color = engine::Color::red,
                  .active = false});
    hud.QuestPoint = badge->gameObject();
    hud.QuestPointNum =
        kit::Label(badge->transform(), {.name = "Num", .box = {.size = {40, 40}}, .text = "0"});
    // A separate marker, not a child of the badge, so either can be visible alone. The badge
    // covers x from -60 to -20 and this one ends at -70, which keeps them 10 units apart.
    hud.QusetNew =
        kit::Picture(
            windows,
            {.name = "QuestNew",
             .box = {.size = {30, 30}, .at = {-70, -130}, .anchor = {1, 1}, .pivot = {1, 1}},
             .color = engine::Color::yellow,
             .active = false})
            ->gameObject();
}

// Builds the bottom left row and returns the pace button's AnimalSpeed. Its speedVar is not set
// here: BuildGameHud assigns it afterwards, once it has created the gear variable that
// HudPlayerLinks offers to the animal.
game::AnimalSpeed* BuildControls(GameSceneUI& hud, engine::Transform* windows) {
    GameObject* controls = kit::Container(
        windows, {.name = "Controls",
                  .box = {.size = {700, 140}, .at = {30, 30}, .anchor = {0, 0}, .pivot = {0, 0}}});
    engine::Transform* c = controls->transform();
    // The pivot is on the left edge, so x is where a button starts. With a width of 110 and steps
    // of 130 the last one begins at 520 and ends at 630, inside the 700 wide container.
    const kit::Box spot{.size = {110, 110}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}};
    auto at = [spot](float x) {
        kit::Box b = spot;
        b.at = {x, 0};
        return b;
    };
    // Gears count from 1 but the list counts from 0, so the sprite "UI/Speed/1" lands at index 0
    // and "UI/Speed/3" at index 2. The loop has to finish before the list is handed to the pace
    // button below.
    for (int gear = 1; gear <= 3; ++gear)
        hud.speedBtnSprites.push_back(
            Resources::Load<engine::Sprite>("UI/Speed/" + std::to_string(gear)));
    // Two different speed controls follow. This one calls the HUD's own ChangeSpeed, while GearBtn
    // calls ChangeSpeed on the AnimalSpeed component attached to it. They start with the same
    // sprite list but are wired to separate objects.
    engine::Button* speed = MenuButton(c, "SpeedButton", at(0), "Gear");
    speed->onClick.AddPersistentListener(&hud, &GameSceneUI::ChangeSpeed);
    hud.SpeedButton = speed->gameObject();
    hud.SpeedImage = speed->gameObject()->GetComponent<engine::Image>();
    engine::Button* gearBtn = MenuButton(c, "GearBtn", at(130), "Pace");
    auto* gear = gearBtn->gameObject()->AddComponent<game::AnimalSpeed>();
    gear->speedImage = gearBtn->gameObject()->GetComponent<engine::Image>();
    gear->speedSprites = hud.speedBtnSprites;
    gearBtn->onClick.AddPersistentListener(gear, &game::AnimalSpeed::ChangeSpeed);
    engine::Button* spray = MenuButton(c, "SprayWaterBtn", at(260), "Spray", false);
    spray->onClick.AddPersistentListener(&hud, &GameSceneUI::SetPlayerSprayWater);
    hud.SprayWaterBtn = spray->gameObject();
    // Shown or hidden by what the animal can do; the movement keys play them.
    hud.JumpBtn = kit::Picture(c, {.name = "JumpBtn", .box = at(390)})->gameObject();
    hud.AttackBtnBG = kit::Picture(c, {.name = "AttackBG", .box = at(520)});
    hud.AttackBGSprite = Resources::Load<engine::Sprite>("UI/Attack/Jump");
    hud.AttackBGSpriteNoJump = Resources::Load<engine::Sprite>("UI/Attack/NoJump");
    // The ground and swim pictures are the same size and share a place on the attack background.
    // Ground is visible at the start and swim is inactive, so switching mode means toggling both.
    hud.AttackGroundBtn = kit::Picture(hud.AttackBtnBG->transform(),
                                       {.name = "AttackGround", .box = {.size = {80, 80}}})
                              ->gameObject();
    hud.AttackSwimBtn =
        kit::Picture(hud.AttackBtnBG->transform(),
                     {.name = "AttackSwim", .box = {.size = {80, 80}}, .active = false})
            ->gameObject();
    return gear;
}

// Makes an empty area at the bottom of a panel that marks where an ad may go. The anchor's x is
// reused as the pivot's x, so the area grows inwards: {0, 0} fills rightwards from the left corner
// and {1, 0} leftwards from the right one. It sits 40 units above the bottom edge.
engine::RectTransform* AdArea(engine::Transform* panel, Vector2 anchor) {
    return kit::Container(panel, {.name = "AdArea",
                                  .box = {.size = {480, 160},
                                          .at = {0, 40},
                                          .anchor = anchor,
                                          .pivot = {anchor.x, 0}}})
        ->GetComponent<engine::RectTransform>();
}

// Builds the map panel and the teleport behind it. The teleport is returned because its caster,
// the player, is not set here; HudPlayerLinks supplies it in Start.
game::Teleport* BuildMinimap(GameSceneUI& hud, engine::Transform* panels, const MapDef& map) {
    engine::Transform* p = FullScreen(panels, "MiniMapPanel")->transform();
    hud.MiniMapPanel = p->gameObject();
    engine::Button* mapBtn = kit::MakeButton(p, {.name = "MapImage",
                                                 .box = {.size = {720, 720}, .at = {-150, 0}},
                                                 .color = engine::Color(0.3f, 0.5f, 0.3f, 1)});
    GameObject* mapObj = mapBtn->gameObject();
    auto* minimap = mapObj->AddComponent<game::TeleportMiniMapClickEvent>();
    minimap->mapBtn = mapBtn;
    // Both sides take the same layout size, so the map is treated as a square. That matches the
    // square 720 by 720 picture, and the picture is then scaled equally in both directions.
    minimap->terrainWidth = map.layout.size;
    minimap->terrainHight = map.layout.size;
    // The marker container has the same size as the map picture, so a position on one is the same
    // position on the other. Change the two sizes together or the markers drift from the places
    // they stand for.
    minimap->enemyIndicatorsParent =
        kit::Container(mapObj->transform(), {.name = "Markers", .box = {.size = {720, 720}}})
            ->transform();
    minimap->playerIcon = kit::Picture(mapObj->transform(), {.name = "PlayerIcon",
                                                             .box = {.size = {28, 28}},
                                                             .color = engine::Color::green})
                              ->transform();
    minimap->GuidePoint = kit::Label(p, {.name = "GuidePoint",
                                         .box = {.size = {400, 60}, .at = {-150, 400}},
                                         .text = "Tap the map to travel",
                                         .active = false})
                              ->gameObject();
    engine::Slider* zoom =
        kit::MakeSlider(p, {.name = "ZoomSlider", .box = {.size = {400, 40}, .at = {500, 150}}});
    zoom->onValueChanged.AddPersistentListener(minimap,
                                               &game::TeleportMiniMapClickEvent::ValueChanged);
    MenuButton(p, "CenterBtn", {.size = {220, 80}, .at = {500, 0}}, "Centre")
        ->onClick.AddPersistentListener(minimap, &game::TeleportMiniMapClickEvent::ResetCenter);
    // The default place for a close button is low in the middle. Here it joins the column right of
    // the map instead, 150 units below the Centre button, which is itself 150 below the zoom
    // slider.
    CloseByName(hud, p, "MiniMapPanel", {.size = {220, 80}, .at = {500, -150}});
    hud.teleportMiniMmap = minimap;

    // The one teleport the minimap offers per visit to the map; it stays in the world, so its
    // delayed move runs while the panel is closed.
    GameObject* tpObj = GameObject::Create("MinimapTeleport");
    auto* teleport = tpObj->AddComponent<game::Teleport>();
    // The effect follows the teleport as its child and starts inactive, so nothing plays at the
    // spot where the object is created.
    GameObject* effect = GameObject::Create("Effect");
    effect->transform()->SetParent(tpObj->transform(), false);
    effect->SetActive(false);
    teleport->effectObj = effect;
    minimap->teleport = teleport;
    return teleport;
}

// Builds the full-screen panels. Attributes and skills have content components of their own, a
// group of plain panels comes from a table, and exit and video get their buttons by hand.
void BuildHudPanels(GameSceneUI& hud, engine::Transform* panels, game::UISkillList* skillBar) {
    engine::Transform* attributes = FullScreen(panels, "AttributesPanel")->transform();
    hud.AttributesPanel = attributes->gameObject();
    BuildAttributeRows(attributes,
                       *attributes->gameObject()->AddComponent<game::AttributesContentUI>());
    CloseByName(hud, attributes, "AttributesPanel");
    // The attributes panel keeps its ad area in the bottom left corner and the skill panel in the
    // bottom right, each through its own HUD field.
    hud.AttributesAdPlacementTarget = AdArea(attributes, {0, 0});

    engine::Transform* skills = FullScreen(panels, "SkillPanel")->transform();
    hud.SkillPanel = skills->gameObject();
    auto* skillPage = skills->gameObject()->AddComponent<game::SkillContentUI>();
    BuildSkillUpgradeSlots(skills, *skillPage);
    CloseByName(hud, skills, "SkillPanel");
    hud.SkillAttributesAdPlacementTarget = AdArea(skills, {1, 0});
    (void)skillBar;

    // Pairs a panel's name with the HUD field that keeps it. The same string names the object and
    // goes to its close button, so the two cannot drift apart inside the loop.
    struct Simple {
        const char* name;
        engine::Ref<engine::GameObject> GameSceneUI::*field;
    };
    for (const Simple& s : {Simple{"MissionPanel", &GameSceneUI::MissionPanel},
                            Simple{"ActionPanel", &GameSceneUI::ActionPanel},
                            Simple{"InventoryPanel", &GameSceneUI::InventoryPanel},
                            Simple{"CraftingPanel", &GameSceneUI::CraftingPanel},
                            Simple{"ItemShopPanel", &GameSceneUI::ItemShopPanel}}) {
        engine::Transform* panel = FullScreen(panels, s.name)->transform();
        hud.*s.field = panel->gameObject();
        CloseByName(hud, panel, s.name);
    }

    engine::Transform* exit = FullScreen(panels, "ExitPanel")->transform();
    hud.ExitPanel = exit->gameObject();
    kit::Label(exit, {.name = "Question",
                      .box = {.size = {800, 100}, .at = {0, 120}},
                      .text = "Back to the menu?"});
    MenuButton(exit, "ConfirmBtn", {.size = {240, 80}, .at = {-150, -100}}, "Leave")
        ->onClick.AddPersistentListener(&hud, &GameSceneUI::BackToStartScene);
    CloseByName(hud, exit, "ExitPanel", {.size = {240, 80}, .at = {150, -100}});

    engine::Transform* video = FullScreen(panels, "VideoPanel")->transform();
    hud.VideoPanel = video->gameObject();
    engine::Button* watch =
        MenuButton(video, "WatchBtn", {.size = {240, 80}, .at = {-150, -100}}, "Watch", false);
    watch->onClick.AddPersistentListener(&hud, &GameSceneUI::VideoPlay);
    hud.AdsReviveBtn = watch->gameObject();
    // Closing goes through HideVideoPanel, the partner of the ShowVideoPanel call on the top row,
    // and not through the by-name route most other panels use.
    MenuButton(video, "CloseBtn", {.size = {240, 80}, .at = {150, -100}}, "Close")
        ->onClick.AddPersistentListener(&hud, &GameSceneUI::HideVideoPanel);
}

// Builds the dialogs on their own canvas, separate from the full-screen panels. The revive dialog
// has three outcomes, pay coins, watch a video or give up, and the HUD keeps each button so that
// it can offer them independently.
void BuildHudDialogs(GameSceneUI& hud, engine::Transform* dialogs) {
    engine::Transform* revive = DialogBox(dialogs, "RevivePanel", "Revive?")->transform();
    hud.RevivePanel = revive->gameObject();
    hud.ReviveCoinsText = kit::Label(
        revive, {.name = "Price", .box = {.size = {200, 50}, .at = {0, 20}}, .text = "800"});
    engine::Button* coin =
        MenuButton(revive, "CoinReviveBtn", {.size = {260, 80}, .at = {-160, -90}}, "Coins", false);
    coin->onClick.AddPersistentListener(&hud, &GameSceneUI::CoinRevive);
    hud.RevivePanelCoinBtn = coin->gameObject();
    engine::Button* video =
        MenuButton(revive, "VideoReviveBtn", {.size = {260, 80}, .at = {160, -90}}, "Video", false);
    video->onClick.AddPersistentListener(&hud, &GameSceneUI::VideoRevive);
    hud.RevivePanelAdsBtn = video->gameObject();
    engine::Button* close =
        MenuButton(revive, "CloseBtn", {.size = {220, 70}, .at = {0, -190}}, "Give up", false);
    close->onClick.AddPersistentListener(&hud, &GameSceneUI::HideRevivePanel);
    hud.RevivePanelCloseBtn = close->gameObject();

    engine::Transform* noCoin = DialogBox(dialogs, "NoCoinPanel", "Not enough coins")->transform();
    hud.NoCoinPanel = noCoin->gameObject();
    CloseByName(hud, noCoin, "NoCoinPanel", {.size = {220, 80}, .at = {0, -150}});

    engine::Transform* over = DialogBox(dialogs, "GameOverPanel", "Game over")->transform();
    hud.GameOverPanel = over->gameObject();
    MenuButton(over, "BackBtn", {.size = {260, 80}, .at = {0, -150}}, "Back")
        ->onClick.AddPersistentListener(&hud, &GameSceneUI::BackToStartScene);
}

// Returns the canvas with this name if the scene has one and creates it otherwise. The HUD then
// shares a canvas built earlier instead of adding a second one of the same name. The layer is used
// just for a new canvas; one that is found keeps its own.
engine::Canvas* FindCanvas(const char* name, kit::UiLayer layer) {
    for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>(true)) {
        if (c->gameObject()->name() == name) return c;
    }
    return kit::MakeCanvas(name, layer);
}

}  // namespace

// Links the HUD's parts to the animal the scene spawned: the minimap's teleport moves it, the
// pace button steps its gear.
class HudPlayerLinks : public engine::Script {
  public:
    HudPlayerLinks() = default;
    HudPlayerLinks(const HudPlayerLinks&) = default;

    // Both fields are filled by BuildGameHud after the component has been added, so they must be
    // in place before Start runs.
    engine::Ref<game::Teleport> teleport;
    std::shared_ptr<engine::IntVar> gear;

    // A missing teleport, player or animal skips its own step and leaves the rest alone. The
    // animal takes the shared gear variable when it has none yet; one that is already set is kept.
    void Start() override {
        if (game::Teleport* t = teleport.get()) t->caster = game::Player::player.get();
        game::Player* p = game::Player::Instance.get();
        if (engine::AnimalController* animal = p ? p->mAnimal.get() : nullptr) {
            if (!animal->speedGearVar) animal->speedGearVar = gear;
        }
    }
};

// Fills a panel with the animal's figures on the left and four upgrade rows beside them. It adds
// to attributUIs without clearing it, so it should run once per panel.
void BuildAttributeRows(engine::Transform* parent, game::AttributesContentUI& panel) {
    auto stat = [parent](const char* name, float y) {
        return kit::Label(parent, {.name = name,
                                   .box = {.size = {300, 40}, .at = {-480, y}},
                                   .alignment = engine::TextAnchor::MiddleLeft});
    };
    panel.levelText = stat("LevelText", 300);
    panel.experienceText = stat("ExpText", 250);
    panel.huntedAnimalsText = stat("HuntedText", 200);
    panel.healthText = stat("HealthText", 150);
    panel.moveSpeedText = stat("SpeedText", 100);
    panel.damageText = stat("DamageText", 50);
    panel.defenceText = stat("DefenceText", 0);
    panel.animalIcon = kit::Picture(
        parent, {.name = "AnimalIcon", .box = {.size = {160, 160}, .at = {-480, -180}}});
    panel.colorNormal = engine::Color::white;
    panel.colorNoCoin = engine::Color::red;
    // The position in this list is the index passed to UpgradeAttribute and also the place in
    // attributUIs. Reordering the names alone would put a label on the wrong upgrade.
    const char* names[] = {"Health", "Defence", "Attack", "Speed"};
    engine::Ref<game::AttributesContentUI> self(&panel);
    for (int i = 0; i < 4; ++i) {
        // Rows are 110 high and 130 apart: i = 0 gives 250, then 120, -10 and -140, which leaves a
        // gap of 20 between neighbours.
        const float y = 250.0f - static_cast<float>(i) * 130.0f;
        GameObject* row = kit::Container(parent, {.name = "Attribute" + std::to_string(i),
                                                  .box = {.size = {700, 110}, .at = {200, y}}});
        kit::Label(row->transform(),
                   {.name = "Name", .box = {.size = {200, 50}, .at = {-230, 0}}, .text = names[i]});
        game::AttributUI ui;
        ui.levelText =
            kit::Label(row->transform(),
                       {.name = "Level", .box = {.size = {100, 50}, .at = {-80, 0}}, .text = "1"});
        engine::Button* up = MenuButton(row->transform(), "UpgradeBtn",
                                        {.size = {220, 90}, .at = {150, 0}}, "Upgrade");
        ui.upgradeCoinText = kit::Label(
            up->transform(),
            {.name = "Price", .box = {.size = {90, 40}, .at = {70, -25}}, .fontSize = 20});
        // The index is captured by value, so a row keeps its own number after the loop has moved
        // on. The panel is held by Ref and tested, so a late click on a destroyed panel is
        // ignored.
        up->onClick.AddPersistentListener([self, i] {
            if (game::AttributesContentUI* p = self.get()) p->UpgradeAttribute(i);
        });
        // The list receives a copy of ui, so its text fields have to be set before this point.
        panel.attributUIs.push_back(ui);
    }
}

// Builds one column per skill slot, from the icon down to the upgrade button. The number of
// columns comes from Skillbar, so the page follows the bar's slot count.
void BuildSkillUpgradeSlots(engine::Transform* parent, game::SkillContentUI& panel) {
    GameObject* page =
        kit::Container(parent, {.name = "Slots", .box = {.size = {1500, 700}, .at = {0, 40}}});
    panel.panel = page;
    for (int i = 0; i < game::Skillbar::kSlotCount; ++i) {
        // Columns are 230 wide and 250 apart, starting at -625. The row is symmetric for six
        // slots, where i = 5 gives 625; with another slot count the start value and the page width
        // of 1500 need adjusting.
        const float x = -625.0f + static_cast<float>(i) * 250.0f;
        GameObject* root = kit::Container(
            page->transform(),
            {.name = "Slot" + std::to_string(i), .box = {.size = {230, 660}, .at = {x, 0}}});
        engine::Transform* r = root->transform();
        auto* slot = root->AddComponent<game::UISkillPanelSlot>();
        slot->skillIndex = i;
        slot->image =
            kit::Picture(r, {.name = "Icon", .box = {.size = {120, 120}, .at = {0, 240}}});
        // A dark sheet of exactly the icon's size and place, which dims the icon while it is
        // shown. The condition text is its child, so it vanishes with the sheet.
        slot->unlernedOverlay = kit::Picture(r, {.name = "Unlearned",
                                                 .box = {.size = {120, 120}, .at = {0, 240}},
                                                 .color = engine::Color(0, 0, 0, 0.6f)})
                                    ->gameObject();
        slot->unlernedCondition = kit::Label(slot->unlernedOverlay->transform(),
                                             {.name = "Condition", .box = {.size = {120, 40}}});
        slot->amountSlider = kit::MakeSlider(r, {.name = "Amount",
                                                 .box = {.size = {200, 24}, .at = {0, 150}},
                                                 .max = 5,
                                                 .wholeNumbers = true});
        // The slider is used as a gauge with whole steps up to 5; switching off interaction stops
        // the player from dragging it.
        slot->amountSlider->SetInteractable(false);
        slot->amountText =
            kit::Label(r, {.name = "AmountText", .box = {.size = {200, 40}, .at = {0, 115}}});
        slot->tipsText = kit::Label(r, {.name = "Tips",
                                        .box = {.size = {220, 260}, .at = {0, -40}},
                                        .fontSize = 16,
                                        .alignment = engine::TextAnchor::UpperLeft});
        // This text and the upgrade button below share the same spot at y = -240. The text starts
        // inactive, so showing it goes together with hiding the button.
        engine::Text* condition = kit::Label(r, {.name = "UpgradeCondition",
                                                 .box = {.size = {220, 60}, .at = {0, -240}},
                                                 .active = false});
        auto* localize = condition->gameObject()->AddComponent<engine::Localize>();
        localize->Term = "Skills_UpgradeLevel";
        condition->gameObject()->AddComponent<engine::LocalizeParams>();
        slot->upgradeConditionText = condition;
        slot->upgradeButton =
            MenuButton(r, "UpgradeBtn", {.size = {200, 80}, .at = {0, -240}}, "+", false);
    }
}

// The entry point, and its order matters: the HUD object comes first because the helpers write
// into it, and the window group must exist before the parts placed in it. Movement controls and
// camera may be null, in which case their links are skipped.
void BuildGameHud(const MapDef& map, game::UISkillList* skillBar, GameObject* movementControls,
                  engine::FreeLookCamera* camera) {
    engine::Canvas* canvas = FindCanvas("UICanvas", kit::UiLayer::Hud);
    engine::Canvas* panels = kit::MakeCanvas(kHudPanels, kit::UiLayer::Panel);
    engine::Canvas* dialogs = kit::MakeCanvas(kHudDialogs, kit::UiLayer::Dialog);

    auto* hud = GameObject::Create("GameSceneUI")->AddComponent<GameSceneUI>();
    hud->CanvasMain = canvas->transform();
    hud->UISkillSet = skillBar;
    // The shop is searched for, not built, so it has to be in the scene before this call for the
    // HUD to receive it.
    hud->ShopUISet = engine::FindObjectOfType<game::ShopUI>(true);
    hud->BackgroundChip = Resources::Load<engine::AudioClip>("Audio/Music/Game");

    GameObject* windows =
        kit::Container(canvas->transform(), {.name = "MainWindows", .box = {.stretch = true}});
    hud->MainWindowsAnimation = AddShowHide(windows);
    GameObject* radar = kit::Container(
        canvas->transform(),
        {.name = "RadarPanel",
         .box = {.size = {200, 200}, .at = {-20, -160}, .anchor = {1, 1}, .pivot = {1, 1}}});
    hud->RadarPanel = radar;
    hud->HudRadarAnimation = AddShowHide(radar);
    if (movementControls) hud->AnimalControllerAnimation = AddShowHide(movementControls);
    // A translucent purple sheet stretched over the canvas. It is inactive at first, so the view
    // is tinted only once something switches it on.
    hud->FishEffectObj =
        kit::Picture(canvas->transform(), {.name = "FishEffect",
                                           .box = {.stretch = true},
                                           .color = engine::Color(0.5f, 0, 0.8f, 0.3f),
                                           .active = false})
            ->gameObject();

    BuildPlayerInfo(*hud, windows->transform());
    BuildCoinBar(*hud, windows->transform());
    BuildButtons(*hud, windows->transform());
    game::AnimalSpeed* gear = BuildControls(*hud, windows->transform());
    game::Teleport* teleport = BuildMinimap(*hud, panels->transform(), map);
    BuildHudPanels(*hud, panels->transform(), skillBar);
    BuildHudDialogs(*hud, dialogs->transform());
    BuildGameSceneProgression(*hud, windows->transform(), panels->transform(),
                              dialogs->transform());

    // The look area: drags on the free screen turn the follow camera.
    auto axis = std::make_shared<engine::Vector2Var>();
    auto pressed = std::make_shared<engine::BoolVar>();
    auto* look = GameObject::Create("LookArea")->AddComponent<game::ScreenCameraController>();
    look->axisValue = axis;
    look->pressed = pressed;
    if (camera) {
        camera->lookInput = axis;
        camera->lookPressed = pressed;
    }

    auto* links = GameObject::Create("HudPlayerLinks")->AddComponent<HudPlayerLinks>();
    links->teleport = teleport;
    // One gear variable is shared by the pace button and HudPlayerLinks, which hands it to the
    // animal in Start. The button can thus be wired now, before the animal is looked up.
    links->gear = std::make_shared<engine::IntVar>();
    gear->speedVar = links->gear;
}

}  // namespace content
