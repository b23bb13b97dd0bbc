/*
 * Checks the service that runs timed boosts, whose entries live in memory while their end times
 * live in the prefs store under "ItemEffect_" plus the effect's name. Tests create the service
 * through Add and then move time in two ways: Advance shifts the clock alone, while Frames and Run
 * also step the scene. The difference matters, because queries follow the clock at once but an
 * expired entry leaves activeBuffs on a frame. End times are stored as floats, which lie 128 s
 * apart at this size, so the tests read ends back or use lower bounds instead of expecting exact
 * seconds.
 */
#include "items/buff_manager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {
namespace {

using E = ItemEffectType;
using engine::LogLevel;
using engine::Prefs;

// Floats between 2^30 and 2^31 are 128 apart. This value is 13,806,450 * 128, so a float holds it
// exactly, as it does kNow - 1024, eight steps earlier.
constexpr double kNow = 1767225600.0;  // the fixture's clock start, a multiple of 128 s

class BuffManagerTest : public testing_support::EngineTest {
  protected:
    // The frame is needed before the service is used: starting is when it rebuilds its entries
    // from the store. The scene owns the component, so the pointer is not to be deleted.
    BuffManager* Add() {
        auto* b = engine::GameObject::Create("BuffManager")->AddComponent<BuffManager>();
        Frames(1);  // the scene starts it
        return b;
    }
    // Comparing bit patterns shows that the stored end did not move at all, with no tolerance to
    // hide a change. A missing key gives the bits of -1.
    static std::uint32_t StoredBits(E t) {
        return std::bit_cast<std::uint32_t>(
            Prefs::GetFloat("ItemEffect_" + std::string(ItemEffectTypeName(t)), -1.0f));
    }
    static double StoredEnd(E t) {
        return Prefs::GetFloat("ItemEffect_" + std::string(ItemEffectTypeName(t)), -1.0f);
    }
    // Moves the clock without stepping a frame, which lets a test look at the state between an
    // expiry and the frame that handles it.
    void Advance(double seconds) {
        engine().clock().Advance(static_cast<std::int64_t>(seconds * 1e6));
    }
};

TEST_F(BuffManagerTest, StartAndRenewOnlyWhenLonger) {
    BuffManager* b = Add();
    const double t0 = SaveStore::GetCurrentTimestamp();
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 300);
    ASSERT_EQ(b->activeBuffs.size(), 1u);
    const BuffManager::BuffInfo& info = b->activeBuffs.at(E::BoostExpMultiplier);
    EXPECT_EQ(info.buffName, "双倍经验");
    EXPECT_EQ(info.buffDescription, "经验获取翻倍");
    EXPECT_EQ(info.duration, 300.0f);
    // The end must be rounded up to a float. About 300 s past kNow the neighbours are 256 and 384;
    // the nearest, 256, would cut the boost short and fail here, so 384 is the lowest that passes.
    EXPECT_GE(StoredEnd(E::BoostExpMultiplier), t0 + 300);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Buff添加: 双倍经验, 持续时间: 300秒"));

    // 200 s left: a 300 s card starts it again from now.
    Advance(StoredEnd(E::BoostExpMultiplier) - SaveStore::GetCurrentTimestamp() - 200);
    ASSERT_NEAR(b->GetBuffRemainingTime(E::BoostExpMultiplier), 200.0f, 1.0f);
    const double renewedAt = SaveStore::GetCurrentTimestamp();
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 300);
    // With an end at 384 the clock now stands at 184, and 184 + 300 = 484. The lowest float that
    // passes is 512, which leaves 328 s and explains why more than 300 s remain below.
    EXPECT_GE(StoredEnd(E::BoostExpMultiplier), renewedAt + 300);
    EXPECT_EQ(b->activeBuffs.size(), 1u);

    // More than 300 s left: nothing changes; lengths never add up.
    ASSERT_GT(b->GetBuffRemainingTime(E::BoostExpMultiplier), 300.0f);
    const std::uint32_t before = StoredBits(E::BoostExpMultiplier);
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 300);
    EXPECT_EQ(StoredBits(E::BoostExpMultiplier), before);
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 100);
    EXPECT_EQ(StoredBits(E::BoostExpMultiplier), before);
}

TEST_F(BuffManagerTest, EndsTheFrameAfterItsExpiry) {
    BuffManager* b = Add();
    b->AddBuff(E::BoostCoinMultiplier, "双倍金币", "金币获取翻倍", 30);
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 600);
    // The end is read back because rounding can put it well after the 30 s asked for; stepping a
    // plain 30 s might not reach it.
    const double end = StoredEnd(E::BoostCoinMultiplier);
    Advance(end - SaveStore::GetCurrentTimestamp() - 0.5);
    Frames(1);
    EXPECT_TRUE(b->IsBuffActive(E::BoostCoinMultiplier));
    // The clock goes from about half a second before the end to about half a second after it, with
    // no frame in between.
    Advance(1.0);
    EXPECT_FALSE(b->IsBuffActive(E::BoostCoinMultiplier));  // already reads as over
    EXPECT_EQ(b->activeBuffs.count(E::BoostCoinMultiplier), 1u);
    Frames(1);
    EXPECT_EQ(b->activeBuffs.count(E::BoostCoinMultiplier), 0u);
    EXPECT_FALSE(Prefs::HasKey("ItemEffect_BoostCoinMultiplier"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Buff移除: BoostCoinMultiplier"));
    // Expiry is handled per effect, so the longer boost is untouched when its neighbour goes.
    EXPECT_TRUE(b->IsBuffActive(E::BoostExpMultiplier));
}

TEST_F(BuffManagerTest, RebuiltFromTheStoreWhenTheSceneStarts) {
    // The store is filled before the service exists, so whatever it holds after Add can only come
    // from its start.
    SaveStore::SetItemEffect(E::BoostCoinMultiplier, 120);
    Prefs::SetFloat("ItemEffect_BoostSpeed", static_cast<float>(kNow - 1024));  // ran out
    const float left = SaveStore::GetItemEffectRemainingTime(E::BoostCoinMultiplier);
    const std::uint32_t end = StoredBits(E::BoostCoinMultiplier);
    BuffManager* b = Add();
    ASSERT_EQ(b->activeBuffs.size(), 1u);
    const auto info = b->GetBuffInfo(E::BoostCoinMultiplier);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->buffName, "双倍金币");
    EXPECT_EQ(info->buffDescription, "金币获取翻倍");
    // A rebuilt entry takes the time still left as its duration, since the length first asked for
    // is not in the store. The 0.1 covers the frame that passes inside Add.
    EXPECT_NEAR(info->duration, left, 0.1f);
    EXPECT_EQ(StoredBits(E::BoostCoinMultiplier), end);   // the end is not rewritten
    EXPECT_TRUE(Prefs::HasKey("ItemEffect_BoostSpeed"));  // an old end is left alone
    EXPECT_FALSE(b->GetBuffInfo(E::BoostSpeed).has_value());
}

TEST_F(BuffManagerTest, QueriesAndClearing) {
    BuffManager* b = Add();
    EXPECT_FALSE(b->IsBuffActive(E::BoostAttack));
    EXPECT_EQ(b->GetBuffRemainingTime(E::BoostAttack), 0.0f);
    b->AddBuff(E::BoostAttack, "攻击加成", "攻击力提升", 60);
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 60);
    b->AddBuff(E::BoostCoinMultiplier, "双倍金币", "金币获取翻倍", 60);
    std::vector<E> order;
    for (const auto& info : b->GetAllActiveBuffs())
        order.push_back(info.effectType);
    // Attack was added first but is listed last, so the result does not follow the order of
    // adding.
    EXPECT_EQ(order,
              (std::vector<E>{E::BoostExpMultiplier, E::BoostCoinMultiplier, E::BoostAttack}));
    EXPECT_GE(b->GetBuffRemainingTime(E::BoostAttack), 60.0f);

    // An entry whose stored end went away reads as expired.
    Prefs::DeleteKey("ItemEffect_BoostCoinMultiplier");
    EXPECT_FALSE(b->GetBuffInfo(E::BoostCoinMultiplier).has_value());
    // Three entries were added, and the one without a stored end is left out of the list.
    EXPECT_EQ(b->GetAllActiveBuffs().size(), 2u);

    b->ClearAllBuffs();
    EXPECT_TRUE(b->activeBuffs.empty());
    // Clearing removes the stored ends too; otherwise the next start would bring the boosts back.
    EXPECT_FALSE(Prefs::HasKey("ItemEffect_BoostAttack"));
    EXPECT_FALSE(Prefs::HasKey("ItemEffect_BoostExpMultiplier"));
    b->RemoveBuff(E::BoostAttack);  // nothing left to remove
}

// No player in the scene: ten polls over about a second, then one warning.
TEST_F(BuffManagerTest, SpeedBoostWithoutPlayerWarns) {
    BuffManager* b = Add();
    b->AddBuff(E::BoostSpeed, "速度加成", "移动速度提升", 180);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "===========AddBuff : UpdatePlayerAttributeDelayed"));
    // 0.9 s stops short of the last poll, so no warning may exist yet; the next 0.3 s bring the
    // total to 1.2 s, past it.
    Run(0.9);
    EXPECT_FALSE(log_.Contains(LogLevel::Warning, "无法更新玩家属性"));
    Run(0.3);
    EXPECT_EQ(log_.Count(LogLevel::Warning,
                         "无法更新玩家属性：Player.Instance为空（Buff类型: BoostSpeed）"),
              1);
    // Boosts that do not touch the player start no refresh.
    b->AddBuff(E::BoostExpMultiplier, "双倍经验", "经验获取翻倍", 180);
    // Longer than the whole polling time, so a refresh started by this boost would have added a
    // second warning by now.
    Run(1.5);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "无法更新玩家属性"), 1);
}

TEST_F(BuffManagerTest, SecondServiceRemovesItself) {
    BuffManager* first = Add();
    // The Ref turns false once its object is destroyed, which makes it possible to ask about the
    // object afterwards. No frame is stepped, so the second service must remove its object while
    // being added.
    engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
    other->AddComponent<BuffManager>();
    EXPECT_FALSE(other);
    EXPECT_EQ(BuffManager::Instance.get(), first);
}

}  // namespace
}  // namespace game
