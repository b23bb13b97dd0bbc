/*
 * Builds the item user interface in code: inventory, crafting, shops, detail card, tooltip,
 * notifications and boost displays. RegisterItemScreenTemplates ties small builders for repeated
 * entries to resource names; BuildItemScreens then creates four canvases and the screens on them,
 * loading those templates by name, so registration has to run first. A screen builder creates the
 * object tree, stores pointers to its parts in the component's fields and returns the component,
 * which in several cases is handed on to the item UI manager. Filling the screens with items is
 * left to those components.
 */
#include "content/item_screens.h"

#include <memory>
#include <string>
#include <vector>

#include "content/kit/ui_kit.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/inventory_ui.h"
#include "items/item_detail_panel.h"
#include "items/item_notification_ui.h"
#include "items/item_screen_helpers.h"
#include "items/item_shop_ui.h"
#include "items/item_ui_manager.h"
#include "items/shop_ui.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_particle.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// These names are the link between registration and loading. Both sides use the same constant, so
// a renamed template cannot be registered under one path and looked up under another.
constexpr const char* kSlotTemplate = "ItemScreens/Slot";
constexpr const char* kShopEntryTemplate = "ItemScreens/ShopEntry";
constexpr const char* kRecipeTemplate = "ItemScreens/Recipe";
constexpr const char* kMaterialTemplate = "ItemScreens/Material";
constexpr const char* kStoreEntryTemplate = "ItemScreens/StoreEntry";

// Shared by the builders below: the panel colour for screen backgrounds, the tile colour for
// entries and tiles lying on them, and the button colour for what the Button helper makes.
const Color kPanelColor(0.12f, 0.12f, 0.16f, 0.95f);
const Color kTileColor(0.2f, 0.22f, 0.3f, 1.0f);
const Color kButtonColor(0.2f, 0.3f, 0.8f, 1.0f);

GameObject* Load(const char* path) {
    return engine::Resources::Load<GameObject>(path);
}

// Loads a sprite asset and creates nothing on screen. It is easy to confuse with kit::Picture,
// which makes an image object under a parent.
std::shared_ptr<engine::Sprite> Picture(const char* path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

// The font size comes after the text, so callers that want another size for a label filled in
// later pass an empty string first. There is no parameter for the active state: a label that must
// start hidden has to be switched off after it is made.
engine::Text* Text(Transform* parent, const std::string& name, kit::Box box,
                   const std::string& text = {}, int fontSize = 18) {
    return kit::Label(parent, {.name = name, .box = box, .text = text, .fontSize = fontSize});
}

// The active flag follows the colour, which is why hidden icons below spell out Color::white even
// though that is the default.
engine::Image* Icon(Transform* parent, const std::string& name, kit::Box box,
                    Color color = Color::white, bool active = true) {
    return kit::Picture(parent, {.name = name, .box = box, .color = color, .active = active});
}

// No listener is attached here. The caller either adds one to onClick or stores the button in a
// component's field.
engine::Button* Button(Transform* parent, const std::string& name, kit::Box box,
                       const std::string& caption, int captionSize = 18) {
    return kit::MakeButton(parent, {.name = name,
                                    .box = box,
                                    .color = kButtonColor,
                                    .caption = caption,
                                    .captionSize = captionSize});
}

// A screen's background: it stops taps reaching what lies under it.
GameObject* Screen(Transform* parent, const std::string& name, Vector2 size, bool active = false) {
    // Closed by default, the opposite of Holder. Panel_Store is the one screen built open, because
    // there the holder around it is what starts inactive.
    return kit::Panel(parent, {.name = name,
                               .box = {.size = size},
                               .color = kPanelColor,
                               .blocks = true,
                               .active = active})
        ->gameObject();
}

// A full-canvas holder for a screen's component (it stays active while its panel is closed).
GameObject* Holder(Transform* parent, const std::string& name, bool active = true) {
    return kit::Container(parent, {.name = name, .box = {.stretch = true}, .active = active});
}

// The column count is fixed and the rows follow from the number of children, filled from the upper
// left. The containers below are sized to a whole number of cells; a container holding n columns
// needs n * cell + (n - 1) * spacing in width, so change cell, spacing and container size
// together.
void Grid(GameObject* go, Vector2 cell, int columns, float spacing) {
    auto* grid = go->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = Vector2(spacing, spacing);
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->childAlignment = engine::TextAnchor::UpperLeft;
}

void Row(GameObject* go, float spacing, engine::TextAnchor alignment) {
    auto* row = go->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = spacing;
    row->childAlignment = alignment;
    // With control and forced expansion off, the row only positions its children and they keep the
    // size given in their own boxes. Turning either on would stretch them or spread them across
    // the container.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
}

void Localized(engine::Text* text) {
    // The component goes on the text's own object, so the pointer already stored in a screen's
    // field still refers to the same label.
    text->gameObject()->AddComponent<engine::Localize>();
}

// ---------------------------------------------------------------- templates

void BuildSlot(GameObject* root) {
    // The 64 by 64 root matches the cell size of the inventory grid. The quality border is a strip
    // 4 high centred at -30, so it covers -32 to -28, the bottom edge of the tile. The lock and
    // the selection frame start hidden, while the new tag starts visible and it is up to the
    // slot's component to switch it off.
    kit::PanelOn(root, {.box = {.size = {64, 64}}, .color = kTileColor, .blocks = true});
    auto* slot = root->AddComponent<game::ItemSlotUI>();
    Transform* t = root->transform();
    slot->qualityBorder = Icon(t, "QualityBorder", {.size = {64, 4}, .at = {0, -30}});
    slot->itemIcon = Icon(t, "Icon", {.size = {48, 48}});
    slot->quantityText = Text(t, "Quantity", {.size = {60, 20}, .at = {0, -20}}, "", 14);
    slot->newTag = Icon(t, "NewTag", {.size = {12, 12}, .at = {24, 24}}, Color(1, 0.3f, 0.2f, 1))
                       ->gameObject();
    slot->lockIcon = Icon(t, "Lock", {.size = {24, 24}}, Color::white, false)->gameObject();
    slot->selectedFrame = Icon(t, "Selected", {.size = {64, 64}}, Color(1, 1, 1, 0.3f), false);
    GameObject* hover = kit::Container(t, {.name = "Hover", .box = {.size = {64, 64}}});
    slot->hoverEffect = hover->AddComponent<engine::UIParticle>();
    slot->slotAnimator = root->AddComponent<engine::Animator>();
}

// Makes one category tab centred at x in its row. The caption also serves as the object's name,
// and the type is what tells the tab's component which category it stands for; the tabs captioned
// as "all" use ItemType::None.
void BuildTab(Transform* row, const std::string& caption, game::ItemType type, float x) {
    GameObject* go =
        kit::Container(row, {.name = caption, .box = {.size = {100, 40}, .at = {x, 0}}});
    auto* tab = go->AddComponent<game::CategoryButtonUI>();
    // PanelOn gets a box for the same object that Container has just placed, so x appears in both
    // calls. Keep the two boxes equal, or the tab may end up away from its place in the row.
    tab->backgroundImage = kit::PanelOn(
        go, {.box = {.size = {100, 40}, .at = {x, 0}}, .color = kTileColor, .blocks = true});
    tab->categoryText = Text(go->transform(), "Text", {.size = {100, 40}}, caption);
    tab->selectedIndicator = Icon(go->transform(), "Selected", {.size = {100, 4}, .at = {0, -18}},
                                  game::item_screens::kYellow);
    tab->categoryType = type;
}

void BuildShopEntry(GameObject* root) {
    // The root matches the 96 by 100 cell of the item shop grid. The coin price fills the left
    // half of the bottom line and the gem price the right half, each as an icon followed by its
    // number.
    kit::PanelOn(root, {.box = {.size = {96, 100}}, .color = kTileColor, .blocks = true});
    auto* entry = root->AddComponent<game::ShopItemUI>();
    Transform* t = root->transform();
    entry->qualityBorder = Icon(t, "QualityBorder", {.size = {96, 4}, .at = {0, 48}});
    entry->itemIcon = Icon(t, "Icon", {.size = {40, 40}, .at = {0, 18}});
    entry->itemName = Text(t, "Name", {.size = {92, 20}, .at = {0, -12}}, "", 12);
    Localized(entry->itemName.get());
    entry->priceIcon = Icon(t, "PriceIcon", {.size = {14, 14}, .at = {-34, -32}});
    entry->priceText = Text(t, "Price", {.size = {30, 16}, .at = {-14, -32}}, "", 12);
    entry->gemPriceIcon = Icon(t, "GemIcon", {.size = {14, 14}, .at = {14, -32}});
    entry->gemPriceText = Text(t, "GemPrice", {.size = {30, 16}, .at = {34, -32}}, "", 12);
    entry->selectedFrame = Icon(t, "Selected", {.size = {96, 100}}, Color(1, 1, 1, 0.3f), false);
    // The three tags share the top line without touching: hot covers -46 to -26, discount -10 to
    // 10 and new 26 to 46. They start hidden, so an entry can show any combination of them.
    entry->hotTag =
        Icon(t, "Hot", {.size = {20, 12}, .at = {-36, 42}}, Color::white, false)->gameObject();
    entry->newTag =
        Icon(t, "New", {.size = {20, 12}, .at = {36, 42}}, Color::white, false)->gameObject();
    entry->discountTag =
        Icon(t, "Discount", {.size = {20, 12}, .at = {0, 42}}, Color::white, false)->gameObject();
    // A child of the discount tag, so the figure appears and disappears with the tag and needs no
    // switching of its own.
    entry->discountText = Text(entry->discountTag->transform(), "Text", {.size = {20, 12}}, "", 10);
    // Both sprites are loaded by the paths that RegisterItemScreenTemplates registers as assets.
    // The entry keeps them itself, next to the icons it can put them on.
    entry->coinSprite = Picture("UI/Coin");
    entry->gemSprite = Picture("UI/Gem");
}

void BuildRecipe(GameObject* root) {
    // The root matches the 150 by 90 cell of the recipe grid.
    kit::PanelOn(root, {.box = {.size = {150, 90}}, .color = kTileColor, .blocks = true});
    auto* entry = root->AddComponent<game::RecipeItemUI>();
    Transform* t = root->transform();
    entry->qualityBorder = Icon(t, "QualityBorder", {.size = {150, 4}, .at = {0, 43}});
    entry->resultIcon = Icon(t, "Icon", {.size = {40, 40}, .at = {-45, 10}});
    entry->resultName = Text(t, "Name", {.size = {90, 24}, .at = {25, 10}}, "", 14);
    // The craftable mark and the lock sit on the same spot, at 60, 30, and both start hidden. They
    // are meant as alternatives: shown together they would cover one another.
    entry->canCraftIcon =
        Icon(t, "CanCraft", {.size = {16, 16}, .at = {60, 30}}, Color(0, 1, 0, 1), false)
            ->gameObject();
    entry->lockIcon =
        Icon(t, "Lock", {.size = {16, 16}, .at = {60, 30}}, Color(1, 0, 0, 1), false)->gameObject();
    entry->levelRequirementText = Text(t, "Level", {.size = {140, 20}, .at = {0, -30}}, "", 12);
    // Text has no active parameter, so the level line is hidden in a separate step. It is the
    // label's object that is switched, and the component has to activate that object as well as
    // set the text.
    entry->levelRequirementText->gameObject()->SetActive(false);
    entry->selectedFrame = Icon(t, "Selected", {.size = {150, 90}}, Color(1, 1, 1, 0.3f), false);
}

void BuildMaterial(GameObject* root) {
    // Four of these rows fill the Materials container of the crafting screen exactly: 4 * 32 + 3 *
    // 4 = 140. The row is placed without a background of its own, since it lies on the detail
    // panel.
    kit::PlaceBox(root, {.size = {280, 32}});
    auto* row = root->AddComponent<game::MaterialItemUI>();
    Transform* t = root->transform();
    // The border is a 28-unit square behind a 24-unit icon at the same centre, so it shows as a
    // rim 2 wide. It is created before the icon; keep that order so that the icon is not covered.
    row->qualityBorder = Icon(t, "QualityBorder", {.size = {28, 28}, .at = {-120, 0}});
    row->materialIcon = Icon(t, "Icon", {.size = {24, 24}, .at = {-120, 0}});
    row->materialName = Text(t, "Name", {.size = {150, 28}, .at = {-10, 0}}, "", 14);
    row->quantityText = Text(t, "Quantity", {.size = {70, 28}, .at = {100, 0}}, "", 14);
}

void BuildStoreEntry(GameObject* root) {
    // The whole entry is one button, as large as the 320 by 44 cell of the store's list. No
    // component here holds references to the two labels, so their names, Name and Price, are what
    // tells them apart. Look for lookups by name before renaming them.
    kit::ButtonOn(root, {.box = {.size = {320, 44}}, .color = kTileColor});
    Text(root->transform(), "Name", {.size = {220, 40}, .at = {-45, 0}}, "", 16);
    Text(root->transform(), "Price", {.size = {80, 40}, .at = {115, 0}}, "", 16);
}

void BuildBuffEntry(GameObject* root) {
    kit::PlaceBox(root, {.size = {96, 64}});
    // The icon and the two labels are not handed to the entry's component; just the progress bar
    // below is. As with the store entry, treat the names Icon, Text and BuffName as part of the
    // template's contract.
    Icon(root->transform(), "Icon", {.size = {32, 32}, .at = {0, 12}});
    Text(root->transform(), "Text", {.size = {90, 18}, .at = {0, -14}}, "", 14);
    Text(root->transform(), "BuffName", {.size = {90, 16}, .at = {0, -28}}, "", 12);
    auto* entry = root->AddComponent<game::BuffItemUI>();
    // A horizontally filled strip along the top edge: 4 high and centred at 30, it covers 28 to 32
    // of a tile 64 high. Its length follows from the fill amount, so the box itself stays at full
    // width.
    entry->timeProgressBar =
        kit::Picture(root->transform(), {.name = "Fill",
                                         .box = {.size = {96, 4}, .at = {0, 30}},
                                         .type = engine::Image::Type::Filled,
                                         .fillMethod = engine::Image::FillMethod::Horizontal});
}

// ---------------------------------------------------------------- screens

struct Canvases {
    engine::Canvas* hud;
    engine::Canvas* panels;
    engine::Canvas* dialogs;
    engine::Canvas* toasts;
};

// Builds the bag screen. The component sits on a holder that stays active while the panel below it
// is closed, so opening and closing is a matter of switching the panel. The buttons get no
// listeners here; they are handed to the component through its fields.
game::InventoryUI* BuildInventory(Transform* layer) {
    GameObject* holder = Holder(layer, "InventoryUI");
    auto* ui = holder->AddComponent<game::InventoryUI>();
    GameObject* panel = Screen(holder->transform(), "InventoryPanel", {840, 640});
    Transform* p = panel->transform();
    ui->inventoryPanel = panel;
    ui->titleText = Text(p, "Title", {.size = {200, 40}, .at = {0, 290}}, "背包", 24);
    ui->capacityText = Text(p, "Capacity", {.size = {120, 32}, .at = {250, 290}});
    GameObject* tabs =
        kit::Container(p, {.name = "Tabs", .box = {.size = {440, 44}, .at = {0, 240}}});
    // Tabs are 100 wide and 110 apart, which leaves gaps of 10. Four of them centred on zero give
    // -165, -55, 55 and 165 and span 430 of the row's 440.
    BuildTab(tabs->transform(), "全部", game::ItemType::None, -165);
    BuildTab(tabs->transform(), "消耗品", game::ItemType::Consumable, -55);
    BuildTab(tabs->transform(), "功能", game::ItemType::Functional, 55);
    BuildTab(tabs->transform(), "材料", game::ItemType::Material, 165);
    GameObject* items =
        kit::Container(p, {.name = "Items", .box = {.size = {712, 352}, .at = {0, 20}}});
    // Ten columns need 10 * 64 + 9 * 8 = 712 and five rows need 5 * 64 + 4 * 8 = 352, the
    // container's exact size, so it holds 50 slots. There is no scroll view here, so more slots
    // than that would run past the lower edge.
    Grid(items, {64, 64}, 10, 8);
    ui->itemsContainer = items;
    ui->itemSlotPrefab = Load(kSlotTemplate);
    ui->sortButton = Button(p, "SortButton", {.size = {120, 48}, .at = {-300, -270}}, "整理");
    ui->expandButton = Button(p, "ExpandButton", {.size = {120, 48}, .at = {-160, -270}}, "扩展");
    ui->closeButton = Button(p, "CloseButton", {.size = {80, 40}, .at = {370, 290}}, "关闭");
    // The offer is a child of the inventory panel, so it cannot stay on screen after the bag is
    // closed. Being a Screen, it starts closed and stops taps from reaching the slots beneath it.
    GameObject* offer = Screen(p, "ExpandPanel", {360, 220});
    Transform* o = offer->transform();
    Text(o, "Title", {.size = {300, 32}, .at = {0, 80}}, "扩展背包", 20);
    ui->expandSlotsText = Text(o, "Slots", {.size = {200, 32}, .at = {0, 40}});
    ui->expandCostText = Text(o, "Cost", {.size = {200, 32}, .at = {0, 0}});
    ui->confirmExpandButton =
        Button(o, "ConfirmButton", {.size = {120, 48}, .at = {-80, -70}}, "确定");
    ui->cancelExpandButton =
        Button(o, "CancelButton", {.size = {120, 48}, .at = {80, -70}}, "取消");
    return ui;
}

// Builds the crafting screen: a grid of recipes on the left and the details of one recipe on the
// right, the latter hidden at first. The container and entry template for recipes and for
// materials are handed over separately, so the component can fill the two lists on its own.
game::CraftingUI* BuildCrafting(Transform* layer) {
    GameObject* holder = Holder(layer, "CraftingUI");
    auto* ui = holder->AddComponent<game::CraftingUI>();
    // The complete tree is supplied below, so the component is told not to create an interface of
    // its own.
    ui->autoCreateUI = false;
    GameObject* panel = Screen(holder->transform(), "CraftingPanel", {840, 640});
    Transform* p = panel->transform();
    ui->craftingPanel = panel;
    ui->titleText = Text(p, "Title", {.size = {200, 40}, .at = {0, 290}}, "道具合成", 24);
    ui->closeButton = Button(p, "CloseButton", {.size = {80, 40}, .at = {370, 290}}, "关闭");
    GameObject* filters =
        kit::Container(p, {.name = "Filters", .box = {.size = {600, 50}, .at = {0, 240}}});
    Transform* f = filters->transform();
    ui->allRecipesButton = Button(f, "全部", {.size = {100, 40}, .at = {-110, 0}}, "全部");
    ui->canCraftButton = Button(f, "可合成", {.size = {100, 40}, .at = {0, 0}}, "可合成");
    ui->lockedButton = Button(f, "已锁定", {.size = {100, 40}, .at = {110, 0}}, "已锁定");
    GameObject* recipes =
        kit::Container(p, {.name = "Recipes", .box = {.size = {470, 390}, .at = {-170, -20}}});
    // Three columns take 3 * 150 + 2 * 10 = 470 and four rows 4 * 90 + 3 * 10 = 390, which is the
    // container's size: twelve recipes fit.
    Grid(recipes, {150, 90}, 3, 10);
    ui->recipesContainer = recipes;
    ui->recipeItemPrefab = Load(kRecipeTemplate);

    // Built with its own call instead of Screen because it uses the tile colour. It lies within
    // the crafting panel, whose background already stops taps.
    GameObject* detail = kit::Panel(p, {.name = "RecipeDetail",
                                        .box = {.size = {300, 470}, .at = {240, -20}},
                                        .color = kTileColor,
                                        .active = false})
                             ->gameObject();
    Transform* d = detail->transform();
    ui->recipeDetailPanel = detail;
    ui->resultQualityBorder = Icon(d, "QualityBorder", {.size = {64, 64}, .at = {-100, 190}});
    ui->resultIcon = Icon(d, "ResultIcon", {.size = {56, 56}, .at = {-100, 190}});
    ui->resultName = Text(d, "ResultName", {.size = {180, 32}, .at = {40, 200}}, "", 20);
    ui->resultDescription =
        Text(d, "ResultDescription", {.size = {280, 60}, .at = {0, 130}}, "", 14);
    GameObject* materials =
        kit::Container(d, {.name = "Materials", .box = {.size = {280, 140}, .at = {0, 20}}});
    auto* column = materials->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 4;
    // The rows keep their own 280 by 32 boxes; the column just stacks them, 4 apart.
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    ui->materialsContainer = materials;
    ui->materialItemPrefab = Load(kMaterialTemplate);
    ui->costText = Text(d, "Cost", {.size = {200, 28}, .at = {0, -80}});
    ui->craft1Button = Button(d, "1次", {.size = {80, 40}, .at = {-95, -130}}, "1次");
    ui->craft5Button = Button(d, "5次", {.size = {80, 40}, .at = {0, -130}}, "5次");
    ui->craftMaxButton = Button(d, "最大", {.size = {80, 40}, .at = {95, -130}}, "最大");
    ui->craftButton = Button(d, "CraftButton", {.size = {200, 52}, .at = {0, -195}}, "合成", 22);
    // MakeButton creates the caption inside the button, so it has to be looked up there. The
    // argument true includes inactive objects, which matters because the crafting panel is closed
    // at this point.
    ui->craftButtonText = ui->craftButton->GetComponentInChildren<engine::Text>(true);
    return ui;
}

// Builds the item shop with its category tabs and grid. It belongs to ItemShopUI and is separate
// from Panel_ItemShop, the list that BuildStore makes for ShopUI.
game::ItemShopUI* BuildItemShop(Transform* layer) {
    GameObject* holder = Holder(layer, "ItemShopUI");
    auto* ui = holder->AddComponent<game::ItemShopUI>();
    ui->autoCreateUI = false;
    GameObject* panel = Screen(holder->transform(), "ShopPanel", {840, 640});
    Transform* p = panel->transform();
    ui->shopPanel = panel;
    ui->titleText = Text(p, "Title", {.size = {200, 40}, .at = {0, 290}}, "道具商店", 24);
    ui->closeButton = Button(p, "CloseButton", {.size = {80, 40}, .at = {370, 290}}, "关闭");
    ui->refreshButton = Button(p, "RefreshButton", {.size = {80, 40}, .at = {280, 290}}, "刷新");
    GameObject* tabs =
        kit::Container(p, {.name = "Tabs", .box = {.size = {330, 44}, .at = {0, 240}}});
    BuildTab(tabs->transform(), "全部", game::ItemType::None, -110);
    BuildTab(tabs->transform(), "消耗品", game::ItemType::Consumable, 0);
    BuildTab(tabs->transform(), "功能", game::ItemType::Functional, 110);
    // The tabs are collected in the order they were built, so the first button in the list is the
    // one for all types. The argument true is needed because the shop panel above them is still
    // closed.
    for (game::CategoryButtonUI* tab : tabs->GetComponentsInChildren<game::CategoryButtonUI>(true))
        ui->categoryButtons.emplace_back(tab);
    GameObject* items =
        kit::Container(p, {.name = "Items", .box = {.size = {720, 424}, .at = {0, -30}}});
    // Seven columns take 7 * 96 + 6 * 8 = 720 and four rows 4 * 100 + 3 * 8 = 424, so 28 entries
    // fill the container.
    Grid(items, {96, 100}, 7, 8);
    ui->itemsContainer = items;
    ui->shopItemPrefab = Load(kShopEntryTemplate);
    return ui;
}

// One exchange tile: the gem price on its button, the coins it gives, and the burst it shows.
void ExchangeTile(game::ShopUI* store, Transform* content, const char* name, int gems, int coins,
                  float x, engine::Ref<engine::Text> game::ShopUI::*priceLabel,
                  void (game::ShopUI::*buy)(GameObject*)) {
    // The gem and coin numbers passed in are used for labels alone: 60 and 1600 give "60" on the
    // button, "1600 金币" on the tile and "+1600" in the effect. What is charged and paid out is
    // decided by the method given as buy, so a price change has to be made in both places.
    GameObject* tile = kit::Container(
        content,
        {.name = name,
         .box = {.size = {300, 400}, .at = {x, 0}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    kit::Panel(tile->transform(),
               {.name = "Background", .box = {.size = {300, 400}}, .color = kTileColor});
    Text(tile->transform(), "Coins", {.size = {260, 40}, .at = {0, 120}},
         std::to_string(coins) + " 金币", 26);
    // The amount text and the particle burst share one hidden parent, so a single object can be
    // handed to the purchase method to stand for the whole effect.
    GameObject* effect = kit::Container(
        tile->transform(), {.name = "Effect", .box = {.size = {300, 400}}, .active = false});
    Text(effect->transform(), "Text", {.size = {260, 40}, .at = {0, 40}},
         "+" + std::to_string(coins), 30);
    kit::Container(effect->transform(), {.name = "Burst", .box = {.size = {300, 300}}})
        ->AddComponent<engine::UIParticle>();
    engine::Button* button =
        Button(tile->transform(), "BuyButton", {.size = {200, 64}, .at = {0, -130}}, "");
    // The member pointer picks which of the store's price fields receives this label. That lets
    // one function build tiles for different prices while each keeps its own field.
    store->*priceLabel = Text(button->transform(), "Price", {.size = {120, 40}, .at = {20, 0}},
                              std::to_string(gems), 24);
    Icon(button->transform(), "GemIcon", {.size = {32, 32}, .at = {-60, 0}})->sprite =
        Picture("UI/Gem");
    // The listener holds engine references rather than raw pointers, since it can outlive this
    // function and possibly the store. If the store is gone when the button is pressed, get()
    // yields null and the press does nothing.
    engine::Ref<game::ShopUI> shop(store);
    engine::Ref<GameObject> fx(effect);
    button->onClick.AddPersistentListener([shop, fx, buy] {
        if (game::ShopUI* s = shop.get()) (s->*buy)(fx.get());
    });
}

// Builds the store with its scrolling row of tiles, its item list and the message shown after a
// purchase. Unlike the other screens, its holder starts inactive and the main panel active, so
// switching on the holder shows the store at once. The two smaller screens are siblings of the
// main panel and start closed.
game::ShopUI* BuildStore(Transform* layer) {
    GameObject* root = Holder(layer, "Store", false);
    auto* store = root->AddComponent<game::ShopUI>();
    GameObject* panel = Screen(root->transform(), "Panel_Store", {1600, 800}, true);
    Transform* p = panel->transform();
    store->Panel_Store = panel;
    Text(p, "Title", {.size = {300, 48}, .at = {0, 350}}, "商店", 30);
    Button(p, "CloseButton", {.size = {100, 48}, .at = {730, 350}}, "关闭")
        ->onClick.AddPersistentListener(store, &game::ShopUI::HideStorePanel);

    GameObject* scroll = kit::Container(p, {.name = "Scroll", .box = {.size = {1400, 420}}});
    auto* view = scroll->AddComponent<engine::ScrollRect>();
    GameObject* viewport =
        kit::Container(scroll->transform(), {.name = "Viewport", .box = {.stretch = true}});
    // The content is 1600 wide in a window of 1400, so it can travel 200 sideways. Anchor and
    // pivot lie on the left edge, which makes the row start with its first tile in view.
    GameObject* content = kit::Container(
        viewport->transform(),
        {.name = "Content", .box = {.size = {1600, 420}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    view->viewport = viewport->GetComponent<engine::RectTransform>();
    view->content = content->GetComponent<engine::RectTransform>();
    // The row scrolls sideways only, and clamping stops it at its ends instead of letting it be
    // pulled past them.
    view->vertical = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    store->storeScrollView = view;
    store->storeContent = content->GetComponent<engine::RectTransform>();
    Transform* c = content->transform();
    // Tiles are placed by hand: 300 wide, 320 apart, at 10, 330, 650, 970 and 1290. The last ends
    // at 1590, leaving the same margin of 10 on the right. Another tile would need x = 1610 and a
    // content width of 1920.
    ExchangeTile(store, c, "Coin_1", 60, 1600, 10, &game::ShopUI::gem60PriceText,
                 &game::ShopUI::BuyCoinWith60Gem);
    ExchangeTile(store, c, "Coin_2", 500, 16000, 330, &game::ShopUI::gem500PriceText,
                 &game::ShopUI::BuyCoinWith500Gem);
    GameObject* gems = kit::Container(
        c, {.name = "Gem_1",
            .box = {.size = {300, 400}, .at = {650, 0}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    kit::Panel(gems->transform(),
               {.name = "Background", .box = {.size = {300, 400}}, .color = kTileColor});
    Text(gems->transform(), "Text", {.size = {260, 200}},
         "宝石来自成就、每日签到和限时礼物，商店不出售宝石", 20);
    // This tile starts hidden and is handed to the store, which can switch it on. No layout group
    // closes up the row, so its place at 970 stays empty while it is hidden.
    GameObject* video = kit::Container(
        c, {.name = "AdsVideo",
            .box = {.size = {300, 400}, .at = {970, 0}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}},
            .active = false});
    kit::Panel(video->transform(),
               {.name = "Background", .box = {.size = {300, 400}}, .color = kTileColor});
    Text(video->transform(), "Text", {.size = {260, 80}}, "观看视频", 24);
    store->adsVideoItem = video;
    GameObject* shopTile = kit::Container(
        c, {.name = "ItemShop",
            .box = {.size = {300, 400}, .at = {1290, 0}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    kit::Panel(shopTile->transform(),
               {.name = "Background", .box = {.size = {300, 400}}, .color = kTileColor});
    // Opens the store's own list through ShowItemShop, in contrast to the shop button on the HUD,
    // which is handed to the item UI manager.
    Button(shopTile->transform(), "OpenButton", {.size = {220, 64}, .at = {0, -130}}, "道具")
        ->onClick.AddPersistentListener(store, &game::ShopUI::ShowItemShop);

    GameObject* list = Screen(root->transform(), "Panel_ItemShop", {700, 600});
    Transform* l = list->transform();
    store->Panel_ItemShop = list;
    Text(l, "Title", {.size = {300, 40}, .at = {0, 260}}, "道具", 24);
    Button(l, "CloseButton", {.size = {80, 40}, .at = {300, 260}}, "关闭")
        ->onClick.AddPersistentListener(store, &game::ShopUI::HideItemShop);
    GameObject* entries =
        kit::Container(l, {.name = "Content", .box = {.size = {660, 450}, .at = {0, -20}}});
    // Two columns take 2 * 320 + 6 = 646 of the 660 available, and nine rows take 9 * 44 + 8 * 6 =
    // 444 of 450, so 18 entries fit.
    Grid(entries, {320, 44}, 2, 6);
    store->itemShopContent = entries->transform();
    store->itemShopItemPrefab = Load(kStoreEntryTemplate);

    // One message panel serves different purchases: the picture and the amount are handed to the
    // store as fields, while the title and the button stay as built here.
    GameObject* done = Screen(root->transform(), "Panel_PurchaseCompleted", {400, 260});
    Transform* dn = done->transform();
    store->Panel_PurchaseCompleted = done;
    Text(dn, "Title", {.size = {300, 40}, .at = {0, 90}}, "购买成功", 24);
    store->ProductsImg = Icon(dn, "ProductsImg", {.size = {64, 64}, .at = {0, 20}});
    store->ProductsAmountText = Text(dn, "ProductsAmountText", {.size = {120, 32}, .at = {0, -30}});
    Button(dn, "OkButton", {.size = {120, 48}, .at = {0, -90}}, "确定")
        ->onClick.AddPersistentListener(store, &game::ShopUI::HidePurchaseCompletedPanel);
    return store;
}

// Builds the card with the details of one item and the buttons to use, sell or buy it. The card
// starts closed under an active holder. BuildItemScreens puts it on the dialog canvas, apart from
// the bag and the shops on the panel canvas.
game::ItemDetailPanel* BuildCard(Transform* layer) {
    GameObject* holder = Holder(layer, "ItemDetailPanel");
    auto* card = holder->AddComponent<game::ItemDetailPanel>();
    GameObject* root = Screen(holder->transform(), "Card", {460, 560});
    Transform* c = root->transform();
    card->panelRoot = root;
    card->detailQualityBorder = Icon(c, "QualityBorder", {.size = {96, 96}, .at = {-150, 200}});
    card->detailIcon = Icon(c, "Icon", {.size = {80, 80}, .at = {-150, 200}});
    card->detailNameText = Text(c, "Name", {.size = {260, 40}, .at = {60, 220}}, "", 24);
    card->detailTypeText = Text(c, "Type", {.size = {260, 28}, .at = {60, 180}});
    card->detailDescriptionText =
        Text(c, "Description", {.size = {400, 80}, .at = {0, 100}}, "", 16);
    card->detailEffectText = Text(c, "Effect", {.size = {400, 28}, .at = {0, 40}}, "", 16);
    card->detailQuantityText = Text(c, "Quantity", {.size = {200, 28}, .at = {0, 0}});
    card->detailPriceIcon = Icon(c, "PriceIcon", {.size = {28, 28}, .at = {-130, -60}});
    card->detailPriceText = Text(c, "Price", {.size = {100, 28}, .at = {-70, -60}});
    // Kept as an object rather than a text so that it can be switched off when there are not two
    // prices to separate. The coin price lies to its left and the gem price to its right.
    card->priceDivider = Text(c, "Divider", {.size = {20, 28}, .at = {0, -60}}, "|")->gameObject();
    card->detailGemPriceIcon = Icon(c, "GemIcon", {.size = {28, 28}, .at = {50, -60}});
    card->detailGemPriceText = Text(c, "GemPrice", {.size = {100, 28}, .at = {110, -60}});
    card->coinSprite = Picture("UI/Coin");
    card->gemSprite = Picture("UI/Gem");
    card->useButton = Button(c, "UseButton", {.size = {130, 56}, .at = {-150, -200}}, "Use");
    // The caption is found inside the button, inactive objects included, because the card is
    // closed. Of the card's captions, this one alone gets a Localize component; the others keep
    // the text written here.
    Localized(card->useButton->GetComponentInChildren<engine::Text>(true));
    card->sellButton = Button(c, "SellButton", {.size = {130, 56}, .at = {0, -200}}, "出售");
    card->buyButton = Button(c, "BuyButton", {.size = {130, 56}, .at = {150, -200}}, "购买");
    card->closeButton = Button(c, "CloseButton", {.size = {60, 40}, .at = {190, 250}}, "X");
    // The fields have to be assigned before this loop, since it takes the labels from them. Name,
    // type and description are covered; effect, quantity and prices are not.
    for (const auto& text :
         {card->detailNameText, card->detailTypeText, card->detailDescriptionText})
        Localized(text.get());

    // The choice of currency is a child of the card, so it goes away when the card closes. As a
    // Screen it also blocks taps on the part of the card that it covers.
    GameObject* choice = Screen(c, "CurrencySelect", {380, 240});
    Transform* s = choice->transform();
    card->currencySelectPanel = choice;
    Text(s, "Title", {.size = {300, 32}, .at = {0, 80}}, "选择货币", 20);
    // Both choices are built without a caption. An icon and a price are placed inside the button
    // instead, so they move and hide together with it.
    card->selectCoinBuyButton =
        Button(s, "CoinBuyButton", {.size = {150, 90}, .at = {-85, -20}}, "");
    card->selectCoinIcon =
        Icon(card->selectCoinBuyButton->transform(), "Icon", {.size = {32, 32}, .at = {-40, 0}});
    card->selectCoinPriceText =
        Text(card->selectCoinBuyButton->transform(), "Price", {.size = {80, 32}, .at = {20, 0}});
    card->selectGemBuyButton = Button(s, "GemBuyButton", {.size = {150, 90}, .at = {85, -20}}, "");
    card->selectGemIcon =
        Icon(card->selectGemBuyButton->transform(), "Icon", {.size = {32, 32}, .at = {-40, 0}});
    card->selectGemPriceText =
        Text(card->selectGemBuyButton->transform(), "Price", {.size = {80, 32}, .at = {20, 0}});
    card->currencySelectCloseButton =
        Button(s, "CloseButton", {.size = {50, 40}, .at = {160, 90}}, "X");
    return card;
}

// Builds the short message shown for an item. The panel hangs from the lower centre of the canvas,
// 220 up, and is built without the blocking flag that Screen sets. The animator sits on the panel
// and not on the holder, so it belongs to the object that is shown and hidden.
game::ItemNotificationUI* BuildToasts(Transform* layer) {
    GameObject* holder = Holder(layer, "ItemNotificationUI");
    auto* toast = holder->AddComponent<game::ItemNotificationUI>();
    GameObject* panel =
        kit::Panel(holder->transform(),
                   {.name = "NotificationPanel",
                    .box = {.size = {360, 100}, .at = {0, 220}, .anchor = {0.5f, 0}},
                    .color = kPanelColor,
                    .active = false})
            ->gameObject();
    Transform* p = panel->transform();
    toast->notificationPanel = panel;
    toast->qualityBorder =
        Icon(p, "QualityBorder", {.size = {80, 80}, .at = {-120, 0}}, game::item_screens::kYellow);
    toast->itemIcon = Icon(p, "ItemIcon", {.size = {60, 60}, .at = {-120, 0}});
    toast->messageText = Text(p, "Message", {.size = {230, 40}, .at = {40, 0}}, "获得道具", 20);
    toast->notificationAnimator = panel->AddComponent<engine::Animator>();
    return toast;
}

game::ItemTooltipUI* BuildTooltip(Transform* layer) {
    // The holder has the size of the tooltip itself rather than that of the canvas, unlike those
    // made by Holder. It stays active while the panel inside it starts hidden.
    GameObject* holder =
        kit::Container(layer, {.name = "ItemTooltipUI", .box = {.size = {250, 150}}});
    auto* tip = holder->AddComponent<game::ItemTooltipUI>();
    tip->autoCreateUI = false;
    // Built without the blocking flag, which Screen would have set: a tooltip that caught the
    // pointer would take it away from the item it describes.
    GameObject* panel = kit::Panel(holder->transform(), {.name = "TooltipPanel",
                                                         .box = {.size = {250, 150}},
                                                         .color = kPanelColor,
                                                         .active = false})
                            ->gameObject();
    Transform* p = panel->transform();
    tip->tooltipPanel = panel;
    tip->itemNameText = Text(p, "Name", {.size = {200, 30}, .at = {0, 50}});
    tip->itemDescriptionText = Text(p, "Description", {.size = {220, 60}, .at = {0, 10}}, "", 14);
    tip->itemTypeText = Text(p, "Type", {.size = {200, 20}, .at = {0, -30}}, "", 14);
    tip->effectText = Text(p, "Effect", {.size = {200, 20}, .at = {0, -50}}, "", 14);
    tip->priceText = Text(p, "Price", {.size = {200, 20}, .at = {0, -70}}, "", 14);
    tip->qualityBorder =
        Icon(p, "QualityBorder", {.size = {60, 60}, .at = {-80, 30}}, game::item_screens::kYellow);
    tip->itemIcon = Icon(p, "ItemIcon", {.size = {50, 50}, .at = {-80, 30}});
    return tip;
}

// Builds the list of running buffs in the upper right corner, 24 in from the right and 96 down.
// Entries line up at the right end; three need 3 * 96 + 2 * 5 = 298 of the 320 available, so a
// fourth would run past the left edge.
game::BuffDisplayUI* BuildBuffList(Transform* layer) {
    GameObject* holder = kit::Container(
        layer, {.name = "BuffDisplayUI",
                .box = {.size = {320, 80}, .at = {-24, -96}, .anchor = {1, 1}, .pivot = {1, 1}}});
    auto* list = holder->AddComponent<game::BuffDisplayUI>();
    list->autoCreateUI = false;
    GameObject* container =
        kit::Container(holder->transform(), {.name = "BuffsContainer", .box = {.stretch = true}});
    Row(container, 5, engine::TextAnchor::MiddleRight);
    list->buffsContainer = container->transform();
    // The same entry template serves this list and the BuffUIManager, so a change to
    // BuildBuffEntry shows in both places.
    list->buffItemPrefab = Load(game::BuffUIManager::kTemplatePath);
    return list;
}

// Builds the strip of four boost icons, each with its remaining time below, at the top centre. It
// is made for game scenes only.
game::ItemEffectIndicatorUI* BuildIndicator(Transform* layer) {
    GameObject* root = kit::Container(
        layer,
        {.name = "ItemEffectIndicator",
         .box = {.size = {292, 80}, .at = {0, -24}, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}}});
    auto* ind = root->AddComponent<game::ItemEffectIndicatorUI>();
    struct Boost {
        const char* name;
        engine::Ref<GameObject> game::ItemEffectIndicatorUI::*icon;
        engine::Ref<engine::Text> game::ItemEffectIndicatorUI::*timer;
    };
    // Each row pairs a name with the two fields it fills, given as member pointers, so the loop
    // below can build all boosts alike. The order here is the order on screen, from left to right.
    const Boost boosts[] = {
        {"Exp", &game::ItemEffectIndicatorUI::expBoostIcon,
         &game::ItemEffectIndicatorUI::expBoostTimeText},
        {"Coin", &game::ItemEffectIndicatorUI::coinBoostIcon,
         &game::ItemEffectIndicatorUI::coinBoostTimeText},
        {"Speed", &game::ItemEffectIndicatorUI::speedBoostIcon,
         &game::ItemEffectIndicatorUI::speedBoostTimeText},
        {"Attack", &game::ItemEffectIndicatorUI::attackBoostIcon,
         &game::ItemEffectIndicatorUI::attackBoostTimeText},
    };
    // Labels are 64 wide and 76 apart, giving centres at -114, -38, 38 and 114. The outer edges
    // fall at -146 and 146, exactly the width of 292. A fifth boost would need a width of 368 and
    // a start at -152.
    float x = -114;
    for (const Boost& b : boosts) {
        ind->*b.icon = Icon(root->transform(), std::string(b.name) + "Icon",
                            {.size = {48, 48}, .at = {x, 12}}, Color::white, false)
                           ->gameObject();
        engine::Text* timer = Text(root->transform(), std::string(b.name) + "Time",
                                   {.size = {64, 24}, .at = {x, -28}}, "", 16);
        // Icon and timer are separate siblings, so both have to be hidden here and both have to be
        // shown when the boost starts.
        timer->gameObject()->SetActive(false);
        ind->*b.timer = timer;
        x += 76;
    }
    return ind;
}

}  // namespace

void RegisterItemScreenTemplates() {
    // The two currency sprites are created in code with a size of 64 by 64 and nothing else set.
    // Shop entries, the detail card and the exchange tiles load them by these paths.
    for (const char* path : {"UI/Coin", "UI/Gem"}) {
        engine::Resources::RegisterAsset(path, [] {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->width = sprite->height = 64;
            return sprite;
        });
    }
    // The screen builders load these entries while they run and store the result in a field, so a
    // template registered afterwards would not reach a screen already built.
    engine::Resources::RegisterTemplate(kSlotTemplate, BuildSlot);
    engine::Resources::RegisterTemplate(kShopEntryTemplate, BuildShopEntry);
    engine::Resources::RegisterTemplate(kRecipeTemplate, BuildRecipe);
    engine::Resources::RegisterTemplate(kMaterialTemplate, BuildMaterial);
    engine::Resources::RegisterTemplate(kStoreEntryTemplate, BuildStoreEntry);
    engine::Resources::RegisterTemplate(game::BuffUIManager::kTemplatePath, BuildBuffEntry);
}

// Builds the complete item interface of a scene. The flag adds the two boost displays that belong
// to play, the indicator strip and the centred buff row; everything else is built in both cases.
void BuildItemScreens(bool gameScene) {
    // Buttons need an event system to receive the pointer. One is added only if the scene has
    // none, so that two do not compete for the same input.
    if (!engine::FindObjectOfType<engine::EventSystem>())
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    const Canvases c{kit::MakeCanvas("ItemHud", kit::UiLayer::Hud),
                     kit::MakeCanvas("ItemPanels", kit::UiLayer::Panel),
                     kit::MakeCanvas("ItemDialogs", kit::UiLayer::Dialog),
                     kit::MakeCanvas("ItemToasts", kit::UiLayer::Toast)};

    auto* manager = GameObject::Create("ItemUIManager")->AddComponent<game::ItemUIManager>();
    manager->autoCreateUI = false;
    manager->targetCanvas = c.hud;
    // Four buttons of 100 with gaps of 10 fill the width: 4 * 100 + 3 * 10 = 430.
    GameObject* buttons = kit::Container(
        c.hud->transform(),
        {.name = "ItemButtons",
         .box = {.size = {430, 50}, .at = {24, -24}, .anchor = {0, 1}, .pivot = {0, 1}}});
    Row(buttons, 10, engine::TextAnchor::MiddleLeft);
    manager->buttonParent = buttons;
    // The key is part of the caption and nothing more: "背包" with "B" gives the caption "背包 (B)"
    // and the name "背包Button". An empty key leaves out the brackets. Changing a letter here does
    // not change which key opens the screen.
    const auto hudButton = [&](const std::string& text, const std::string& key) {
        return Button(buttons->transform(), text + "Button", {.size = {100, 50}},
                      key.empty() ? text : text + " (" + key + ")");
    };
    manager->inventoryButton = hudButton("背包", "B");
    manager->craftingButton = hudButton("合成", "C");
    manager->itemShopButton = hudButton("商店", "N");
    manager->dailyRewardButton = hudButton("签到", "");
    // A red dot anchored at 80 percent of the button's width and height, which is 80, 40 on a
    // button of 100 by 50. As a child it moves with the button when the row is laid out.
    manager->dailyRewardNotification =
        Icon(manager->dailyRewardButton->transform(), "DailyRewardNotification",
             {.size = {20, 20}, .anchor = {0.8f, 0.8f}}, Color(1, 0, 0, 1), false)
            ->gameObject();

    manager->panelParent = c.panels->gameObject();
    manager->inventoryUI = BuildInventory(c.panels->transform());
    manager->craftingUI = BuildCrafting(c.panels->transform());
    manager->itemShopUI = BuildItemShop(c.panels->transform());
    // The store and the card are built without being handed to the manager, so their returned
    // pointers are dropped; the canvases own the objects.
    BuildStore(c.panels->transform());
    BuildCard(c.dialogs->transform());
    manager->buffDisplayUI = BuildBuffList(c.toasts->transform());
    manager->itemTooltipUI = BuildTooltip(c.toasts->transform());
    manager->itemNotificationUI = BuildToasts(c.toasts->transform());

    if (gameScene) {
        BuildIndicator(c.hud->transform());
        // The row starts 112 below the top, 8 beneath the indicator strip, which ends at 24 + 80 =
        // 104. Four entries take 4 * 96 + 3 * 8 = 408 of its 420.
        GameObject* grid = kit::Container(
            c.toasts->transform(),
            {.name = game::BuffUIManager::kContainerName,
             .box = {.size = {420, 72}, .at = {0, -112}, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}}});
        Row(grid, 8, engine::TextAnchor::MiddleCenter);
        // The manager gets no pointer to the row; the shared name kContainerName is what connects
        // them. The row is created first so that it already exists when the manager is added.
        GameObject::Create("BuffUIManager")->AddComponent<game::BuffUIManager>();
    }
}

}  // namespace content
