// What the content UI kit promises every screen built with it: canvases stack by the layer
// table, and only controls and blocking panels take the pointer.
#include "content/kit/ui_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/kit/popups.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace content::kit {
namespace {

using engine::GameObject;
using engine::Vector2;

class UiKitTest : public testing_support::EngineTest {
  protected:
    UiKitTest() {
        events_ = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    // A 200 x 100 button in the middle of a canvas of the layer, counting its clicks.
    engine::Button* CentreButton(UiLayer layer, const std::string& name) {
        engine::Canvas* canvas = MakeCanvas(name + "Canvas", layer);
        engine::Button* b =
            MakeButton(canvas->transform(), {.name = name, .box = {.size = {200, 100}}});
        b->onClick.AddListener([this, name] { clicked_ += name + " "; });
        return b;
    }
    // Presses and releases the pointer at the button's centre, as a finger would.
    std::string TapCentreOf(engine::Button* b) {
        Frames(1);  // the canvases take the screen's size
        clicked_.clear();
        const Vector2 at = b->GetComponent<engine::RectTransform>()->worldRect().center();
        events_->SetPointerPosition(at, 0);
        events_->PointerDown(0);
        events_->PointerUp(0);
        events_->RemovePointer(0);
        return clicked_;
    }

    engine::EventSystem* events_ = nullptr;
    std::string clicked_;
};

TEST_F(UiKitTest, CanvasesStackByTheLayerTable) {
    const struct {
        UiLayer layer;
        int order;
    } table[] = {{UiLayer::Hud, 0},
                 {UiLayer::Panel, 10},
                 {UiLayer::Dialog, 20},
                 {UiLayer::Toast, 30},
                 {UiLayer::Ad, 40}};
    for (const auto& row : table) {
        EXPECT_EQ(SortingOrder(row.layer), row.order);
        EXPECT_EQ(LayerOf(row.order), row.layer);
        EXPECT_EQ(MakeCanvas("C", row.layer)->sortingOrder, row.order);
    }
    EXPECT_EQ(LayerOf(15), UiLayer::Panel);

    // Whatever the order they are made in, the higher layer takes the tap.
    engine::Button* dialog = CentreButton(UiLayer::Dialog, "Dialog");
    engine::Button* hud = CentreButton(UiLayer::Hud, "Hud");
    CentreButton(UiLayer::Panel, "Panel");
    EXPECT_EQ(TapCentreOf(hud), "Dialog ");
    dialog->gameObject()->SetActive(false);
    EXPECT_EQ(TapCentreOf(hud), "Panel ");

    // A bar canvas floats in the world, out of the screen's stacking.
    GameObject* creature = GameObject::Create("Wolf");
    engine::Canvas* bar = MakeBarCanvas(creature->transform(), {.height = 1.5f});
    EXPECT_EQ(bar->renderMode, engine::RenderMode::WorldSpace);
    EXPECT_EQ(bar->transform()->parent(), creature->transform());
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, 1.5f);
}

TEST_F(UiKitTest, OnlyControlsAndBlockingPanelsTakeThePointer) {
    engine::Button* play = CentreButton(UiLayer::Hud, "Play");
    engine::Transform* hud = play->transform()->parent();
    EXPECT_EQ(TapCentreOf(play), "Play ");

    // Texts, pictures and plain panels over it, and a toast canvas above everything: the
    // button still takes the tap.
    engine::Text* label =
        Label(hud, {.name = "Caption", .box = {.size = {400, 200}}, .text = "Go"});
    Picture(hud, {.name = "Icon", .box = {.size = {400, 200}}});
    Panel(hud, {.name = "Backdrop", .box = {.size = {400, 200}}});
    engine::Canvas* toasts = MakeCanvas("Toasts", UiLayer::Toast);
    Panel(toasts->transform(), {.name = "Toast", .box = {.size = {600, 300}}, .blocks = true});
    MakeButton(toasts->transform(), {.name = "BoostRow", .box = {.size = {600, 300}}});
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_EQ(TapCentreOf(play), "Play ");

    // A caption on a button is part of it: the tap reaches the button.
    engine::Button* ok = MakeButton(hud, {.name = "Ok", .box = {.at = {0, 300}}, .caption = "OK"});
    ok->onClick.AddListener([this] { clicked_ += "Ok "; });
    EXPECT_EQ(TapCentreOf(ok), "Ok ");

    // A panel that blocks, over the button, takes it.
    engine::Image* shade = Panel(hud, {.name = "Shade", .box = {.stretch = true}, .blocks = true});
    EXPECT_EQ(TapCentreOf(play), "");
    shade->gameObject()->SetActive(false);
    EXPECT_EQ(TapCentreOf(play), "Play ");
}

TEST_F(UiKitTest, BoxesPlaceTheirObjectsInTheParent) {
    engine::Canvas* canvas = MakeCanvas("Screen", UiLayer::Panel);
    GameObject* corner =
        Container(canvas->transform(),
                  {.name = "Corner",
                   .box = {.size = {100, 50}, .at = {-10, 10}, .anchor = {1, 0}, .pivot = {1, 0}}});
    GameObject* hidden = Container(canvas->transform(), {.name = "Hidden", .active = false});
    engine::Image* fill = Panel(canvas->transform(), {.name = "Fill", .box = {.stretch = true}});
    Frames(1);
    const engine::Rect screen = canvas->GetComponent<engine::RectTransform>()->worldRect();
    const engine::Rect c = corner->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_FLOAT_EQ(c.xMax(), screen.xMax() - 10);
    EXPECT_FLOAT_EQ(c.yMin(), screen.yMin() + 10);
    EXPECT_FLOAT_EQ(c.width, 100);
    EXPECT_FALSE(hidden->activeSelf());
    const engine::Rect f = fill->rectTransform()->worldRect();
    EXPECT_FLOAT_EQ(f.width, screen.width);
    EXPECT_FLOAT_EQ(f.height, screen.height);
}

TEST_F(UiKitTest, APopupWithoutABuilderIsLeftOutWithAnError) {
    const auto build = [](GameObject* root) { PlaceBox(root, {}); };
    const std::vector<std::string> names =
        RegisterPopupTemplates({{"Cheer", build}, {"Broken", nullptr}, {"Sigh", build}});
    EXPECT_EQ(names, (std::vector<std::string>{"Cheer", "Sigh"}));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "\"Broken\""));
    EXPECT_TRUE(engine::Resources::Load<GameObject>("PopupTemplates/Cheer"));
    EXPECT_TRUE(engine::Resources::Load<GameObject>("PopupTemplates/Sigh"));
    EXPECT_FALSE(engine::Resources::Load<GameObject>("PopupTemplates/Broken"));

    // The default list: every entry builds, and every one of them joins the pool.
    RegisterPopups();
    GameObject* holder = GameObject::Create("EffectPool");
    auto* pool = holder->AddComponent<engine::SpawnPool>();
    AddPopupPools(*pool);
    for (const PopupEntry& p : PoolPopups())
        EXPECT_TRUE(pool->HasPrefabPool(p.name)) << p.name;
}

}  // namespace
}  // namespace content::kit
