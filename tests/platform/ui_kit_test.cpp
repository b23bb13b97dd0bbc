/*
 * Checks UI helpers around the basic controls: messages sent by name, boxes placed in world space,
 * physical canvas units, the camera search, tabs and input focus. Each test builds its objects in
 * the fixture's engine and mostly reads results straight after the call, without a frame in
 * between. World positions rest on the 1920 x 1080 screen, where the centre of the canvas is (960,
 * 540).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

using UIKitTest = testing_support::EngineTest;

// Notes each message it knows and returns true for it. An unknown name returns false, which is
// what keeps it out of the count that Send gives back.
struct Receiver : Script, IMessageReceiver {
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view name, const MessageArgument& arg) override {
        if (name == "OnPair") {
            // std::get throws if the argument holds another type, so OnPair must be sent with a
            // pair of two ints.
            const auto& p = std::get<std::pair<int, int>>(arg);
            got.push_back("pair " + std::to_string(p.first) + "," + std::to_string(p.second));
            return true;
        }
        if (name == "OnInt") {
            got.push_back("int " + std::to_string(std::get<int>(arg)));
            return true;
        }
        return false;
    }
};

TEST_F(UIKitTest, MessagesByNameReachEveryLiveReceiver) {
    GameObject* go = GameObject::Create("Player");
    auto* a = go->AddComponent<Receiver>();
    auto* b = go->AddComponent<Receiver>();
    EXPECT_EQ(Messages::Send(go, "OnPair", std::make_pair(2, 5)), 2);
    EXPECT_EQ(a->got, (std::vector<std::string>{"pair 2,5"}));
    // A disabled receiver is passed over: the count falls to 1 and its list keeps just the first
    // message.
    b->SetEnabled(false);
    EXPECT_EQ(Messages::Send(go, "OnInt", 4), 1);
    EXPECT_EQ(Messages::Send(go, "Unknown"), 0);  // no handler is no error
    EXPECT_EQ(Messages::Send(nullptr, "OnInt", 1), 0);
    EXPECT_EQ(b->got.size(), 1u);
}

TEST_F(UIKitTest, BoxesMoveToWorldPointsAndKeepTheirPlaceWhenReparented) {
    Canvas* canvas = CreateCanvas();  // 1920 x 1080, pivot at the screen centre
    GameObject* panel = CreateUIObject("Panel", canvas->transform());
    auto* p = panel->GetComponent<RectTransform>();
    p->Set({0, 0}, {0, 0}, {0, 0}, {100, 50}, {400, 300});  // lower-left corner at (100, 50)
    GameObject* box = CreateUIObject("Box", canvas->transform());
    auto* b = box->GetComponent<RectTransform>();
    b->SetSizeDelta({20, 10});
    // The default pivot is the middle of the box, so this world position is also the centre of its
    // rectangle.
    b->SetWorldPosition({700, 400, 0});
    EXPECT_EQ(Vector2(b->worldRect().center()), Vector2(700, 400));
    // The box is placed anew relative to the panel so that it stays at (700, 400) on the screen.
    b->SetParentKeepWorld(panel->transform());
    EXPECT_EQ(Vector2(b->worldRect().center()), Vector2(700, 400));
    p->SetAnchoredPosition({200, 50});  // the box moves with its new parent
    EXPECT_EQ(Vector2(b->worldRect().center()), Vector2(800, 400));
    const auto corners = b->GetWorldCorners();
    // The 20 x 10 box around (800, 400) runs from (790, 395) to (810, 405); corner 0 is the lower
    // left and corner 2 the upper right.
    EXPECT_EQ(Vector2(corners[0]), Vector2(790, 395));
    EXPECT_EQ(Vector2(corners[2]), Vector2(810, 405));
}

TEST_F(UIKitTest, PhysicalSizeScalerFollowsTheUnit) {
    Canvas* canvas = CreateCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
    // Pixels per unit at 96 pixels per inch: an inch holds 72 points or 25.4 millimetres, so a
    // point is 96 / 72 = 1.333 pixels.
    const std::pair<CanvasScaler::Unit, float> cases[] = {
        {CanvasScaler::Unit::Points, 96.0f / 72.0f},
        {CanvasScaler::Unit::Inches, 96.0f},
        {CanvasScaler::Unit::Millimeters, 96.0f / 25.4f},
    };
    for (const auto& [unit, factor] : cases) {
        scaler->physicalUnit = unit;
        EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor(1920, 1080), factor);
    }
    // The frame applies the scaler to the canvas with the unit the loop set last, millimetres.
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 96.0f / 25.4f);
}

TEST_F(UIKitTest, CameraFinderTriesTagThenPathThenMain) {
    CameraFinder finder;
    EXPECT_EQ(finder.Find(), nullptr);
    GameObject* rig = GameObject::Create("Rig");
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetParent(rig->transform());
    auto* byPath = eye->AddComponent<Camera>();
    finder.path = "/Rig/Eye";
    EXPECT_EQ(finder.Find(), byPath);
    GameObject* main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    auto* tagged = main->AddComponent<Camera>();
    // The path is still set and still leads to a camera, but the tagged one goes first.
    EXPECT_EQ(finder.Find(), tagged);
    // A disabled camera does not count as found, so the search moves on to the path.
    tagged->SetEnabled(false);
    EXPECT_EQ(finder.Find(), byPath);
}

TEST_F(UIKitTest, TabsColourTheirLabelAndFocusIsSeenAcrossFields) {
    Canvas* canvas = CreateCanvas();
    GameObject* go = CreateUIObject("Tab", canvas->transform());
    auto* label = CreateUIObject("Label", go->transform())->AddComponent<Text>();
    GameObject* page = CreateUIObject("Page", canvas->transform());
    auto* tab = go->AddComponent<Tab>();
    tab->tabText = label;
    tab->page = page;
    tab->activeTextColor = Color::red;
    tab->SetIsOn(true);
    EXPECT_EQ(label->color, Color::red);
    EXPECT_TRUE(page->activeSelf());
    tab->SetIsOn(false);
    // The test sets no colour for the off state; white is what the tab uses by itself.
    EXPECT_EQ(label->color, Color::white);
    EXPECT_FALSE(page->activeSelf());

    auto* field = CreateUIObject("Name", canvas->transform())->AddComponent<InputField>();
    EXPECT_FALSE(InputField::AnyFocused());
    field->ActivateInputField();
    EXPECT_TRUE(InputField::AnyFocused());
    field->gameObject()->SetActive(false);  // losing the object ends the edit
    EXPECT_FALSE(InputField::AnyFocused());
}

}  // namespace
}  // namespace engine
