// The autopilot's use of the skin screens in the start scene (taps under "progressionScreens"):
//  - --skin ID: the skin button, the card of ID in the skin panel (the row dragged to bring it
//    in), then purchase, unlock or select as the panel shows, and back. Without --skin a skin
//    panel that shows is closed by back.
//  - --shop-skin ID: the shop button, the card of ID in the shop's list, buy, confirm, close.
//    A skin the shop does not list (owned already, or not sold) is logged and the shop closed.
// Each skin bought, unlocked or worn is reported in progressionScreens.skins.
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ui/center_scale_snap_scroll.h"
#include "host.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "report_skins.h"
#include "scheduler.h"
#include "screens/character_select.h"
#include "screens/screen_calls.h"
#include "screens/skin_select_ui.h"
#include "screens/skin_shop.h"
#include "screens/start_scene_ui.h"
#include "tap.h"

namespace host {

namespace {

constexpr const char* kModule = "progressionScreens";
constexpr const char* kStartScene = "StartScene";
constexpr int kDragFinger = 5;

struct State {
    nlohmann::json skins = nlohmann::json::array();
    bool panelVisit = false;  // the --skin visit is at work on the panel
    int dragStage = 0;        // 0: no drag; 1, 2: pressed and moving; then released
    engine::Vector2 dragFrom;
    engine::Vector2 dragBy;
};
engine::PerRun<State> state;

game::StartSceneUI* Menu() {
    return game::StartSceneUI::main.get();
}
template <class T>
bool Shown(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}
game::SkinSelectUI* Panel() {
    game::CharacterSelectMgr* mgr = game::CharacterSelectMgr::m_Mgr.get();
    return mgr ? mgr->m_SkinSelectUI.get() : nullptr;
}
bool PanelUp() {
    game::SkinSelectUI* p = Panel();
    return p && game::screens::IsShown(p->skinPanel);
}
game::SkinShop* Shop() {
    return engine::FindObjectOfType<game::SkinShop>(true);
}
bool ShopUp() {
    game::SkinShop* s = Shop();
    return s && s->gameObject()->activeInHierarchy();
}
engine::GameObject* ShopButton() {
    game::StartSceneUI* m = Menu();
    engine::Transform* t =
        m && m->m_MainPanel ? m->m_MainPanel->transform()->Find("SkinShopBtn") : nullptr;
    return t ? t->gameObject() : nullptr;
}
bool MainMenuUp() {
    game::StartSceneUI* m = Menu();
    return m && game::screens::IsShown(m->m_MainPanel) &&
           !game::screens::IsShown(m->m_StartPanel) && !game::screens::IsShown(m->m_SettingPanel) &&
           !game::screens::IsShown(m->m_SelectScenePanel) && !PanelUp() && !ShopUp();
}

void Report(const std::string& id, const char* via, const char* action, int price) {
    state->skins.push_back({{"id", id}, {"via", via}, {"action", action}, {"price", price}});
}

int ShownPrice(const game::SkinInfo& s) {
    return s.gemPrice > 0 ? s.gemPrice : s.price;
}

// A card of a scroll row is tapped once its centre lies inside the view; until then the row is
// dragged toward it by a finger, over three frames (press and move, move, release) so the
// snapping row sees the drag's end where it stopped.
enum class Reach { Inside, Dragging };
Reach BringIntoView(engine::ScrollRect* view, engine::GameObject* card) {
    State& st = state.get();
    auto* events = engine::EventSystem::current();
    engine::RectTransform* port =
        view && view->viewport ? view->viewport.get() : view->GetComponent<engine::RectTransform>();
    auto* rt = card->GetComponent<engine::RectTransform>();
    if (!events || !port || !rt) return Reach::Inside;
    if (st.dragStage == 0) {
        const engine::Rect v = port->worldRect();
        const engine::Rect c = rt->worldRect();
        const float centre = c.x + c.width * 0.5f;
        if (centre > v.x + c.width * 0.5f && centre < v.x + v.width - c.width * 0.5f)
            return Reach::Inside;
        const float want = v.x + v.width * 0.5f - centre;
        const float step = std::min(std::fabs(want), v.width * 0.4f);
        st.dragFrom = engine::Vector2(v.x + v.width * 0.5f, v.y + v.height * 0.5f);
        st.dragBy = engine::Vector2(want > 0 ? step : -step, 0);
        events->SetPointerPosition(st.dragFrom, kDragFinger);
        events->PointerDown(kDragFinger);
        events->SetPointerPosition(st.dragFrom + st.dragBy * 0.5f, kDragFinger);
        st.dragStage = 1;
    } else if (st.dragStage == 1) {
        events->SetPointerPosition(st.dragFrom + st.dragBy, kDragFinger);
        st.dragStage = 2;
    } else {
        events->PointerUp(kDragFinger);
        events->RemovePointer(kDragFinger);
        st.dragStage = 0;
    }
    return Reach::Dragging;
}

void EndDrag() {
    if (state->dragStage == 0) return;
    if (auto* events = engine::EventSystem::current()) {
        events->PointerUp(kDragFinger);
        events->RemovePointer(kDragFinger);
    }
    state->dragStage = 0;
}

// The card of a skin among a screen's cards.
template <class Cards>
auto CardOf(const Cards& cards, const std::string& id) -> decltype(cards.front().get()) {
    for (const auto& card : cards) {
        if (card && card->skinInfo && card->skinInfo->skinId == id) return card.get();
    }
    return nullptr;
}

// The skin panel: open, centre the card, act as shown, back.
void PanelStep(const std::string& id, VisitStep& v) {
    game::SkinSelectUI* p = Panel();
    game::CharacterSelectMgr* mgr = game::CharacterSelectMgr::m_Mgr.get();
    if (!mgr || !p) return v.Finish();
    if (!game::screens::IsShown(p->skinPanel)) {
        if (v.index() == 0) {
            if (!Shown(mgr->m_SkinButton)) {
                engine::Debug::LogWarning("[host] no skin button for the shown character");
                return v.Finish();
            }
            Tap(kModule, mgr->m_SkinButton->gameObject());
        }
        return;  // the panel opens after the button's animation (and any ad)
    }
    auto back = [&] {
        Tap(kModule, p->backButton->gameObject());
        v.Finish();
    };
    game::SkinItemUI* card = CardOf(p->skinItems, id);
    if (!card) {
        engine::Debug::LogWarning("[host] the skin panel has no card " + id);
        return back();
    }
    const bool centred = p->selectedSkin && p->selectedSkin->skinId == id;
    game::CenterScaleSnapScroll* snap = p->centerSnap.get();
    if (snap && snap->isSnapping) return;  // settling on the card tapped
    if (!centred) {
        if (BringIntoView(p->skinScrollRect.get(), card->gameObject()) == Reach::Dragging) return;
        Tap(kModule, card->gameObject());
        return;
    }
    const game::SkinInfo skin = *p->selectedSkin;
    const int character = p->currentCharacterIndex;
    if (Shown(p->purchaseButton)) {
        Tap(kModule, p->purchaseButton->gameObject());
        if (skin.IsUnlocked(character)) Report(id, "panel", "purchase", ShownPrice(skin));
        return;
    }
    if (Shown(p->unlockButton)) {
        Tap(kModule, p->unlockButton->gameObject());
        if (skin.IsUnlocked(character)) Report(id, "panel", "unlock", 0);
        return;
    }
    if (Shown(p->selectButton)) {
        Tap(kModule, p->selectButton->gameObject());
        if (skin.IsSelected(character)) Report(id, "panel", "select", 0);
        return;
    }
    if (!skin.IsUnlocked(character) && skin.unlockType == game::SkinUnlockType::Purchase)
        RequestExit(3, "the skin " + id + " costs more than the balance");
    else if (!skin.IsSelected(character))
        engine::Debug::LogWarning("[host] the skin " + id + " can be neither bought nor unlocked");
    back();
}

// The skin shop: open, the card's buy, confirm, close.
void ShopStep(const std::string& id, VisitStep& v) {
    game::SkinShop* shop = Shop();
    if (!shop) return v.Finish();
    engine::Transform* closeBtn = shop->transform()->Find("CloseBtn");
    auto close = [&] {
        Tap(kModule, closeBtn ? closeBtn->gameObject() : nullptr);
        v.Finish();
    };
    if (!ShopUp()) {
        if (v.index() == 0) Tap(kModule, ShopButton());
        return;
    }
    if (game::screens::IsShown(shop->purchaseConfirmPanel)) {
        const std::optional<game::SkinInfo> pending = shop->pendingPurchaseSkin;
        const int character = shop->pendingPurchaseCharacterIndex;
        Tap(kModule, shop->confirmBuyButton->gameObject());
        if (pending && pending->IsUnlocked(character))
            Report(pending->skinId, "shop", "purchase", ShownPrice(*pending));
        return;
    }
    game::SkinShopItem* card = CardOf(shop->shopItems, id);
    if (!card) {
        bool bought = false;
        for (const auto& e : state->skins)
            bought = bought || (e["id"] == id && e["via"] == "shop");
        if (!bought) engine::Debug::Log("[host] the skin shop does not list " + id);
        return close();
    }
    if (BringIntoView(shop->shopScrollRect.get(), card->gameObject()) == Reach::Dragging) return;
    engine::Button* buy = card->buyButton.get();
    if (!buy || !buy->IsInteractable()) {
        RequestExit(3, "the skin " + id + " costs more than the balance");
        return close();
    }
    Tap(kModule, buy->gameObject());
}

void Install(ModuleContext& m) {
    Scheduler& s = m.scheduler;
    const Options& o = m.options;
    s.AddBlocker({.module = kModule, .name = "skinShop", .up = ShopUp});
    if (o.skin) {
        const std::string id = *o.skin;
        s.AddBlocker({.module = kModule, .name = "skinPanel", .up = [] {
                          return PanelUp() && state->panelVisit;
                      }});
        s.AddVisit({.module = kModule,
                    .name = "skinPanel",
                    .scene = kStartScene,
                    .kind = VisitKind::StartScene,
                    .due = [] { return MainMenuUp() && game::CharacterSelectMgr::m_Mgr; },
                    .step =
                        [id](VisitStep& v) {
                            state->panelVisit = true;
                            PanelStep(id, v);
                        },
                    .limitSeconds = 60,
                    .ended =
                        [](VisitOutcome) {
                            state->panelVisit = false;
                            EndDrag();
                        }});
    }
    // A panel opened another way (the skin button also makes its character current) is closed
    // by back.
    s.AddBlocker({.module = kModule,
                  .name = "skinPanelOpen",
                  .kind = BlockerKind::Dialog,
                  .up = [] { return PanelUp() && !state->panelVisit; },
                  .answer = std::string(kModule) + "/skinPanelBack"});
    s.AddVisit({.module = kModule,
                .name = "skinPanelBack",
                .scene = kStartScene,
                .kind = VisitKind::DialogAnswer,
                .step =
                    [](VisitStep& v) {
                        if (game::SkinSelectUI* p = Panel())
                            Tap(kModule, p->backButton->gameObject());
                        v.Finish();
                    },
                .repeat = Repeat::WheneverDue});
    if (o.shopSkin) {
        const std::string id = *o.shopSkin;
        s.AddVisit({.module = kModule,
                    .name = "skinShop",
                    .scene = kStartScene,
                    .kind = VisitKind::StartScene,
                    .due = [] { return MainMenuUp() && ShopButton(); },
                    .step = [id](VisitStep& v) { ShopStep(id, v); },
                    .limitSeconds = 60,
                    .ended = [](VisitOutcome) { EndDrag(); }});
    }
}

}  // namespace

nlohmann::json SkinScreensJson() {
    return state->skins;
}

HOST_MODULE("skinScreens", Install);

}  // namespace host
