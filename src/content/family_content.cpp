/*
 * Builds the player's family: the companion creatures, the systems that run it, its HUD and a
 * developer panel. RegisterFamilyContent must come first, since it publishes the materials, tag,
 * behaviour and templates that the rest load by path. Companions are put together like wild
 * creatures but on the player's side, and their behaviour loops through follow, chase and clear.
 * BuildFamilyHud attaches to two canvases that must already exist and does nothing if either is
 * absent. The UI components get their widgets through fields, and list rows come from inactive
 * templates.
 */
#include "content/family_content.h"

#include <memory>
#include <string>
#include <vector>

#include "content/creatures.h"
#include "content/kit/animal_body.h"
#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "core/animal_stats.h"
#include "core/animal_types.h"
#include "packs/courtship.h"
#include "packs/family_damage_receiver.h"
#include "packs/family_interaction.h"
#include "packs/family_panel_ui.h"
#include "packs/pack_ai.h"
#include "packs/pack_dev_tools.h"
#include "packs/player_family_system.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/animal/terrain_probe.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/tags.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "screens/game_scene_ui.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr float kMetresPerVertical = 2.0f;

// One companion kind: a character's mate or cub.
struct CompanionDef {
    // Becomes the number at the end of the template path: 0 gives "Enemy/Mate_0" and
    // "Enemy/Cub_0".
    int character = 0;
    // Chooses the "Cub_" path and the Young gender; otherwise the companion gets "Mate_" and
    // Female.
    bool cub = false;
    // Gives Swim and Underwater gears along with diving and water breathing; otherwise the
    // companion gets Ground and Swim.
    bool aquatic = false;
    std::string name{};  // CreatureName: no wild species has it
    float health = 120.0f;
    float attack = 3.0f;
    float bodyLength = 1.6f;
    float bodyRadius = 0.45f;
    // Applied to the whole root after the body is built, so bodyLength and bodyRadius are sizes
    // before scaling: a Wolf Cub's length of 1.0 ends up as 0.6.
    float scale = 1.0f;
};

// Returns a fresh list by value, so a reference into it is good only while that list lives. Fields
// left out take the CompanionDef defaults, such as the Wolf Mate's length of 1.6.
std::vector<CompanionDef> Companions() {
    return {
        {.character = 0, .name = "Wolf Mate", .health = 140.0f, .attack = 3.0f},
        {.character = 0,
         .cub = true,
         .name = "Wolf Cub",
         .health = 60.0f,
         .attack = 1.0f,
         .bodyLength = 1.0f,
         .bodyRadius = 0.3f,
         .scale = 0.6f},
        {.character = 1,
         .aquatic = true,
         .name = "Dolphin Mate",
         .health = 140.0f,
         .attack = 3.0f,
         .bodyLength = 2.2f,
         .bodyRadius = 0.45f},
        {.character = 1,
         .cub = true,
         .aquatic = true,
         .name = "Dolphin Cub",
         .health = 60.0f,
         .attack = 1.0f,
         .bodyLength = 1.2f,
         .bodyRadius = 0.3f,
         .scale = 0.6f},
    };
}

// Works for a type that has a default constructor and a name that can be assigned from a C string.
template <class T>
std::shared_ptr<T> Named(const char* name) {
    auto p = std::make_shared<T>();
    p->name = name;
    return p;
}

// Pass the path without "Materials/": the prefix is added here and in MarkerShape, while a
// BodyPlan takes the full path. The material's own name also stays without it.
std::shared_ptr<engine::Material> AddMaterial(const std::string& path, engine::Color color) {
    auto m = std::make_shared<engine::Material>();
    m->name = path;
    m->color = color;
    return Resources::Add("Materials/" + path, m);
}

// A small coloured box over a companion.
engine::MeshRenderer* MarkerShape(GameObject* go, const char* material, float size) {
    auto* shape = go->AddComponent<engine::MeshRenderer>();
    shape->localBounds = engine::Bounds(Vector3::zero, Vector3(size, size, size));
    // The material must have been added by RegisterFamilyContent before a marker is built.
    shape->materials = {Resources::Load<engine::Material>(std::string("Materials/") + material)};
    return shape;
}

// Used in two ways: as the "Prefabs/Family/FamilyMarker" template, and called directly on a child
// object by BuildCompanion. It therefore takes a ready object and leaves parenting to the caller.
void BuildFamilyMarker(GameObject* root) {
    MarkerShape(root, "FamilyMarker", 0.35f);
    root->AddComponent<game::FamilyMarkerMotion>();
}

// Follow the player; answer the family's shared target by chasing and biting it; let it go once
// it is dead or lost.
std::shared_ptr<engine::AIStateSet> MakeCompanionAI() {
    auto set = std::make_shared<engine::AIStateSet>();
    set->name = "Companion";
    // The three states are made before any transition, because they form a ring: follow leads to
    // chase, chase to clear, and clear back to follow.
    auto follow = Named<engine::AIState>("CompanionFollow");
    auto chase = Named<engine::AIState>("CompanionChase");
    auto clear = Named<engine::AIState>("CompanionClear");

    auto keepUp = Named<game::FollowAlphaTask>("FollowPlayer");
    keepUp->followDistance = 4.0f;
    keepUp->distanceVariance = 2.0f;
    auto answer = Named<game::PackHasTargetDecision>("FamilyHasTarget");
    follow->tasks = {keepUp};
    follow->transitions = {{answer, chase, nullptr}};

    // Comes first in the task list so that the shared target is taken over before the chase and
    // the bite need one.
    auto adopt = Named<game::AdoptPackTargetTask>("AdoptFamilyTarget");
    auto run = Named<engine::AIChaseTask>("Chase");
    // The third and fastest of the companion gears; wild species have only two.
    run->speedIndex = 3;
    // Stops at 1.2, well inside the bite's reach of 2.2, so the companion can bite without closing
    // in further.
    run->stoppingDistance = 1.2f;
    auto bite = Named<engine::AIAttackTask>("Bite");
    bite->attackRange = 2.2f;
    bite->interval = 1.0f;
    auto dead = Named<engine::AIIsDeadDecision>("TargetDead");
    dead->checkTarget = true;
    auto lost = Named<engine::AITargetLostDecision>("TargetLost");
    lost->lostDistance = 40.0f;
    chase->tasks = {adopt, run, bite};
    // Both exits go through the clear state, not straight back to follow. Otherwise the shared
    // target could still be set, and follow's decision would send the companion into the chase
    // again.
    chase->transitions = {{dead, clear, nullptr}, {lost, clear, nullptr}};

    auto letGo = Named<game::ClearPackTargetTask>("ClearFamilyTarget");
    letGo->requireAllMembersLostSight = false;  // the player stands near: it would never clear
    auto done = Named<engine::AITasksDoneDecision>("TasksDone");
    clear->tasks = {letGo};
    // Following resumes only after the clearing task has finished, so the old target is dealt with
    // before the target decision is asked again.
    clear->transitions = {{done, follow, nullptr}};

    set->states = {follow, chase, clear};
    set->startState = follow;
    return set;
}

// The order matters: the body comes first because it yields the controller, then the stats, then
// the parts that take one or the other, and the markers last.
void BuildCompanion(GameObject* root, const CompanionDef& c) {
    kit::BodyPlan plan{
        .input = engine::InputSource::AI,
        .metresPerVertical = kMetresPerVertical,
        .sprintFactor = 1.3f,
        .canDive = c.aquatic,
        .breathesWater = c.aquatic,
        .canJump = false,
        .modes = {{.id = engine::ModeId::Attack1,
                   .name = "Attack1",
                   .duration = 0.6f,
                   .cooldown = 0.6f,
                   .attack = true,
                   .attackStart = 0.15f,
                   .abilityName = "Bite"}},
        .stats = {{.name = "Health", .max = c.health}},
        .length = c.bodyLength,
        .radius = c.bodyRadius,
        .capsuleCentre = Vector3(0.0f, c.bodyRadius, 0.0f),
        .animator = "Animators/WildCreature",
        .mesh = "Meshes/Creature",
        .meshBounds = engine::Bounds(Vector3(0, c.bodyRadius, 0),
                                     Vector3(c.bodyRadius * 2, c.bodyRadius * 2, c.bodyLength)),
        .material = "Materials/Companion",
        .jawAt = Vector3(0.0f, c.bodyRadius, c.bodyLength * 0.5f + 0.3f),
        .jawRadius = 0.7f,
    };
    // Quick enough to keep up with the player at a run.
    const std::vector<float> gears = {0.8f, 2.0f, 3.4f};
    // Both sets share the same gears, so a land companion is as quick swimming as on the ground,
    // unlike the wild land species, which swim at 60 per cent of their pace.
    plan.speeds = c.aquatic ? std::vector<engine::SpeedSet>{kit::Gears("Swim", gears, 3),
                                                            kit::Gears("Underwater", gears, 3)}
                            : std::vector<engine::SpeedSet>{kit::Gears("Ground", gears, 3),
                                                            kit::Gears("Swim", gears, 3)};
    const kit::AnimalBody body = kit::BuildAnimalBody(root, plan);
    body.animal->probe = CreatureProbe();
    // The markers added below keep their local offsets under this scale, so a cub's markers shrink
    // and sit lower along with its body.
    root->transform()->SetLocalScale(Vector3(c.scale, c.scale, c.scale));

    // The player's side from the start: spared by the cull, the player's hits and the hunt.
    auto* stats = root->AddComponent<game::AnimalStats>();
    stats->AnimalStateType = game::AnimalStateType::Companion;
    stats->gender = c.cub ? game::AnimalGender::Young : game::AnimalGender::Female;
    stats->CreatureName = c.name;
    stats->isAnimal = !c.aquatic;
    stats->HealthMax = c.health;
    stats->DefaultAttack = c.attack;
    stats->Coins = 0;
    stats->LevelExperience = 0.0f;
    stats->SkillExperience = 0.0f;
    stats->animator = body.animator;
    stats->mAnimal = body.animal;
    stats->Stats = body.stats;
    stats->aiAttack = body.jaw;
    stats->skinRender = body.skin;
    // Its death is the controller's alone: nothing is paid or counted for it.
    stats->bindControllerDeath = false;
    auto* receiver = root->AddComponent<game::FamilyDamageReceiver>();
    receiver->animal = body.animal;

    auto* movement = root->AddComponent<engine::AIMovement>();
    movement->animal = body.animal;
    auto* brain = root->AddComponent<engine::AIBrain>();
    // Must match the path used in RegisterFamilyContent. BuildFamilySystems takes its start state
    // from the same path.
    brain->stateSet = Resources::Load<engine::AIStateSet>("AI/Companion");
    brain->movement = movement;
    brain->animal = body.animal;
    stats->aiControl = movement;
    stats->aiBrain = brain;
    root->AddComponent<engine::Tags>();
    // The bar sits 0.8 above the top of the body: a radius of 0.45 gives 1.7. The marker anchor
    // below, at 2.3 for the same radius, stays clear of it.
    BuildHealthBar(root, stats, c.bodyRadius * 2.0f + 0.8f);

    GameObject* anchor = GameObject::Create("MarkerAnchor");
    anchor->transform()->SetParent(root->transform(), false);
    anchor->transform()->SetLocalPosition(Vector3(0.0f, c.bodyRadius * 2.0f + 1.4f, 0.0f));
    // The candidate marker and the family marker share one anchor. Both are built in advance and
    // start inactive, so a new companion shows neither.
    GameObject* candidate = GameObject::Create("CandidateMarker");
    candidate->transform()->SetParent(anchor->transform(), false);
    MarkerShape(candidate, "CandidateMarker", 0.4f);
    candidate->SetActive(false);
    GameObject* marker = GameObject::Create("FamilyMarker");
    marker->transform()->SetParent(anchor->transform(), false);
    BuildFamilyMarker(marker);
    marker->SetActive(false);
}

// ---------------------------------------------------------------- developer tools

engine::Image* Bar(Transform* parent, const char* name, Vector2 at) {
    // Made before the fill, at the same place and size, so it lies underneath and shows where the
    // fill is cut short.
    engine::Image* back = kit::Picture(parent, {.name = std::string(name) + "Back",
                                                .box = {.size = {300, 20}, .at = at},
                                                .color = engine::Color(0, 0, 0, 0.6f)});
    (void)back;
    // The fill is returned, not the back, because the caller stores it as the bar whose length
    // changes.
    return kit::Picture(parent, {.name = name,
                                 .box = {.size = {300, 20}, .at = at},
                                 .color = engine::Color::green,
                                 .type = engine::Image::Type::Filled,
                                 .fillMethod = engine::Image::FillMethod::Horizontal});
}

// The default width of 380 also suits a list row: text centred at -60 ends at 130, just where the
// row's cohesion bar begins.
engine::Text* DevText(Transform* parent, const char* name, Vector2 at, Vector2 size = {380, 34}) {
    return kit::Label(parent, {.name = name,
                               .box = {.size = size, .at = at},
                               .fontSize = 18,
                               .alignment = engine::TextAnchor::MiddleLeft});
}

void BuildPackTools(GameObject* root) {
    engine::Canvas* canvas = kit::MakeCanvas("PackToolsCanvas", kit::UiLayer::Toast);
    canvas->transform()->SetParent(root->transform(), false);
    Transform* c = canvas->transform();

    // The component lives on a small holder, not on the panel it refers to, so the panel can be
    // switched off without switching off the component. The pack list below is split in the same
    // way.
    GameObject* infoHolder = kit::Container(c, {.name = "PackInfo", .box = {.size = {10, 10}}});
    auto* info = infoHolder->AddComponent<game::PackInfoUI>();
    // Anchor and pivot are both at the middle of the left edge, so 20 is the gap to that edge. The
    // list below mirrors this on the right with -20.
    engine::Image* infoRoot = kit::Panel(
        c, {.name = "PackInfoRoot",
            .box = {.size = {420, 260}, .at = {20, 40}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}},
            .color = engine::Color(0, 0, 0, 0.5f)});
    Transform* ir = infoRoot->transform();
    info->uiRoot = infoRoot->gameObject();
    info->packNameText = DevText(ir, "PackName", {0, 100});
    info->memberCountText = DevText(ir, "MemberCount", {0, 62});
    info->roleText = DevText(ir, "Role", {0, 24});
    info->ageStageText = DevText(ir, "AgeStage", {0, -14});
    info->cohesionBar = Bar(ir, "CohesionBar", {0, -60});
    info->loyaltyBar = Bar(ir, "LoyaltyBar", {0, -95});

    GameObject* listHolder = kit::Container(c, {.name = "PackList", .box = {.size = {10, 10}}});
    auto* list = listHolder->AddComponent<game::PackListUI>();
    engine::Image* listRoot = kit::Panel(
        c, {.name = "PackListRoot",
            .box = {.size = {520, 640}, .at = {-20, 0}, .anchor = {1, 0.5f}, .pivot = {1, 0.5f}},
            .color = engine::Color(0, 0, 0, 0.5f)});
    list->uiRoot = listRoot->gameObject();
    GameObject* content =
        kit::Container(listRoot->transform(), {.name = "Content", .box = {.size = {500, 620}}});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    // The rows keep their own size, as the group neither controls nor expands its children. Five
    // rows of 110 with gaps of 6 take 574 of the 620 units; a sixth would need 690.
    column->spacing = 6;
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    list->contentContainer = content->transform();
    // The template hangs beside Content, not inside it, so the layout group does not place it
    // among the real rows. It is made inactive once its fields are filled.
    GameObject* row =
        kit::Container(listRoot->transform(), {.name = "RowTemplate", .box = {.size = {500, 110}}});
    auto* item = row->AddComponent<game::PackListItem>();
    Transform* r = row->transform();
    item->packNameText = DevText(r, "Name", {-60, 38});
    item->speciesText = DevText(r, "Species", {-60, 8});
    item->memberCountText = DevText(r, "Members", {-60, -22});
    item->leaderNameText = DevText(r, "Leader", {-60, -50});
    item->cohesionBar = kit::Picture(r, {.name = "Cohesion",
                                         .box = {.size = {100, 16}, .at = {180, 0}},
                                         .color = engine::Color::green,
                                         .type = engine::Image::Type::Filled,
                                         .fillMethod = engine::Image::FillMethod::Horizontal});
    row->SetActive(false);
    list->packItemPrefab = item;

    root->AddComponent<game::PackSystemTester>();
}

// ---------------------------------------------------------------- HUD

engine::Canvas* CanvasNamed(const char* name) {
    // Gives the first canvas of that name, or null if there is none; callers must check. With two
    // of the same name, the order of the search decides.
    for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>(true)) {
        if (c->gameObject()->name() == name) return c;
    }
    return nullptr;
}

// A display slider: it shows a value and is no control.
engine::Slider* Gauge(Transform* parent, const char* name, kit::Box box) {
    // Both steps are needed: a slider that takes no input could still have its background catch
    // taps, so the background stops being a raycast target as well.
    engine::Slider* s = kit::MakeSlider(parent, {.name = name, .box = box});
    s->SetInteractable(false);
    if (auto* back = s->gameObject()->GetComponent<engine::Image>()) back->raycastTarget = false;
    return s;
}

// The component goes on the HUD canvas and its panel on the panels canvas. The panel starts
// inactive, and since the component is not inside it, the component is not switched off with it.
void BuildMiniGame(Transform* hudCanvas, Transform* panels) {
    GameObject* holder =
        kit::Container(hudCanvas, {.name = "CourtshipMiniGame", .box = {.size = {10, 10}}});
    auto* game = holder->AddComponent<game::CourtshipMiniGame>();
    engine::Image* panel = kit::Panel(panels, {.name = "CourtshipPanel",
                                               .box = {.size = {900, 420}},
                                               .color = kMenuBackdrop,
                                               .blocks = true,
                                               .active = false});
    Transform* p = panel->transform();
    kit::Label(p, {.name = "Title",
                   .box = {.size = {800, 60}, .at = {0, 160}},
                   .text = "Tap when the pointer is in the middle",
                   .fontSize = 28});
    // The hit window, under the pointer's track.
    kit::Picture(p, {.name = "HitZone",
                     .box = {.size = {160, 50}, .at = {0, 60}},
                     .color = engine::Color(0.2f, 0.8f, 0.3f, 0.6f)});
    // Centred on the same point as the hit zone, whose 160 of 800 units are the middle fifth of
    // the track. The zone is only a picture and is not handed to the game component, so resizing
    // it changes what is shown and no rule.
    game->pointer = Gauge(p, "Pointer", {.size = {800, 30}, .at = {0, 60}});
    game->infoText = kit::Label(
        p, {.name = "Counter", .box = {.size = {300, 50}, .at = {0, -20}}, .fontSize = 30});
    engine::Button* tap = MenuButton(p, "TapBtn", {.size = {300, 100}, .at = {0, -130}}, "Tap!");
    tap->onClick.AddPersistentListener(game, &game::CourtshipMiniGame::OnTap);
    game->panel = panel->gameObject();
}

// One column at x 760: the callers step y by 100 for buttons 80 high, which leaves 20 between
// them. The width of 260 covers 630 to 890, clear of the member rows, which end at 500.
engine::Button* PanelButton(Transform* p, const char* name, float y, const char* caption) {
    return MenuButton(p, name, {.size = {260, 80}, .at = {760, y}}, caption);
}

// The pattern row is parented to the panel, not to the Rows container, so the layout group does
// not place it among the members.
void BuildRowTemplate(Transform* panel, game::FamilyPanelUI& ui) {
    GameObject* row = kit::Panel(panel, {.name = "RowTemplate",
                                         .box = {.size = {1300, 96}},
                                         .color = engine::Color(1, 1, 1, 0.08f)})
                          ->gameObject();
    // Positions count from the row's centre, so x runs from -650 to 650. The widgets sit side by
    // side without overlap: the avatar covers -640 to -570 and the last button 535 to 645. Check
    // the neighbours before widening one.
    Transform* r = row->transform();
    auto* item = row->AddComponent<game::FamilyMemberItemUI>();
    item->avatar = kit::Picture(r, {.name = "Avatar",
                                    .box = {.size = {70, 70}, .at = {-605, 0}},
                                    .color = engine::Color(0.8f, 0.7f, 0.5f, 1)});
    item->nameText = kit::Label(r, {.name = "Name",
                                    .box = {.size = {220, 40}, .at = {-440, 18}},
                                    .fontSize = 22,
                                    .alignment = engine::TextAnchor::MiddleLeft});
    item->statusText = kit::Label(r, {.name = "Status",
                                      .box = {.size = {220, 34}, .at = {-440, -22}},
                                      .fontSize = 18,
                                      .alignment = engine::TextAnchor::MiddleLeft});
    // A Gauge, so hunger is shown here but cannot be dragged.
    item->hungerSlider = Gauge(r, "Hunger", {.size = {170, 22}, .at = {-210, 0}});
    item->hungerWarningIcon = kit::Picture(r, {.name = "HungerWarning",
                                               .box = {.size = {30, 30}, .at = {-100, 0}},
                                               .color = engine::Color::red,
                                               .active = false})
                                  ->gameObject();
    item->nameInput = kit::MakeInputField(
        r, {.name = "NameInput", .box = {.size = {200, 60}, .at = {30, 0}}, .characterLimit = 24});
    item->renameButton = MenuButton(r, "RenameBtn", {.size = {110, 70}, .at = {200, 0}}, "Name");
    item->trainButton = MenuButton(r, "TrainBtn", {.size = {110, 70}, .at = {320, 0}}, "Train");
    // The 300 is caption text only; nothing here passes a price to the component, so a change of
    // price has to be made in the caption too. The same goes for the 500 on the feed button.
    item->healCoinButton =
        MenuButton(r, "HealCoinBtn", {.size = {140, 70}, .at = {455, 0}}, "Heal 300");
    item->healAdButton = MenuButton(r, "HealAdBtn", {.size = {110, 70}, .at = {590, 0}}, "Heal Ad");
    // Switched off so that the pattern itself is not seen; the panel component receives it as
    // memberItemPrefab.
    row->SetActive(false);
    ui.memberItemPrefab = item;
}

void BuildFamilyPanel(game::GameSceneUI& hud, Transform* panels) {
    // The close button hides the panel by this same name, so both uses of kFamilyPanel must agree.
    engine::Image* panel = FullScreen(panels, kFamilyPanel);
    Transform* p = panel->transform();
    auto* ui = panel->gameObject()->AddComponent<game::FamilyPanelUI>();
    kit::Label(p, {.name = "Title",
                   .box = {.size = {600, 70}, .at = {-150, 470}},
                   .text = "Family",
                   .fontSize = 40});
    ui->statusText = kit::Label(
        p, {.name = "Status", .box = {.size = {900, 90}, .at = {-150, 390}}, .fontSize = 26});
    GameObject* rows =
        kit::Container(p, {.name = "Rows", .box = {.size = {1300, 640}, .at = {-150, -20}}});
    // Rows of 96 with gaps of 8: six take 616 of the 640 units, a seventh would need 720.
    auto* column = rows->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 8;
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    ui->memberListContent = rows->transform();
    BuildRowTemplate(p, *ui);

    // These buttons are only handed over as fields of the panel component. The close button is the
    // one that gets its listener here.
    ui->breedButton = PanelButton(p, "BreedBtn", 330, "Breed");
    ui->playButton = PanelButton(p, "PlayBtn", 230, "Play");
    ui->feedButton = PanelButton(p, "FeedBtn", 130, "Feed 500");
    ui->adFeedButton = PanelButton(p, "AdFeedBtn", 30, "Feed (Ad)");
    ui->protectionButton = PanelButton(p, "ProtectionBtn", -70, "保护:开");
    ui->photoButton = PanelButton(p, "PhotoBtn", -170, "Photo");
    ui->adGrowthButton = PanelButton(p, "AdGrowthBtn", -270, "Grow (Ad)");
    // The click handler outlives this call and may outlive the HUD, so it holds a Ref and checks
    // it on each click; once the HUD is gone a click does nothing.
    engine::Ref<game::GameSceneUI> self(&hud);
    PanelButton(p, "CloseBtn", -400, "Close")->onClick.AddPersistentListener([self] {
        if (game::GameSceneUI* h = self.get()) h->HidePanel(kFamilyPanel);
    });
    hud.FamilyPanel = panel->gameObject();
}

}  // namespace

// Companions also load "Meshes/Creature" and "Animators/WildCreature", which RegisterCreatures
// provides, so that must have run too before a companion is built.
void RegisterFamilyContent() {
    AddMaterial("Companion", engine::Color(0.62f, 0.45f, 0.3f, 1));
    AddMaterial("CandidateMarker", engine::Color(1.0f, 0.4f, 0.7f, 1));
    AddMaterial("FamilyMarker", engine::Color(0.3f, 0.9f, 0.4f, 1));
    Resources::Add("Tags/Huntable", Named<engine::Tag>("Huntable"));
    Resources::RegisterAsset("AI/Companion", [] { return MakeCompanionAI(); });
    Resources::RegisterTemplate("Prefabs/Family/FamilyMarker", BuildFamilyMarker);
    for (const CompanionDef& c : Companions()) {
        const std::string path =
            std::string("Enemy/") + (c.cub ? "Cub_" : "Mate_") + std::to_string(c.character);
        // The capture by value is essential: the list from Companions() is destroyed when the loop
        // ends, while the template keeps its function for later.
        Resources::RegisterTemplate(path, [c](GameObject* root) { BuildCompanion(root, c); });
    }
    Resources::RegisterTemplate(kPackToolsTemplate, BuildPackTools);
}

void BuildFamilySystems() {
    GameObject* go = GameObject::Create(kFamilySystems);
    auto* family = go->AddComponent<game::PlayerFamilySystem>();
    // A missing behaviour leaves companionAIState as it was instead of failing. The start state is
    // enough, because the other two can be reached from it through the transitions.
    if (auto states = Resources::Load<engine::AIStateSet>("AI/Companion"))
        family->companionAIState = states->startState;
    family->huntableTag = Resources::Load<engine::Tag>("Tags/Huntable");
    family->familyMarkerPrefab = Resources::Load<GameObject>("Prefabs/Family/FamilyMarker");
    // Placed on the same object as the family system, so the three components share one lifetime.
    go->AddComponent<game::CourtshipManager>();
    go->AddComponent<game::FamilyInteraction>();
}

void BuildFamilyHud(game::GameSceneUI& hud) {
    // BuildCreatureSystems makes this canvas, so it has to run before the family HUD is built.
    engine::Canvas* canvas = CanvasNamed("UICanvas");
    engine::Canvas* panels = CanvasNamed(kHudPanels);
    // With either canvas absent nothing is built at all, so the HUD never holds half of the family
    // widgets, and hud.FamilyPanel keeps its earlier value.
    if (!canvas || !panels) return;
    Transform* c = canvas->transform();

    GameObject* courtHolder = kit::Container(c, {.name = "CourtshipUI", .box = {.size = {10, 10}}});
    auto* court = courtHolder->AddComponent<game::CourtshipUI>();
    engine::Button* courtBtn =
        MenuButton(c, "CourtBtn",
                   {.size = {300, 100}, .at = {0, 200}, .anchor = {0.5f, 0}, .pivot = {0.5f, 0}},
                   "Court", false);
    courtBtn->onClick.AddPersistentListener(court, &game::CourtshipUI::OnClickCourt);
    // The component receives the button's object, not the button, so it can switch the whole
    // widget on or off.
    court->courtButton = courtBtn->gameObject();
    court->resultText = kit::Label(c, {.name = "CourtshipResult",
                                       .box = {.size = {600, 80}, .at = {0, 140}},
                                       .fontSize = 40,
                                       .outline = true,
                                       .active = false});
    BuildMiniGame(c, panels->transform());

    // Hangs 20 units from the left edge and 60 below its middle. The two buttons, 80 high at +50
    // and -50, span -90 to 90, so they fit the height of 200 with 20 between them.
    GameObject* familyHolder = kit::Container(
        c, {.name = "FamilyButtons",
            .box = {.size = {240, 200}, .at = {20, -60}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    auto* buttons = familyHolder->AddComponent<game::FamilyHUDButtons>();
    Transform* f = familyHolder->transform();
    engine::Button* find =
        MenuButton(f, "FindMateBtn", {.size = {220, 80}, .at = {0, 50}}, "Find Mate", false);
    find->onClick.AddPersistentListener(buttons, &game::FamilyHUDButtons::OnClickFindMate);
    buttons->findMateButton = find->gameObject();
    // Unlike the mate button, this one is not stored in the component; its click listener is the
    // only link between them.
    MenuButton(f, "OpenFamilyBtn", {.size = {220, 80}, .at = {0, -50}}, "Family")
        ->onClick.AddPersistentListener(buttons, &game::FamilyHUDButtons::OnClickOpenFamily);

    // The HUD is passed along because the finished panel is stored in it and the close button
    // calls back into it.
    BuildFamilyPanel(hud, panels->transform());
}

}  // namespace content
