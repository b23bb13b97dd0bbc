/*
 * Exercises PlayerEquipment together with PlayerInventory on one player object. The firing cases
 * set mouse, cursor and touch state and then step frames, so the component's own update decides
 * whether the right-hand item is used, and the counters of the scripted bow show the outcome. The
 * drag cases move stacks between the two slot lists, both directly and through messages sent by
 * name. The last fixture builds a small skeleton to check bone gathering, bone replacement and
 * animator rebinding.
 */
#include "core/rpg/player_equipment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rpg/player_inventory.h"
#include "kit_fixture.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/time.h"
#include "platform/ui/messages.h"

namespace {

using game::ItemSlot;
using game::PlayerEquipment;
using game::PlayerInventory;

// Gives each test a player with both components wired together and one empty equipment slot per
// slot info, so slots can be indexed at once. The bow joins the standard items in the constructor,
// before a test can trigger the one-time catalogue build.
class KitEquipmentTest : public kit_testing::KitTest {
  protected:
    KitEquipmentTest() {
        AddStandardItems();
        bow_ = AddItem<kit_testing::ScriptedUsable>("Bow", 1);
        bow_->cooldown = 2.0f;
        bow_->emptySound = std::make_shared<engine::AudioClip>();
        player_ = engine::GameObject::Create("Player");
        inv_ = player_->AddComponent<PlayerInventory>();
        equip_ = player_->AddComponent<PlayerEquipment>();
        equip_->inventory = inv_;
        equip_->audioSource = player_->AddComponent<engine::AudioSource>();
        equip_->slots.resize(equip_->slotInfo.size());
    }
    // Index of "RightHand" in the default slotInfo order; DefaultSlotsAndLookups checks that the
    // two agree.
    static constexpr int kRightHand = 4;

    // Holds the primary button with the cursor locked, for the next frame.
    void HoldFire() {
        engine::Input::State().SetMouseButton(0, true);
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    }
    void Release() { engine::Input::State().SetMouseButton(0, false); }

    std::shared_ptr<kit_testing::ScriptedUsable> bow_;
    engine::GameObject* player_ = nullptr;
    PlayerInventory* inv_ = nullptr;
    PlayerEquipment* equip_ = nullptr;
};

// Pins the default slot order, which the fixed indices in the other tests (3 for Ammo, 4 for
// RightHand) rely on.
TEST_F(KitEquipmentTest, DefaultSlotsAndLookups) {
    const std::vector<std::string> expected{"LeftHand",  "Head", "Chest", "Ammo",
                                            "RightHand", "Legs", "Feet"};
    ASSERT_EQ(equip_->slotInfo.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(equip_->slotInfo[i].requiredCategory, expected[i]);
    EXPECT_EQ(equip_->GetEquipmentTypeIndex("RightHand"), kRightHand);
    EXPECT_EQ(equip_->GetEquipmentTypeIndex("Tail"), -1);
    EXPECT_EQ(equip_->leftHandLocation(), nullptr);
    EXPECT_EQ(equip_->GetHealthBonus(100) + equip_->GetDamageBonus() + equip_->GetDefenseBonus() +
                  equip_->GetManaBonus(50),
              0);

    equip_->slots[3] = Slot("Arrow", 7);
    equip_->slots[kRightHand] = Slot("Sword", 1);
    EXPECT_EQ(equip_->GetItemIndexByName("Arrow"), 3);
    EXPECT_EQ(equip_->GetItemIndexByName("Bow"), -1);
    // A sword is no usable item; an empty hand has none.
    EXPECT_EQ(equip_->GetCurrentUsableItemOrHands(), nullptr);
    // The slot still names the bow, but an amount of 0 makes it count as empty.
    equip_->slots[kRightHand] = Slot("Bow", 0);
    EXPECT_EQ(equip_->GetCurrentUsableItemOrHands(), nullptr);
    equip_->slots[kRightHand] = Slot("Bow", 1);
    EXPECT_EQ(equip_->GetCurrentUsableItemOrHands(), bow_);
    // An index past the slots gives null, not an out-of-range access.
    EXPECT_EQ(equip_->GetUsableItemOrHands(99), nullptr);
}

// The button stays down throughout while the slots change underneath, so each stage reaches the
// firing code with a different reason to do nothing.
TEST_F(KitEquipmentTest, FiringWithoutAUsableRightHandItemDoesNothing) {
    HoldFire();
    Frames(2);  // empty slots
    equip_->slots[kRightHand] = Slot("Sword", 1);
    Frames(2);  // not usable
    equip_->slots.clear();
    Frames(2);  // no slots at all
    equip_->slots.resize(7);
    equip_->slots[kRightHand] = Slot("Ghost", 1);
    // The press happened several frames ago, so this warning shows that the item is looked up
    // while the button is merely held too.
    Frames(1);  // unknown item: a warning, not a crash
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "There is no ScriptableItem with name=Ghost"));
    EXPECT_EQ(bow_->equipmentUses, 0);
}

TEST_F(KitEquipmentTest, FiringUsesTheRightHandItem) {
    equip_->slots[kRightHand] = Slot("Bow", 1);
    Run(1.0);
    HoldFire();
    Frames(1);
    EXPECT_EQ(bow_->equipmentUses, 1);
    EXPECT_EQ(bow_->equipmentUsed, 1);
    // The end time is the moment of use plus the bow's cooldown of 2. About a second has already
    // run, so storing the bare cooldown, without the clock, would fail here.
    EXPECT_NEAR(equip_->usageEndTime, engine::Time::time() + 2.0, 0.05);
    // Held: no new press, and the bow does not keep firing.
    Frames(3);
    EXPECT_EQ(bow_->equipmentUses, 1);
    // Three held frames now add three uses, from 1 to 4. The cooldown does not get in the way
    // because ScriptedUsable::CanUse returns the preset answer and does not look at usageEndTime.
    bow_->keepUsingWhileButtonDown = true;
    Frames(3);
    EXPECT_EQ(bow_->equipmentUses, 4);

    // Without the locked cursor, over the UI, or with two touches: nothing.
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    Frames(1);
    // Each block is lifted before the next one is set, so every frame tests a single reason for
    // not firing. The count of 4 must survive all three.
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    engine::GUIUtility::SetHotControl(3);
    Frames(1);
    engine::GUIUtility::SetHotControl(0);
    engine::Input::State().SetTouch(0, {1, 1});
    engine::Input::State().SetTouch(1, {2, 2});
    Frames(1);
    EXPECT_EQ(bow_->equipmentUses, 4);
    engine::Input::State().EndTouch(1);
    Frames(2);
    // Two frames pass but only one use is added: the touch that has just ended still counts as a
    // second finger in the first of them.
    EXPECT_EQ(bow_->equipmentUses, 5);
    Release();
    Frames(2);
    EXPECT_EQ(bow_->equipmentUses, 5);
}

// Covers both ways a use is turned down: through the fire button, where an Empty answer plays the
// item's emptySound, and through a direct UseItem call, where a Cooldown answer logs a warning.
TEST_F(KitEquipmentTest, EmptyAndRefusedUses) {
    equip_->slots[kRightHand] = Slot("Bow", 1);
    bow_->answer = game::Usability::Empty;
    HoldFire();
    Frames(1);
    Frames(1);  // only the press plays the sound
    ASSERT_EQ(equip_->audioSource->history().size(), 1u);
    EXPECT_EQ(bow_->equipmentUses, 0);

    bow_->answer = game::Usability::Cooldown;
    equip_->UseItem(kRightHand, engine::Vector3::zero);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "UseItem rejected for: Player item=Bow@"));
    EXPECT_EQ(bow_->equipmentUses, 0);
    equip_->UseItem(99, engine::Vector3::zero);  // outside: no warning
    equip_->UseItem(0, engine::Vector3::zero);   // empty slot: nothing
    // The one warning belongs to the Cooldown call. The two frames with an Empty answer, the index
    // outside and the empty slot added none.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "UseItem rejected"), 1);
}

TEST_F(KitEquipmentTest, InventoryEquipmentDragAndDrop) {
    inv_->slots = {Slot("Arrow", 15), {}, Slot("Sword", 1)};
    equip_->slots[3] = Slot("Arrow", 10);
    equip_->slots[kRightHand] = Slot("Bow", 1);

    // Sent by name to the player's object.
    EXPECT_EQ(engine::Messages::Send(player_, "OnDragAndDrop_InventorySlot_EquipmentSlot",
                                     std::make_pair(0, 3)),
              1);  // merge into the equipment
    // Arrows stack to 20, so the equipment slot with 10 has room for 10 of the 15 and leaves 5
    // behind. The way back mirrors this: the inventory slot takes 15 and 5 stay equipped, so the
    // total remains 25.
    EXPECT_EQ(equip_->slots[3].amount, 20);
    EXPECT_EQ(inv_->slots[0].amount, 5);
    // The pair is always (from, to), so the same two slots appear in reverse order in this
    // message.
    engine::Messages::Send(player_, "OnDragAndDrop_EquipmentSlot_InventorySlot",
                           std::make_pair(3, 0));  // and back
    EXPECT_EQ(inv_->slots[0].amount, 20);
    EXPECT_EQ(equip_->slots[3].amount, 5);

    // A full inventory slot refuses the swap; an empty one takes the equipped item.
    equip_->OnDragAndDrop_InventorySlot_EquipmentSlot({2, kRightHand});
    // Both sides are checked because a refused swap must leave neither slot changed.
    EXPECT_EQ(equip_->slots[kRightHand].item.name, "Bow");
    EXPECT_EQ(inv_->slots[2].item.name, "Sword");
    equip_->OnDragAndDrop_EquipmentSlot_InventorySlot({kRightHand, 1});
    EXPECT_EQ(inv_->slots[1].item.name, "Bow");
    EXPECT_EQ(inv_->slots[1].amount, 1);
    EXPECT_EQ(equip_->slots[kRightHand].amount, 0);
    // Outside either list, or without an inventory: nothing.
    equip_->SwapInventoryEquip(5, 0);
    equip_->MergeInventoryEquip(0, 12);
    equip_->inventory = nullptr;
    equip_->OnDragAndDrop_EquipmentSlot_InventorySlot({3, 0});
    EXPECT_EQ(equip_->slots[3].amount, 5);
}

TEST_F(KitEquipmentTest, DeathAndRespawn) {
    equip_->slots[3] = Slot("Arrow", 10);
    equip_->slots[kRightHand] = Slot("Bow", 1);
    equip_->OnDeath();
    for (const ItemSlot& s : equip_->slots)
        EXPECT_EQ(s.amount, 0);

    // Only the Ammo slot gets a default item. After the respawn it holds 12 arrows, while slots
    // without a default, such as slot 0, come back empty.
    equip_->slotInfo[3].defaultItem = {game::ScriptableItem::dict().at("Arrow"), 12};
    equip_->slots.clear();  // the scene gave too few slots: respawn makes one per slot info
    equip_->OnRespawn();
    ASSERT_EQ(equip_->slots.size(), 7u);
    EXPECT_EQ(equip_->slots[3].item.name, "Arrow");
    EXPECT_EQ(equip_->slots[3].amount, 12);
    EXPECT_EQ(equip_->slots[0].amount, 0);
}

// Needs no items, so it builds on the plain engine fixture.
class KitBonesTest : public testing_support::EngineTest {};

TEST_F(KitBonesTest, GathersReplacesAndRebinds) {
    engine::GameObject* character;
    engine::GameObject* hand;
    {
        // The scope spans the whole build, since the skin's bones and the hand location are only
        // set after their components are added. What the equipment gathered from them is checked
        // after it closes.
        engine::BuildScope scope;
        character = engine::GameObject::Create("Wolf");
        auto bone = [&](const char* name, engine::GameObject* parent) {
            engine::GameObject* b = engine::GameObject::Create(name);
            b->transform()->SetParent(parent->transform(), false);
            return b;
        };
        engine::GameObject* hips = bone("Hips", character);
        engine::GameObject* head = bone("Head", hips);
        hand = bone("HandR", hips);
        bone("Held", hand);  // a hand location with a child draws a warning
        auto* skin = bone("Body", character)->AddComponent<engine::SkinnedMeshRenderer>();
        skin->bones = {hips->transform(), head->transform(), hand->transform()};
        character->AddComponent<engine::Animator>();
        bone("Rig", character)->AddComponent<engine::Animator>();
        auto* equip = character->AddComponent<PlayerEquipment>();
        equip->slotInfo[4].location = hand->transform();
    }
    auto* equip = character->GetComponent<PlayerEquipment>();
    // Only the transforms listed by the skinned renderer are gathered: Hips, Head and HandR.
    // "Held" hangs below the hand but is no bone of the mesh, so it does not count.
    ASSERT_EQ(equip->skinBones.size(), 3u);
    EXPECT_EQ(equip->skinBones.at("HandR").get(), hand->transform());
    EXPECT_EQ(equip->rightHandLocation(), hand->transform());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "Wolf PlayerEquipment.rightHandLocation should have no children, "
                              "otherwise they will be destroyed."));

    // A piece of armour with its own copy of the skeleton, plus a bone the character lacks.
    engine::GameObject* armour = engine::GameObject::Create("Armour");
    // Same name as the character's bone but a different object, which shows that bones are matched
    // by name.
    engine::GameObject* ownHips = engine::GameObject::Create("Hips");
    engine::GameObject* cape = engine::GameObject::Create("Cape");
    auto* mesh = armour->AddComponent<engine::SkinnedMeshRenderer>();
    mesh->bones = {ownHips->transform()};
    EXPECT_TRUE(equip->CanReplaceAllBones(*mesh));
    mesh->bones.push_back(cape->transform());
    EXPECT_FALSE(equip->CanReplaceAllBones(*mesh));
    // Called although the check above said no: bones that are found are still replaced, and the
    // unknown one keeps its own transform and draws a warning, so the list keeps its length and
    // order.
    equip->ReplaceAllBones(*mesh);
    ASSERT_EQ(mesh->bones.size(), 2u);
    EXPECT_EQ(mesh->bones[0].get(), equip->skinBones.at("Hips").get());
    EXPECT_EQ(mesh->bones[1].get(), cape->transform());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "Armour bone Cape not found in original player bones. Make sure to "
                              "check CanReplaceAllBones before."));

    // Setup may already have rebound the animators, so the counts are taken first and each must
    // rise by exactly one. The two animators sit on the character itself and on its child "Rig".
    std::vector<int> before;
    for (auto* a : character->GetComponentsInChildren<engine::Animator>())
        before.push_back(a->rebindCount());
    equip->RebindAnimators();
    const auto animators = character->GetComponentsInChildren<engine::Animator>();
    ASSERT_EQ(animators.size(), 2u);
    for (std::size_t i = 0; i < animators.size(); ++i)
        EXPECT_EQ(animators[i]->rebindCount(), before[i] + 1);
}

}  // namespace
