/*
 * Tests the skill panel inside a real game scene, and slot dragging and tooltips on a small
 * hand-built canvas. The panel tests load the scene, take the player's skills and compare each
 * slot with the skill at the same index, before and after upgrades, casts and rebuilds. The drag
 * and tooltip tests move a simulated pointer and look at the copies it creates and at the messages
 * that reach the player object. Destroyed objects and scheduled refreshes need frames or simulated
 * time to pass before their effect can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/scenes.h"
#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/ui_drag_and_dropable.h"
#include "core/ui/ui_show_tool_tip.h"
#include "core/ui/ui_skill_list.h"
#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

using engine::GameObject;

// A missing object counts as not shown. Only the object's own active flag is read, so a hidden
// parent makes no difference.
bool Shown(const engine::Ref<GameObject>& go) {
    return go.get() && go->activeSelf();
}

// Map 1's game scene with character 0, whose HUD carries the skill panel.
class SkillPanelTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { content::RegisterAll(); }
    // Character and map are stored before the scene loads, because the load builds the player from
    // them. One frame then lets the new objects start before the panel is looked up. The result is
    // null if the scene has no panel, and skills_ is null without a player.
    UISkillList* Spawn() {
        engine::Prefs::SetInt("CurrentPlayer", 0);
        SaveStore::SelectedSceneID = 1;
        engine::SceneManager::LoadScene(content::MapSceneName(1));
        Frames(1);
        skills_ = Player::Instance.get() ? Player::Instance->mSkill.get() : nullptr;
        return engine::FindObjectOfType<UISkillList>();
    }
    PlayerSkills* skills_ = nullptr;
};

TEST_F(SkillPanelTest, RebuildPutsOneSlotUnderEachParentAndDropsTheOldSlots) {
    UISkillList* list = Spawn();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(skills_, nullptr);
    const std::size_t n = skills_->skills.size();
    ASSERT_GE(n, 4u);
    ASSERT_EQ(list->skillBarSlots.size(), n);
    EXPECT_TRUE(list->panel->activeSelf());
    // The panel refreshes itself on a timer; the later tests rely on this schedule for their first
    // refresh.
    EXPECT_TRUE(list->IsInvoking(&UISkillList::UpdateDate));
    for (std::size_t i = 0; i < n; ++i) {
        UISkillbarSlot* slot = list->skillBarSlots[i].get();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->transform()->parent(), list->skillListTrans[i].get());
        EXPECT_EQ(slot->skillIndex, static_cast<int>(i));
        EXPECT_EQ(slot->image->sprite, skills_->skills[i].image());
        EXPECT_EQ(slot->image->color, engine::Color::white);
    }

    // A second rebuild (a new animal) must not leave the first slots behind.
    const std::vector<engine::Ref<UISkillbarSlot>> old = list->skillBarSlots;
    list->ResetPlayerSkill();
    ASSERT_EQ(list->skillBarSlots.size(), n);
    for (const auto& o : old)
        EXPECT_FALSE(o.get() && o->gameObject()->activeSelf());
    Frames(1);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(old[i].get(), nullptr);
        EXPECT_EQ(list->skillListTrans[i]->childCount(), 1) << i;
    }

    // Without a player the panel hides and holds nothing.
    engine::Destroy(Player::player.get());
    // The player is destroyed only once this frame has run; before that the panel would still find
    // one.
    Frames(1);
    list->ResetPlayerSkill();
    EXPECT_FALSE(list->panel->activeSelf());
    EXPECT_TRUE(list->skillBarSlots.empty());
    list->UpdateDate();  // nothing to refresh, nothing breaks
}

TEST_F(SkillPanelTest, RefreshShowsLearnedUpgradableAndCoolingSkills) {
    UISkillList* list = Spawn();
    ASSERT_NE(list, nullptr);
    const auto index = [&](const char* name) { return skills_->GetSkillIndexByName(name); };
    const int claw = index("DoubleClaw");
    const int frozen = index("Frozen");
    const int sprint = index("Sprint");
    // A name that is not found gives a negative index, which has to be ruled out before the casts
    // to size_t below.
    ASSERT_TRUE(claw >= 0 && frozen >= 0 && sprint >= 0);
    ASSERT_EQ(skills_->skills[static_cast<std::size_t>(claw)].level, 1);
    ASSERT_EQ(skills_->skills[static_cast<std::size_t>(frozen)].level, 0);
    Run(1.1);  // the first refresh
    const auto slot = [&](int i) { return list->skillBarSlots[static_cast<std::size_t>(i)].get(); };

    // Learned: level shown, tooltip on, ready to cast.
    UISkillbarSlot* c = slot(claw);
    EXPECT_FALSE(Shown(c->unlernedOverlay));
    EXPECT_TRUE(Shown(c->amountOverlay));
    EXPECT_EQ(c->amountText->text, "1");
    EXPECT_TRUE(c->tooltip->enabled());
    EXPECT_NE(c->tooltip->text.find("Cooldown"), std::string::npos);
    EXPECT_FALSE(Shown(c->cooldownOverlay));
    EXPECT_FLOAT_EQ(c->cooldownCircle->fillAmount(), 0.0f);
    EXPECT_TRUE(c->button->interactable());

    // Not learned, player level too low: only the overlay.
    UISkillbarSlot* f = slot(frozen);
    EXPECT_TRUE(Shown(f->unlernedOverlay));
    EXPECT_FALSE(Shown(f->amountOverlay));
    EXPECT_FALSE(Shown(engine::Ref<GameObject>(f->upgradeButton->gameObject())));
    EXPECT_FALSE(f->tooltip->enabled());

    // Learnable now: the upgrade button learns it, then hides until the next required level.
    UISkillbarSlot* s = slot(sprint);
    // Kept apart from the slot because the click goes to the button component, while visibility
    // belongs to its object.
    GameObject* up = s->upgradeButton->gameObject();
    ASSERT_TRUE(up->activeSelf());
    // Learning the skill and hiding the button both happen inside the click; no refresh runs
    // before the checks below.
    ASSERT_TRUE(s->upgradeButton->Click());
    EXPECT_EQ(skills_->skills[static_cast<std::size_t>(sprint)].level, 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "==================isUpgrade : True"));
    EXPECT_FALSE(up->activeSelf());

    // A cast starts the cooldown; the next refresh shows it and locks the button.
    ASSERT_TRUE(c->button->Click());
    // Gives the cast time to reach its effect, since the cooldown starts only then.
    Run(1.0);
    const Skill& clawSkill = skills_->skills[static_cast<std::size_t>(claw)];
    ASSERT_GT(clawSkill.CooldownRemaining(), 0.0f);
    // Called directly, so that the result does not depend on when the timer last fired.
    list->UpdateDate();
    EXPECT_TRUE(Shown(c->cooldownOverlay));
    // The circle shows the share of the cooldown that is left, so while cooling it lies above 0
    // and at most at 1.
    EXPECT_GT(c->cooldownCircle->fillAmount(), 0.0f);
    EXPECT_LE(c->cooldownCircle->fillAmount(), 1.0f);
    EXPECT_FALSE(c->button->interactable());
    // A click that reaches the listener anyway casts nothing while cooling down.
    const float end = clawSkill.cooldownEnd;
    // Invoking the event bypasses the button's interactable check. An unchanged cooldown end
    // proves that the skill itself refused the second cast.
    c->button->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(skills_->skills[static_cast<std::size_t>(claw)].cooldownEnd, end);
}

// Slots with their drag component, tagged as inventory slots and named by index.
class DragTest : public testing_support::EngineTest {
  protected:
    // Stands in for the player's message handling and writes each message as one line: the name,
    // followed by "a,b" for a pair of indices or by a single number.
    struct Inbox : engine::Script, engine::IMessageReceiver {
        std::vector<std::string> got;
        bool ReceiveMessage(std::string_view name, const engine::MessageArgument& arg) override {
            std::string line(name);
            if (const auto* p = std::get_if<std::pair<int, int>>(&arg))
                line += " " + std::to_string(p->first) + "," + std::to_string(p->second);
            if (const auto* i = std::get_if<int>(&arg)) line += " " + std::to_string(*i);
            got.push_back(line);
            return true;
        }
    };
    DragTest() {
        events_ = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas_ = engine::CreateCanvas();
        GameObject* player = GameObject::Create("Player");
        inbox_ = player->AddComponent<Inbox>();
        // The drag code finds its receiver through this static reference, so it must point to the
        // object that holds the inbox.
        Player::player = player;
        dragee_ = engine::CreateUIObject("Dragee", nullptr);
        dragee_->AddComponent<engine::Image>();
        // The dragged image is only a template and stays hidden; each drag works with its own
        // copy.
        dragee_->SetActive(false);
    }
    // A 100 x 100 slot whose centre is at screen x.
    UIDragAndDropable* Slot(const char* index, float x) {
        // The object's name doubles as the slot index: the numbers in the messages come from it.
        GameObject* go = engine::CreateUIObject(index, canvas_->transform());
        go->SetTag("InventorySlot");
        // Anchored positions count from the middle of the canvas, so screen x 300 becomes 300 -
        // 960 = -660. The y of 0 corresponds to screen y 540, the height at which the pointer
        // moves.
        go->GetComponent<engine::RectTransform>()->SetAnchoredPosition({x - 960, 0});
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
        auto* d = go->AddComponent<UIDragAndDropable>();
        d->drageePrefab = dragee_;
        return d;
    }
    // Goes through a halfway point because a drag starts by moving with the button held, not by
    // the press alone. The halfway point is 5 higher, which by itself is too little to start a
    // drag.
    void Drag(float fromX, float toX) {
        events_->SetPointerPosition({fromX, 540});
        events_->PointerDown();
        events_->SetPointerPosition({(fromX + toX) / 2, 545});
        events_->SetPointerPosition({toX, 540});
        events_->PointerUp();
    }
    engine::EventSystem* events_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
    Inbox* inbox_ = nullptr;
    GameObject* dragee_ = nullptr;
};

TEST_F(DragTest, DropsAndClearsGoByNameToThePlayer) {
    UIDragAndDropable* two = Slot("2", 300);
    Slot("5", 600);
    Slot("4", 900);

    // While dragging, a copy follows the pointer and the slot's button is locked.
    events_->SetPointerPosition({300, 540});
    events_->PointerDown();
    events_->SetPointerPosition({400, 560});
    ASSERT_NE(two->currentlyDragged.get(), nullptr);
    // The centre of the copy must match the pointer exactly, with no offset left from where the
    // slot was grabbed.
    EXPECT_EQ(
        engine::Vector2(
            two->currentlyDragged->GetComponent<engine::RectTransform>()->worldRect().center()),
        engine::Vector2(400, 560));
    EXPECT_FALSE(two->GetComponent<engine::Button>()->interactable());
    events_->SetPointerPosition({600, 540});  // the copy does not hide the slot under it
    events_->PointerUp();
    EXPECT_EQ(two->currentlyDragged.get(), nullptr);
    EXPECT_TRUE(two->GetComponent<engine::Button>()->interactable());

    Drag(900, 1500);  // onto empty space
    Drag(600, 600);   // onto itself (no drag starts)
    // x 640 is still inside slot 5, which spans 550 to 650, so this drag does start but ends on
    // its own slot.
    Drag(600, 640);   // dropped back onto itself
    // Only two messages arrive: the drop of 2 on 5, and the clearing of 4 when released over
    // nothing. Both drags from slot 5 to itself stay silent.
    EXPECT_EQ(inbox_->got,
              (std::vector<std::string>{"OnDragAndDrop_InventorySlot_InventorySlot 2,5",
                                        "OnDragAndClear_InventorySlot 4"}));

    // A slot that is not draggable sends nothing.
    two->dragable = false;
    Drag(300, 1500);
    // The count is still the two from before, although the same gesture cleared slot 4 earlier.
    EXPECT_EQ(inbox_->got.size(), 2u);
}

TEST_F(DragTest, TooltipAppearsAfterAHoverAndGoesWhenThePointerLeaves) {
    UIDragAndDropable* slot = Slot("1", 300);
    GameObject* tipTemplate = engine::CreateUIObject("Tip", nullptr);
    engine::CreateUIObject("Label", tipTemplate->transform())->AddComponent<engine::Text>();
    tipTemplate->SetActive(false);
    auto* tip = slot->gameObject()->AddComponent<UIShowToolTip>();
    tip->tooltipPrefab = tipTemplate;
    tip->text = "Claw\nLevel 1";

    events_->SetPointerPosition({300, 540});
    // The two checks bracket the hover delay: nothing after 0.3 s, and the tooltip by 0.6 s.
    Run(0.3);
    EXPECT_EQ(tip->current.get(), nullptr);
    Run(0.3);
    ASSERT_NE(tip->current.get(), nullptr);
    // The copy comes from an inactive template, so it is switched on before the frame in which the
    // label text is checked.
    tip->current->SetActive(true);
    Frames(1);
    EXPECT_EQ(tip->current->GetComponentInChildren<engine::Text>()->text, "Claw\nLevel 1");
    // The tooltip hangs under the root of the hierarchy and not under the slot it describes.
    EXPECT_EQ(tip->current->transform()->parent(), slot->transform()->root());
    events_->SetPointerPosition({1500, 540});
    // No frame passes after the pointer leaves, so the tooltip has to go in response to the move
    // itself.
    EXPECT_EQ(tip->current.get(), nullptr);

    // Leaving before the delay cancels the pending tooltip.
    events_->SetPointerPosition({300, 540});
    Run(0.2);
    events_->SetPointerPosition({1500, 540});
    // Waits far beyond the delay, so a tooltip that was still pending would have appeared by now.
    Run(1.0);
    EXPECT_EQ(tip->current.get(), nullptr);
}

}  // namespace
}  // namespace game
