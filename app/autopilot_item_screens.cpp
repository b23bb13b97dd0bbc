// The autopilot's use of the item screens (module "itemScreens"), by keys (B, C and N through
// the input layer) and taps. Every 30 s of game time spent in a game scene it checks:
//  - survival: with hunger or thirst below half, a held food that suits the diet (or a drink) is
//    used from the inventory; without one, the cheapest one the coins cover is bought in the
//    item shop (never with gems) and then used;
//  - from level 5, crafting: what can be made, the first recipe, as many as possible;
//  - with --item-screens, selling a unit of any stack above 10.
// With --item-screens it also runs, once, at the first check: the coin bag 1011 used, the speed
// card 2004 bought with coins and used, and with 60 gems or more the store opened at "Coin_1" for
// the 60-gem exchange (the store is opened directly until the HUD has a store button).
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/save_store.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/enhanced_inventory.h"
#include "items/inventory_ui.h"
#include "items/item_crafting_system.h"
#include "items/item_detail_panel.h"
#include "items/item_manager.h"
#include "items/item_screen_helpers.h"
#include "items/item_shop_ui.h"
#include "items/item_ui_manager.h"
#include "items/shop_ui.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/per_run.h"
#include "platform/time.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scheduler.h"
#include "tap.h"

namespace host {
namespace {

using game::item_screens::IsOpen;
using game::item_screens::ItemPtr;
using game::item_screens::ItemScreenEvents;

constexpr const char* kModule = "itemScreens";
constexpr double kCheckSeconds = 30.0;
constexpr int kCraftLevel = 5;
constexpr int kSellAbove = 10;
constexpr int kCoinBag = 1011;
constexpr int kSpeedCard = 2004;
constexpr int kExchangeGems = 60;

// What the module saw and did this run, for its report section.
struct State {
    double gameSceneSeconds = 0;                              // of game time, in game scenes
    int checks = 0;                                           // 30 s marks passed
    int survivalCheck = -1, craftCheck = -1, sellCheck = -1;  // the last check each acted on
    nlohmann::json uses = nlohmann::json::array();
    nlohmann::json purchases = nlohmann::json::array();
    nlohmann::json sales = nlohmann::json::array();
    nlohmann::json crafts = nlohmann::json::array();
    nlohmann::json exchanges = nlohmann::json::array();
    nlohmann::json toasts = nlohmann::json::array();
    std::vector<engine::Subscription> subs;
};
engine::PerRun<std::shared_ptr<State>> state;

// ---------------------------------------------------------------- what is on screen

game::ItemUIManager* Manager() {
    return game::ItemUIManager::Instance.get();
}
game::InventoryUI* Inventory() {
    game::ItemUIManager* m = Manager();
    return m ? m->inventoryUI.get() : nullptr;
}
game::ItemShopUI* Shop() {
    game::ItemUIManager* m = Manager();
    return m ? m->itemShopUI.get() : nullptr;
}
game::CraftingUI* Crafting() {
    game::ItemUIManager* m = Manager();
    return m ? m->craftingUI.get() : nullptr;
}
game::ItemDetailPanel* Card() {
    return game::ItemDetailPanel::Instance.get();
}
game::ShopUI* Store() {
    return engine::FindObjectOfType<game::ShopUI>(true);
}

bool InventoryOpen() {
    const game::InventoryUI* ui = Inventory();
    return ui && IsOpen(ui->inventoryPanel);
}
bool ShopOpen() {
    const game::ItemShopUI* ui = Shop();
    return ui && IsOpen(ui->shopPanel);
}
bool CraftingOpen() {
    const game::CraftingUI* ui = Crafting();
    return ui && IsOpen(ui->craftingPanel);
}
bool CardOpen() {
    const game::ItemDetailPanel* card = Card();
    return card && IsOpen(card->panelRoot);
}
bool StoreOpen() {
    const game::ShopUI* store = Store();
    return store && store->gameObject()->activeInHierarchy();
}

template <class T>
engine::GameObject* Entry(const std::vector<engine::Ref<T>>& entries, int id) {
    for (const auto& e : entries) {
        if (e && e->gameObject()->activeInHierarchy() && e->item && e->item->id == id)
            return e->gameObject();
    }
    return nullptr;
}
engine::GameObject* Object(const engine::Component* c) {
    return c ? c->gameObject() : nullptr;
}
engine::GameObject* AllTab() {
    game::InventoryUI* ui = Inventory();
    if (!ui) return nullptr;
    for (const auto& tab : ui->categoryButtons) {
        if (tab && tab->categoryType == game::ItemType::None) return tab->gameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- a visit's steps

// Steps run in order; each takes at most one UI action. A step that has nothing to do returns
// false and the next one runs in the same frame.
class Script {
  public:
    using Step = std::function<bool()>;
    Script& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Runs the frame's action; true once every step is through.
    bool Frame() {
        while (!steps_.empty()) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            if (step()) return steps_.empty();
        }
        return true;
    }

  private:
    std::deque<Step> steps_;
};

// With --dev-tools the pack tester owns B: the inventory opens by its HUD button and closes by
// its own close button instead.
engine::PerRun<bool> inventoryByButton{false};

Script::Step Key(engine::KeyCode key, std::function<bool()> when = {}) {
    return [key, when] {
        if (when && !when()) return false;
        engine::Input::State().TapKey(key);
        return true;
    };
}
// Taps what `find` gives; nothing there is a miss, which the tap helper records.
Script::Step TapOn(std::function<engine::GameObject*()> find, std::function<bool()> when = {}) {
    return [find, when] {
        if (when && !when()) return false;
        Tap(kModule, find());
        return true;
    };
}

// B, 全部, the slot of the item, Use (the inventory closes itself after a use in a game scene),
// and B when it is still open.
Script::Step OpenInventory() {
    if (!inventoryByButton.get()) return Key(engine::KeyCode::B, [] { return !InventoryOpen(); });
    return TapOn(
        [] {
            game::ItemUIManager* m = Manager();
            return m ? Object(m->inventoryButton.get()) : nullptr;
        },
        [] { return !InventoryOpen(); });
}

Script::Step CloseInventory() {
    if (!inventoryByButton.get()) return Key(engine::KeyCode::B, InventoryOpen);
    return TapOn(
        [] {
            game::InventoryUI* ui = Inventory();
            return ui ? Object(ui->closeButton.get()) : nullptr;
        },
        InventoryOpen);
}

std::vector<Script::Step> UseFromInventory(int id, bool sell = false) {
    return {
        OpenInventory(),
        TapOn(AllTab),
        TapOn([id] {
            game::InventoryUI* ui = Inventory();
            return ui ? Entry(ui->itemSlots, id) : nullptr;
        }),
        TapOn(
            [sell] {
                game::ItemDetailPanel* card = Card();
                return card ? Object(sell ? card->sellButton.get() : card->useButton.get())
                            : nullptr;
            },
            CardOpen),
        CloseInventory(),
    };
}

// N, the entry, Buy, coins (when the card offers both currencies), N.
std::vector<Script::Step> BuyInShop(int id) {
    return {
        Key(engine::KeyCode::N, [] { return !ShopOpen(); }),
        TapOn([id] {
            game::ItemShopUI* ui = Shop();
            return ui ? Entry(ui->activeShopItems, id) : nullptr;
        }),
        TapOn([] { return Card() ? Object(Card()->buyButton.get()) : nullptr; }, CardOpen),
        TapOn([] { return Card() ? Object(Card()->selectCoinBuyButton.get()) : nullptr; },
              [] { return Card() && IsOpen(Card()->currencySelectPanel); }),
        Key(engine::KeyCode::N, ShopOpen),
    };
}

// ---------------------------------------------------------------- the checks

bool InGameScene() {
    return game::item_screens::InGameScene();
}

float NeedShare(const char* stat) {
    game::Player* p = game::Player::Instance.get();
    engine::Stat* s = p && p->mStats ? p->mStats->Stat_Get(stat) : nullptr;
    if (!s || !(s->MaxValue > 0)) return 1.0f;
    return s->Value / s->MaxValue;
}

bool Eases(const game::GameItem& item, bool hunger) {
    using E = game::ItemEffectType;
    if (item.effectType == E::AddHungerAndThirst) return true;
    return item.effectType == (hunger ? E::AddHunger : E::AddThirst);
}

// The need to answer now: hunger first, then thirst; none when both are at half or above.
std::optional<bool> Need() {
    if (NeedShare("Hunger") < 0.5f) return true;
    if (NeedShare("Thirst") < 0.5f) return false;
    return std::nullopt;
}

// A held item that eases the need and suits the diet.
int HeldFor(bool hunger) {
    const game::EnhancedInventory* inv = game::EnhancedInventory::Instance.get();
    if (!inv) return 0;
    for (const auto& stack : inv->items) {
        if (stack && stack->quantity > 0 && Eases(*stack, hunger) && stack->CanPlayerUseDiet())
            return stack->id;
    }
    return 0;
}

// The cheapest item of the shop's list that eases the need for coins the player has.
int CheapestFor(bool hunger) {
    const game::ItemShopUI* shop = Shop();
    if (!shop) return 0;
    const int coins = game::SaveStore::GetGameCoins();
    int best = 0;
    int bestPrice = 0;
    for (const ItemPtr& item : shop->GetItemsByCategory(game::ItemType::None)) {
        if (!item->canBuy || !item->CanPlayerUseDiet() || !Eases(*item, hunger)) continue;
        if (item->buyPrice <= 0 || item->buyPrice > coins) continue;
        if (!best || item->buyPrice < bestPrice) {
            best = item->id;
            bestPrice = item->buyPrice;
        }
    }
    return best;
}

bool Craftable() {
    const game::ItemCraftingSystem* crafting = game::ItemCraftingSystem::Instance.get();
    const game::Player* p = game::Player::Instance.get();
    return crafting && p && p->CurrentLevel >= kCraftLevel &&
           !crafting->GetCraftableRecipes().empty();
}

int SellableStack() {
    const game::EnhancedInventory* inv = game::EnhancedInventory::Instance.get();
    if (!inv) return 0;
    for (const auto& stack : inv->items) {
        if (stack && stack->quantity > kSellAbove && stack->sellPrice > 0) return stack->id;
    }
    return 0;
}

// A visit that runs a script built when it starts; whatever it left open is closed on a
// time-out, so that no panel stays over the game.
Visit ScriptVisit(const char* name, Repeat repeat, std::function<bool()> due,
                  std::function<Script()> build) {
    auto script = std::make_shared<Script>();
    return {.module = kModule,
            .name = name,
            .scene = {},
            .kind = VisitKind::Screen,
            .due = std::move(due),
            .step =
                [script, build](VisitStep& v) {
                    if (v.index() == 0) *script = build();
                    if (script->Frame()) v.Finish();
                },
            .repeat = repeat,
            .ended =
                [](VisitOutcome outcome) {
                    if (outcome != VisitOutcome::TimedOut) return;
                    if (game::ItemUIManager* m = Manager()) m->CloseAllPanels();
                    if (game::ItemDetailPanel* card = Card()) card->Hide();
                    if (game::ShopUI* store = Store(); store && StoreOpen())
                        store->HideStorePanel();
                }};
}

void Add(Script& s, std::vector<Script::Step> steps) {
    for (auto& step : steps)
        s.Then(std::move(step));
}

// Hunger first, then thirst: a held item, else the cheapest one the coins buy, then its use.
Script SurvivalScript() {
    Script s;
    const std::optional<bool> need = Need();
    if (!need) return s;
    int id = HeldFor(*need);
    if (!id) {
        id = CheapestFor(*need);
        if (!id) return s;
        Add(s, BuyInShop(id));
    }
    Add(s, UseFromInventory(id));
    return s;
}

// C, what can be made, the first recipe, as many as possible, craft, C.
Script CraftScript() {
    Script s;
    s.Then(Key(engine::KeyCode::C, [] { return !CraftingOpen(); }));
    s.Then(TapOn([] { return Crafting() ? Object(Crafting()->canCraftButton.get()) : nullptr; }));
    s.Then(TapOn([] {
        game::CraftingUI* ui = Crafting();
        return ui && !ui->recipeItems.empty() ? Object(ui->recipeItems.front().get()) : nullptr;
    }));
    s.Then(TapOn([] { return Crafting() ? Object(Crafting()->craftMaxButton.get()) : nullptr; }));
    s.Then(TapOn([] { return Crafting() ? Object(Crafting()->craftButton.get()) : nullptr; }));
    s.Then(Key(engine::KeyCode::C, CraftingOpen));
    return s;
}

Script SellScript() {
    Script s;
    if (const int id = SellableStack()) Add(s, UseFromInventory(id, true));
    return s;
}

// The opt-in tour: the coin bag used, the speed card bought and used, the 60-gem exchange.
Script TourScript() {
    Script s;
    const game::EnhancedInventory* inv = game::EnhancedInventory::Instance.get();
    if (inv && inv->HasItem(kCoinBag)) Add(s, UseFromInventory(kCoinBag));
    // The speed card's price is asked when the shop opens: the coin bag has paid by then.
    auto bought = std::make_shared<bool>(false);
    const auto affordable = [] {
        const game::ItemManager* db = game::ItemManager::Instance.get();
        const auto item = db ? db->GetItemTemplate(kSpeedCard) : nullptr;
        return item && item->buyPrice > 0 && game::SaveStore::GetGameCoins() >= item->buyPrice;
    };
    for (Script::Step& step : BuyInShop(kSpeedCard)) {
        s.Then([step, affordable, bought]() {
            if (!*bought && !affordable()) return false;
            *bought = true;
            return step();
        });
    }
    for (Script::Step& step : UseFromInventory(kSpeedCard)) {
        s.Then([step, bought]() { return *bought && step(); });
    }
    s.Then([] {
        game::ShopUI* store = Store();
        if (!store || game::SaveStore::GetGameGems() < kExchangeGems) return false;
        store->ShowStorePanel("Coin_1");
        return true;
    });
    s.Then([] { return true; });  // the store scrolls to its tile on the next frame
    s.Then(TapOn(
        [] {
            game::ShopUI* store = Store();
            engine::Transform* tile =
                store && store->storeContent
                    ? store->storeContent->transform()->Find("Coin_1/BuyButton")
                    : nullptr;
            return tile ? tile->gameObject() : nullptr;
        },
        StoreOpen));
    s.Then(TapOn(
        [] {
            game::ShopUI* store = Store();
            engine::Transform* close = store && store->Panel_Store
                                           ? store->Panel_Store->transform()->Find("CloseButton")
                                           : nullptr;
            return close ? close->gameObject() : nullptr;
        },
        StoreOpen));
    return s;
}

// ---------------------------------------------------------------- the report

nlohmann::json ReportSection() {
    const State& st = *state.get();
    nlohmann::json boostRow = nlohmann::json::array();
    if (const game::BuffUIManager* row = game::BuffUIManager::Instance.get()) {
        for (const auto& [type, entry] : row->activeBuffs) {
            const game::BuffItemUI* e = entry.get();
            if (!e || !e->timeText) continue;
            boostRow.push_back({{"effect", std::string(game::ItemEffectTypeName(type))},
                                {"seconds", std::atoi(e->timeText->text.c_str())}});
        }
    }
    nlohmann::json indicator = nlohmann::json::object();
    if (const auto* ind = engine::FindObjectOfType<game::ItemEffectIndicatorUI>()) {
        const std::pair<game::ItemEffectType, const engine::Ref<engine::Text>*> timers[] = {
            {game::ItemEffectType::BoostExpMultiplier, &ind->expBoostTimeText},
            {game::ItemEffectType::BoostCoinMultiplier, &ind->coinBoostTimeText},
            {game::ItemEffectType::BoostSpeed, &ind->speedBoostTimeText},
            {game::ItemEffectType::BoostAttack, &ind->attackBoostTimeText}};
        for (const auto& [type, ref] : timers) {
            const engine::Text* t = ref->get();
            indicator[std::string(game::ItemEffectTypeName(type))] =
                t && t->gameObject()->activeInHierarchy() ? t->text : "";
        }
    }
    return {{"taps", TapsJson(kModule)}, {"uses", st.uses},      {"purchases", st.purchases},
            {"sales", st.sales},         {"crafts", st.crafts},  {"exchanges", st.exchanges},
            {"toasts", st.toasts},       {"boostRow", boostRow}, {"indicator", indicator}};
}

void Watch(State& st) {
    st.subs.push_back(ItemScreenEvents::OnUse.Subscribe(
        [&st](const ItemPtr& item) { st.uses.push_back(item->id); }));
    st.subs.push_back(
        ItemScreenEvents::OnPurchase.Subscribe([&st](const ItemPtr& item, bool gems, int price) {
            st.purchases.push_back(
                {{"id", item->id}, {"currency", gems ? "gems" : "coins"}, {"price", price}});
        }));
    st.subs.push_back(ItemScreenEvents::OnSale.Subscribe([&st](const ItemPtr& item, int coins) {
        st.sales.push_back({{"id", item->id}, {"coins", coins}});
    }));
    st.subs.push_back(ItemScreenEvents::OnCraftBatch.Subscribe([&st](int recipe, int count) {
        st.crafts.push_back({{"recipe", recipe}, {"count", count}});
    }));
    st.subs.push_back(ItemScreenEvents::OnExchange.Subscribe([&st](int gems, int coins) {
        st.exchanges.push_back({{"gems", gems}, {"coins", coins}});
    }));
    st.subs.push_back(ItemScreenEvents::OnToastShown.Subscribe(
        [&st](const std::string& text) { st.toasts.push_back(text); }));
}

void Install(ModuleContext& m) {
    state = std::make_shared<State>();
    State& st = *state.get();
    Watch(st);
    const bool optIn = m.options.itemScreens;
    inventoryByButton = m.options.devTools;
    // The 30 s marks of game time spent in game scenes (a replay's scene counts on).
    m.AddAfterFrame([&st] {
        if (!InGameScene()) return;
        st.gameSceneSeconds += engine::Time::deltaTime();
        st.checks = static_cast<int>(st.gameSceneSeconds / kCheckSeconds);
    });
    const auto atCheck = [&st](int State::*last, std::function<bool()> need) {
        return [&st, last, need] {
            if (!InGameScene() || st.checks <= st.*last) return false;
            if (need()) return true;
            st.*last = st.checks;  // nothing to do at this mark
            return false;
        };
    };
    const auto acted = [&st](int State::*last, Script (*build)()) {
        return [&st, last, build] {
            st.*last = st.checks;
            return build();
        };
    };
    m.scheduler.AddVisit(
        ScriptVisit("survival", Repeat::WheneverDue,
                    atCheck(&State::survivalCheck, [] { return Need().has_value(); }),
                    acted(&State::survivalCheck, SurvivalScript)));
    m.scheduler.AddVisit(ScriptVisit("craft", Repeat::WheneverDue,
                                     atCheck(&State::craftCheck, Craftable),
                                     acted(&State::craftCheck, CraftScript)));
    if (optIn) {
        m.scheduler.AddVisit(ScriptVisit(
            "tour", Repeat::OncePerRun, [&st] { return InGameScene() && st.checks >= 1; },
            TourScript));
        m.scheduler.AddVisit(
            ScriptVisit("sell", Repeat::WheneverDue,
                        atCheck(&State::sellCheck, [] { return SellableStack() != 0; }),
                        acted(&State::sellCheck, SellScript)));
    }
    // Any item screen open holds the other modules' visits and the movement.
    m.scheduler.AddBlocker(
        {.module = kModule, .name = "itemScreens", .kind = BlockerKind::Screen, .up = [] {
             return InventoryOpen() || ShopOpen() || CraftingOpen() || CardOpen() || StoreOpen();
         }});
    m.AddReportSection(kModule, ReportSection);
}

}  // namespace

HOST_MODULE("itemScreens", Install);

}  // namespace host
