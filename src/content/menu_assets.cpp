/*
 * Registers what the menu screens load by path: sprites, skin materials, two animator controllers,
 * and templates for character previews, map cards, skin previews and small helpers.
 * RegisterMenuAssets is the entry point and adds sprites, materials and controllers before the
 * templates whose builders look them up. The builders are given their definition by value, so the
 * local tables can go away afterwards. The remaining functions are shared helpers that give menu
 * buttons, backdrops and dialogs one common look.
 */
#include <memory>
#include <string>
#include <vector>

#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/hud_navigation.h"
#include "platform/localization.h"
#include "platform/particle_system.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "screens/character_select.h"
#include "screens/select_map_item.h"
#include "screens/skin_manager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

// Only a size is recorded for the sprite, no picture data. The returned pointer is what the
// resource store gives back for that path.
std::shared_ptr<engine::Sprite> AddSprite(const std::string& path, int w, int h) {
    auto s = std::make_shared<engine::Sprite>();
    s->width = w;
    s->height = h;
    return Resources::Add(path, s);
}

std::shared_ptr<engine::Material> AddMaterial(const std::string& path, engine::Color c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return Resources::Add(path, m);
}

// The index ties a character together: it selects the mesh, the icon, the skin data and the
// template path, so all of them must use the same number.
struct PreviewDef {
    int index = 0;
    std::string name{};
    std::string description{};
    int price = 0;
    bool skins = false;
};

// A character in the start scene: the model the player turns by dragging, with its info.
void BuildPreview(GameObject* root, const PreviewDef& def) {
    // The box stands on the model's origin: centred 1 up and 2 high, it runs from 0 to 2. It gives
    // the root a shape that a drag can hit.
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->center = Vector3(0, 1, 0);
    collider->size = Vector3(2, 2, 2);
    root->AddComponent<game::DragRotate>();
    auto* animator = root->AddComponent<engine::Animator>();
    animator->controller = Resources::Load<engine::AnimatorController>("Animators/Preview");

    GameObject* body = GameObject::Create("Body");
    // Passing false attaches the body by its local transform, so it takes its place from the root.
    body->transform()->SetParent(root->transform(), false);
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = Resources::Load<engine::Mesh>("Meshes/Animal" + std::to_string(def.index));
    auto coat = Resources::Load<engine::Material>("Materials/AnimalBody");
    // Both material slots start with the same coat. Neither this material nor the animal meshes
    // are added in this file, so they must be registered before a preview is built.
    skin->materials = {coat, coat};

    auto* c = root->AddComponent<game::CharacterSelectChar>();
    c->m_Index = def.index;
    game::CharacterInfo info;
    info.icon = Resources::Load<engine::Sprite>("UI/Player" + std::to_string(def.index));
    info.name = def.name;
    info.descriptionString = def.description;
    info.price = def.price;
    info.hasSkinSystem = def.skins;
    // Skin data is looked up only for characters that wear skins; for the others skinData keeps
    // its default.
    if (def.skins) {
        info.skinData = Resources::Load<game::CharacterSkinData>("SkinData/Character" +
                                                                 std::to_string(def.index));
    }
    // The component receives a copy of the info, so it has to be filled completely before this
    // line.
    c->m_Info = info;
}

// The map id here must be one the game defines, since the card uses it both for its picture and as
// the map it offers.
struct CardDef {
    int mapId = 1;
    int price = 0;
    std::string title{};
};

// One card of the map list: its picture, price, and the buy or play button its state shows.
void BuildCard(GameObject* root, const CardDef& def) {
    kit::PanelOn(root, {.box = {.size = {360, 480}}, .color = engine::Color(0, 0, 0, 0.4f)});
    auto* card = root->AddComponent<game::SelectMapItem>();
    card->MapId = def.mapId;
    card->Price = def.price;
    const std::string id = std::to_string(def.mapId);
    card->MapSprite = Resources::Load<engine::Sprite>("UI/Maps/Map" + id);
    card->MapImage = kit::Picture(
        root->transform(),
        {.name = "Picture", .box = {.size = {320, 240}, .at = {0, 80}}, .sprite = card->MapSprite});
    kit::Label(root->transform(),
               {.name = "Name", .box = {.size = {320, 50}, .at = {0, -80}}, .text = def.title});
    // The highlight starts hidden and is handed to the card as an object, so it can be switched as
    // a whole.
    card->SelectedObj = kit::Picture(root->transform(), {.name = "Selected",
                                                         .box = {.size = {340, 460}},
                                                         .color = engine::Color(1, 1, 0, 0.3f),
                                                         .active = false})
                            ->gameObject();
    auto* buy = kit::MakeButton(
        root->transform(),
        {.name = "BuyBtn", .box = {.size = {240, 80}, .at = {0, -170}}, .caption = "Unlock"});
    // The click is bound to this card instance, so each card unlocks its own map.
    buy->onClick.AddPersistentListener(card, &game::SelectMapItem::UnlockedMap);
    card->UnlockedObj = buy->gameObject();
    // The price label is a child of the buy button and so disappears with it. Its "0" is a
    // placeholder text; the real price is in the card's Price field.
    card->UnlockConditionText =
        kit::Label(buy->transform(),
                   {.name = "Price", .box = {.size = {100, 40}, .at = {80, 0}}, .text = "0"});
    // Play occupies the same box as the buy button, so only one of the two should be active at a
    // time. A new card starts with the buy button showing, even when its price is 0.
    auto* play = kit::MakeButton(root->transform(), {.name = "PlayBtn",
                                                     .box = {.size = {240, 80}, .at = {0, -170}},
                                                     .caption = "Play",
                                                     .active = false});
    play->onClick.AddPersistentListener(card, &game::SelectMapItem::PlayGame);
    card->PlayObj = play->gameObject();
}

// Character 0's skins, in catalogue order.
constexpr const char* kSkinIds[] = {"Default", "Spring", "Gold",   "Crystal",
                                    "Ember",   "Aurora", "Veteran"};

// The loop bounds repeat the number of characters, maps and speed gears. Adding one of these means
// raising its bound here, or its icon path has no sprite.
void RegisterSprites() {
    for (int i = 0; i < 2; ++i)
        AddSprite("UI/Player" + std::to_string(i), 128, 128);
    AddSprite("UI/AnimalIcon", 128, 128);
    for (int id = 1; id <= 2; ++id)
        AddSprite("UI/Maps/Map" + std::to_string(id), 320, 240);
    // Sprites, preview materials and preview templates all take their names from this id list, so
    // a new skin also needs a material of the same name in RegisterSkinLooks.
    for (const char* skin : kSkinIds)
        AddSprite(std::string("UI/Skins/") + skin, 96, 96);
    for (const char* gender : {"Male", "Female"})
        AddSprite(std::string("UI/Gender/") + gender, 48, 48);
    for (int gear = 1; gear <= 3; ++gear)
        AddSprite("UI/Speed/" + std::to_string(gear), 96, 96);
    AddSprite("UI/Attack/Jump", 160, 160);
    AddSprite("UI/Attack/NoJump", 160, 160);
}

void RegisterSkinLooks() {
    AddMaterial("Materials/Skins/Gold", engine::Color(1.0f, 0.84f, 0.0f, 1.0f));
    // The only skin colour here with an alpha below 1.
    AddMaterial("Materials/Skins/Crystal", engine::Color(0.6f, 0.9f, 1.0f, 0.8f));
    AddMaterial("Materials/Skins/Spring", engine::Color(0.55f, 0.85f, 0.45f, 1.0f));
    AddMaterial("Materials/Skins/Ember", engine::Color(0.95f, 0.35f, 0.1f, 1.0f));
    AddMaterial("Materials/Skins/Aurora", engine::Color(0.3f, 0.95f, 0.75f, 1.0f));
    // The skin panel's preview models: a coat-coloured body per skin (the two plain coats have
    // preview colours only).
    AddMaterial("Materials/Skins/Default", engine::Color(0.5f, 0.5f, 0.52f, 1.0f));
    AddMaterial("Materials/Skins/Veteran", engine::Color(0.45f, 0.35f, 0.28f, 1.0f));
    for (const char* skin : kSkinIds) {
        // The builder captures this string by value, because it may run long after the loop has
        // ended.
        const std::string id = skin;
        Resources::RegisterTemplate("Skins/Preview/" + id, [id](GameObject* root) {
            auto* body = root->AddComponent<engine::MeshRenderer>();
            // Every skin is previewed on character 0's mesh, so only the material tells the
            // previews apart.
            body->mesh = Resources::Load<engine::Mesh>("Meshes/Animal0");
            body->materials = {Resources::Load<engine::Material>("Materials/Skins/" + id)};
        });
    }
    Resources::RegisterTemplate("Effects/Skins/CrystalSparkle", [](GameObject* root) {
        auto* sparkle = root->AddComponent<engine::ParticleSystem>();
        sparkle->shape.enabled = true;
        // Particles are emitted from a skinned mesh, but none is assigned here; whoever attaches
        // the effect has to supply the renderer.
        sparkle->shape.shapeType = engine::ParticleSystem::ShapeType::SkinnedMeshRenderer;
    });
}

}  // namespace

// The strings are taken by value and moved into the widget's description, so callers can pass
// temporaries without an extra copy.
engine::Button* MenuButton(engine::Transform* parent, std::string name, kit::Box box,
                           std::string caption, bool active) {
    return kit::MakeButton(parent, {.name = std::move(name),
                                    .box = box,
                                    .caption = std::move(caption),
                                    .captionSize = 26,
                                    .active = active});
}

// Covers its parent entirely and blocks taps, so widgets behind it cannot be pressed while it is
// active.
engine::Image* FullScreen(engine::Transform* parent, std::string name, bool active) {
    return kit::Panel(parent, {.name = std::move(name),
                               .box = {.stretch = true},
                               .color = kMenuBackdrop,
                               .blocks = true,
                               .active = active});
}

// Dialogs are created hidden and contain only their message. The caller adds the buttons to the
// returned box and activates it when needed.
engine::Image* DialogBox(engine::Transform* parent, std::string name, std::string text) {
    engine::Image* box = kit::Panel(parent, {.name = std::move(name),
                                             .box = {.size = {760, 480}},
                                             .color = kMenuBackdrop,
                                             .blocks = true,
                                             .active = false});
    kit::Label(
        box->transform(),
        {.name = "Message", .box = {.size = {700, 120}, .at = {0, 120}}, .text = std::move(text)});
    return box;
}

// The controller is fetched by path, so RegisterMenuAssets must have run before a screen calls
// this.
engine::Animator* AddShowHide(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->controller = Resources::Load<engine::AnimatorController>("Animators/ShowHide");
    return a;
}

std::shared_ptr<engine::AnimatorController> ShowHideController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Show", 0.3f, false, "Show");
    c->AddState("Hide", 0.3f, false, "Hide");
    // Transitions from any state let a hide interrupt a show halfway, and the reverse, without
    // waiting for the running state to end.
    c->AddAnyStateTransition("Show").When("Show");
    c->AddAnyStateTransition("Hide").When("Hide");
    return c;
}

// Call this before any menu scene is built, since the screens find these assets by path.
void RegisterMenuAssets() {
    RegisterSprites();
    RegisterSkinLooks();
    Resources::Add("Animators/ShowHide", ShowHideController());
    auto preview = std::make_shared<engine::AnimatorController>();
    preview->AddState("Idle");
    preview->AddState("Jump", 0.8f, false);
    preview->AddAnyStateTransition("Jump").When("Jump");
    // The jump plays to its end and then returns to idle by itself; the Jump trigger can start it
    // from any state.
    preview->AddTransition("Jump", "Idle").ExitTime(1.0f);
    Resources::Add("Animators/Preview", preview);

    // The characters in index order: a land animal that wears skins, an aquatic one to unlock.
    const PreviewDef previews[] = {
        {.index = 0,
         .name = "Wolf",
         .description = "A land hunter that runs in packs.",
         .price = 0,
         .skins = true},
        {.index = 1, .name = "Dolphin", .description = "A swimmer of the open water.", .price = 50},
    };
    // The template path ends in the character's index rather than its place in the table, so the
    // order of the table does not affect lookups.
    for (const PreviewDef& p : previews) {
        Resources::RegisterTemplate("Character Select/Animal" + std::to_string(p.index),
                                    [p](GameObject* root) { BuildPreview(root, p); });
    }
    // Prices and titles are kept here, apart from the map definitions, so a new map needs its own
    // entry to get a card.
    const CardDef cards[] = {{.mapId = 1, .price = 0, .title = "Lake Valley"},
                             {.mapId = 2, .price = 50, .title = "Island Sea"}};
    for (const CardDef& c : cards) {
        Resources::RegisterTemplate("Map/Map" + std::to_string(c.mapId),
                                    [c](GameObject* root) { BuildCard(root, c); });
    }

    // The scene source of the skin and character texts (the skin screens' terms too).
    Resources::RegisterTemplate("Loc", [](GameObject* root) {
        // The component only points at the loaded language source, which must already be
        // registered under this path when the template is built.
        root->AddComponent<engine::LanguageSourceComponent>()->source =
            Resources::Load<engine::LanguageSource>("Skins/SkinTerms");
    });
    // The minimap's plain marker.
    Resources::RegisterTemplate("HUD/MinimapMarker", [](GameObject* root) {
        kit::PanelOn(root, {.box = {.size = {14, 14}}, .color = engine::Color::yellow});
        // The marker's look comes from the yellow square on its root, so the element itself
        // carries no icon.
        root->AddComponent<engine::HUDNavigationElement>()->icon = nullptr;
    });
}

}  // namespace content
