// The start scene's skin screens: the skin panel of the selected character (a snapping row of
// cards under its details and buttons) and the skin shop with its confirmation dialog.
#include <memory>
#include <string>

#include "content/kit/ui_kit.h"
#include "content/menus_content.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/character_select.h"
#include "screens/screen_calls.h"
#include "screens/skin_select_ui.h"
#include "screens/skin_shop.h"
#include "screens/start_scene_ui.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// Both card templates share this fill, because CardRoot paints the background for the skin panel's
// cards and the shop's alike.
const engine::Color kCardColor{0.16f, 0.22f, 0.28f, 1.0f};

// A horizontal scroll view whose content grows with its row of children.
struct Row {
    engine::ScrollRect* view;
    GameObject* content;
};
// Nests three objects: the ScrollRect at the given box, a transparent viewport that fills it, and
// the content that moves inside. The content is anchored and pivoted at its left middle, so as
// cards are added its left edge stays put and it grows to the right.
Row ScrollRow(Transform* parent, const std::string& name, kit::Box box, float sidePadding) {
    GameObject* scroll = kit::Container(parent, {.name = name, .box = box});
    auto* view = scroll->AddComponent<engine::ScrollRect>();
    // The viewport takes the drags that start between the cards.
    engine::Image* viewport = kit::Panel(scroll->transform(), {.name = "Viewport",
                                                               .box = {.stretch = true},
                                                               .color = engine::Color(0, 0, 0, 0),
                                                               .blocks = true});
    GameObject* content = kit::Container(
        viewport->transform(),
        {.name = "Content", .box = {.size = box.size, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}}});
    // The cards keep the size they were built with, since the group neither controls nor expands
    // them; it just places them 30 apart. Three 220-wide cards with a side padding of 640 give a
    // content width of 640 + 3 * 220 + 2 * 30 + 640 = 2000.
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 30;
    row->padding.left = sidePadding;
    row->padding.right = sidePadding;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    // Without the fitter the content would stay as wide as the box, and cards past its edge could
    // not be scrolled to.
    auto* fit = content->AddComponent<engine::ContentSizeFitter>();
    fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    view->viewport = viewport->GetComponent<engine::RectTransform>();
    view->content = content->GetComponent<engine::RectTransform>();
    view->vertical = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    return {view, content};
}

// A card: a background that takes taps (the card's own click), hidden as a template.
GameObject* CardRoot(Transform* parent, const std::string& name, Vector2 size) {
    GameObject* card =
        kit::Container(parent, {.name = name, .box = {.size = size}, .active = false});
    // The background goes on the card itself rather than on a child, so a tap on it lands on the
    // object that carries the card component.
    kit::PanelOn(card, {.box = {.size = size}, .color = kCardColor, .blocks = true});
    return card;
}

// Offsets count from the centre, so the 220 x 280 card reaches from -140 to 140 in height. The
// rarity border, 12 high at 134, ends exactly at the top edge (134 + 6 = 140). A new card size
// means moving the parts by hand, unlike in ShopCardTemplate.
game::SkinItemUI* SkinCardTemplate(Transform* parent) {
    GameObject* root = CardRoot(parent, "SkinItem", {220, 280});
    auto* card = root->AddComponent<game::SkinItemUI>();
    Transform* c = root->transform();
    card->rarityBorder =
        kit::Picture(c, {.name = "RarityBorder", .box = {.size = {220, 12}, .at = {0, 134}}});
    card->skinIcon = kit::Picture(c, {.name = "Icon", .box = {.size = {140, 140}, .at = {0, 40}}});
    card->skinNameText =
        kit::Label(c, {.name = "Name", .box = {.size = {210, 36}, .at = {0, -55}}, .fontSize = 22});
    card->rarityText =
        kit::Label(c, {.name = "Rarity", .box = {.size = {210, 28}, .at = {0, -88}}});
    card->rarityText->gameObject()->AddComponent<engine::Localize>();
    card->priceIcon =
        kit::Picture(c, {.name = "PriceIcon", .box = {.size = {30, 30}, .at = {-50, -120}}});
    card->priceText =
        kit::Label(c, {.name = "Price", .box = {.size = {120, 30}, .at = {20, -120}}});
    card->lockIcon = kit::Picture(
        c,
        {.name = "Lock", .box = {.size = {40, 40}, .at = {80, 100}}, .color = engine::Color::grey});
    card->selectedFrame = kit::Picture(c, {.name = "Selected",
                                           .box = {.size = {220, 8}, .at = {0, -136}},
                                           .color = engine::Color::yellow});
    card->newTag = kit::Label(c, {.name = "NewIcon",
                                  .box = {.size = {60, 28}, .at = {-70, 100}},
                                  .text = "NEW",
                                  .color = engine::Color::green})
                       ->gameObject();
    card->limitedTag = kit::Label(c, {.name = "LimitedTag",
                                      .box = {.size = {80, 28}, .at = {-60, 70}},
                                      .text = "LIMITED"})
                           ->gameObject();
    card->premiumTag =
        kit::Label(
            c, {.name = "PremiumTag", .box = {.size = {80, 28}, .at = {60, 70}}, .text = "PREMIUM"})
            ->gameObject();
    card->coinSprite = engine::Resources::Load<engine::Sprite>("UI/Coin");
    card->gemSprite = engine::Resources::Load<engine::Sprite>("UI/Gem");
    return card;
}

// Makes a label with no text yet. Callers either write the text through the returned pointer, as
// the shop's titles do, or store the pointer in a component field to be filled at run time.
engine::Text* Caption(Transform* parent, const std::string& name, kit::Box box, int size = 22) {
    return kit::Label(parent, {.name = name, .box = box, .fontSize = size});
}

// One builder serves three sizes: 240 x 200 for featured, 190 x 200 for sale and 320 x 400 for the
// main list. Heights are therefore measured from the card's edges through top, half the height.
// The icon sits at 100 - 70 = 30 on a card 200 high and at 130 on one 400 high.
game::SkinShopItem* ShopCardTemplate(Transform* parent, const std::string& name, Vector2 size,
                                     bool full) {
    GameObject* root = CardRoot(parent, name, size);
    auto* card = root->AddComponent<game::SkinShopItem>();
    Transform* c = root->transform();
    const float top = size.y * 0.5f;
    card->rarityBorder = kit::Picture(
        c, {.name = "RarityBorder", .box = {.size = {size.x, 10}, .at = {0, top - 5}}});
    card->skinIcon = kit::Picture(
        c, {.name = "Icon", .box = {.size = {90, 90}, .at = {-size.x * 0.5f + 60, top - 70}}});
    // Name and rarity take what the icon leaves free. On a 320-wide card the icon covers -145 to
    // -55, and the name, 320 - 120 = 200 wide around 50, runs from -50 to 150.
    card->skinNameText = Caption(c, "Name", {.size = {size.x - 120, 34}, .at = {50, top - 40}});
    card->rarityText = Caption(c, "Rarity", {.size = {size.x - 120, 28}, .at = {50, top - 75}}, 18);
    // The tall card alone has room for a description: at a height of 200 it would lie at -50 and
    // run into the price and button lines. On the small cards skinDescriptionText stays
    // unassigned.
    if (full) {
        card->skinDescriptionText =
            Caption(c, "Description", {.size = {size.x - 20, 60}, .at = {0, top - 150}}, 16);
    }
    card->priceIcon =
        kit::Picture(c, {.name = "PriceIcon", .box = {.size = {28, 28}, .at = {-60, -top + 90}}});
    card->priceText = Caption(c, "Price", {.size = {120, 30}, .at = {10, -top + 90}});
    // The sale panel lies on the same line as the plain price, -top + 90, so showing both at once
    // would print one over the other. Its three labels are children and go on and off with it.
    GameObject* sale = kit::Container(
        c, {.name = "SalePanel", .box = {.size = {size.x, 40}, .at = {0, -top + 90}}});
    card->salePanel = sale;
    card->originalPriceText = Caption(sale->transform(), "Original",
                                      {.size = {70, 30}, .at = {-size.x * 0.5f + 45, 0}}, 18);
    card->salePriceText = Caption(sale->transform(), "SalePrice", {.size = {70, 30}, .at = {0, 0}});
    card->discountText = Caption(sale->transform(), "Discount",
                                 {.size = {90, 30}, .at = {size.x * 0.5f - 55, 0}}, 16);
    // The two buttons split the width with a gap of 10. At 240 wide, buy is 140 wide around -40
    // and ends at 30, while preview is 70 wide around 75 and starts at 40.
    card->buyButton =
        MenuButton(c, "BuyBtn", {.size = {size.x - 100, 50}, .at = {-40, -top + 35}}, "购买");
    card->previewButton = MenuButton(
        c, "PreviewBtn", {.size = {70, 50}, .at = {size.x * 0.5f - 45, -top + 35}}, "看");
    card->newTag =
        Caption(c, "NewIcon", {.size = {50, 24}, .at = {-size.x * 0.5f + 30, top - 20}}, 16)
            ->gameObject();
    card->saleTag =
        Caption(c, "SaleTag", {.size = {50, 24}, .at = {size.x * 0.5f - 30, top - 20}}, 16)
            ->gameObject();
    card->limitedTag =
        Caption(c, "LimitedTag", {.size = {70, 24}, .at = {size.x * 0.5f - 40, top - 100}}, 16)
            ->gameObject();
    card->premiumTag =
        Caption(c, "PremiumTag", {.size = {70, 24}, .at = {size.x * 0.5f - 40, top - 125}}, 16)
            ->gameObject();
    card->hotTag = Caption(c, "HotTag", {.size = {50, 24}, .at = {0, top - 20}}, 16)->gameObject();
    card->glowEffect = kit::Picture(c, {.name = "Glow",
                                        .box = {.size = {size.x, 6}, .at = {0, -top + 3}},
                                        .color = engine::Color::yellow})
                           ->gameObject();
    // Caption leaves the text empty and the tag fields hold game objects, so the fixed wording is
    // written through the Text that sits on the same object.
    card->newTag->GetComponent<engine::Text>()->text = "NEW";
    card->saleTag->GetComponent<engine::Text>()->text = "SALE";
    card->limitedTag->GetComponent<engine::Text>()->text = "LIMITED";
    card->premiumTag->GetComponent<engine::Text>()->text = "PREMIUM";
    card->hotTag->GetComponent<engine::Text>()->text = "HOT";
    return card;
}

engine::Button* PanelButton(Transform* parent, const char* name, Vector2 at, const char* caption,
                            bool active = true) {
    return MenuButton(parent, name, {.size = {300, 76}, .at = at}, caption, active);
}

}  // namespace

// Returns the component with its fields filled. It sits on the holder, which stays active, while
// SkinPanel below it starts hidden: on the panel itself it would be switched off together with
// what it is meant to open.
game::SkinSelectUI* BuildSkinSelectPanel(Transform* parent) {
    GameObject* holder = kit::Container(parent, {.name = "SkinSelect", .box = {.stretch = true}});
    auto* ui = holder->AddComponent<game::SkinSelectUI>();
    // The panel leaves the 3-D preview in the middle visible: details left, buttons right, the
    // card row along the bottom.
    GameObject* panel = kit::Container(
        holder->transform(), {.name = "SkinPanel", .box = {.stretch = true}, .active = false});
    ui->skinPanel = panel;
    ui->panelAnimator = AddShowHide(panel);
    Transform* p = panel->transform();

    // Anchored to the left edge and lifted 80 above the middle to leave room for the card row
    // below; the actions panel mirrors it on the right.
    engine::Image* details = kit::Panel(
        p, {.name = "Details",
            .box = {.size = {520, 640}, .at = {30, 80}, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}},
            .color = kMenuBackdrop,
            .blocks = true});
    Transform* d = details->transform();
    ui->skinIcon =
        kit::Picture(d, {.name = "Icon", .box = {.size = {110, 110}, .at = {-170, 240}}});
    ui->skinNameText = Caption(d, "Name", {.size = {340, 50}, .at = {70, 265}}, 32);
    ui->skinRarityBg =
        kit::Picture(d, {.name = "RarityBg", .box = {.size = {200, 36}, .at = {70, 215}}});
    ui->skinRarityText = Caption(d, "Rarity", {.size = {200, 36}, .at = {70, 215}});
    ui->skinRarityText->gameObject()->AddComponent<engine::Localize>();
    ui->skinDescriptionText = Caption(d, "Description", {.size = {480, 100}, .at = {0, 120}}, 20);
    ui->skinPriceIcon =
        kit::Picture(d, {.name = "PriceIcon", .box = {.size = {36, 36}, .at = {-90, 50}}});
    ui->skinPriceText = Caption(d, "Price", {.size = {200, 40}, .at = {30, 50}}, 26);
    ui->coinSprite = engine::Resources::Load<engine::Sprite>("UI/Coin");
    ui->gemSprite = engine::Resources::Load<engine::Sprite>("UI/Gem");
    ui->rarityFilter = kit::MakeDropdown(
        d, {.name = "RarityFilter", .box = {.size = {230, 56}, .at = {-120, -30}}});
    ui->collectionFilter = kit::MakeDropdown(
        d, {.name = "CollectionFilter", .box = {.size = {230, 56}, .at = {120, -30}}});
    ui->unlockedOnlyToggle = kit::MakeToggle(
        d,
        {.name = "OwnedOnly", .box = {.size = {50, 50}, .at = {-200, -100}}, .caption = "Owned"});
    ui->collectionProgress = kit::MakeSlider(
        d, {.name = "CollectionProgress", .box = {.size = {400, 30}, .at = {0, -170}}});
    // The slider serves as a gauge here: if it took input, the player could drag the collection
    // progress.
    ui->collectionProgress->SetInteractable(false);
    ui->collectionProgressText =
        Caption(d, "ProgressText", {.size = {120, 36}, .at = {-120, -215}});
    ui->unlockedCountText = Caption(d, "UnlockedCount", {.size = {120, 36}, .at = {120, -215}});

    engine::Image* actions = kit::Panel(
        p, {.name = "Actions",
            .box = {.size = {360, 640}, .at = {-30, 80}, .anchor = {1, 0.5f}, .pivot = {1, 0.5f}},
            .color = kMenuBackdrop,
            .blocks = true});
    Transform* a = actions->transform();
    // Select, purchase, unlock and next share one place: one of them shows at a time.
    ui->selectButton = PanelButton(a, "SelectBtn", {0, 230}, "Select", false);
    ui->purchaseButton = PanelButton(a, "PurchaseBtn", {0, 230}, "Buy", false);
    ui->unlockButton = PanelButton(a, "UnlockBtn", {0, 230}, "Unlock", false);
    ui->nextButton = PanelButton(a, "NextBtn", {0, 230}, "Next", false);
    ui->tryItButton = PanelButton(a, "TryItBtn", {0, 130}, "Try it", false);
    ui->previewButton = PanelButton(a, "PreviewBtn", {0, 30}, "Preview");
    ui->backButton = PanelButton(a, "BackBtn", {0, -230}, "Back");

    // The side padding of 640 lets the end cards reach the middle: half the view is 1500 / 2 =
    // 750, half a card is 220 / 2 = 110, and 750 - 110 = 640. With the content at its start the
    // first card is thus centred. A new view or card width needs a new padding.
    Row row = ScrollRow(
        p, "SkinScroll",
        {.size = {1500, 300}, .at = {0, 30}, .anchor = {0.5f, 0}, .pivot = {0.5f, 0}}, 640);
    // The snapping widget holds the row in place: a clamp would keep the end cards from the
    // centre.
    row.view->movementType = engine::ScrollRect::MovementType::Unrestricted;
    ui->skinScrollRect = row.view;
    ui->skinContainer = row.content->transform();
    ui->skinItemPrefab = SkinCardTemplate(p)->gameObject();

    // A root object in world space, since the preview belongs to the 3-D scene: under the canvas
    // it would take the canvas's scale.
    GameObject* anchor = GameObject::Create("SkinPreviewAnchor");
    anchor->transform()->SetPosition(engine::Vector3(1.6f, 0.0f, 4.0f));
    anchor->transform()->SetRotation(engine::Quaternion::Euler(0, 200, 0));
    ui->previewTransform = anchor->transform();
    return ui;
}

// The shop goes on one canvas and its purchase dialog on another, so hiding the shop does not hide
// the dialog. Close gets its listener here; refresh, confirm and cancel are handed to SkinShop
// through its fields.
game::SkinShop* BuildSkinShop(Transform* panels, Transform* dialogs) {
    engine::Image* screen = FullScreen(panels, "SkinShopPanel");
    auto* shop = screen->gameObject()->AddComponent<game::SkinShop>();
    shop->shopPanel = screen->gameObject();
    Transform* s = screen->transform();
    Caption(s, "Title", {.size = {400, 60}, .at = {0, 490}}, 34)->text = "皮肤商店";
    shop->coinsText = Caption(s, "Coins", {.size = {200, 50}, .at = {500, 490}}, 26);
    shop->gemsText = Caption(s, "Gems", {.size = {200, 50}, .at = {700, 490}}, 26);
    engine::Button* close =
        MenuButton(s, "CloseBtn", {.size = {140, 70}, .at = {-850, 490}}, "Close");
    close->onClick.AddPersistentListener(shop, &game::SkinShop::CloseShopAndShowCharacter);
    shop->refreshButton =
        MenuButton(s, "RefreshBtn", {.size = {160, 70}, .at = {-650, 490}}, "Refresh");
    shop->refreshTimeText = Caption(s, "RefreshTime", {.size = {200, 40}, .at = {-430, 490}});

    shop->characterFilter = kit::MakeDropdown(
        s, {.name = "CharacterFilter", .box = {.size = {260, 56}, .at = {-600, 410}}});
    shop->rarityFilter = kit::MakeDropdown(
        s, {.name = "RarityFilter", .box = {.size = {260, 56}, .at = {-300, 410}}});
    shop->priceFilter =
        kit::MakeDropdown(s, {.name = "PriceFilter", .box = {.size = {260, 56}, .at = {0, 410}}});
    shop->saleOnlyToggle = kit::MakeToggle(
        s, {.name = "SaleOnly", .box = {.size = {50, 50}, .at = {230, 410}}, .caption = "Sale"});

    // The featured and sale rows side by side, the main list below.
    Caption(s, "FeaturedTitle", {.size = {300, 40}, .at = {-560, 330}})->text = "精选";
    // The width fits three featured cards exactly: 3 * 240 + 2 * 20 = 760. More would run out of
    // the box, since this row does not scroll.
    GameObject* featured =
        kit::Container(s, {.name = "Featured", .box = {.size = {760, 200}, .at = {-540, 210}}});
    auto* featuredRow = featured->AddComponent<engine::HorizontalLayoutGroup>();
    featuredRow->spacing = 20;
    featuredRow->childControlWidth = featuredRow->childControlHeight = false;
    featuredRow->childForceExpandWidth = featuredRow->childForceExpandHeight = false;
    shop->featuredContainer = featured->transform();
    shop->featuredItemPrefab = ShopCardTemplate(s, "FeaturedItem", {240, 200}, false)->gameObject();

    Caption(s, "SaleTitle", {.size = {300, 40}, .at = {300, 330}})->text = "特惠";
    shop->saleTimeText = Caption(s, "SaleTime", {.size = {200, 40}, .at = {560, 330}});
    // Room for five sale cards: 5 * 190 + 4 * 10 = 990 of the 1000.
    GameObject* sale =
        kit::Container(s, {.name = "Sale", .box = {.size = {1000, 200}, .at = {420, 210}}});
    auto* saleRow = sale->AddComponent<engine::HorizontalLayoutGroup>();
    saleRow->spacing = 10;
    saleRow->childControlWidth = saleRow->childControlHeight = false;
    saleRow->childForceExpandWidth = saleRow->childForceExpandHeight = false;
    shop->saleContainer = sale->transform();
    shop->saleItemPrefab = ShopCardTemplate(s, "SaleItem", {190, 200}, false)->gameObject();

    // Five cards fit without scrolling: 20 + 5 * 320 + 4 * 30 + 20 = 1760 of 1800. A sixth makes
    // the content 2110 wide and the list starts to scroll. The clamp from ScrollRow stays in force
    // here.
    Row list = ScrollRow(s, "ShopScroll", {.size = {1800, 420}, .at = {0, -240}}, 20);
    shop->shopScrollRect = list.view;
    shop->shopContainer = list.content->transform();
    shop->shopItemPrefab = ShopCardTemplate(s, "ShopItem", {320, 400}, true)->gameObject();

    engine::Image* dialog = DialogBox(dialogs, "SkinPurchaseConfirm", "Buy this skin?");
    shop->purchaseConfirmPanel = dialog->gameObject();
    Transform* c = dialog->transform();
    shop->confirmSkinIcon =
        kit::Picture(c, {.name = "Icon", .box = {.size = {120, 120}, .at = {0, 60}}});
    shop->confirmSkinName = Caption(c, "Name", {.size = {500, 50}, .at = {0, -30}}, 28);
    shop->confirmPrice = Caption(c, "Price", {.size = {300, 50}, .at = {0, -80}}, 26);
    shop->confirmBuyButton =
        MenuButton(c, "ConfirmBtn", {.size = {240, 80}, .at = {-150, -170}}, "Buy");
    shop->confirmCancelButton =
        MenuButton(c, "CancelBtn", {.size = {240, 80}, .at = {150, -170}}, "Cancel");
    return shop;
}

// Builds both screens and links them to the menu. Call it after the main menu is built: the link
// needs the CharacterSelectMgr made there, and the shop button is placed on mainPanel.
void BuildSkinScreens(game::StartSceneUI& ui, Transform* mainPanel, Transform* panels,
                      Transform* dialogs) {
    game::SkinSelectUI* skins = BuildSkinSelectPanel(panels);
    // The search must include inactive objects: the manager sits under MainPanel, which is built
    // hidden, and a plain search would miss it.
    if (auto* mgr = engine::FindObjectOfType<game::CharacterSelectMgr>(true))
        mgr->m_SkinSelectUI = skins;
    // Back and next close the panel: the camera returns and the animal's card shows again.
    engine::Ref<game::StartSceneUI> menu(&ui);
    // The listeners outlive this function, so they hold a Ref and ask for the menu at click time;
    // if it is gone, the call does nothing. The info card is switched on before its Show trigger
    // is set, because an animator on an inactive object would not play it.
    auto backToMenu = [menu] {
        game::StartSceneUI* m = menu.get();
        if (!m) return;
        if (game::CameraBgStateTween* cam = m->CameraControl.get()) cam->GoToA();
        if (GameObject* info = m->m_AnimalInfoPanel.get()) {
            info->SetActive(true);
            if (auto* animator = info->GetComponent<engine::Animator>())
                animator->SetTrigger("Show");
        }
    };
    skins->backButton->onClick.AddPersistentListener(backToMenu);
    engine::Ref<game::SkinSelectUI> panel(skins);
    // Next also closes the panel and asks the manager, looked up at click time, to restore the
    // current skin. The menu step is added as a second listener below, so it comes after these
    // two.
    skins->nextButton->onClick.AddPersistentListener([panel] {
        if (game::SkinSelectUI* p = panel.get()) {
            p->CloseSkinPanel();
            if (game::CharacterSelectMgr* mgr = game::CharacterSelectMgr::m_Mgr.get())
                mgr->RestoreCurrentSkin();
        }
    });
    skins->nextButton->onClick.AddPersistentListener(backToMenu);

    game::SkinShop* shop = BuildSkinShop(panels, dialogs);
    engine::Ref<GameObject> shopPanel(shop->gameObject());
    // Continues the corner row of BuildMainMenu, whose buttons stand at -20, -140, -260 and -380:
    // the step of 120 gives -500 for this one.
    MenuButton(mainPanel, "SkinShopBtn",
               {.size = {100, 100}, .at = {-500, -20}, .anchor = {1, 1}, .pivot = {1, 1}}, "Shop")
        ->onClick.AddPersistentListener([menu, shopPanel] {
            // The 3-D previews are hidden before the shop opens. Menu and shop are checked
            // separately, so the shop still opens when the menu object is gone.
            game::StartSceneUI* m = menu.get();
            if (m) game::screens::Show(m->m_characterParent, false);
            if (GameObject* p = shopPanel.get()) p->SetActive(true);
        });
}

}  // namespace content
