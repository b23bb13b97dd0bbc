// World pickups, their configuration, coin objects and the fly-to effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/save_store.h"
#include "creatures/feedback_fixture.h"
#include "items/dropped_item_config.h"
#include "items/dropped_item_pickup.h"
#include "items/effect_move.h"
#include "items/enhanced_inventory.h"
#include "items/item_coins.h"
#include "items/item_drop_system.h"
#include "items/item_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/pool.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kMeat = 1031;  // Raw Meat, a stackable consumable of the built-in list

// A play world with the item database, an empty inventory, the spawner's banners and the land
// character standing far from where the items are put.
class PickupTest : public testing_support::CreatureTest {
  protected:
    // The base SetUp has to come first, since pool_, which this body uses, is inherited from it.
    // The item database is created before anything asks it for items, and the inventory is emptied
    // so that each test counts from zero.
    void SetUp() override {
        CreatureTest::SetUp();
        GameObject::Create("ItemManager")->AddComponent<ItemManager>();
        inventory_ = GameObject::Create("EnhancedInventory")->AddComponent<EnhancedInventory>();
        inventory_->ClearInventory();
        // Both banner templates are loaded here so that their names match what the pool reports;
        // fullBanner_ and pickBanner_ are the keys that Banners and LastPickupNumber search by.
        GameObject* full = engine::Resources::Load<GameObject>("PopupTemplates/InventoryFull");
        pool_->CreatePrefabPool(full);
        fullBanner_ = full->name();
        GameObject* pick = engine::Resources::Load<GameObject>("Popups/ItemPickup");
        pickBanner_ = pick->name();
        player_ = SpawnPlayer();
        ASSERT_NE(player_, nullptr);
        // One entry is stored per event, not per unit, so the size of pickedEvents_ tells how
        // often a pickup was announced. The handler captures this and is therefore tied to the
        // life of the fixture.
        picked_ = ItemDropSystem::OnItemPickedUp.Subscribe(
            [this](const std::shared_ptr<GameItem>& item, const Vector3&) {
                pickedEvents_.push_back(item->id);
            });
        Frames(1);
    }

    // A pickup of `quantity` x `id` put down at `at`, configured by `tune` before it runs.
    template <class Tune>
    DroppedItemPickup* Drop(int id, int quantity, const Vector3& at, Tune tune) {
        DroppedItemPickup* p = nullptr;
        {
            // The model is attached and tune applied inside this scope, so the component begins
            // with its final settings. Switching the arc off after the component had started would
            // be too late for tests that expect it to be pickable on its first frame.
            engine::BuildScope scope;
            GameObject* root = GameObject::Create("Pickup");
            GameObject* model = GameObject::Create("Model");
            model->transform()->SetParent(root->transform(), false);
            model->AddComponent<engine::MeshRenderer>();
            p = root->AddComponent<DroppedItemPickup>();
            tune(*p);
        }
        // The quantity goes in twice, once into the item instance and once to the pickup itself.
        // The two counts have to stay equal, which the part-fit test checks after some units were
        // taken.
        p->Initialize(ItemManager::Instance->CreateItemInstance(id, quantity), quantity, at);
        return p;
    }
    DroppedItemPickup* Drop(int id, int quantity, const Vector3& at) {
        return Drop(id, quantity, at, [](DroppedItemPickup&) {});
    }
    static void Instant(DroppedItemPickup& p) { p.useDropAnimation = false; }

    void PlacePlayer(const Vector3& at) { player_->transform()->SetPosition(at); }
    // Every stack slot taken by one unit of a distinct item.
    void FillInventory() {
        // Meat is skipped so that the only meat in the bag is what a test put there, and the loop
        // stops as soon as no slot is left. A stack of meat added beforehand keeps its free units,
        // because a full bag here means no free slot.
        for (int id : ItemManager::Instance->GetAllItemIds()) {
            if (inventory_->IsInventoryFull()) break;
            if (id != kMeat) inventory_->AddItem(id, 1);
        }
        // This fails if the database has too few distinct items to fill the bag. A failed ASSERT
        // returns from this helper only, so the calling test would still go on.
        ASSERT_TRUE(inventory_->IsInventoryFull());
    }
    int Banners(const std::string& name) const { return pool_->CountSpawned(name); }
    std::string LastPickupNumber() const {
        // With no banner up the result is an empty string, which differs from any "+n" text and so
        // fails a comparison instead of dereferencing nothing. With several banners up, the last
        // in the pool's list is read.
        auto spawned = pool_->Spawned(pickBanner_);
        if (spawned.empty()) return "";
        return spawned.back()->Find("Board/Num")->GetComponent<engine::Text>()->text;
    }

    EnhancedInventory* inventory_ = nullptr;
    Player* player_ = nullptr;
    std::string fullBanner_;
    std::string pickBanner_;
    std::vector<int> pickedEvents_;
    // Declared last and therefore destroyed first, before the pickedEvents_ vector that its
    // handler writes to.
    engine::Subscription picked_;
};

TEST_F(PickupTest, StandardDropArcsOntoItsPointThenWaitsAndExpires) {
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 1, at);
    // The Ref turns false once the object is destroyed, so it can be tested after expiry, when p
    // itself may no longer be used.
    engine::Ref<GameObject> obj = p->gameObject();
    Frames(1);  // starts: first step of the arc
    const Vector3 first = obj->transform()->position();
    // The height is left out of this distance, because the start point is also raised; the next
    // two checks then test the horizontal and vertical offset apart.
    const float flat = Vector3::Distance(Vector3(first.x, 0, first.z), at);
    EXPECT_NEAR(flat, 2.0f, 0.15f) << "enters about 2 m away";
    EXPECT_GT(first.y, 2.0f) << "and from above";
    EXPECT_FALSE(p->canPickup);

    // The three runs bracket the moment of release. About 0.5 s in, the arc is over; about 0.95 s
    // in, the item is still locked; about 1.05 s in, it can be taken. The delay is thus counted
    // from the landing, not from the drop.
    Run(0.5);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->transform()->position(), at) << "the arc ends exactly on the drop point";
    EXPECT_EQ(p->startPosition, at);
    EXPECT_FALSE(p->canPickup) << "the pickup delay follows the arc";
    Run(0.45);
    EXPECT_FALSE(p->canPickup);
    Run(0.1);
    EXPECT_TRUE(p->canPickup);

    // 30 s after it started running it is gone, blinking in its last 5 s.
    engine::Renderer* model = obj->GetComponentInChildren<engine::Renderer>(true);
    // This stops at about 24.5 s, just short of the 25 s mark where blinking begins, so the model
    // must still be visible.
    Run(23.5);
    ASSERT_TRUE(obj);
    EXPECT_TRUE(model->enabled());
    bool blinkedOff = false;
    // The object is checked before and after each frame, because model belongs to it and must not
    // be read once it is gone.
    for (int i = 0; i < 240 && obj; ++i) {
        Frames(1);
        if (obj && !model->enabled()) blinkedOff = true;
    }
    EXPECT_TRUE(blinkedOff);
    // The wait is worked out from spawnTime, so it does not depend on how long the 240 frames
    // lasted. It ends at 29.9 s, and the 0.2 s after it crosses the 30 s lifetime.
    Run(p->spawnTime + 29.9f - engine::Time::time());
    ASSERT_TRUE(obj);
    Run(0.2);
    EXPECT_FALSE(obj) << "expired";
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 0);
}

TEST_F(PickupTest, ArcPointIsTheQuadraticCurveThroughItsEnds) {
    const Vector3 s(2, 4, 0);
    const Vector3 e(0, 0, 0);
    EXPECT_EQ(DroppedItemPickup::ArcPoint(s, e, 2.0f, 0.0f), s);
    EXPECT_EQ(DroppedItemPickup::ArcPoint(s, e, 2.0f, 1.0f), e);
    // Halfway: a quarter of each end and half the control point (1, 6, 0).
    const Vector3 mid = DroppedItemPickup::ArcPoint(s, e, 2.0f, 0.5f);
    // The weights at 0.5 are 0.25, 0.5 and 0.25. For x that is 0.25 * 2 + 0.5 * 1 + 0 = 1, and for
    // y 0.25 * 4 + 0.5 * 6 + 0 = 4, so the curve passes below its control point.
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 4.0f);
}

TEST_F(PickupTest, WithoutTheArcItIsPickableOnItsFirstFrame) {
    DroppedItemPickup* p = Drop(kMeat, 1, Vector3(10, 0, 10), Instant);
    Frames(1);
    EXPECT_TRUE(p->canPickup);
    // Drop builds the object without a collider, so the sphere found here was added by the pickup.
    // Its radius equals pickupRange, which gives touch and distance pickup the same reach.
    EXPECT_NE(p->GetComponent<engine::SphereCollider>(), nullptr)
        << "an object without a collider gets a trigger sphere";
    EXPECT_TRUE(p->GetComponent<engine::SphereCollider>()->isTrigger);
    EXPECT_FLOAT_EQ(p->GetComponent<engine::SphereCollider>()->radius, p->pickupRange);
}

TEST_F(PickupTest, ThePlayerInRangePicksItUpWholeAndItRisesAway) {
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 3, at, [](DroppedItemPickup& d) {
        Instant(d);
        // Pickup by distance has to find the player even with playerLayer at 0.
        d.playerLayer = 0;
    });
    engine::Ref<GameObject> obj = p->gameObject();
    PlacePlayer(at + Vector3(2.5f, 0, 0));
    Frames(3);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 0) << "2.5 m is out of the 2 m range";

    // 1.9 m lies just inside the 2 m range, and a single frame must be enough. All three units
    // arrive together, with one event and one "+3" banner.
    PlacePlayer(at + Vector3(1.9f, 0, 0));
    Frames(1);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 3);
    EXPECT_TRUE(p->isPickedUp);
    EXPECT_EQ(pickedEvents_, std::vector<int>{kMeat});
    EXPECT_EQ(LastPickupNumber(), "+3");
    EXPECT_FALSE(p->itemCollider->enabled());
    // The object is still there while it rises, with the player in range. These frames show that
    // it does not hand out its three units again during that time.
    Frames(5);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 3) << "taken once";
    Run(0.35);
    EXPECT_FALSE(obj) << "gone after rising for 0.3 s";
}

TEST_F(PickupTest, TouchingTheTriggerPicksItUpWithoutAutoPickup) {
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 2, at, [](DroppedItemPickup& d) {
        Instant(d);
        // With autoPickup off, distance alone does nothing and only the trigger sphere can start
        // the pickup. The player first stands at 5 m, outside the 1.5 m sphere, so that moving to
        // 0.5 m is a real entry.
        d.autoPickup = false;
        d.pickupRange = 1.5f;
    });
    Frames(2);
    PlacePlayer(at + Vector3(5.0f, 0, 0));
    Frames(2);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 0);
    PlacePlayer(at + Vector3(0.5f, 0, 0));
    Frames(3);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 2);
    EXPECT_TRUE(p->isPickedUp);
}

TEST_F(PickupTest, AFullBagIsToldOncePerVisitAndTheItemStaysUntilItExpires) {
    FillInventory();
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 1, at, [](DroppedItemPickup& d) {
        Instant(d);
        // A short lifetime lets the test also show that a refused item still expires: the frames
        // below together with the final 5 s run exceed it.
        d.lifetime = 5.0f;
    });
    engine::Ref<GameObject> obj = p->gameObject();
    Frames(1);
    PlacePlayer(at + Vector3(1.0f, 0, 0));
    Frames(30);
    EXPECT_EQ(Banners(fullBanner_), 1) << "not on every frame in range";
    EXPECT_FALSE(p->isPickedUp);
    // Moving out to 8 m ends the visit, which rearms the message. Without this step the second
    // banner would not be expected.
    PlacePlayer(at + Vector3(8.0f, 0, 0));
    Frames(2);
    PlacePlayer(at + Vector3(1.0f, 0, 0));
    Frames(2);
    EXPECT_EQ(Banners(fullBanner_), 2) << "again on the next visit";
    Run(5.0);
    EXPECT_FALSE(obj);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), 0);
}

TEST_F(PickupTest, APartFitTakesWhatFitsAndLeavesTheRest) {
    // Two units short of a full stack, with the other slots filled next, leaves room for exactly
    // two of the three units dropped. If a stack holds M, before is M - 2 and the count after
    // pickup is M.
    inventory_->AddItem(kMeat, ItemManager::Instance->GetItemTemplate(kMeat)->maxStack - 2);
    FillInventory();
    const int before = inventory_->GetItemCount(kMeat);
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 3, at, Instant);
    engine::Ref<GameObject> obj = p->gameObject();
    Frames(1);
    PlacePlayer(at + Vector3(1.0f, 0, 0));
    // The player stays in range for ten frames, yet one event and one warning are expected, so the
    // leftover unit is not announced again while there is no room.
    Frames(10);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), before + 2);
    EXPECT_EQ(LastPickupNumber(), "+2");
    EXPECT_EQ(pickedEvents_, std::vector<int>{kMeat});
    EXPECT_EQ(Banners(fullBanner_), 0) << "what did not fit is no full-bag message";
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "only 2 of"), 1);
    ASSERT_TRUE(obj);
    EXPECT_FALSE(p->isPickedUp);
    EXPECT_EQ(p->quantity, 1);
    EXPECT_EQ(p->itemData->quantity, 1);

    // Room again: the rest is taken.
    inventory_->RemoveItem(kMeat, 5);
    // The player has not moved, so a refusal must not block later attempts within the same visit;
    // only its messages are held back. From M the removal leaves M - 5, and the last unit makes M
    // - 4, which is before + 2 - 5 + 1.
    Frames(1);
    EXPECT_EQ(inventory_->GetItemCount(kMeat), before + 2 - 5 + 1);
    EXPECT_TRUE(p->isPickedUp);
}

TEST_F(PickupTest, AnItemThatAddsNothingWarnsOnceWithoutTheFullBanner) {
    const Vector3 at(10.0f, 0.0f, 10.0f);
    DroppedItemPickup* p = Drop(kMeat, 1, at, Instant);
    // The id is changed after Initialize but before the first frame, so the pickup runs normally
    // until the inventory rejects it. The bag is empty here, which separates an item that cannot
    // be added from a lack of room.
    p->itemData->id = 987654;  // no such item in the database
    Frames(1);
    PlacePlayer(at + Vector3(1.0f, 0, 0));
    Frames(20);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "could not be added"), 1);
    EXPECT_EQ(Banners(fullBanner_), 0);
    EXPECT_FALSE(p->isPickedUp);
}

TEST_F(PickupTest, NotThePlayerOrNoInventoryIsRefused) {
    DroppedItemPickup* p = Drop(kMeat, 1, Vector3(10, 0, 10), Instant);
    // After this frame the pickup delay is over, so the refusals below can only come from who asks
    // or from the lost inventory. The stranger is tried while the inventory still exists, keeping
    // the two causes apart.
    Frames(1);
    GameObject* stranger = GameObject::Create("Stranger");
    EXPECT_FALSE(p->TryPickup(stranger));
    engine::DestroyImmediate(inventory_->gameObject());
    EXPECT_FALSE(p->TryPickup(player_->gameObject()));
    EXPECT_FALSE(p->isPickedUp);
}

TEST_F(PickupTest, PresetsByNameIgnoreCaseAndUnknownNamesChangeNothing) {
    DroppedItemPickup* p = Drop(kMeat, 1, Vector3(10, 0, 10));
    struct Case {
        const char* name;
        float lifetime;
        float range;
    };
    // Neighbouring cases have different values, so a name that was ignored would leave the
    // previous lifetime in place and fail. Ending on the standard preset also fixes the 30 s
    // expected after the unknown name.
    for (const Case& c : {Case{"FAST", 15, 3}, Case{"fancy", 60, 2.5f}, Case{"Standard", 30, 2},
                          Case{"快速", 15, 3}, Case{"华丽", 60, 2.5f}, Case{"标准", 30, 2}}) {
        p->ApplyPreset(c.name);
        EXPECT_EQ(p->lifetime, c.lifetime) << c.name;
        EXPECT_EQ(p->pickupRange, c.range) << c.name;
    }
    // The trailing space is deliberate: letter case is ignored, but the name is not trimmed.
    p->ApplyPreset("fast ");
    EXPECT_EQ(p->lifetime, 30.0f);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "未知的预设名称: fast "));
    p->ApplyPreset("fancy");
    p->ResetToDefault();
    EXPECT_EQ(p->rotationSpeed, 50.0f);
    EXPECT_FALSE(DroppedItemConfig::CreateFastPreset()->useDropAnimation);
    EXPECT_EQ(DroppedItemConfig::CreateFancyPreset()->blinkSpeed, 3.0f);
}

TEST_F(PickupTest, ApplyingAConfigurationKeepsThePickupsOwnFloatTarget) {
    DroppedItemPickup* p = Drop(kMeat, 1, Vector3(10, 0, 10));
    GameObject* model = p->transform()->Find("Model")->gameObject();
    // Both fields are given values of their own before the asset is applied. The curve has to be
    // replaced by the asset's, while the scene object has to survive.
    p->floatTargetObject = model;
    p->dropCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    auto loaded = engine::Resources::Load<DroppedItemConfig>("ItemConfigs/StandardDroppedItem");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->dropEffectPrefab) << "templates by resource path";
    loaded->ApplyTo(p);
    EXPECT_EQ(p->floatTargetObject.get(), model);
    EXPECT_EQ(p->dropEffectPrefab.get(), loaded->dropEffectPrefab.get());
    EXPECT_EQ(p->dropCurve.keys.size(), loaded->dropCurve.keys.size());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "已应用配置: 标准模式 到 Pickup"));

    DroppedItemConfig copy;
    p->lifetime = 12.0f;
    // Copying is not the mirror of applying: CopyFrom does take over the float target that ApplyTo
    // leaves alone. The null calls after it must return with a warning and nothing else.
    copy.CopyFrom(p);
    EXPECT_EQ(copy.lifetime, 12.0f);
    EXPECT_EQ(copy.floatTargetObject.get(), model);
    copy.ApplyTo(nullptr);
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "无法应用配置：DroppedItemPickup 组件为空"));
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "无法复制配置：DroppedItemPickup 组件为空"));
}

TEST_F(PickupTest, TheDropEffectBobsAloneWhenItIsTheFloatTarget) {
    engine::GameObject* glow = engine::Resources::Load<GameObject>("Effects/ItemDropEffect");
    DroppedItemPickup* p = Drop(kMeat, 1, Vector3(10, 0, 10), [glow](DroppedItemPickup& d) {
        Instant(d);
        d.dropEffectPrefab = glow;
        d.floatTarget = FloatTarget::Effect;
    });
    // The item is sampled by its world position and the effect by its local one, so movement of
    // the item could not pass for movement of the effect. The item's extremes must be exactly
    // equal, without tolerance.
    std::vector<float> itemY, effectY;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        itemY.push_back(p->transform()->position().y);
        ASSERT_TRUE(p->effectInstance);
        effectY.push_back(p->effectInstance->transform()->localPosition().y);
    }
    EXPECT_EQ(*std::min_element(itemY.begin(), itemY.end()),
              *std::max_element(itemY.begin(), itemY.end()));
    EXPECT_GT(*std::max_element(effectY.begin(), effectY.end()) -
                  *std::min_element(effectY.begin(), effectY.end()),
              0.1f);
}

TEST_F(PickupTest, CoinObjectsPayTheirCoinsDoubledUnderTheCoinBoost) {
    struct Case {
        int coinNum;
        bool boost;
        int paid;
    };
    std::vector<int> paid;
    auto sub = ItemCoins::OnCoinsPaid.Subscribe([&](int coins) { paid.push_back(coins); });
    for (const Case& c :
         {Case{5, false, 5}, Case{5, true, 10}, Case{1, false, 1}, Case{1, true, 2}}) {
        if (c.boost) {
            SaveStore::SetItemEffect(ItemEffectType::BoostCoinMultiplier, 600.0f);
        } else {
            // The boost is saved and outlives a case. Without deleting the key, the third case
            // would still be doubled and pay 2 instead of 1.
            engine::Prefs::DeleteKey("ItemEffect_BoostCoinMultiplier");
        }
        auto* coins = GameObject::Create("Coin")->AddComponent<ItemCoins>();
        coins->coinNum = c.coinNum;
        // Coins add up over the cases, so only the difference is compared.
        const int before = SaveStore::GetGameCoins();
        coins->OnInteract();
        EXPECT_EQ(SaveStore::GetGameCoins() - before, c.paid) << c.coinNum << " " << c.boost;
        EXPECT_TRUE(coins->gameObject()->activeSelf()) << "it stays";
    }
    // The event carries the amount paid after doubling, not coinNum.
    EXPECT_EQ(paid, (std::vector<int>{5, 10, 1, 2}));
}

TEST_F(PickupTest, TheFlyToEffectGlidesOnRealTimeAndGoesBackToThePool) {
    auto* prefab = GameObject::Create("Fly");
    prefab->AddComponent<engine::RectTransform>();
    prefab->AddComponent<EffectMove>()->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // The template is switched off so that it does not act in the scene itself; only spawned
    // copies do.
    prefab->SetActive(false);
    pool_->CreatePrefabPool(prefab);
    engine::Transform* fly = pool_->Spawn("Fly");
    ASSERT_NE(fly, nullptr);
    auto* move = fly->GetComponent<EffectMove>();
    move->StartMove(Vector3(0, 0, 0), Vector3(100, 0, 0), 0.5f, "Coin");
    engine::Time::SetTimeScale(0.0f);  // real time drives it
    // Half of the 0.5 s glide on a linear curve gives x = 50. The tolerance of 4 allows for the
    // frame on which the run happens to stop.
    Run(0.25);
    EXPECT_NEAR(fly->localPosition().x, 50.0f, 4.0f);
    Run(0.3);
    EXPECT_FALSE(move->isMove);
    EXPECT_FALSE(pool_->IsSpawned(fly));
    // The component can still be read because the object went back to the pool and was not
    // destroyed.
    EXPECT_EQ(move->value, Vector3(100, 0, 0));

    // A glide of no length holds its start and never ends.
    fly = pool_->Spawn("Fly");
    // The component is looked up again, since the pool decides which instance it hands out.
    move = fly->GetComponent<EffectMove>();
    move->StartMove(Vector3(5, 5, 0), Vector3(100, 0, 0), 0.0f, "Coin");
    Run(1.0);
    EXPECT_TRUE(move->isMove);
    EXPECT_TRUE(pool_->IsSpawned(fly));
    EXPECT_EQ(fly->localPosition(), Vector3(5, 5, 0));
    // The time scale is global, so it is restored for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class DroppedItemConfigFileTest : public testing_support::ResourceFolderTest {
  protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        // The type has to be registered before a load, because the JSON files name it in their
        // "type" field.
        RegisterDroppedItemConfigType();
    }
};

TEST_F(DroppedItemConfigFileTest, BadValuesWarnAndABadFieldRejectsTheAsset) {
    Write("Cfg/Negative.json",
          R"({"type": "DroppedItemConfig", "pickupRange": -1, "lifetime": 12,
              "effectOffset": [0, 1.5, 0], "floatTarget": "Both",
              "floatTargetObject": "Somewhere/InTheScene", "dropEffectPrefab": "No/Such",
              "dropCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})");
    Write("Cfg/Sideways.json", R"({"type": "DroppedItemConfig", "floatTarget": "Sideways"})");
    auto c = engine::Resources::Load<DroppedItemConfig>("Cfg/Negative");
    ASSERT_NE(c, nullptr);
    // A negative range is replaced by 2, while the valid lifetime beside it is kept. The
    // references that cannot be resolved stay empty, and the asset still loads.
    EXPECT_EQ(c->pickupRange, 2.0f);
    EXPECT_EQ(c->lifetime, 12.0f);
    EXPECT_EQ(c->effectOffset, engine::Vector3(0, 1.5f, 0));
    EXPECT_EQ(c->floatTarget, FloatTarget::Both);
    EXPECT_FALSE(c->floatTargetObject);
    EXPECT_FALSE(c->dropEffectPrefab);
    EXPECT_EQ(c->dropCurve.keys.size(), 2u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "pickupRange -1 is below zero"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "floatTargetObject names a scene object"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "dropEffectPrefab 'No/Such' not found"));
    // An enum word that is not known is treated more strictly than a bad number: the whole asset
    // is refused with an error, so the caller gets null.
    EXPECT_EQ(engine::Resources::Load<DroppedItemConfig>("Cfg/Sideways"), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Sideways"));
}

}  // namespace
}  // namespace game
