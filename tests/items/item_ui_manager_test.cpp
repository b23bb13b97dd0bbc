// The item UI manager (toggles, hot keys, the run-time build), the toasts and the panel base's
// layout builders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item_screens_fixture.h"
#include "items/auto_create_ui_base.h"
#include "items/buff_ui.h"
#include "items/item_notification_ui.h"
#include "items/item_ui_manager.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/layout_rebuilder.h"
#include "progression/daily_reward_system.h"
#include "progression/daily_reward_ui.h"

namespace game {
namespace {

using engine::LogLevel;

// Builds small scenes, runs them frame by frame and reads back child names, active flags, label
// texts and layout rectangles. The manager looks for panels, or builds them, in its first frame,
// so a test places its own panels and sets autoCreateUI before calling Frames. Key taps are also
// acted on in the next frame, while button clicks and toast calls take effect at once. ToastTest
// records the shown texts and their times through the toast event, and PanelBase makes the layout
// builders public so that they can be called directly.
class ItemUIManagerTest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
    }
    // Names come back in sibling order, so comparing the whole vector also catches a wrong order
    // and an unexpected extra child.
    static std::vector<std::string> ChildNames(const engine::Transform* t) {
        std::vector<std::string> out;
        for (engine::Transform* c : t->children())
            out.push_back(c->gameObject()->name());
        return out;
    }
    // The tap has no effect until the next frame, so a check of its result needs Frames(1) in
    // between.
    static void Press(engine::KeyCode key) { engine::Input::State().TapKey(key); }

    EnhancedInventory* inv_ = nullptr;
};

TEST_F(ItemUIManagerTest, AnEmptySceneGetsCanvasButtonsAndSixPanels) {
    // autoCreateUI keeps its default here and nothing else is in the scene, so the panels checked
    // below come from the manager's own build.
    engine::GameObject::Create("ItemUIManager")->AddComponent<ItemUIManager>();
    Frames(1);
    ItemUIManager* m = ItemUIManager::Instance.get();
    ASSERT_NE(m, nullptr);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(ChildNames(canvas->transform()),
              (std::vector<std::string>{"ItemButtons", "ItemPanels"}));
    EXPECT_EQ(ChildNames(m->buttonParent->transform()),
              (std::vector<std::string>{"背包Button", "合成Button", "商店Button", "签到Button"}));
    EXPECT_EQ(m->inventoryButton->GetComponentInChildren<engine::Text>()->text, "背包 (B)");
    EXPECT_EQ(m->dailyRewardButton->GetComponentInChildren<engine::Text>()->text, "签到");
    EXPECT_EQ(ChildNames(m->panelParent->transform()),
              (std::vector<std::string>{"InventoryUI", "CraftingUI", "ItemShopUI", "BuffDisplayUI",
                                        "ItemTooltipUI", "ItemNotificationUI"}));
    EXPECT_EQ(m->inventoryUI->transform()->childCount(), 0);  // no layout of its own
    EXPECT_TRUE(m->craftingUI->craftingPanel);
    EXPECT_TRUE(m->itemShopUI->shopPanel);
    EXPECT_TRUE(m->itemTooltipUI->tooltipPanel);
    EXPECT_TRUE(m->itemNotificationUI->notificationPanel);
    ASSERT_TRUE(m->dailyRewardNotification);
    EXPECT_EQ(m->dailyRewardNotification->transform()->parent(), m->dailyRewardButton->transform());
    // No sign-in service exists yet, so the badge object is there but stays hidden.
    EXPECT_FALSE(m->dailyRewardNotification->activeSelf());
    // The built crafting panel ran its builder a second time when it started: still one row.
    int rows = 0;
    // The children are counted by name because a second run of the builder would add another row
    // beside the first, and a plain lookup by name would not reveal that.
    for (engine::Transform* c : m->craftingUI->craftingPanel->transform()->children())
        rows += c->gameObject()->name() == "CategoryButtons" ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // The button row lays its buttons out side by side.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
        m->buttonParent->GetComponent<engine::RectTransform>());
    // Read right after the forced rebuild, which settles the row's size without waiting for a
    // frame.
    EXPECT_FLOAT_EQ(m->buttonParent->GetComponent<engine::RectTransform>()->rect().width, 430);

    // With the sign-in service the badge shows while today's reward can be claimed.
    auto* signIn =
        engine::GameObject::Create("DailyRewardSystem")->AddComponent<DailyRewardSystem>();
    Frames(1);
    // The manager started before the service existed, so the badge is brought up to date by hand
    // here and again after the claim.
    m->UpdateDailyRewardNotification();
    EXPECT_EQ(m->dailyRewardNotification->activeSelf(), signIn->CanClaimTodayReward());
    EXPECT_TRUE(signIn->CanClaimTodayReward());
    ASSERT_TRUE(signIn->ClaimTodayReward());
    m->UpdateDailyRewardNotification();
    EXPECT_FALSE(m->dailyRewardNotification->activeSelf());

    // A second manager removes itself.
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<ItemUIManager>();
    Frames(1);
    EXPECT_EQ(ItemUIManager::Instance.get(), m);
    // The surplus manager takes its whole game object with it, so the name can no longer be found.
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

TEST_F(ItemUIManagerTest, TogglesKeepOnePanelOpen) {
    MakeDetailPanel();
    InventoryUI* inventory = MakeInventory();
    ItemShopUI* shop = MakeShop();
    engine::GameObject* go = engine::GameObject::Create("ItemUIManager");
    auto* m = go->AddComponent<ItemUIManager>();
    // Must be set before the first frame. Left on, the manager would build the missing crafting
    // panel and the checks for its absence would fail.
    m->autoCreateUI = false;
    Frames(1);
    EXPECT_EQ(m->inventoryUI.get(), inventory);  // found in the scene
    EXPECT_EQ(m->itemShopUI.get(), shop);
    EXPECT_FALSE(m->craftingUI);
    // Both panels are closed by hand so that the first key press has to open something, whatever
    // state the panels started in.
    inventory->inventoryPanel->SetActive(false);
    shop->shopPanel->SetActive(false);

    Press(engine::KeyCode::B);
    Frames(1);
    EXPECT_TRUE(inventory->inventoryPanel->activeSelf());
    Press(engine::KeyCode::B);
    Frames(1);
    EXPECT_FALSE(inventory->inventoryPanel->activeSelf());

    Press(engine::KeyCode::N);
    Frames(1);
    EXPECT_TRUE(shop->shopPanel->activeSelf());
    Press(engine::KeyCode::B);  // the shop closes, the inventory opens
    Frames(1);
    EXPECT_FALSE(shop->shopPanel->activeSelf());
    EXPECT_TRUE(inventory->inventoryPanel->activeSelf());
    // The open inventory must stay open too: a toggle without a panel of its own must not close
    // the others.
    Press(engine::KeyCode::C);  // no crafting panel: nothing happens
    Frames(1);
    EXPECT_TRUE(inventory->inventoryPanel->activeSelf());
    // Two keys in one frame run both toggles, in key order.
    Press(engine::KeyCode::B);
    Press(engine::KeyCode::N);
    Frames(1);
    // The end state proves the order. B first closes the open inventory, then N opens the shop.
    // With N first, the shop would replace the inventory and B would then swap them back, leaving
    // the inventory open.
    EXPECT_FALSE(inventory->inventoryPanel->activeSelf());
    EXPECT_TRUE(shop->shopPanel->activeSelf());
}

// The service and the calendar are both in place before the manager's first frame, so it finds the
// calendar and lights the badge without a manual update.
TEST_F(ItemUIManagerTest, TheCalendarTogglesAmongThePanelsAndRefreshesWithThem) {
    auto* signInService =
        engine::GameObject::Create("DailyRewardSystem")->AddComponent<DailyRewardSystem>();
    DailyRewardUI* calendar;
    {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("DailyRewardUI", Canvas()->transform());
        calendar = root->AddComponent<DailyRewardUI>();
        calendar->rewardPanel = engine::CreateUIObject("RewardPanel", root->transform());
        calendar->rewardPanel->SetActive(false);
        calendar->daysContainer =
            engine::CreateUIObject("Days", calendar->rewardPanel->transform())->transform();
        // A single day entry is enough: it stands for today, the one day whose state the test
        // follows.
        engine::GameObject* day = engine::CreateUIObject("Day1", calendar->daysContainer.get());
        day->AddComponent<DayItemUI>();
    }
    auto* m = engine::GameObject::Create("ItemUIManager")->AddComponent<ItemUIManager>();
    Frames(1);
    EXPECT_EQ(m->dailyRewardUI.get(), calendar) << "found in the scene";
    ASSERT_TRUE(m->dailyRewardNotification);
    EXPECT_TRUE(m->dailyRewardNotification->activeSelf()) << "today can be claimed";
    ItemShopUI* shop = m->itemShopUI.get();  // built at start
    // Opened directly and not through the manager, so the calendar click below has to close a
    // panel that the manager did not open itself.
    shop->shopPanel->SetActive(true);

    ASSERT_TRUE(m->dailyRewardButton->Click());
    EXPECT_TRUE(calendar->IsShown());
    EXPECT_FALSE(shop->shopPanel->activeSelf()) << "one panel at a time";
    // The badge goes out when the calendar opens, although today's reward is still unclaimed at
    // this point.
    EXPECT_FALSE(m->dailyRewardNotification->activeSelf());
    EXPECT_EQ(calendar->dayItems[0]->state, DayItemUI::DayState::Available);

    ASSERT_TRUE(signInService->ClaimTodayReward());
    // A wrong state is planted on purpose. Claimed can then only come from RefreshAllUI and not
    // from a refresh that the claim itself may have caused.
    calendar->dayItems[0]->state = DayItemUI::DayState::Locked;
    m->RefreshAllUI();
    EXPECT_EQ(calendar->dayItems[0]->state, DayItemUI::DayState::Claimed);

    ASSERT_TRUE(m->dailyRewardButton->Click());
    EXPECT_FALSE(calendar->IsShown()) << "a second press closes it";
    // Reopened so that the shop button has an open calendar to close. Without this click the next
    // check would pass trivially.
    ASSERT_TRUE(m->dailyRewardButton->Click());
    ASSERT_TRUE(m->itemShopButton->Click());
    EXPECT_FALSE(calendar->IsShown()) << "another panel closes it";
    EXPECT_TRUE(shop->shopPanel->activeSelf());
}

// Puts a toast panel in the scene and records each shown text with the game time at which it
// appeared. The subscription starts after the setup frame, so both vectors begin empty and stay
// the same length.
class ToastTest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        engine::GameObject* go = engine::CreateUIObject("Toasts", Canvas()->transform());
        toast_ = go->AddComponent<ItemNotificationUI>();
        // The bare object has no panel of its own. Building it here makes notificationPanel valid
        // for Up() from the start.
        toast_->AutoCreateUI();
        Frames(1);
        sub_ = item_screens::ItemScreenEvents::OnToastShown.Subscribe([this](const std::string& t) {
            shown_.push_back(t);
            at_.push_back(engine::Time::time());
        });
    }
    bool Up() const { return toast_->notificationPanel->activeSelf(); }

    EnhancedInventory* inv_ = nullptr;
    ItemNotificationUI* toast_ = nullptr;
    std::vector<std::string> shown_;
    std::vector<float> at_;
    // Declared last, so it is destroyed before the vectors that its callback writes to.
    engine::Subscription sub_;
};

// Two adds and one use raise three toasts within the same frame. The first shows at once and the
// other two wait their turn.
TEST_F(ToastTest, ToastsQueueTwoAndAHalfSecondsApart) {
    inv_->AddItem(1001, 5);
    inv_->AddItem(2004, 1);
    inv_->UseItem(2004, 1);
    EXPECT_EQ(shown_, (std::vector<std::string>{"获得 小型经验药水 x5"}));
    EXPECT_TRUE(Up());
    // Long enough for all three: they start at about 0, 2.5 and 5 seconds and the last one ends at
    // about 7.5.
    Run(8);
    EXPECT_EQ(shown_, (std::vector<std::string>{"获得 小型经验药水 x5", "获得 速度加成卡 x1",
                                                "使用 速度加成卡"}));
    ASSERT_EQ(at_.size(), 3u);
    EXPECT_NEAR(at_[1] - at_[0], 2.5f, 0.02f);
    EXPECT_NEAR(at_[2] - at_[1], 2.5f, 0.02f);
    EXPECT_FALSE(Up());
    EXPECT_FALSE(toast_->isShowing);
}

// The display time is counted in scaled game time. Ten seconds at scale 0 use up none of it, so
// the full 2.5 seconds remain, and 2.6 at normal speed are enough to end the toast.
TEST_F(ToastTest, ToastsWaitWhileTimeStandsStill) {
    engine::Time::SetTimeScale(0);
    inv_->AddItem(1011, 1);
    Run(10);
    EXPECT_TRUE(Up());
    engine::Time::SetTimeScale(1);
    Run(2.6);
    EXPECT_FALSE(Up());
}

TEST_F(ToastTest, AToastWithoutItemIsDroppedAndTheNextFollows) {
    toast_->ShowNotification(nullptr, "nothing", ItemNotificationUI::NotificationType::ItemSold);
    toast_->ShowNotification(Template(1001), "next",
                             ItemNotificationUI::NotificationType::ItemUsed);
    // No frame has run since the two calls, so the dropped toast neither raised the event nor held
    // up its successor for a frame.
    EXPECT_EQ(shown_, (std::vector<std::string>{"next"}));
    // Clearing also ends the toast on screen and resets isShowing. Without that reset, "one" below
    // would wait behind "next" and not show at once.
    toast_->ClearQueue();
    EXPECT_FALSE(Up());
    EXPECT_FALSE(toast_->isShowing);
    // Switched off mid-toast, the queue waits and resumes when the toasts come back.
    toast_->ShowNotification(Template(1001), "one", ItemNotificationUI::NotificationType::ItemUsed);
    toast_->ShowNotification(Template(1001), "two", ItemNotificationUI::NotificationType::ItemUsed);
    // Deactivation comes while "one" is showing and "two" is still queued.
    toast_->gameObject()->SetActive(false);
    Run(3);
    toast_->gameObject()->SetActive(true);
    // No frame runs between switching the object on and this check, so "two" has to appear during
    // the activation itself. "one" is listed once: an interrupted toast is not repeated.
    EXPECT_EQ(shown_, (std::vector<std::string>{"next", "one", "two"}));
}

// ---------------------------------------------------------------- the panel base

class PanelBase : public AutoCreateUIBase {
  public:
    // Builds nothing, so the objects in the test are those it asks the builders for.
    void AutoCreateUI() override {}
    engine::Ref<engine::GameObject> shopitemPanel;
    // Pairs a slot name with the field to fill. The name is the panel name "ShopItem" in lower
    // case with "Panel" appended. The map holds a pointer into this object, so it must not outlive
    // it.
    std::vector<NamedPanelSlot> NamedPanelSlots() { return {{"shopitemPanel", &shopitemPanel}}; }
    using AutoCreateUIBase::CreateButton;
    using AutoCreateUIBase::CreateGridContainer;
    using AutoCreateUIBase::CreateImage;
    using AutoCreateUIBase::CreateText;
};
// The counterpart without slots: a panel must still be built for such a script, with no field to
// store it in.
class NoSlots : public engine::Script {};

TEST_F(ItemUIManagerTest, LayoutBuildersAndNamedPanelSlots) {
    auto* base = engine::CreateUIObject("Base", Canvas()->transform())->AddComponent<PanelBase>();
    // A null parent is accepted and leaves the text at the top level.
    engine::Text* loose = base->CreateText("x", {10, 10}, {0, 0}, nullptr);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(loose->fontSize, 18);
    engine::Button* blank = base->CreateButton("", {100, 40}, {5, 6}, base->transform());
    EXPECT_EQ(blank->gameObject()->name(), "Button");
    EXPECT_EQ(blank->GetComponentInChildren<engine::Text>()->text, "");
    EXPECT_EQ(blank->GetComponent<engine::RectTransform>()->anchoredPosition(),
              engine::Vector2(5, 6));

    engine::GameObject* grid =
        base->CreateGridContainer("Grid", {700, 400}, {0, 0}, {120, 150}, 5, base->transform());
    // One cell more than a row holds, to force the wrap.
    for (int i = 0; i < 6; ++i)
        engine::CreateUIObject("Cell", grid->transform());
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
        grid->GetComponent<engine::RectTransform>());
    auto cell = [&](int i) {
        return grid->transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
    };
    // Five to a row, 10 apart, from the upper left: the sixth starts the second row.
    EXPECT_FLOAT_EQ(cell(1)->worldRect().x - cell(0)->worldRect().x, 130);
    EXPECT_FLOAT_EQ(cell(5)->worldRect().x, cell(0)->worldRect().x);
    // World y grows upward, so the first row has the larger value. The step is 150 + 10 = 160.
    EXPECT_FLOAT_EQ(cell(0)->worldRect().y - cell(5)->worldRect().y, 160);

    // The new panel is both returned and stored in the matching slot, and it starts hidden.
    engine::GameObject* panel = UIAutoCreator::AddBasicAutoCreateUI(base, "ShopItem", {300, 200});
    EXPECT_EQ(base->shopitemPanel.get(), panel);
    EXPECT_FALSE(panel->activeSelf());
    auto* plain = engine::CreateUIObject("Plain", Canvas()->transform())->AddComponent<NoSlots>();
    engine::GameObject* other = UIAutoCreator::AddBasicAutoCreateUI(plain, "Anything", {10, 10});
    EXPECT_EQ(other->transform()->parent(), plain->transform());
    EXPECT_FALSE(other->activeSelf());
}

}  // namespace
}  // namespace game
