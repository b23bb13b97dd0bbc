/*
 * Drives two item displays: a card with use, sell and buy buttons, and a tooltip that follows the
 * pointer. Show stores the item and the mode, UpdateDisplay fills the card from them and
 * UpdateButtons then picks the buttons. The button handlers work on currentItem, and both ways of
 * paying meet in DoBuy. Hide clears currentItem, so a handler that needs the item takes its own
 * copy first. The card words its texts in English and partly runs them through localization terms,
 * while the tooltip has its own Chinese wording.
 */
#include "items/item_detail_panel.h"

#include <fmt/format.h>

#include "core/save_store.h"
#include "items/enhanced_inventory.h"
#include "items/inventory_ui.h"
#include "items/shop_ui.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::Debug;
using engine::FloatText;
using item_screens::ItemPtr;
using item_screens::SetText;
using item_screens::SetVisible;
using item_screens::Tint;

namespace {

// Gives null both when the text is missing and when it has no Localize component, so callers have
// one test for "not localized".
engine::Localize* Binding(const engine::Ref<engine::Text>& text) {
    const engine::Text* t = text.get();
    return t ? t->GetComponent<engine::Localize>() : nullptr;
}

// The sprite is set before the image is shown, so the previous item's picture does not come up
// with it.
void ShowPicture(const engine::Ref<engine::Image>& image,
                 const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* i = image.get()) {
        i->sprite = sprite;
        SetVisible(i, true);
    }
}

// Whether the inventory can take one more unit of the item: a stack of its id with room
// (stackable items), else a free slot.
bool HasRoomForOne(const EnhancedInventory& inv, const GameItem& item) {
    // Full stacks do not settle the matter: the check falls through to the slot count, since a new
    // stack could be started. With maxStack 10, a stack of 9 has room and a stack of 10 does not.
    if (item.isStackable) {
        for (const auto& stack : inv.items) {
            if (stack && stack->id == item.id && stack->quantity < stack->maxStack) return true;
        }
    }
    // Null entries are skipped above but still count as taken slots here. 20 entries with 20 slots
    // means no room.
    return static_cast<int>(inv.items.size()) < inv.CurrentSlots();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ItemDetailPanel::Awake() {
    // A second panel removes itself before primary_ is set and its buttons are bound. Its Start
    // then skips Hide, which would otherwise raise OnPanelClosed for a panel that was not in use.
    if (ItemDetailPanel* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    primary_ = true;
    // Show and Hide switch panelRoot, so without one assigned the panel's own game object takes
    // that part.
    if (!panelRoot) panelRoot = gameObject();
    BindButtons(true);
    SetVisible(currencySelectPanel, false);
}

// Hide also raises OnPanelClosed, so listeners get one such event at start-up.
void ItemDetailPanel::Start() {
    if (primary_) Hide();
}

void ItemDetailPanel::OnDestroy() {
    BindButtons(false);
}

// The handlers capture this, so they have to be gone before the panel is; OnDestroy clears them
// through this method. Binding twice without clearing would add each handler again.
void ItemDetailPanel::BindButtons(bool bind) {
    if (!bind) {
        buttons_.Clear();
        return;
    }
    buttons_.Add(useButton, [this] { OnUseButtonClicked(); });
    buttons_.Add(sellButton, [this] { OnSellButtonClicked(); });
    buttons_.Add(buyButton, [this] { OnBuyButtonClicked(); });
    buttons_.Add(closeButton, [this] { OnCloseButtonClicked(); });
    buttons_.Add(selectCoinBuyButton, [this] { OnSelectCoinBuy(); });
    buttons_.Add(selectGemBuyButton, [this] { OnSelectGemBuy(); });
    buttons_.Add(currencySelectCloseButton, [this] { HideCurrencySelectPanel(); });
}

// A null item leaves the card as it is. The texts are filled in before the panel is made visible,
// and the position is not used.
void ItemDetailPanel::Show(ItemPtr item, engine::Vector3 /*position*/, bool shopMode) {
    if (!item) return;
    currentItem = std::move(item);
    isShopMode = shopMode;
    UpdateDisplay();
    SetVisible(panelRoot, true);
}

// The item is dropped before the event, so listeners of OnPanelClosed find currentItem empty. The
// event is raised even if the panel was already hidden.
void ItemDetailPanel::Hide() {
    HideCurrencySelectPanel();
    SetVisible(panelRoot, false);
    currentItem.reset();
    OnPanelClosed.Raise();
}

// ---------------------------------------------------------------- display

void ItemDetailPanel::UpdateDisplay() {
    if (!currentItem) return;
    const GameItem& item = *currentItem;
    const engine::Color quality = item.GetQualityColor();
    if (engine::Image* icon = detailIcon.get()) icon->sprite = item.icon;
    Tint(detailQualityBorder, quality);

    // The plain text goes first, so that a term without translation never leaves the last
    // item's words on the card.
    if (engine::Text* name = detailNameText.get()) {
        SetText(name, item.itemName);
        if (engine::Localize* binding = Binding(detailNameText))
            binding->SetTerm("Prop_" + item.itemName);
        name->color = quality;
    }

    // Unlike name and description, the type is checked for a translation first. Without one the
    // binding is switched off, so that it cannot write over the plain text.
    if (engine::Text* type = detailTypeText.get()) {
        const std::string typeName = GetItemTypeName(item.itemType);
        const std::string term = "Prop_" + typeName;
        engine::Localize* binding = Binding(detailTypeText);
        if (binding && engine::LocalizationManager::HasTranslation(term)) {
            // An earlier item may have switched the binding off, so it is switched on again before
            // it gets a term.
            binding->SetEnabled(true);
            binding->SetTerm(term);
        } else {
            if (binding) {
                binding->SetEnabled(false);
                Debug::LogWarning("[ItemDetailPanel] 缺少本地化词条 " + term +
                                  "，已回退显示英文类型名");
            }
            SetText(type, typeName);
        }
    }

    if (engine::Text* desc = detailDescriptionText.get()) {
        // The terms are built from the item's name: an item called "Apple" uses "Prop_Apple" and
        // "Prop_Apple_Tips". Renaming an item means renaming its terms too.
        SetText(desc, item.description);
        if (engine::Localize* binding = Binding(detailDescriptionText))
            binding->SetTerm("Prop_" + item.itemName + "_Tips");
    }

    SetText(detailEffectText, GetEffectDescription(item));
    // Counts every unit of this id in the inventory, not just the stack that was clicked; 0
    // without an inventory.
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    SetText(detailQuantityText, std::to_string(inv ? inv->GetItemCount(item.id) : 0));

    if (isShopMode) {
        const int b = item.buyPrice;
        const int g = item.gemPrice;
        const int coins = SaveStore::GetGameCoins();
        const int gems = SaveStore::GetGameGems();
        // A price of zero or less means the item is not sold for that currency. With a coin price
        // of 100, no gem price and 80 coins, the coin price shows in red and the gem part is
        // hidden.
        const bool coinsCover = b >= 1 && coins >= b;
        const bool gemsCover = g >= 1 && gems >= g;
        if (engine::Text* price = detailPriceText.get()) {
            SetVisible(price, b > 0);
            if (b > 0) {
                SetText(price, std::to_string(b));
                price->color = coinsCover ? item_screens::kWhite : item_screens::kRed;
            }
        }
        if (b > 0) {
            ShowPicture(detailPriceIcon, coinSprite);
        } else {
            SetVisible(detailPriceIcon, false);
        }
        // The divider stands between two prices, so it needs both.
        SetVisible(priceDivider, b > 0 && g > 0);
        if (engine::Text* gemPrice = detailGemPriceText.get()) {
            SetVisible(gemPrice, g > 0);
            if (g > 0) {
                SetText(gemPrice, std::to_string(g));
                gemPrice->color = gemsCover ? item_screens::kWhite : item_screens::kRed;
            }
        }
        if (g > 0) {
            ShowPicture(detailGemPriceIcon, gemSprite);
        } else {
            SetVisible(detailGemPriceIcon, false);
        }
        // Has to come after the coin part, which has just hidden this text because there is no
        // coin price; here it is shown again to carry the message.
        if (b <= 0 && g <= 0) {
            if (engine::Text* price = detailPriceText.get()) {
                SetVisible(price, true);
                SetText(price, "Cannot Buy");
                price->color = item_screens::kRed;
            }
        }
    } else {
        if (engine::Text* price = detailPriceText.get()) {
            SetVisible(price, true);
            // Outside the shop the coin price text holds the sell price; a sell price below 1
            // counts as not for sale.
            SetText(price, item.sellPrice >= 1 ? std::to_string(item.sellPrice) : "Cannot Sell");
            price->color = item_screens::kWhite;
        }
        if (item.sellPrice >= 1) {
            ShowPicture(detailPriceIcon, coinSprite);
        } else {
            SetVisible(detailPriceIcon, false);
        }
        // The same card serves both modes, so what an earlier shop item left visible has to be
        // hidden here.
        SetVisible(priceDivider, false);
        SetVisible(detailGemPriceText, false);
        SetVisible(detailGemPriceIcon, false);
    }
    UpdateButtons();
}

void ItemDetailPanel::UpdateButtons() {
    if (!currentItem) return;
    const GameItem& item = *currentItem;
    if (isShopMode) {
        SetVisible(useButton, false);
        SetVisible(sellButton, false);
        // What the player can afford plays no part: the button stays for an item that is too dear,
        // because clicking it then leads to the store panel.
        SetVisible(buyButton, item.canBuy && (item.buyPrice > 0 || item.gemPrice > 0));
        return;
    }
    SetVisible(useButton, item.isUsable);
    if (engine::Button* use = useButton.get(); use && item.isUsable) {
        const std::string word = item.isConsumable ? "Use" : "Equip";
        // A localized label gets the term "Btn_Use" or "Btn_Equip"; a plain one gets the bare
        // word.
        if (auto* label = use->GetComponentInChildren<engine::Text>(true)) {
            if (auto* binding = label->GetComponent<engine::Localize>()) {
                binding->SetTerm("Btn_" + word);
            } else {
                SetText(label, word);
            }
        }
    }
    SetVisible(sellButton, item.sellPrice > 0);
    SetVisible(buyButton, false);
}

// These words are also part of the localization key: UpdateDisplay looks ExpPotion up as "Prop_Exp
// Potion", so changing a word here changes the term it needs. Types without a case use
// ItemTypeName.
std::string ItemDetailPanel::GetItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::ExpPotion:
            return "Exp Potion";
        case ItemType::CoinBag:
            return "Coin Bag";
        case ItemType::HealthPotion:
            return "Health Potion";
        case ItemType::Food:
            return "Food";
        case ItemType::Drink:
            return "Drink";
        case ItemType::DoubleExpCard:
            return "Double Exp Card";
        case ItemType::CoinBoostCard:
            return "Coin Boost Card";
        case ItemType::SkillResetCard:
            return "Skill Reset Card";
        case ItemType::SpeedBoostCard:
            return "Speed Boost Card";
        case ItemType::RareGem:
            return "Rare Gem";
        case ItemType::Trophy:
            return "Trophy";
        case ItemType::AchievementBadge:
            return "Achievement Badge";
        case ItemType::CommonOre:
            return "Common Ore";
        case ItemType::RareOre:
            return "Rare Ore";
        case ItemType::Crystal:
            return "Crystal";
        default:
            return std::string(ItemTypeName(type));
    }
}

std::string ItemDetailPanel::GetEffectDescription(const GameItem& item) {
    if (!item.isUsable) return "Effect: None (Collectible)";
    const std::string v = FloatText(item.effectValue);
    const std::string d = FloatText(item.duration);
    // Speed and attack values are factors but are shown as a gain: 1.25 becomes 25, for "+25%".
    // The exp and coin boosts show the factor itself, as in "x2".
    const std::string percent = FloatText((item.effectValue - 1.0f) * 100.0f);
    switch (item.effectType) {
        case ItemEffectType::AddCoins:
            return fmt::format("Effect: Gain {0} Coins", v);
        case ItemEffectType::AddExp:
            return fmt::format("Effect: Gain {0} Exp", v);
        case ItemEffectType::AddHealth:
            return fmt::format("Effect: Restore {0} Health", v);
        case ItemEffectType::BoostExpMultiplier:
            return fmt::format("Effect: Exp x{0} for {1}s", v, d);
        case ItemEffectType::BoostCoinMultiplier:
            return fmt::format("Effect: Coins x{0} for {1}s", v, d);
        case ItemEffectType::ResetSkillCooldown:
            return "Effect: Reset All Skill Cooldowns";
        case ItemEffectType::BoostSpeed:
            return fmt::format("Effect: Speed +{0}% for {1}s", percent, d);
        case ItemEffectType::BoostAttack:
            return fmt::format("Effect: Attack +{0}% for {1}s", percent, d);
        default:
            return "Effect: Unknown";
    }
}

// ---------------------------------------------------------------- use and sell

void ItemDetailPanel::OnUseButtonClicked() {
    if (!currentItem || !currentItem->isUsable) return;
    // Hide clears currentItem, and a handler of the events below may call it, so the item is kept
    // here.
    const ItemPtr item = currentItem;
    item_screens::PlayClip(item->useSound);
    // OnItemUsed goes out before the inventory is asked, so it reports the click. OnUse follows
    // only if UseItem succeeded.
    OnItemUsed.Raise(item);
    if (EnhancedInventory* inv = EnhancedInventory::Instance.get();
        inv && inv->UseItem(item->id, 1))
        item_screens::ItemScreenEvents::OnUse.Raise(item);
    // The card closes whether or not the use succeeded; in the game scene the inventory closes
    // with it.
    Hide();
    if (item_screens::InGameScene()) {
        if (InventoryUI* inventory = InventoryUI::Instance.get()) inventory->Hide();
    }
}

void ItemDetailPanel::OnSellButtonClicked() {
    if (!currentItem || currentItem->sellPrice <= 0) return;
    const ItemPtr item = currentItem;
    // Paid only for a unit that really left the bag.
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (inv && inv->RemoveItem(item->id, 1) > 0) {
        item_screens::PlayNamed("ItemSell");
        // OnItemSold is raised before the coins are added and OnSale after, so a listener that
        // reads the balance sees the new one only in OnSale.
        OnItemSold.Raise(item);
        SaveStore::AddGameCoins(item->sellPrice);
        Debug::Log(fmt::format("出售了 {0}，获得 {1} 金币", item->itemName, item->sellPrice));
        item_screens::ItemScreenEvents::OnSale.Raise(item, item->sellPrice);
    } else {
        Debug::LogWarning(fmt::format("出售失败：背包中没有 {0}", item->itemName));
    }
    Hide();
}

// ---------------------------------------------------------------- buying

void ItemDetailPanel::OnBuyButtonClicked() {
    if (!currentItem || !currentItem->canBuy) return;
    item_screens::PlayButton();
    const int b = currentItem->buyPrice;
    const int g = currentItem->gemPrice;
    // Only an item with both prices needs the choice; with one price the purchase starts at once,
    // and with none the click does nothing more.
    if (b > 0 && g > 0) {
        ShowCurrencySelectPanel();
    } else if (g > 0) {
        DoBuyWithGems();
    } else if (b > 0) {
        DoBuyWithCoins();
    }
}

// Only shows the two prices, coloured against the current balances. Nothing is charged until a
// currency is picked, and DoBuy checks the balance again then.
void ItemDetailPanel::ShowCurrencySelectPanel() {
    if (!currencySelectPanel || !currentItem) return;
    const GameItem& item = *currentItem;
    if (engine::Text* t = selectCoinPriceText.get()) {
        SetText(t, std::to_string(item.buyPrice));
        t->color = item_screens::PriceColor(SaveStore::GetGameCoins(), item.buyPrice);
    }
    if (engine::Image* i = selectCoinIcon.get()) i->sprite = coinSprite;
    if (engine::Text* t = selectGemPriceText.get()) {
        SetText(t, std::to_string(item.gemPrice));
        t->color = item_screens::PriceColor(SaveStore::GetGameGems(), item.gemPrice);
    }
    if (engine::Image* i = selectGemIcon.get()) i->sprite = gemSprite;
    SetVisible(currencySelectPanel, true);
}

// Leaves currentItem alone, because the purchase that follows a choice still needs it.
void ItemDetailPanel::HideCurrencySelectPanel() {
    SetVisible(currencySelectPanel, false);
}

void ItemDetailPanel::OnSelectCoinBuy() {
    item_screens::PlayButton();
    HideCurrencySelectPanel();
    DoBuyWithCoins();
}

void ItemDetailPanel::OnSelectGemBuy() {
    item_screens::PlayButton();
    HideCurrencySelectPanel();
    DoBuyWithGems();
}

void ItemDetailPanel::DoBuyWithCoins() {
    DoBuy(Currency::Coins);
}

void ItemDetailPanel::DoBuyWithGems() {
    DoBuy(Currency::Gems);
}

// Checks price, balance and room in that order before any money moves. The early returns leave the
// card open; only a finished purchase hides it. With a price of 100, a balance of 100 is enough,
// while 99 opens the store panel for that currency.
void ItemDetailPanel::DoBuy(Currency currency) {
    if (!currentItem) return;
    const ItemPtr item = currentItem;
    const bool coins = currency == Currency::Coins;
    const int price = coins ? item->buyPrice : item->gemPrice;
    // Without this test a price of 0 would pass the balance check and the unit would be free.
    if (price <= 0) return;
    const int balance = coins ? SaveStore::GetGameCoins() : SaveStore::GetGameGems();
    if (balance < price) {
        // The format string is chosen while running, so fmt cannot check it at compile time and
        // needs fmt::runtime. Both texts must fit the same two arguments.
        Debug::LogWarning(fmt::format(fmt::runtime(coins ? "金币不足！需要 {0}，当前只有 {1}"
                                                         : "宝石不足！需要 {0}，当前只有 {1}"),
                                      price, balance));
        OpenStorePanelForCurrency(coins ? "Coin_1" : "Gem_1");
        return;
    }
    // Nothing is charged for a unit the bag could not take.
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!inv || !HasRoomForOne(*inv, *item)) {
        Debug::LogWarning("背包已满，无法购买道具");
        return;
    }
    // Takes a signed amount, so the charge and the refund use the same currency: -price pays and
    // +price gives it back.
    const auto pay = [coins](int amount) {
        if (coins) {
            SaveStore::AddGameCoins(amount);
        } else {
            SaveStore::AddGameGems(amount);
        }
    };
    pay(-price);
    // The room check does not replace this one: AddItem has the last word, and if it stores
    // nothing the full price is returned.
    if (inv->AddItem(item->id, 1) <= 0) {
        pay(price);
        Debug::LogWarning("购买失败，已退还货币");
        return;
    }
    Debug::Log(
        fmt::format(fmt::runtime(coins ? "使用 {0} 金币购买了 {1}" : "使用 {0} 宝石购买了 {1}"),
                    price, item->itemName));
    // The second argument is true for a purchase with gems. The unit is stored and paid for by the
    // time these events go out.
    item_screens::ItemScreenEvents::OnPurchase.Raise(item, !coins, price);
    OnItemBought.Raise(item);
    Hide();
}

// The store panel belongs to the scene's own screen: the HUD in the game scene, the start menu's
// store elsewhere. A missing screen means that nothing opens.
void ItemDetailPanel::OpenStorePanelForCurrency(const std::string& panelName) {
    if (item_screens::InGameScene()) {
        if (GameSceneUI* hud = GameSceneUI::Instance.get()) hud->ShowStorePanel(panelName);
    } else if (StartSceneUI* menu = StartSceneUI::main.get()) {
        if (ShopUI* store = menu->m_StorePanel.get()) store->ShowStorePanel(panelName);
    }
    Debug::Log("[ItemDetailPanel] 打开商店: " + panelName);
}

// ---------------------------------------------------------------- tooltip

void ItemTooltipUI::Awake() {
    Instance = this;
    rectTransform = GetComponent<engine::RectTransform>();
    SetVisible(tooltipPanel, false);
}

void ItemTooltipUI::Update() {
    if (!item_screens::IsOpen(tooltipPanel)) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // A pointer at exactly zero is taken as having no position, so the tooltip stays where it was.
    if (pointer == engine::Vector3::zero) return;
    // The offset is added to the pointer and the depth is kept: a pointer at (300, 200) with
    // offset (10, -10) puts the tooltip at (310, 190).
    const engine::Vector3 at(pointer.x + offset.x, pointer.y + offset.y, transform()->position().z);
    if (transform()->position() != at) transform()->SetPosition(at);
}

void ItemTooltipUI::Show(const ItemPtr& item, engine::Vector3 position) {
    if (!item || !tooltipPanel) return;
    SetText(itemNameText, item->itemName);
    SetText(itemDescriptionText, item->description);
    SetText(itemTypeText, GetItemTypeName(item->itemType));
    if (engine::Image* icon = itemIcon.get()) icon->sprite = item->icon;
    Tint(qualityBorder, item->GetQualityColor());
    SetText(effectText, GetEffectDescription(*item));
    // One price is shown, and the buy price goes first: buy 100 and sell 40 shows just the 100.
    // With neither, the empty text clears what the last item left.
    std::string price;
    if (item->buyPrice >= 1) {
        price = fmt::format("购买: {0}金币", item->buyPrice);
    } else if (item->sellPrice >= 1) {
        price = fmt::format("出售: {0}金币", item->sellPrice);
    }
    SetText(priceText, price);
    // Placed before it is shown, so it does not appear at its old spot until the next Update. The
    // depth given here is the one Update keeps.
    transform()->SetPosition(
        engine::Vector3(position.x + offset.x, position.y + offset.y, position.z));
    SetVisible(tooltipPanel, true);
}

void ItemTooltipUI::Hide() {
    SetVisible(tooltipPanel, false);
}

// Shorter words than on the card, and not used as localization keys. Types without a case, such as
// SpeedBoostCard and Trophy, show ItemTypeName's text.
std::string ItemTooltipUI::GetItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::ExpPotion:
            return "经验药水";
        case ItemType::CoinBag:
            return "金币袋";
        case ItemType::HealthPotion:
            return "治疗药水";
        case ItemType::Food:
            return "食物";
        case ItemType::Drink:
            return "饮品";
        case ItemType::DoubleExpCard:
            return "经验卡";
        case ItemType::CoinBoostCard:
            return "金币卡";
        case ItemType::SkillResetCard:
            return "技能卡";
        case ItemType::RareGem:
            return "宝石";
        case ItemType::AchievementBadge:
            return "徽章";
        case ItemType::CommonOre:
            return "矿石";
        case ItemType::RareOre:
            return "稀有矿石";
        case ItemType::Crystal:
            return "水晶";
        default:
            return std::string(ItemTypeName(type));
    }
}

// In the timed effects the duration comes first, so {0} is the seconds and {1} the factor. Speed
// and attack name no amount, unlike on the card.
std::string ItemTooltipUI::GetEffectDescription(const GameItem& item) {
    if (!item.isUsable) return "无效果";
    const std::string v = FloatText(item.effectValue);
    const std::string d = FloatText(item.duration);
    switch (item.effectType) {
        case ItemEffectType::AddCoins:
            return fmt::format("获得 {0} 金币", v);
        case ItemEffectType::AddExp:
            return fmt::format("获得 {0} 经验", v);
        case ItemEffectType::AddHealth:
            return fmt::format("恢复 {0} 生命", v);
        case ItemEffectType::BoostExpMultiplier:
            return fmt::format("{0}秒内经验 x{1}", d, v);
        case ItemEffectType::BoostCoinMultiplier:
            return fmt::format("{0}秒内金币 x{1}", d, v);
        case ItemEffectType::ResetSkillCooldown:
            return "重置所有技能冷却";
        case ItemEffectType::BoostSpeed:
            return fmt::format("{0}秒内速度提升", d);
        case ItemEffectType::BoostAttack:
            return fmt::format("{0}秒内攻击提升", d);
        default:
            return "未知效果";
    }
}

// Makes only the parts that are not assigned, so parts set up beforehand are kept. The panel comes
// first because the others are created as its children. The sample texts stand until Show writes
// the item's own.
void ItemTooltipUI::AutoCreateUI() {
    using engine::Vector2;
    if (!tooltipPanel) tooltipPanel = CreatePanel("TooltipPanel", Vector2(250, 150), Vector2(0, 0));
    engine::Transform* panel = tooltipPanel->transform();
    if (!itemNameText)
        itemNameText = CreateText("道具名称", Vector2(200, 30), Vector2(0, 50), panel);
    if (!itemDescriptionText)
        itemDescriptionText = CreateText("道具描述", Vector2(220, 60), Vector2(0, 10), panel);
    if (!itemTypeText)
        itemTypeText = CreateText("类型: 消耗品", Vector2(200, 20), Vector2(0, -30), panel);
    if (!effectText) effectText = CreateText("效果: 无", Vector2(200, 20), Vector2(0, -50), panel);
    if (!priceText)
        priceText = CreateText("价格: 100金币", Vector2(200, 20), Vector2(0, -70), panel);
    if (!qualityBorder) {
        // Border and icon share one position; with sizes 60 and 50 the border shows 5 units on
        // each side. Its yellow lasts until Show tints it by quality.
        qualityBorder = CreateImage("QualityBorder", Vector2(60, 60), Vector2(-80, 30), panel);
        qualityBorder->color = item_screens::kYellow;
    }
    if (!itemIcon) itemIcon = CreateImage("ItemIcon", Vector2(50, 50), Vector2(-80, 30), panel);
    SetVisible(tooltipPanel, false);
}

}  // namespace game
