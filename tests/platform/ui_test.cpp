/*
 * Tests the UI toolkit from box geometry up to pointer input and copying. UITest supplies a canvas
 * and the helpers Box and Add, which hang named objects under it; UIPointerTest adds an event
 * system, a full-screen background and a button for tests that go through raycasts. Setters on
 * boxes and controls act at once, while layouts, fades and screen changes need a frame or a forced
 * rebuild before they can be read. Expected places are mostly given from the parent's top left
 * corner, which InParent works out from world rectangles whose y runs upwards.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

// A box's place in its parent: x from the parent's left edge, y down from its top edge.
Rect InParent(const RectTransform* rt) {
    // World y runs up, so the distance from the top is the parent's top less the box's top: with
    // the parent's top at 690 and the child's at 460, y is 230. The box must have a parent with a
    // RectTransform, as the result is used unchecked.
    const Rect r = rt->worldRect();
    const Rect p = rt->parentRectTransform()->worldRect();
    return Rect(r.x - p.x, p.yMax() - r.yMax(), r.width, r.height);
}

// Compares the four numbers one by one within 0.001, since scaling leaves small float errors;
// `what` tells which case failed.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

// A component and not a plain variable, so that a listener can be bound to it and a copied object
// brings its own.
struct Counter : Script {
    int hits = 0;
    void Hit() { ++hits; }
};

// Records the pointer events it receives, by kind.
struct PointerProbe : Script,
                      IPointerEnterHandler,
                      IPointerExitHandler,
                      IBeginDragHandler,
                      IDragHandler,
                      IEndDragHandler,
                      IDropHandler {
    // Kept in order of arrival, so a test can compare the whole sequence and would notice a
    // missing, doubled or misplaced event.
    std::vector<std::string> events;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnDrop(PointerEventData&) override { events.push_back("drop"); }
};

// Whitens the top vertices, like a vertical gradient.
struct TopWhite : BaseMeshEffect {
    void ModifyMesh(std::vector<UIVertex>& vertices) override {
        // Starts below any height used here, so the first vertex already replaces it.
        float top = -1e9f;
        for (const UIVertex& v : vertices)
            top = std::max(top, v.position.y);
        for (UIVertex& v : vertices) {
            // The exact comparison of floats is sound, because `top` was copied from one of these
            // same vertices.
            if (v.position.y == top) v.color = Color::white;
        }
    }
};

class UITest : public testing_support::EngineTest {
  protected:
    // A box of the given size at the centre of its parent.
    RectTransform* Box(const std::string& name, Component* parent, Vector2 size) {
        // The size is the size delta, which equals the real size while the anchors meet in one
        // point, as they do for a new object.
        auto* rt = CreateUIObject(name, parent->transform())->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    RectTransform* Box(const std::string& name, GameObject* parent, Vector2 size) {
        return Box(name, parent->transform(), size);
    }
    template <class T, class P>
    T* Add(const std::string& name, P* parent, Vector2 size = {100, 40}) {
        // The `template` word is needed because the result of Box depends on the type P, and the
        // compiler would otherwise read the < as less-than.
        return Box(name, parent, size)->gameObject()->template AddComponent<T>();
    }

    // Made while the fixture is constructed, after its EngineTest base. A test that calls Reset
    // works with a canvas of its own instead.
    Canvas* canvas_ = CreateCanvas("Canvas");
};

// ---------------------------------------------------------------- boxes

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect inParent;  // x from the left, y from the top
};

TEST_F(UITest, RectFollowsAnchorsPivotAndOffsets) {
    RectTransform* parent = Box("Parent", canvas_, {400, 300});
    // The parent is 400 x 300. "stretch" takes 20 and 40 off its size, which gives 380 x 260 set
    // in by 10 and 20. "top bar" hangs by its top edge, 10 down and 360 wide. For "off-centre
    // pivot" the pivot lies on the parent's centre (200, 150), so the left edge is 200 - 0.25 *
    // 100 = 175 and the top 150 - 0.25 * 40 = 140.
    const AnchorCase cases[] = {
        {"centre point",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {150, 125, 100, 50}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 230, 100, 50}},
        {"stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20, 380, 260}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-40, 30}, {20, 10, 360, 30}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {345, 5, 50, 50}},
        {"off-centre pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.25f, .75f},
         {0, 0},
         {100, 40},
         {175, 140, 100, 40}},
    };
    for (const AnchorCase& c : cases) {
        // The box is named after its case, so that the checks after the resize can find it again
        // by name.
        RectTransform* rt = Box(c.name, parent, {0, 0});
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        ExpectRect(InParent(rt), c.inParent, c.name);
        // The local rectangle is measured from the pivot: a 100 x 40 box with pivot (0.25, 0.75)
        // starts at (-25, -30).
        const Rect local = rt->rect();
        EXPECT_NEAR(local.x, -c.pivot.x * c.inParent.width, 1e-3) << c.name;
        EXPECT_NEAR(local.y, -c.pivot.y * c.inParent.height, 1e-3) << c.name;
        // The Transform sits at the pivot.
        const Vector3 pivotWorld = rt->transform()->position();
        const Rect w = rt->worldRect();
        EXPECT_NEAR(pivotWorld.x, w.x + c.pivot.x * w.width, 1e-3) << c.name;
        EXPECT_NEAR(pivotWorld.y, w.y + c.pivot.y * w.height, 1e-3) << c.name;
    }

    // Resizing the parent moves and stretches the children with it, Transforms included.
    auto child = [parent](const char* name) {
        return parent->transform()->Find(name)->GetComponent<RectTransform>();
    };
    // The stretched box keeps its margins and becomes 180 x 60. The parent's lower left corner is
    // now at (860, 490), which puts the corner box at (870, 510). Both are read without running a
    // frame.
    parent->SetSizeDelta({200, 100});
    ExpectRect(InParent(child("stretch")), {10, 20, 180, 60}, "stretch after resize");
    EXPECT_EQ(child("bottom-left")->transform()->position(), Vector3(870, 510, 0));
}

TEST_F(UITest, OffsetsSizesAndEdgesKeepTheirAnchors) {
    RectTransform* parent = Box("Parent", canvas_, {400, 300});
    RectTransform* rt = Box("Child", parent, {0, 0});
    rt->StretchToParent();
    // Offsets run from the anchors to the lower left and upper right corners: 10 from the left, 20
    // from the bottom, 30 from the right and 40 from the top leave 360 x 240.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    ExpectRect(InParent(rt), {10, 40, 360, 240}, "offsets");

    // The anchors go on spanning the parent's 400, so a width of 100 has to be stored as a size
    // delta of 100 - 400 = -300.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    EXPECT_NEAR(rt->rect().width, 100, 1e-3);
    EXPECT_NEAR(rt->sizeDelta().x, -300, 1e-3);

    // Set in by 10 from the right with a width of 80, the box starts at 400 - 10 - 80 = 310. Each
    // call touches one axis, so the later call for the bottom edge leaves x as it is.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 80);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 50);
    ExpectRect(InParent(rt), {310, 5, 80, 50}, "right and top edges");
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 0, 30);
    ExpectRect(InParent(rt), {310, 270, 80, 30}, "bottom edge");

    // Moved under another box through its Transform alone: the corners follow the new parent.
    RectTransform* other = Box("Other", canvas_, {100, 100});
    other->SetAnchoredPosition({-500, 0});
    // The anchors and offsets are kept, so the box stays 10 from the right and 0 from the bottom
    // of its new 100 x 100 parent: x = 100 - 10 - 80 and y = 100 - 30.
    rt->transform()->SetParent(other->transform());
    ExpectRect(InParent(rt), {10, 70, 80, 30}, "after reparenting");
}

// ---------------------------------------------------------------- canvas

struct ScalerCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    int screenW, screenH;
    float expected;
};

TEST_F(UITest, CanvasScalerSetsTheFactorAndTheCanvasCoversTheScreen) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // The reference size is 800 x 600, so 1920 x 1080 gives the ratios 2.4 for width and 1.8 for
    // height. Halfway is their geometric mean, about 2.078, not the plain average 2.1. Expand
    // takes the smaller ratio and shrink the larger.
    const ScalerCase cases[] = {
        {"constant", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 1920, 1080, 2.0f},
        {"reference size", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 800, 600, 1.0f},
        {"match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1920, 1080, 2.4f},
        {"match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 1920, 1080, 1.8f},
        {"halfway", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, .5f, 1920, 1080,
         std::sqrt(2.4f * 1.8f)},
        {"expand", Mode::ScaleWithScreenSize, Match::Expand, 0, 1920, 1080, 1.8f},
        {"shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, 1920, 1080, 2.4f},
        {"portrait", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1200, 2400, 1.5f},
    };
    for (const ScalerCase& c : cases) {
        EngineOptions options;
        options.screen.width = c.screenW;
        options.screen.height = c.screenH;
        // Each case needs a screen of its own size, so the engine is started again with new
        // options.
        Reset(options);
        Canvas* canvas = nullptr;
        {
            // The scaler is set up inside the scope, and the factor is read as soon as it closes,
            // with no frame run. The scaleFactor of 2 below counts just in the constant mode; the
            // other cases must ignore it.
            BuildScope scope;
            canvas = CreateCanvas();
            auto* scaler = canvas->GetComponent<CanvasScaler>();
            scaler->uiScaleMode = c.mode;
            scaler->scaleFactor = 2.0f;
            scaler->screenMatchMode = c.match;
            scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        }
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4) << c.name;
        // The canvas measures itself in its own units, 1920 / 2.4 = 800 wide for "match width",
        // while the world rectangle of a child that fills it is in screen pixels.
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width, c.screenW / c.expected, 1e-2) << c.name;
        EXPECT_NEAR(r.height, c.screenH / c.expected, 1e-2) << c.name;
        RectTransform* full = Box("Full", canvas, {0, 0});
        full->StretchToParent();
        ExpectRect(full->worldRect(), Rect(0, 0, c.screenW, c.screenH), c.name);
    }

    // A new screen size is picked up on the next frame.
    Canvas* found = FindObjectOfType<Canvas>();
    // The canvas from the last case is still there and matches the width: 2400 / 800 = 3, and 2400
    // / 3 = 800 units.
    engine().app().screen = ScreenInfo{2400, 1200, Rect(0, 0, 2400, 1200)};
    Frames(1);
    EXPECT_NEAR(found->scaleFactor(), 3.0f, 1e-4);
    EXPECT_NEAR(found->rectTransform()->rect().width, 800, 1e-2);
}

// ---------------------------------------------------------------- controls

struct SliderCase {
    float min, max;
    bool whole;
    float input, expected;
};

TEST_F(UITest, SliderClampsRoundsAndReportsChanges) {
    // Whole numbers round a half to the even neighbour: 14.5 gives 14 and 15.5 gives 16. A NaN
    // ends as 0, which is also the value set just before it.
    const SliderCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},      {0, 1, false, 7, 1},
        {10, 20, true, 14.4f, 14},   {10, 20, true, 14.5f, 14}, {10, 20, true, 15.5f, 16},
        {-5, 5, false, NAN, 0},
    };
    for (const SliderCase& c : cases) {
        auto* s = Add<Slider>("Slider", canvas_);
        // The maximum goes first, so for the range 10 to 20 the minimum never stands above it.
        s->SetMaxValue(c.max);
        s->SetMinValue(c.min);
        s->SetWholeNumbers(c.whole);
        s->SetValue(0);
        s->SetValue(c.input);
        EXPECT_EQ(s->value(), c.expected) << c.min << ".." << c.max << " <- " << c.input;
    }

    auto* s = Add<Slider>("Volume", canvas_, {200, 20});
    RectTransform* fill = Box("Fill", s, {0, 0});
    RectTransform* handle = Box("Handle", s, {10, 20});
    s->fillRect = fill;
    s->handleRect = handle;
    s->SetMaxValue(10);
    std::vector<float> seen;
    // Added after the range was set, so just the changes below are noted.
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(4);
    s->SetValue(4);               // no change, no event
    s->SetValueWithoutNotify(6);  // no event
    s->SetValue(25);              // clamped to 10
    s->SetMaxValue(8);            // clamps the value again, with an event
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 8}));
    // 2 of 8 is a quarter: the fill's right anchor goes to 0.25, a quarter of the 200 wide slider,
    // and the handle's anchor goes to the same place.
    s->SetValue(2);
    EXPECT_NEAR(s->normalizedValue(), 0.25f, 1e-6);
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    ExpectRect(InParent(fill), {0, 0, 50, 20}, "fill");
    EXPECT_EQ(handle->anchorMin().x, 0.25f);

    // The fill now grows from the right edge: still 50 wide, but starting at 150.
    s->SetDirection(Slider::Direction::RightToLeft);
    ExpectRect(InParent(fill), {150, 0, 50, 20}, "reversed fill");
    // With a Filled image on the fill object the slider also has to pass its position on as the
    // fill amount: 0.5 of 8 gives the value 4 and a fill of 0.5.
    auto* filled = fill->gameObject()->AddComponent<Image>();
    filled->type = Image::Type::Filled;
    s->SetNormalizedValue(0.5f);
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(filled->fillAmount(), 0.5f);
}

// `setup` changes a finished panel and button, and `clicks` says whether the button must react
// afterwards, by whichever way the click comes.
struct ClickCase {
    const char* name;
    std::function<void(GameObject* panel, Button* button)> setup;
    bool clicks;
};

TEST_F(UITest, ButtonClicksOnlyWhenActiveInteractableAndUnlocked) {
    // Groups count from the button upwards: a locked group blocks the button, one that ignores its
    // parents stops the search there, and a disabled one has no say. The raycast flag does not
    // matter here, since none of these clicks is found by a raycast.
    const ClickCase cases[] = {
        {"plain", [](GameObject*, Button*) {}, true},
        {"not interactable", [](GameObject*, Button* b) { b->SetInteractable(false); }, false},
        {"object inactive", [](GameObject*, Button* b) { b->gameObject()->SetActive(false); },
         false},
        {"parent inactive", [](GameObject* p, Button*) { p->SetActive(false); }, false},
        {"component disabled", [](GameObject*, Button* b) { b->SetEnabled(false); }, false},
        {"locked panel",
         [](GameObject* p, Button*) { p->AddComponent<CanvasGroup>()->interactable = false; },
         false},
        {"locked button",
         [](GameObject*, Button* b) {
             b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
         },
         false},
        {"inner group ignores the locked panel",
         [](GameObject* p, Button* b) {
             p->AddComponent<CanvasGroup>()->interactable = false;
             b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
        {"disabled group",
         [](GameObject* p, Button*) {
             auto* g = p->AddComponent<CanvasGroup>();
             g->interactable = false;
             g->SetEnabled(false);
         },
         true},
        {"group passes raycasts only",
         [](GameObject* p, Button*) { p->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         true},
    };
    for (const ClickCase& c : cases) {
        // Built anew for each case, so no setting is carried over and the path Canvas/Panel/Play
        // leads to the current button.
        GameObject* panel = CreateUIObject("Panel", canvas_->transform());
        auto* button = Add<Button>("Play", panel);
        auto* label = Add<Text>("Label", button);
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        c.setup(panel, button);

        // The first of three ways to click, each adding one to the counter, so the total below is
        // 3 or nothing.
        EXPECT_EQ(button->Click(), c.clicks) << c.name;
        // Through the path, and through a click on its label, which bubbles up to it.
        EXPECT_EQ(UIClick("Canvas/Panel/Play"), c.clicks) << c.name;
        EventSystem::ExecutePointerClick(label->gameObject());
        EXPECT_EQ(clicks, c.clicks ? 3 : 0) << c.name;
        // Destroyed at once, before the next case makes a panel of the same name and before
        // `clicks`, which the listener holds by reference, goes out of scope.
        DestroyImmediate(panel);
    }

    log_.Clear();
    // A path that leads nowhere gives false and a warning, and reading its text gives an empty
    // string.
    EXPECT_FALSE(UIClick("Canvas/Nowhere"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "No button at Canvas/Nowhere"));
    Add<Text>("Title", canvas_)->text = "Animal Life";
    EXPECT_EQ(UIText("Canvas/Title"), "Animal Life");
    EXPECT_EQ(UIText("Canvas/Missing"), "");
}

TEST_F(UITest, DisabledButtonTintsItsGraphic) {
    auto* image = Add<Image>("Play", canvas_);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    button->SetInteractable(false);
    // The tint is read after 0.2 s, which leaves a fade between the states time to finish.
    Run(0.2);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    // The state's colour goes into the tint; the image's own colour is left alone.
    EXPECT_EQ(image->color, Color::white);
    button->SetInteractable(true);
    Run(0.2);
    EXPECT_EQ(image->tint(), button->colors.normalColor);
}

TEST_F(UITest, PersistentListenersSurviveRemovalAndCloningCodeListenersDoNot) {
    GameObject* root = CreateUIObject("Shop", canvas_->transform());
    auto* counter = root->AddComponent<Counter>();
    auto* button = Add<Button>("Buy", root);
    std::vector<std::string> calls;
    // A persistent listener without a target object, next to one bound to a component. They have
    // to behave alike on removal but not on copying, where the bound one must change its target.
    button->onClick.persistent.push_back([&] { calls.push_back("scene"); });
    button->onClick.AddPersistentListener(counter, &Counter::Hit);
    const auto id = button->onClick.AddListener([&] { calls.push_back("code 1"); });
    button->onClick.AddListener([&] { calls.push_back("code 2"); });

    // Persistent listeners run first, then those added in code, each in the order they were added.
    button->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "code 1", "code 2"}));
    // Removal by id must find the listener; removing all then takes out the one left from code and
    // keeps the two persistent ones.
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_EQ(button->onClick.persistentCount(), 2u);
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
    // One hit from Invoke and one from Click: the binding outlived the removal.
    EXPECT_EQ(counter->hits, 2);

    // A copy keeps the scene's listeners, bound to the copy's own objects, and none from code.
    button->onClick.AddListener([&] { calls.push_back("code"); });
    // The copied tree holds both the button and the counter, so the bound listener can be turned
    // to the counter inside the copy. The plain lambda is taken over as it is and goes on writing
    // to `calls`.
    GameObject* copy = Instantiate(root, canvas_->transform());
    auto* copyButton = copy->transform()->Find("Buy")->GetComponent<Button>();
    auto* copyCounter = copy->GetComponent<Counter>();
    EXPECT_EQ(copyButton->onClick.listenerCount(), 0u);
    ASSERT_EQ(copyButton->onClick.persistentCount(), 2u);
    EXPECT_EQ(copyButton->onClick.persistent[1].target(), copyCounter);
    // Set to zero first, so that the one hit below can only come from the copy's own click,
    // whatever count was copied.
    copyCounter->hits = 0;
    calls.clear();
    copyButton->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
    EXPECT_EQ(copyCounter->hits, 1);
    EXPECT_EQ(counter->hits, 2);

    // A bound object that is gone is skipped; a listener may destroy the button it runs for.
    DestroyImmediate(copyCounter);
    // The first code listener destroys the object whose event is running, and the second must
    // still be called. Dispatch therefore cannot rely on the button being alive after each call.
    // What the listeners capture lives in this test, not in the copy.
    copyButton->onClick.AddListener([&] { DestroyImmediate(copy); });
    copyButton->onClick.AddListener([&] { calls.push_back("after destroy"); });
    calls.clear();
    copyButton->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "after destroy"}));
}

TEST_F(UITest, ToggleGroupKeepsOneToggleOn) {
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    {
        // Group and toggles are put together inside the scope, with none switched on, so the first
        // frame has to choose one.
        BuildScope scope;
        group = CreateUIObject("Tabs", canvas_->transform())->AddComponent<ToggleGroup>();
        for (const char* name : {"Food", "Drink", "Gear"}) {
            auto* t = Add<Toggle>(name, group);
            t->SetGroup(group);
            // The name is captured by value because the loop variable changes; it points to a
            // string literal, which outlives the listeners.
            t->onValueChanged.AddListener([&changes, name](bool on) {
                changes.push_back(std::string(name) + (on ? " on" : " off"));
            });
            toggles.push_back(t);
        }
    }
    Frames(1);  // the group's first frame turns its first toggle on
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"Food on"}));

    changes.clear();
    EXPECT_TRUE(UIClick("Canvas/Tabs/Drink"));
    // The old toggle goes off before the new one comes on, so a listener does not hear of a second
    // toggle on.
    EXPECT_EQ(changes, (std::vector<std::string>{"Food off", "Drink on"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));

    // The last toggle on stays on unless the group allows switching off.
    changes.clear();
    // Refused without a trace: the toggle stays on and no event is sent.
    toggles[1]->SetIsOn(false);
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(changes.empty());
    group->allowSwitchOff = true;
    toggles[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    // An inactive toggle leaves the group; it does not turn the others off.
    toggles[2]->gameObject()->SetActive(false);
    // Set while inactive and so outside the group: turning another toggle on must not switch it
    // off, and the group counts just the two active ones.
    toggles[2]->SetIsOn(true);
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(UITest, InputFieldTypesWithinItsLimitAndEndsEdits) {
    auto* field = Add<InputField>("Name", canvas_);
    auto* label = Add<Text>("Text", field);
    auto* hint = Add<Text>("Placeholder", field);
    field->textComponent = label;
    field->placeholder = hint;
    // Counts characters, and holds for typed text as well as for SetText further down.
    field->characterLimit = 5;
    std::vector<std::string> values;
    std::vector<std::string> ended;
    field->onValueChanged.AddListener([&](const std::string& t) { values.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    field->Type("ignored without focus");
    EXPECT_EQ(field->text(), "");
    EventSystem::ExecutePointerClick(field->gameObject());
    EXPECT_TRUE(field->isFocused());
    // Typing goes in one character at a time, with one event for each that is accepted. After Z,
    // o, é, the space and t the limit is reached, and the rest is dropped without events. In UTF-8
    // these five characters take six bytes.
    field->Type("Zoé the fox");
    EXPECT_EQ(field->text(), "Zoé t");  // five characters, not five bytes
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(label->text, "Zoé t");
    // The hint is hidden by disabling its component as soon as the field has text, and comes back
    // when the text is emptied.
    EXPECT_FALSE(hint->enabled());
    field->Backspace();
    EXPECT_EQ(field->text(), "Zoé ");
    // Ends the edit: focus is lost and the end event brings the final text once.
    field->Submit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoé "}));

    field->contentType = InputField::ContentType::IntegerNumber;
    // A minus sign is taken just at the front and the letter is dropped, which leaves -123456; the
    // limit of five counts the sign and cuts it to -1234.
    field->SetText("-12a-3456");
    EXPECT_EQ(field->text(), "-1234");
    field->contentType = InputField::ContentType::Password;
    // The label shows one star per character in place of the text.
    field->SetText("abc");
    EXPECT_EQ(label->text, "***");
    field->SetText("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UITest, LineBreaksAreKeptOrSubmitByLineType) {
    struct Case {
        InputField::LineType type;
        const char* set;    // SetText("a\r\nb\rc") gives
        const char* typed;  // Type("x\ny") gives
        bool focusedAfter;
    };
    // SetText reads \r\n and a lone \r as one line break each; a single-line field drops the
    // breaks, the others store \n. When typed, a break submits in the first two types, so focus is
    // gone before the y arrives and it is lost.
    const Case cases[] = {
        {InputField::LineType::SingleLine, "abc", "x", false},
        {InputField::LineType::MultiLineSubmit, "a\nb\nc", "x", false},
        {InputField::LineType::MultiLineNewline, "a\nb\nc", "x\ny", true},
    };
    for (const Case& c : cases) {
        auto* field = Add<InputField>("Feedback", canvas_);
        field->lineType = c.type;
        int ended = 0;
        field->onEndEdit.AddListener([&](const std::string&) { ++ended; });
        field->SetText("a\r\nb\rc");
        EXPECT_EQ(field->text(), c.set) << static_cast<int>(c.type);
        // Emptied first, so the text below holds just what was typed.
        field->SetText("");
        field->ActivateInputField();
        field->Type("x\ny");
        EXPECT_EQ(field->text(), c.typed) << static_cast<int>(c.type);
        EXPECT_EQ(field->isFocused(), c.focusedAfter);
        EXPECT_EQ(ended, c.focusedAfter ? 0 : 1) << "a submitting break ends the edit once";
        // The listener refers to a local counter while the field lives on after the pass, so it
        // must be taken off.
        field->onEndEdit.RemoveAllListeners();  // `ended` goes with this pass of the loop
    }
}

TEST_F(UITest, OverrideSpriteIsShownInPlaceOfTheSprite) {
    auto* image = Add<Image>("Gear", canvas_);
    // The two sprites differ in both sides, so the native size shows which one is in use.
    image->sprite = std::make_shared<Sprite>();
    image->sprite->width = 64;
    image->sprite->height = 32;
    auto gear2 = std::make_shared<Sprite>();
    gear2->width = 10;
    gear2->height = 20;
    image->overrideSprite = gear2;
    EXPECT_EQ(image->activeSprite(), gear2);
    EXPECT_EQ(image->nativeSize(), Vector2(10, 20));
    // Resizes the box to the sprite shown, which is the override at this point.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().width, 10);
    // Clearing the override brings back the first sprite, which was kept all along.
    image->overrideSprite = nullptr;
    EXPECT_EQ(image->activeSprite(), image->sprite);
    EXPECT_EQ(image->nativeSize(), Vector2(64, 32));
}

TEST_F(UITest, ScreenPointToLocalPointUndoesTheBoxPlacement) {
    // A 720 x 720 map at the screen centre (960, 540), zoomed 3x and panned.
    RectTransform* map = Box("MapImage", canvas_, {720, 720});
    map->transform()->SetLocalScale(Vector3(3, 3, 3));
    map->SetAnchoredPosition({300, -150});
    Vector2 local;
    // The pivot is at (960 + 300, 540 - 150) = (1260, 390). The screen point lies (-300, 150) from
    // it, and dividing by the scale of 3 gives (-100, 50).
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(map, {960, 540}, nullptr, local));
    EXPECT_NEAR(local.x, -100, 1e-3);
    EXPECT_NEAR(local.y, 50, 1e-3);
    // 1080 pixels to the right of the pivot is 360 in the box, its right edge. The point lies
    // beyond the 1920 wide screen and is still converted.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(map, {1260 + 3 * 360, 390},
                                                                         nullptr, local));
    EXPECT_NEAR(local.x, 360, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // Without a box there is no answer: the call returns false.
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));

    // On a world-space canvas the camera's ray meets the box's plane.
    GameObject* camObj = GameObject::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    Canvas* world = CreateCanvas("World");
    world->renderMode = RenderMode::WorldSpace;
    // Puts the canvas on the camera's axis, so the ray through the screen centre meets the board
    // at its pivot, local (0, 0).
    world->rectTransform()->SetAnchoredPosition({0, 0});
    RectTransform* board = Box("Board", world, {4, 4});
    board->transform()->SetLocalPosition(Vector3(0, 0, 10));
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(board, {960, 540}, cam, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // The ray runs forward, so it does not meet a plane behind the camera and the call must fail
    // instead of giving a mirrored point.
    board->transform()->SetLocalPosition(Vector3(0, 0, -10));  // behind the camera
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(board, {960, 540}, cam, local));
}

TEST_F(UITest, DropdownShowsTheChosenOption) {
    auto* dropdown = Add<Dropdown>("Quality", canvas_);
    auto* caption = Add<Text>("Label", dropdown);
    dropdown->captionText = caption;
    std::vector<int> seen;
    dropdown->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    // The value is 0 from the start, so the first option appears in the caption without a change
    // event.
    dropdown->AddOptions({"Low", "Medium", "High"});
    EXPECT_EQ(caption->text, "Low");
    dropdown->SetValue(2);
    dropdown->SetValue(9);  // clamped to the last option: no change
    EXPECT_EQ(caption->text, "High");
    // The caption does not handle clicks itself; the click passes up to the dropdown, which opens
    // its list.
    EventSystem::ExecutePointerClick(caption->gameObject());
    EXPECT_TRUE(dropdown->isExpanded());
    // Choosing an option sets the value, sends the event and closes the list.
    dropdown->Select(1);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    // With no options left the value falls back to 0 and the caption is emptied.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
}

// ---------------------------------------------------------------- layout

struct AlignCase {
    TextAnchor alignment;
    std::vector<Vector2> topLefts;  // of the three laid-out children
};

TEST_F(UITest, VerticalLayoutStacksActiveChildren) {
    auto* group = Add<VerticalLayoutGroup>("List", canvas_, {200, 400});
    // Left, right, top, bottom: the sums below need 20 off the width and 25 off the height.
    group->padding = {10, 10, 20, 5};
    group->spacing = 5;
    // With sizes neither controlled nor expanded, the children keep their own and the group just
    // places them.
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    RectTransform* a = Box("A", group, {100, 30});
    RectTransform* b = Box("B", group, {50, 40});
    // The hidden and the ignored box stand between B and C, so the place of C shows that they take
    // up neither room nor spacing.
    Box("Hidden", group, {80, 80})->gameObject()->SetActive(false);
    Box("Ignored", group, {60, 60})->gameObject()->AddComponent<LayoutElement>()->ignoreLayout =
        true;
    RectTransform* c = Box("C", group, {120, 20});

    // Content is 100 high; the inner box is 180 x 375.
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, {{10, 20}, {10, 55}, {10, 100}}},
        {TextAnchor::UpperCenter, {{50, 20}, {75, 55}, {40, 100}}},
        {TextAnchor::MiddleRight, {{90, 157.5f}, {140, 192.5f}, {70, 237.5f}}},
        {TextAnchor::LowerLeft, {{10, 295}, {10, 330}, {10, 375}}},
    };
    // The children and gaps add up to 30 + 5 + 40 + 5 + 20 = 100. For MiddleRight the first top is
    // 20 + (375 - 100) / 2 = 157.5, and each child ends at x = 190. For LowerLeft it is 400 - 5 -
    // 100 = 295.
    for (const AlignCase& k : cases) {
        group->childAlignment = k.alignment;
        LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
        const RectTransform* kids[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const Rect r = InParent(kids[i]);
            EXPECT_NEAR(r.x, k.topLefts[i].x, 1e-3) << static_cast<int>(k.alignment) << " " << i;
            EXPECT_NEAR(r.y, k.topLefts[i].y, 1e-3) << static_cast<int>(k.alignment) << " " << i;
        }
    }
    // Axis 1 is the height, 100 plus 25 of padding; axis 0 is the width, the widest child's 120
    // plus 20.
    EXPECT_NEAR(LayoutUtility::GetPreferredSize(group->rectTransform(), 1), 125, 1e-3);
    EXPECT_NEAR(LayoutUtility::GetPreferredSize(group->rectTransform(), 0), 140, 1e-3);
}

TEST_F(UITest, HorizontalLayoutSizesChildrenFromTheirLayoutSizes) {
    auto* group = Add<HorizontalLayoutGroup>("Bar", canvas_, {400, 100});
    group->spacing = 10;
    group->childForceExpandWidth = false;
    // Makes a box with no size of its own, so its final width comes from the three numbers alone.
    // The icon's flexible width of -1 gives it no part of the free space.
    auto element = [&](const char* name, float min, float preferred, float flexible) {
        RectTransform* rt = Box(name, group, {0, 0});
        auto* e = rt->gameObject()->AddComponent<LayoutElement>();
        e->minWidth = min;
        e->preferredWidth = preferred;
        e->flexibleWidth = flexible;
        return rt;
    };
    RectTransform* icon = element("Icon", 50, 50, -1);
    RectTransform* label = element("Label", 20, 100, 1);
    // After the gap 390 are left. The preferred widths take 50 + 100, and the remaining 240 go to
    // the label, the one flexible child: 340.
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
    ExpectRect(InParent(icon), {0, 0, 50, 100}, "icon");
    ExpectRect(InParent(label), {60, 0, 340, 100}, "label takes the free space");

    // Too narrow for the preferred sizes: each gets the same share between min and preferred.
    group->rectTransform()->SetSizeDelta({10 + 50 + 20 + 40, 100});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
    ExpectRect(InParent(icon), {0, 0, 50, 100}, "icon, narrow");
    ExpectRect(InParent(label), {60, 0, 60, 100}, "label, narrow");
}

struct GridCase {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    std::vector<Vector2> cells;  // column, row of each child
};

TEST_F(UITest, GridPlacesChildrenInCells) {
    using Corner = GridLayoutGroup::Corner;
    using Axis = GridLayoutGroup::Axis;
    auto* grid = Add<GridLayoutGroup>("Inventory", canvas_, {340, 300});
    grid->padding = {5, 5, 5, 5};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> slots;
    // Five boxes in three columns leave the second row short. Their own 10 x 10 size must give way
    // to the cell size.
    for (int i = 0; i < 5; ++i)
        slots.push_back(Box("Slot" + std::to_string(i), grid, {10, 10}));

    const GridCase cases[] = {
        {Corner::UpperLeft, Axis::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {Corner::UpperRight, Axis::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {Corner::LowerLeft, Axis::Horizontal, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {Corner::UpperLeft, Axis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    // A right or lower start corner mirrors the columns or the rows. On the vertical axis a column
    // is filled before the next: with two rows, the third slot starts column 1.
    for (const GridCase& k : cases) {
        grid->startCorner = k.corner;
        grid->startAxis = k.axis;
        LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Steps from cell to cell are size plus gap, 110 across and 60 down, starting after
            // the padding of 5. Column 2, row 1 lies at (225, 65).
            const Rect expected(5 + 110 * k.cells[i].x, 5 + 60 * k.cells[i].y, 100, 50);
            ExpectRect(InParent(slots[i]), expected, "slot " + std::to_string(i));
        }
    }
    // Three columns take 3 * 100 + 2 * 10 + 10 = 330, and two rows take 2 * 50 + 10 + 10 = 120.
    EXPECT_NEAR(LayoutUtility::GetPreferredSize(grid->rectTransform(), 0), 330, 1e-3);
    EXPECT_NEAR(LayoutUtility::GetPreferredSize(grid->rectTransform(), 1), 120, 1e-3);

    // Flexible: as many columns as fit (three of 110 in 340 less padding), centred rows.
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    grid->startCorner = Corner::UpperLeft;
    grid->startAxis = Axis::Horizontal;
    grid->childAlignment = TextAnchor::UpperCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
    // The columns take 320 of the inner 330, so the grid moves right by 5 after the padding of 5:
    // x = 10. The block is centred as a whole; the short second row still starts at its first
    // column.
    ExpectRect(InParent(slots[3]), {10, 65, 100, 50}, "flexible");
}

TEST_F(UITest, LayoutsRebuildAtTheEndOfAFrameWhenTheirInputChanges) {
    GameObject* content = CreateUIObject("Content", canvas_->transform());
    content->GetComponent<RectTransform>()->SetSizeDelta({200, 10});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->spacing = 10;
    list->childForceExpandHeight = false;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    // The fitter sets the box's height to what the list prefers, so the height read below follows
    // the rows.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto row = [&](const char* name) {
        auto* text = Add<Text>(name, list, {0, 0});
        text->text = name;
        // A line is 1.2 times the font size high.
        text->fontSize = 25;  // 30 high
        return text->rectTransform();
    };
    RectTransform* first = row("First");
    Frames(1);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->rect().height, 30, 1e-3);
    ExpectRect(InParent(first), {0, 0, 200, 30}, "first row");

    // A copied row and a text that grows are both picked up by the next frame.
    GameObject* second = Instantiate(first->gameObject(), content->transform());
    first->GetComponent<Text>()->text = "Two\nlines";
    // Nothing has moved yet: the changes only mark the layout, and the frame does the work.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->rect().height, 30, 1e-3);
    Frames(1);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->rect().height, 60 + 10 + 30, 1e-3);
    ExpectRect(InParent(second->GetComponent<RectTransform>()), {0, 70, 200, 30}, "copied row");

    // A hidden row gives back its height and its gap too, so 60 is left and not 70.
    second->SetActive(false);
    Frames(1);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->rect().height, 60, 1e-3);
}

// ---------------------------------------------------------------- graphics

TEST_F(UITest, FillAmountIsClamped) {
    auto* image = Add<Image>("Bar", canvas_, {200, 20});
    // Values outside 0 to 1 go to the nearer end, and NaN becomes 0 so that it cannot reach the
    // mesh.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {2, 1}, {1, 1}, {NAN, 0}};
    for (auto [input, expected] : cases) {
        image->SetFillAmount(input);
        EXPECT_EQ(image->fillAmount(), expected) << input;
    }
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(0.25f);
    const auto mesh = image->GenerateMesh();
    ASSERT_EQ(mesh.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad: a quarter of the 200 wide image is 50.
    EXPECT_NEAR(mesh[2].position.x - mesh[0].position.x, 50, 1e-3);
    // Nothing filled gives no vertices at all, not a quad of zero width.
    image->SetFillAmount(0);
    EXPECT_TRUE(image->GenerateMesh().empty());
}

TEST_F(UITest, CrossFadesRunOverTime) {
    auto* image = Add<Image>("Fader", canvas_);
    image->color = Color(0, 0, 0, 0);
    // The last two arguments say whether the fade runs on real time and whether it changes alpha.
    // Here it runs on game time, and alpha goes from 0 to 1 in one second.
    image->CrossFadeColor(Color(0, 0, 0, 1), 1.0f, false, true);
    Run(0.5);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
    EXPECT_TRUE(image->isFading());
    // 1.1 s in all, past the end: the target colour must be reached exactly, not overshot.
    Run(0.6);
    EXPECT_EQ(image->color, Color(0, 0, 0, 1));
    EXPECT_FALSE(image->isFading());

    // Alpha only keeps the rgb; colour only keeps the alpha.
    image->color = Color(1, 0.5f, 0.5f, 1);
    image->CrossFadeAlpha(0.2f, 0.5f, true);
    Run(0.6);
    EXPECT_EQ(image->color, Color(1, 0.5f, 0.5f, 0.2f));
    image->CrossFadeColor(Color(0, 0, 1, 1), 0.5f, true, false);
    // Colour without alpha: blue arrives while the 0.2 from the fade before stays.
    Run(0.6);
    EXPECT_EQ(image->color, Color(0, 0, 1, 0.2f));

    // Game time stops with the time scale; real time does not. A new fade replaces the old.
    Time::SetTimeScale(0);
    // A game-time fade under a time scale of zero: after half a second alpha is still 0.2.
    image->CrossFadeAlpha(1, 1.0f, false);
    Run(0.5);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-6);
    // Starts from the present 0.2, not from the replaced fade's target: after a quarter of the
    // second, 0.2 * 0.75 = 0.15 is left.
    image->CrossFadeAlpha(0, 1.0f, true);
    Run(0.25);
    EXPECT_NEAR(image->color.a, 0.15f, 1e-3);
    // Set back to normal speed for the steps that follow.
    Time::SetTimeScale(1);

    // Zero duration and an inactive object set the colour at once; switching off stops a fade.
    image->CrossFadeColor(Color::green, 0, true, true);
    EXPECT_EQ(image->color, Color::green);
    image->gameObject()->SetActive(false);
    // The object is inactive, so the five seconds are skipped and the colour is there at once.
    image->CrossFadeColor(Color::red, 5, true, true);
    EXPECT_EQ(image->color, Color::red);
    image->gameObject()->SetActive(true);
    image->CrossFadeAlpha(0, 1, true);
    Run(0.5);
    // Switched off halfway from 1 to 0: alpha stays at 0.5 and the fade is given up, not paused.
    image->SetEnabled(false);
    Run(0.5);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
    EXPECT_FALSE(image->isFading());

    // The visible colour adds the tint and the alpha of the canvas groups above.
    image->color = Color::white;
    image->SetTint(Color(1, 1, 1, 0.5f));
    canvas_->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Alphas multiply: tint 0.5, the canvas group's 0.5 and the image's own group's 0.5 give
    // 0.125.
    EXPECT_EQ(image->visibleColor(), Color(1, 1, 1, 0.125f));
}

TEST_F(UITest, TextEstimatesItsSizeAndEffectsTintItsVertices) {
    auto* text = Add<Text>("Label", canvas_, {300, 100});
    text->fontSize = 20;
    // Tags are markup while rich text is on, so they are left out of the visible text and of the
    // size.
    text->text = "<b>Héllo</b>\n<color=#ff0000>wide world</color>";
    EXPECT_EQ(text->visibleText(), "Héllo\nwide world");
    EXPECT_NEAR(text->preferredWidth(), 10 * 10, 1e-3);  // ten characters of half the size
    // Two lines of 1.2 * 20 = 24.
    EXPECT_NEAR(text->preferredHeight(), 2 * 24, 1e-3);
    text->richText = false;
    // Now the tags count as text: the second line has 15 + 10 + 8 = 33 characters.
    EXPECT_NEAR(text->preferredWidth(), 33 * 10, 1e-3);

    text->richText = true;
    text->text = "a b\ncd";
    text->color = Color::black;
    const auto plain = text->GenerateMesh();
    // The space and the line break get no quad, which leaves a, b, c and d.
    EXPECT_EQ(plain.size(), 4u * 4);  // one quad per visible character
    // The effect sits on the same object, and GenerateMesh runs it over the finished vertices.
    text->gameObject()->AddComponent<TopWhite>();
    const auto tinted = text->GenerateMesh();
    int white = 0;
    for (const UIVertex& v : tinted)
        white += v.color == Color::white ? 1 : 0;
    EXPECT_EQ(white, 4);  // the upper edge of the two first-line quads
}

// ---------------------------------------------------------------- pointers

class UIPointerTest : public UITest {
  protected:
    // Runs after the UITest part is built, so the canvas is there. The background comes before the
    // button, which puts it underneath, and it is no raycast target until a test makes it one.
    UIPointerTest() {
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        background_ = Add<Image>("Background", canvas_, {0, 0});
        background_->rectTransform()->StretchToParent();
        background_->raycastTarget = false;
        // 200 x 100 at the screen centre (860..1060, 490..590).
        button_ = Add<Image>("Play", canvas_, {200, 100})->gameObject()->AddComponent<Button>();
        button_->onClick.AddListener([this] { ++clicks_; });
    }
    EventSystem* events_ = nullptr;
    Image* background_ = nullptr;
    Button* button_ = nullptr;
    // Clicks on the button since the fixture was built; the listener holds `this`.
    int clicks_ = 0;
};

TEST_F(UIPointerTest, PointerOverUIFollowsWhatItIsOver) {
    EXPECT_EQ(EventSystem::current(), events_);
    EXPECT_FALSE(events_->IsPointerOverGameObject());

    // Told which object it is over.
    events_->SetPointerOver(button_->gameObject());
    EXPECT_TRUE(events_->IsPointerOverGameObject());
    // The object was given for the default pointer; pointer 0 is a separate one and is still over
    // nothing.
    EXPECT_FALSE(events_->IsPointerOverGameObject(0));
    // A hidden object no longer counts as under the pointer, even though it was named explicitly.
    button_->gameObject()->SetActive(false);
    EXPECT_FALSE(events_->IsPointerOverGameObject());
    button_->gameObject()->SetActive(true);
    events_->SetPointerOver(nullptr);
    EXPECT_FALSE(events_->IsPointerOverGameObject());

    // Or where it is, found by a raycast through the graphics.
    events_->SetPointerPosition({900, 500}, 0);
    EXPECT_EQ(events_->GetPointerTarget(0), button_->gameObject());
    events_->SetPointerPosition({100, 100}, 0);
    EXPECT_FALSE(events_->IsPointerOverGameObject(0));  // the background is no raycast target
    // The pointer has not moved: the target is looked up afresh, so the changed flag shows at
    // once.
    background_->raycastTarget = true;
    EXPECT_EQ(events_->GetPointerTarget(0), background_->gameObject());

    events_->SetPointerPosition({900, 500}, 0);
    // The ray now passes through the button to the background behind it.
    button_->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(events_->GetPointerTarget(0), background_->gameObject());
    // A canvas sorted above covers both.
    Canvas* popup = CreateCanvas("Popup");
    // The shade covers 760 to 1160 by 340 to 740, so the pointer is inside it and the sorting
    // order alone decides. With -5 it lies below the first canvas, and the background is hit
    // again.
    popup->sortingOrder = 5;
    Add<Image>("Shade", popup, {400, 400});
    EXPECT_EQ(events_->GetPointerTarget(0)->name(), "Shade");
    popup->sortingOrder = -5;
    EXPECT_EQ(events_->GetPointerTarget(0), background_->gameObject());
}

TEST_F(UIPointerTest, PressAndReleaseClickWhatTookThePress) {
    // Sits on the button's own object, so it sees the same pointer as the button does.
    auto* probe = button_->gameObject()->AddComponent<PointerProbe>();
    events_->SetPointerPosition({900, 500});
    events_->PointerDown();
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Pressed);
    events_->PointerUp();
    EXPECT_EQ(clicks_, 1);

    // Released somewhere else: no click.
    events_->PointerDown();
    // Moves off the button while it is held, which is what turns the press into a drag.
    events_->SetPointerPosition({1500, 500});
    events_->PointerUp();
    EXPECT_EQ(clicks_, 1);
    // The probe makes the button draggable: leaving it pressed drags it instead of clicking.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"enter", "exit", "begin", "drag", "end"}));
}

TEST_F(UIPointerTest, APressSelectsTheControlThatTakesIt) {
    events_->SetPointerPosition({900, 500});
    events_->PointerDown();
    events_->PointerUp();
    EXPECT_EQ(events_->currentSelectedGameObject(), button_->gameObject());
    // The selection outlasts the release: the button goes from pressed to selected, not back to
    // normal.
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Selected);

    // A press on something that is no control clears the selection.
    background_->raycastTarget = true;
    events_->SetPointerPosition({100, 100});
    // The background takes the hit but cannot be selected, so the button loses the selection and
    // returns to its normal state.
    events_->PointerDown();
    events_->PointerUp();
    EXPECT_EQ(events_->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Normal);

    // A control that does not take presses is not selected by one.
    button_->SetInteractable(false);
    events_->SetPointerPosition({900, 500});
    events_->PointerDown();
    events_->PointerUp();
    EXPECT_EQ(events_->currentSelectedGameObject(), nullptr);
}

// Closes its own object when pressed or released on it (outside a frame that is at once).
struct SelfCloser : Script, IPointerDownHandler, IPointerUpHandler {
    // Chooses which of the two handlers closes the object; the other one then does nothing.
    bool onDown = false;
    void OnPointerDown(PointerEventData&) override {
        if (onDown) engine::Destroy(gameObject());
    }
    void OnPointerUp(PointerEventData&) override {
        if (!onDown) engine::Destroy(gameObject());
    }
};

TEST_F(UIPointerTest, AControlMayCloseItselfWhilePressedOrReleased) {
    // With false the object goes during the release; with true it goes during the press, and the
    // release that follows finds its target gone.
    for (bool onDown : {false, true}) {
        auto* closer = Add<Image>("Closer", canvas_, {50, 50})->gameObject();
        closer->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});  // 535..585 x
        closer->AddComponent<SelfCloser>()->onDown = onDown;
        // A Ref and not the bare pointer, since it reads as empty once the object is destroyed.
        const Ref<GameObject> ref(closer);
        events_->SetPointerPosition({560, 540});
        events_->PointerDown();
        events_->PointerUp();
        EXPECT_FALSE(ref) << onDown;
        // The pointer has not moved, and it must not go on reporting the closed object.
        EXPECT_FALSE(events_->IsPointerOverGameObject()) << onDown;
    }
    // The pointer goes on working.
    events_->SetPointerPosition({900, 500});
    events_->PointerDown();
    events_->PointerUp();
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UIPointerTest, AClickThatTakesTheEventSystemAwayEndsTheDispatch) {
    // A button that loads another scene between frames: the load replaces the event system.
    button_->onClick.AddListener([this] { DestroyImmediate(events_->gameObject()); });
    // Taken before the click, because events_ points to a destroyed object afterwards and must not
    // be used again.
    Ref<EventSystem> events(events_);
    events_->SetPointerPosition({900, 500});
    events_->PointerDown();
    // Taking the pointer away also ends the press, and over the button that counts as the click.
    // The counting listener was added first, so it runs before the one that destroys the event
    // system.
    events_->RemovePointer();
    EXPECT_FALSE(events);
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UIPointerTest, DraggingSendsBeginDragEndAndDrop) {
    auto* item = Add<Image>("Item", canvas_, {50, 50})->gameObject()->AddComponent<PointerProbe>();
    item->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});  // 535..585 x
    // The slot is the button in the middle of the screen, which can take a drop once it has a
    // probe.
    auto* slot = button_->gameObject()->AddComponent<PointerProbe>();
    events_->SetPointerPosition({560, 540});
    events_->PointerDown();
    // Five pixels are too few to start a drag, so no event comes from this move.
    events_->SetPointerPosition({565, 540});  // under the threshold
    // Leaves the item: exit, begin and the first drag. The next move ends over the slot and adds
    // the second drag.
    events_->SetPointerPosition({700, 540});
    events_->SetPointerPosition({950, 540});
    events_->PointerUp();
    EXPECT_EQ(item->events,
              (std::vector<std::string>{"enter", "exit", "begin", "drag", "drag", "end"}));
    // The slot hears just of the pointer's arrival and the drop; the drag events stay with the
    // item that was pressed.
    EXPECT_EQ(slot->events, (std::vector<std::string>{"enter", "drop"}));
    // The release was over the button, but the press was not, so it is no click.
    EXPECT_EQ(clicks_, 0);
}

TEST_F(UIPointerTest, SliderFollowsThePointerAndScrollRectScrolls) {
    auto* slider = Add<Slider>("Volume", canvas_, {200, 20});
    // Gives the slider a graphic, without which the raycast would not find it.
    slider->gameObject()->AddComponent<Image>();
    slider->GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});  // 860..1060, 730..750
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    events_->SetPointerPosition({910, 740});
    events_->PointerDown();
    // The press alone sets the value: (910 - 860) / 200 = 0.25 of 100. While the button is held,
    // moving to 1010 gives 0.75.
    EXPECT_EQ(slider->value(), 25);
    events_->SetPointerPosition({1010, 740});
    EXPECT_EQ(slider->value(), 75);
    events_->PointerUp();

    // A 100-high viewport over 400-high content, anchored at its top.
    auto* scroll =
        Add<Image>("Scroll", canvas_, {100, 100})->gameObject()->AddComponent<ScrollRect>();
    scroll->GetComponent<RectTransform>()->SetAnchoredPosition({-600, 0});
    RectTransform* content = Box("Content", scroll, {100, 400});
    // Hung from the top edge by its upper left corner, as wide as the viewport and 400 high, so
    // 300 hang out below.
    content->Set({0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 400});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // 1 is the top and 0 the bottom: at 0 the content has moved up by the full 300, at 0.5 by 150.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(content->anchoredPosition().y, 150, 1e-3);
    // The viewport runs from 310 to 410, so this is its left edge, which still counts as inside.
    events_->SetPointerPosition({310, 540});
    events_->Scroll({0, 1000});  // far past the top: clamped
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(UIPointerTest, ACanvasWithItsRaycasterOffTakesNoHits) {
    events_->SetPointerPosition({900, 500}, 0);
    Canvas* toasts = CreateCanvas("Toasts");
    // Sorted above the first canvas, and the toast covers the pointer, so it hides the button as
    // long as its canvas can be hit.
    toasts->sortingOrder = 30;
    Add<Image>("Toast", toasts, {400, 400});
    // Without a raycaster the canvas is hit as before.
    EXPECT_EQ(events_->GetPointerTarget(0)->name(), "Toast");
    auto* raycaster = toasts->gameObject()->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(events_->GetPointerTarget(0)->name(), "Toast");
    // A raycaster that is switched off takes the whole canvas out, and the hit goes through to the
    // button below.
    raycaster->SetEnabled(false);
    EXPECT_EQ(events_->GetPointerTarget(0), button_->gameObject());
    // A nested canvas with a raycaster of its own is hit again.
    GameObject* nested = Box("Nested", toasts, {400, 400})->gameObject();
    nested->AddComponent<Canvas>();
    nested->AddComponent<GraphicRaycaster>();
    // The canvas above still has its raycaster off; the nested one answers for its own graphics.
    Add<Image>("Inner", nested, {300, 300});
    EXPECT_EQ(events_->GetPointerTarget(0)->name(), "Inner");
}

TEST_F(UITest, UIParticlesPlayStopAndStopWithTheirObject) {
    auto* fx = Add<UIParticle>("Sparkle", canvas_);
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    fx->gameObject()->SetActive(false);
    fx->gameObject()->SetActive(true);
    EXPECT_FALSE(fx->isPlaying());  // switched off with its panel: does not pick up again
    // Two calls of Play so far; stopping and switching the object off or on has not changed the
    // count.
    EXPECT_EQ(fx->playCount(), 2);
    // With this set, switching the object on starts it by itself.
    fx->playOnEnable = true;
    fx->gameObject()->SetActive(false);
    fx->gameObject()->SetActive(true);
    // The original has been played more than once by now. The copy takes over playOnEnable and
    // starts as it comes up, which is the single play expected of it.
    EXPECT_TRUE(fx->isPlaying());
    // A copy counts only its own plays.
    EXPECT_EQ(Instantiate(fx->gameObject())->GetComponent<UIParticle>()->playCount(), 1);
}

// ---------------------------------------------------------------- copies

TEST_F(UITest, EveryComponentCopiesWithItsLinksIntoTheCopy) {
    GameObject* panel = nullptr;
    {
        // The panel carries many kinds of component, some with links between them: the toggle to
        // its group and the slider to its fill.
        BuildScope scope;
        panel = CreateUIObject("Panel", canvas_->transform());
        panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
        panel->AddComponent<VerticalLayoutGroup>()->spacing = 3;
        panel->AddComponent<ContentSizeFitter>();
        auto* group = panel->AddComponent<ToggleGroup>();
        auto* toggle = Add<Toggle>("Toggle", panel);
        toggle->SetGroup(group);
        auto* slider = Add<Slider>("Slider", panel);
        slider->fillRect = Box("Fill", slider, {0, 0});
        slider->SetMaxValue(10);
        slider->SetValue(3);
        Add<RawImage>("Raw", panel);
        Add<Dropdown>("Dropdown", panel)->AddOptions({"a", "b"});
        Add<InputField>("Input", panel)->characterLimit = 4;
        Add<ScrollRect>("Scroll", panel);
        Add<LayoutElement>("Element", panel)->preferredHeight = 7;
        Add<GridLayoutGroup>("Grid", panel);
        Add<HorizontalLayoutGroup>("Row", panel);
        Add<Button>("Button", panel);
        CreateUIObject("Events", panel->transform())->AddComponent<EventSystem>();
    }
    // Cleared so that an error counted below can only come from the copying.
    log_.Clear();
    GameObject* copy = Instantiate(panel, canvas_->transform());
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    auto find = [copy](const char* name) { return copy->transform()->Find(name)->gameObject(); };
    EXPECT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_EQ(copy->GetComponent<VerticalLayoutGroup>()->spacing, 3);
    auto* toggle = find("Toggle")->GetComponent<Toggle>();
    // The link must lead to the group in the copy, not back to the original panel.
    EXPECT_EQ(toggle->group(), copy->GetComponent<ToggleGroup>());
    // The new group lists just its own toggle, so the original's list was not copied along.
    EXPECT_EQ(copy->GetComponent<ToggleGroup>()->toggles(), (std::vector<Toggle*>{toggle}));
    auto* slider = find("Slider")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 3);
    // The fill must hang under the copied slider; a link left on the original would have the other
    // slider as its parent.
    EXPECT_EQ(slider->fillRect->gameObject()->transform()->parent(), slider->transform());
    EXPECT_EQ(find("Dropdown")->GetComponent<Dropdown>()->options.size(), 2u);
    EXPECT_EQ(find("Input")->GetComponent<InputField>()->characterLimit, 4);
    EXPECT_EQ(find("Element")->GetComponent<LayoutElement>()->preferredHeight, 7);
}

}  // namespace
}  // namespace engine
