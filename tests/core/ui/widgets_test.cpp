/*
 * Runs the game's small UI components in a test engine and checks what they leave behind in
 * transforms, texts, colours and sorting orders. A typical test builds objects in code, fills in
 * the component's fields, lets time pass with Frames and reads the result. Where a component needs
 * its fields while waking, it is added inside an engine::BuildScope, and it wakes when that block
 * closes. The engine, SaveStore and Player::player are shared state, so a scenario that needs a
 * fresh engine calls Reset or SetScreen before it creates its objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player.h"
#include "core/save_store.h"
#include "core/ui/adapt_content_size.h"
#include "core/ui/background_scale.h"
#include "core/ui/center_scale_snap_scroll.h"
#include "core/ui/coins_bar_ui.h"
#include "core/ui/energy_bar_follow.h"
#include "core/ui/slider_amount_legacy_text.h"
#include "core/ui/toggle_group_controller.h"
#include "core/ui/ui_depth.h"
#include "core/ui/ui_keep_in_screen.h"
#include "core/ui/ui_panel_adapt.h"
#include "core/ui/ui_position.h"
#include "core/ui/ui_utils.h"
#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Adds two shortcuts to the engine fixture. The screen size is an engine option, so changing it
// means starting a new engine.
class WidgetsTest : public testing_support::EngineTest {
  protected:
    // The safe area covers the full screen here; a scenario with side margins sets
    // SaveStore::SafeArea itself afterwards. Objects created before this call must not be used
    // after it.
    void SetScreen(int w, int h) {
        engine::EngineOptions o;
        o.screen.width = w;
        o.screen.height = h;
        o.screen.safeArea = engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
        Reset(std::move(o));
    }
    // The size is a size delta, so it equals the real size just while the anchors coincide. With
    // stretched anchors it is added to the parent's span, which is why a stretched element can be
    // given width 0.
    GameObject* UI(const char* name, engine::Transform* parent, Vector2 size) {
        GameObject* go = engine::CreateUIObject(name, parent);
        go->GetComponent<engine::RectTransform>()->SetSizeDelta(size);
        return go;
    }
};

// The cases cover too few children, too many, the right number and a target of zero. With {3, 6},
// Own0 to Own2 stay in front and three clones follow; with {8, 6}, Own0 to Own5 survive, so the
// surplus is taken from the end.
TEST_F(WidgetsTest, BalancePrefabsKeepsExactlyTheAmount) {
    struct Case {
        int children;
        int amount;
    };
    for (const Case c : {Case{3, 6}, Case{8, 6}, Case{6, 6}, Case{2, 0}}) {
        // Each case starts with a new engine, so children left by the previous case can't affect
        // the count.
        Reset();
        GameObject* prefab = GameObject::Create("Slot");
        // The template stays outside the parent, so it doesn't count as one of the children being
        // balanced.
        prefab->SetActive(false);
        GameObject* parent = GameObject::Create("Content");
        for (int i = 0; i < c.children; ++i)
            GameObject::Create("Own" + std::to_string(i))
                ->transform()
                ->SetParent(parent->transform());
        Frames(1);  // inside a frame the removed children must be gone at once too
        UIUtils::BalancePrefabs(prefab, c.amount, parent->transform());
        engine::Transform* t = parent->transform();
        // Stops here on a wrong count, because the loop below would otherwise ask for children
        // that don't exist.
        ASSERT_EQ(t->childCount(), c.amount) << c.children << " -> " << c.amount;
        for (int i = 0; i < c.amount; ++i) {
            const std::string want =
                i < c.children ? "Own" + std::to_string(i) : std::string("Slot (Clone)");
            EXPECT_EQ(t->GetChild(i)->gameObject()->name(), want) << i;
        }
    }
}

// A scroll view 400 wide at the screen centre whose content holds items at the given x.
struct Scroll {
    engine::ScrollRect* view;
    engine::RectTransform* content;
    CenterScaleSnapScroll* snap;
    std::vector<int> changes;
};

// Items are anchored to the middle of the content, so a value in xs is the distance from the
// viewport centre while the content is at 0. Bringing the item at x to the centre therefore takes
// a content position of -x: item 1 at 100 is centred at -100.
Scroll MakeScroll(const std::vector<float>& xs) {
    engine::Canvas* canvas = engine::CreateCanvas();
    Scroll s{};
    GameObject* root = engine::CreateUIObject("Scroll", canvas->transform());
    root->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 100});
    GameObject* box = engine::CreateUIObject("Content", root->transform());
    s.content = box->GetComponent<engine::RectTransform>();
    s.content->SetSizeDelta({2000, 100});
    for (std::size_t i = 0; i < xs.size(); ++i) {
        GameObject* item = engine::CreateUIObject("Item" + std::to_string(i), box->transform());
        item->GetComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                         {xs[i], 0}, {80, 80});
    }
    {
        // The view and the snap component wake together when this block ends. The items and
        // view->content must be in place by then, because the snap component gathers its items
        // while waking and tests read them without running a frame.
        engine::BuildScope scope;
        s.view = root->AddComponent<engine::ScrollRect>();
        s.view->content = s.content;
        s.view->vertical = false;
        // With no limits on movement the view doesn't pull the content back, so the positions
        // checked later come from the snap and not from the view's own correction.
        s.view->movementType = engine::ScrollRect::MovementType::Unrestricted;
        s.snap = root->AddComponent<CenterScaleSnapScroll>();
    }
    return s;
}

// The viewport is 400 wide, so its half width is 200. The expected scale drops by 0.15 for each
// 100 units: 1.0 in the centre, 0.85 at 100 and 0.7 at 200, the edge of the viewport.
TEST_F(WidgetsTest, SnapScrollScalesByDistanceAndPicksTheCentreItem) {
    Scroll s = MakeScroll({0, 100, 200});
    EXPECT_EQ(s.snap->GetCurrentCenterIndex(), 0);
    const float want[] = {1.0f, 0.85f, 0.7f};
    // The loop indexes items directly, so a short list must end the test first.
    ASSERT_EQ(s.snap->items.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s.snap->items[static_cast<std::size_t>(i)]->transform()->localScale().x,
                    want[i], 1e-4)
            << i;

    // A tie goes to the earlier item.
    Reset();
    // Items 0 and 1 both lie 100 from the centre and item 2 lies 300 away, so order alone decides
    // between the first two.
    Scroll tie = MakeScroll({-100, 100, 300});
    EXPECT_EQ(tie.snap->GetCurrentCenterIndex(), 0);
    EXPECT_EQ(tie.snap->GetCurrentCenterItem(), tie.snap->items[0].get());
}

// Follows the content through a fling, a snap and a drag. The order of frames matters: the speed
// is looked at before the view clears it, so the snap can't start until the second frame.
TEST_F(WidgetsTest, SnapScrollSnapsOnceTheFlingSlowsAndReportsTheNewCentre) {
    Scroll s = MakeScroll({0, 100, 200});
    std::vector<int> changes;
    // The listener is added after the component has woken with index 0, so the list records later
    // changes and not the initial choice.
    s.snap->OnCenterIndexChanged.AddListener([&](int i) { changes.push_back(i); });
    // The viewport centre falls on 130 in content terms: item 1 at 100 is 30 away and item 2 at
    // 200 is 70 away, so index 1 is reported even though no snap has begun.
    s.content->SetAnchoredPosition({-130, 0});  // the viewport centre is 30 past item 1
    s.view->SetVelocity({400, 0});
    s.view->inertia = false;  // the view stops the fling at its next late update
    Frames(1);
    EXPECT_FALSE(s.snap->isSnapping);  // too fast on that frame
    EXPECT_EQ(changes, std::vector<int>{1});

    Frames(1);  // at rest now: the snap starts and moves by 12 x frame time of the distance
    EXPECT_TRUE(s.snap->isSnapping);
    // One frame at 60 per second, in whole microseconds. The first step is 30 * 12 * 0.016667,
    // about 6 units, which takes the content from -130 to about -124.
    const float dt = 16667e-6f;
    EXPECT_NEAR(s.content->anchoredPosition().x, -130 + 30 * 12 * dt, 1e-3);
    // A step covers about a fifth of the distance left, so stepping alone would just creep closer.
    // The exact -100 below shows that the snap finishes by putting the content on its target.
    Frames(60);
    EXPECT_FALSE(s.snap->isSnapping);
    EXPECT_EQ(s.content->anchoredPosition().x, -100.0f);  // exactly on the target
    EXPECT_EQ(s.view->velocity(), Vector2::zero);

    // A drag stops a snap; its end snaps to the centre item again.
    engine::PointerEventData d;
    s.content->SetAnchoredPosition({-190, 0});
    // The drag handlers are called directly with default event data, so no pointer input has to be
    // simulated. Two frames pass at rest without a snap, which shows that the drag itself holds it
    // back.
    s.snap->OnBeginDrag(d);
    Frames(2);
    EXPECT_FALSE(s.snap->isSnapping);
    s.snap->OnEndDrag(d);
    // No frame runs after OnEndDrag, so the snap is started by the call itself. The centre is at
    // 190, 10 from item 2 and 90 from item 1, hence the target of -200 and the reported index 2.
    EXPECT_TRUE(s.snap->isSnapping);
    EXPECT_EQ(s.snap->targetAnchoredPosition, Vector2(-200, 0));
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

// Covers two ways to have no items: a view whose content is unset, and a content object without
// children.
TEST_F(WidgetsTest, SnapScrollWithoutContentOrChildrenWarnsAndStaysIdle) {
    GameObject* go = engine::CreateUIObject("Bare", nullptr);
    go->AddComponent<engine::ScrollRect>();
    auto* snap = go->AddComponent<CenterScaleSnapScroll>();
    // No frame has run yet, so the warning comes from waking.
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "CenterScaleSnapScroll: "));
    Frames(2);
    // With no items the index is -1 and the item is null. Callers have to check for this before
    // using the index on the list.
    EXPECT_EQ(snap->GetCurrentCenterIndex(), -1);
    EXPECT_EQ(snap->GetCurrentCenterItem(), nullptr);

    Scroll empty = MakeScroll({});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Content 下未找到可用子项"));
    empty.snap->SnapToCenter(0);  // nothing to snap to
    EXPECT_FALSE(empty.snap->isSnapping);
}

// Expected texts are built from SaveStore's own balance instead of fixed numbers, so the checks
// don't depend on what a new save starts with.
TEST_F(WidgetsTest, CoinAndGemBarsFollowTheBalanceWhileEnabled) {
    // Coins exist before the bar does, so the first text check proves that the bar reads the
    // balance on waking instead of waiting for a change.
    SaveStore::AddGameCoins(120);
    engine::Canvas* canvas = engine::CreateCanvas();
    CoinsBarUI* bar = nullptr;
    engine::Text* text = nullptr;
    engine::Text* gemText = nullptr;
    {
        engine::BuildScope scope;  // the bars wake with their texts set, as in a scene
        GameObject* go = UI("Coins", canvas->transform(), {100, 30});
        text = go->AddComponent<engine::Text>();
        bar = go->AddComponent<CoinsBarUI>();
        bar->GoldText = text;
        GameObject* g = UI("Gems", canvas->transform(), {100, 30});
        gemText = g->AddComponent<engine::Text>();
        g->AddComponent<GemBarUI>()->GemText = gemText;
    }
    EXPECT_EQ(text->text, std::to_string(SaveStore::GetGameCoins()));
    const int before = SaveStore::GetGameCoins();
    // No frame follows, so the text is updated within the call.
    bar->AddCoin(30);
    EXPECT_EQ(text->text, std::to_string(before + 30));
    SaveStore::AddGameGems(7);
    EXPECT_EQ(gemText->text, std::to_string(SaveStore::GetGameGems()));

    // The 5 coins arrive while the bar isn't subscribed, so enabling must read the balance again.
    // Reaching before + 35 also proves that AddCoin put its 30 into SaveStore and not just into
    // the text.
    bar->SetEnabled(false);
    SaveStore::AddGameCoins(5);
    EXPECT_EQ(text->text, std::to_string(before + 30));  // not listening
    bar->SetEnabled(true);
    EXPECT_EQ(text->text, std::to_string(before + 35));  // refreshed on enable
}

// Rate switches between a percentage of the maximum followed by the suffix, and the plain "value /
// maximum" form without it.
TEST_F(WidgetsTest, SliderTextShowsRateOrValueAndAZeroMaximumShowsZero) {
    engine::Canvas* canvas = engine::CreateCanvas();
    auto* slider = UI("Slider", canvas->transform(), {200, 20})->AddComponent<engine::Slider>();
    slider->SetMaxValue(200);
    GameObject* go = UI("Label", canvas->transform(), {100, 30});
    auto* text = go->AddComponent<engine::Text>();
    SliderAmountLegacyText* label = nullptr;
    {
        engine::BuildScope scope;
        label = go->AddComponent<SliderAmountLegacyText>();
        label->slider = slider;
        label->Suffix = "%";
    }
    // This change comes before the label listens, so it is shown by the refresh on the first
    // frame: 60 / 200 gives 30%.
    slider->SetValue(60);
    Frames(1);  // starts listening on its first frame and shows the value
    EXPECT_EQ(text->text, "30%");
    // From here the text follows the slider's change event, so no frame is needed. Cutting instead
    // of rounding keeps 100% from showing before the slider is full.
    slider->SetValue(199);
    EXPECT_EQ(text->text, "99%");  // 99.5 cut toward zero
    label->Rate = false;
    slider->SetValue(62.5f);
    EXPECT_EQ(text->text, "62.5 / 200");
    label->Rate = true;
    slider->SetMaxValue(0);
    // The rate would be 0 / 0 here. Format is called directly, so the check doesn't depend on the
    // slider raising a change event.
    EXPECT_EQ(label->Format(0), "0%");
    // A listener left behind would be called with its label already gone, so destroying the label
    // has to remove it from the slider.
    engine::Destroy(go);
    slider->SetValue(0.5f);  // the destroyed label no longer listens
    EXPECT_EQ(slider->onValueChanged.listenerCount(), 0u);
}

// The panel scale runs in a straight line from 0.5 at aspect 1 to 1.0 at 16:9 and is held at those
// ends. For 4:3 that is 0.5 + 0.5 * 0.3333 / 0.7778, or about 0.7143.
TEST_F(WidgetsTest, PanelAdaptAndBackgroundScaleFollowTheScreenAspect) {
    // Created without a game object, so ScaleFor has to work from the component's fields alone.
    UIPanelAdapt adapt;
    struct Case {
        float aspect;
        float scale;
    };
    for (const Case c : {Case{2.0f, 1.0f}, Case{16.0f / 9.0f, 1.0f}, Case{4.0f / 3.0f, 0.7142857f},
                         Case{1.0f, 0.5f}, Case{0.5f, 0.5f}}) {
        EXPECT_NEAR(adapt.ScaleFor(c.aspect), c.scale, 1e-5) << c.aspect;
    }
    adapt.DesignAspect = 1.0f;  // would divide by zero: the panel takes its minimum instead
    EXPECT_FLOAT_EQ(adapt.ScaleFor(2.0f), 0.5f);

    // The screen aspect is 2.0 and the reference aspect is 1920 / 1080, about 1.778, so the
    // background grows by 2.0 / 1.778 = 1.125. That multiplies BgScale, giving 2.25. The panel is
    // already at its upper limit and stays at 1.
    SetScreen(2000, 1000);
    engine::Canvas* canvas = engine::CreateCanvas();
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    GameObject* bg = UI("Bg", canvas->transform(), {100, 100});
    GameObject* holder = GameObject::Create("Holder");
    auto* bs = holder->AddComponent<BackgroundScale>();
    bs->canvasScaler = scaler;
    bs->BgTrans = bg->transform();
    bs->IsSetBg = true;
    bs->BgScale = Vector3(2, 2, 2);
    auto* panel = UI("Panel", canvas->transform(), {100, 100})->AddComponent<UIPanelAdapt>();
    Frames(1);
    EXPECT_NEAR(bg->transform()->localScale().x, 2 * 1.125f, 1e-5);
    EXPECT_EQ(panel->transform()->localScale(), Vector3(1, 1, 1));
}

// The first part pushes an element back inside the screen; the second shifts elements in from the
// margins outside the safe area.
TEST_F(WidgetsTest, KeepInScreenAndSafeAreaPlacement) {
    SetScreen(1280, 720);
    GameObject* go = UI("Tip", nullptr, {200, 50});
    // At x 600 the tip, 200 wide, would reach 700 on a screen whose right edge is at 640. It is
    // moved to 640 - 100 = 540, and its z of 5 is set to 0.
    go->transform()->SetLocalPosition(Vector3(600, 0, 5));
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({600, 0});
    go->AddComponent<UIKeepInScreen>();
    Frames(1);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(540, 0, 0));

    // This replaces the engine, so go and rt from the first part must not be used below.
    SetScreen(2400, 1080);
    // The margins are 100 pixels on both sides of a 2400 pixel screen. The canvas is 1920 units
    // wide, so a margin is 100 * 1920 / 2400 = 80 units.
    SaveStore::SafeArea = engine::Rect(100, 0, 2200, 1080);
    GameObject* canvasBox = UI("Canvas", nullptr, {1920, 1080});
    GameObject* left = UI("Left", canvasBox->transform(), {100, 100});
    GameObject* right = UI("Right", canvasBox->transform(), {100, 100});
    GameObject* wide = UI("Wide", canvasBox->transform(), {0, 100});
    // An element anchored to the right edge moves inward with a negative x, so its margin is
    // subtracted: 10 - 80 = -70. The left one keeps its default anchors and gets 80 + 10 = 90.
    right->GetComponent<engine::RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    wide->GetComponent<engine::RectTransform>()->SetAnchors({0, 0.5f}, {1, 0.5f});
    const std::pair<GameObject*, Vector2> cases[] = {
        {left, Vector2(80 + 10, 5)},  // anchored position: left + offset
        {right, Vector2(10 - 80, 5)},
    };
    for (const auto& [target, want] : cases) {
        auto* pos = GameObject::Create("Pos")->AddComponent<UIPosition>();
        pos->RectCavas = canvasBox->GetComponent<engine::RectTransform>();
        pos->ContainerUGUI = target->GetComponent<engine::RectTransform>();
        pos->Offset = Vector3(10, 5, 0);
        pos->SetUGUI();
        EXPECT_EQ(target->GetComponent<engine::RectTransform>()->anchoredPosition(), want)
            << target->name();
    }
    // With anchors at both edges the margins become insets instead of a position: 80 from the left
    // and 80 from the right leave 1760 of the 1920 units.
    auto* stretch = GameObject::Create("Pos")->AddComponent<UIPosition>();
    stretch->RectCavas = canvasBox->GetComponent<engine::RectTransform>();
    stretch->ContainerUGUI = wide->GetComponent<engine::RectTransform>();
    stretch->SetUGUI();
    EXPECT_FLOAT_EQ(wide->GetComponent<engine::RectTransform>()->offsetMin().x, 80);
    EXPECT_FLOAT_EQ(wide->GetComponent<engine::RectTransform>()->offsetMax().x, -80);
}

// The bar's opacity is 1 - distance / 80, and from 80 on it is no longer moved.
TEST_F(WidgetsTest, FollowBarFadesWithThePlayersDistanceAndStopsAtEighty) {
    GameObject* cam = GameObject::Create("Main Camera");
    // Camera::main finds the camera by this tag.
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    // The camera stands 10 behind the player. A target at z 40 is 40 from the player and 50 from
    // the camera, so the alpha of 0.5 shows that the player's distance is the one used.
    cam->transform()->SetPosition(Vector3(0, 0, -10));
    GameObject* playerObj = GameObject::Create("PlayerBody");
    // Must be set before the BuildScope below closes, because the bar takes PlayerTrans from it
    // while waking.
    Player::player = playerObj;
    GameObject* target = GameObject::Create("Wolf");

    engine::Canvas* canvas = engine::CreateCanvas();
    GameObject* barObj = UI("Bar", canvas->transform(), {100, 10});
    auto* frame = barObj->AddComponent<engine::Image>();
    auto* fill = UI("Fill", barObj->transform(), {100, 10})->AddComponent<engine::Image>();
    EnergyBarFollow* bar = nullptr;
    {
        engine::BuildScope scope;
        bar = barObj->AddComponent<EnergyBarFollow>();
        bar->followObject = target;
        bar->Blood = frame;
        bar->BloodImage = fill;
    }
    EXPECT_EQ(bar->PlayerTrans.get(), playerObj->transform());

    target->transform()->SetPosition(Vector3(0, 0, 40));
    Frames(1);
    EXPECT_FLOAT_EQ(frame->color.a, 0.5f);
    EXPECT_FLOAT_EQ(fill->color.a, 0.5f);
    // Screen points count from the bottom left corner while the bar is anchored to the centre, so
    // half the screen, 960 by 540, is subtracted.
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(Vector3(0, 0, 40));
    // Constant pixel size, anchors at the canvas centre.
    EXPECT_EQ(bar->GetComponent<engine::RectTransform>()->anchoredPosition(),
              Vector2(screen.x - 960, screen.y - 540));

    const Vector2 placed = bar->GetComponent<engine::RectTransform>()->anchoredPosition();
    // The distance is now just over 80. The sideways shift to x 5 would change the bar's position
    // if it were still placed, so an unchanged position proves that placement stopped.
    target->transform()->SetPosition(Vector3(5, 0, 80));
    Frames(1);
    EXPECT_FLOAT_EQ(frame->color.a, 0.0f);
    EXPECT_EQ(bar->GetComponent<engine::RectTransform>()->anchoredPosition(), placed);

    bar->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(bar->DistanceScale(20), 0.7f);
    bar->Destroy();
    Frames(1);
    EXPECT_EQ(engine::FindObjectOfType<EnergyBarFollow>(), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Three independent groups share one canvas: tabs and their text colour, content sizing, and
// drawing order.
TEST_F(WidgetsTest, TabsTextSizesAndDrawingOrderWidgets) {
    engine::Canvas* canvas = engine::CreateCanvas();
    // Tabs: enabling the controller switches every tab off, then the first one on.
    std::vector<engine::Tab*> tabs;
    GameObject* strip = GameObject::Create("Strip");
    // The strip stays inactive while the tabs are added, so the controller's enable step runs once
    // the list is complete.
    strip->SetActive(false);
    auto* controller = strip->AddComponent<ToggleGroupController>();
    for (const char* name : {"A", "B"}) {
        auto* tab = UI(name, canvas->transform(), {50, 20})->AddComponent<engine::Tab>();
        tab->activeTextColor = engine::Color::red;
        tabs.push_back(tab);
        controller->tabs.emplace_back(tab);
    }
    // The second tab is on beforehand, so the checks below fail if the controller merely switches
    // the first one on.
    tabs[1]->SetIsOn(true);
    strip->SetActive(true);
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_FALSE(tabs[1]->isOn());

    auto* label = UI("Label", canvas->transform(), {50, 20})->AddComponent<engine::Text>();
    auto* toggleText = label->gameObject()->AddComponent<ToggleText>();
    toggleText->TargetText = label;
    // Without a TabText the selected colour is black. Once a tab is assigned, its activeTextColor
    // is used instead; the unselected colour is white.
    toggleText->OnValueChanged(true);
    EXPECT_EQ(label->color, engine::Color::black);
    toggleText->TabText = tabs[0];
    toggleText->OnValueChanged(true);
    EXPECT_EQ(label->color, engine::Color::red);
    toggleText->OnValueChanged(false);
    EXPECT_EQ(label->color, engine::Color::white);

    // Content sizing: the target follows the contained box plus the offset, once per change.
    auto* contain =
        UI("Contain", canvas->transform(), {300, 120})->GetComponent<engine::RectTransform>();
    auto* target =
        UI("Target", canvas->transform(), {10, 10})->GetComponent<engine::RectTransform>();
    auto* element = target->gameObject()->AddComponent<engine::LayoutElement>();
    auto* adapt = GameObject::Create("Adapt")->AddComponent<AdaptContentSize>();
    adapt->TargetRect = target;
    adapt->ContainRect = contain;
    adapt->Element = element;
    // The offset is added to the contained size: 300 + 20 by 120 + 10. The height also goes to the
    // layout element, so a layout group reserves the same space.
    adapt->Offset = Vector2(20, 10);
    Frames(1);
    EXPECT_EQ(target->rect().size(), Vector2(320, 130));
    EXPECT_FLOAT_EQ(element->preferredHeight, 130);
    // With IsEditX off the new width of 500 is ignored, while the height still follows: 200 + 10 =
    // 210.
    adapt->IsEditX = false;
    contain->SetSizeDelta({500, 200});
    Frames(1);
    EXPECT_EQ(target->rect().size(), Vector2(320, 210));  // the width stays the target's own

    // Drawing order: an element gets its own sorted canvas; renderers get the order.
    GameObject* badge = UI("Badge", canvas->transform(), {10, 10});
    auto* depth = badge->AddComponent<UIDepth>();
    // Set after the component is added but before the first frame, which is when the order is
    // applied.
    depth->order = 7;
    GameObject* mesh = GameObject::Create("Mesh");
    auto* renderer = GameObject::Create("Part")->AddComponent<engine::MeshRenderer>();
    renderer->transform()->SetParent(mesh->transform());
    auto* meshDepth = mesh->AddComponent<UIDepth>();
    // The renderer sits on a child and not on the object with UIDepth, so the order has to reach
    // renderers further down.
    meshDepth->isUI = false;
    meshDepth->order = 3;
    Frames(1);
    ASSERT_NE(badge->GetComponent<engine::Canvas>(), nullptr);
    // A nested canvas ignores its own sortingOrder unless overrideSorting is on, so both are
    // checked.
    EXPECT_TRUE(badge->GetComponent<engine::Canvas>()->overrideSorting);
    EXPECT_EQ(badge->GetComponent<engine::Canvas>()->sortingOrder, 7);
    EXPECT_EQ(renderer->sortingOrder, 3);
}

}  // namespace
}  // namespace game
