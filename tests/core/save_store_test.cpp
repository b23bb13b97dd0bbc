/*
 * Checks the player's saved progress and the numbers worked out from it: coins, levels, quality
 * tier, timed boosts, position texts and stats. The tests go through the static SaveStore calls
 * and often look at the same value through Prefs, so key names and stored encodings are pinned
 * along with the results. A write shows up in Prefs at once but reaches backend_ with a flush, and
 * the flush tests rely on that gap. A SaveStore component is added where a test needs build values
 * or application callbacks; elsewhere the static calls work without one.
 */
#include "core/save_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace game {
namespace {

using engine::Prefs;
using T = ItemEffectType;

// Boost ends are stored as floats, and between 2^30 and 2^31 a float moves in steps of 128.
// Starting on a multiple keeps kNow itself exact, so rounding can be worked out by hand: an end of
// kNow + 30 has to become kNow or kNow + 128.
constexpr double kNow = 1767225600.0;  // the fixture's clock start, a multiple of 128 s

class SaveStoreTest : public testing_support::EngineTest {
  protected:
    // A fresh install on the given device.
    void ResetWithDevice(const engine::DeviceInfo& device) {
        // The new backend drops the keys saved so far. Tier detection stores its result and a
        // marker, so without the swap a second device in the same test would be answered from the
        // first one's keys.
        backend_ = std::make_shared<engine::MemoryPrefsBackend>();
        engine::EngineOptions options;
        options.device = device;
        Reset(std::move(options));
    }
    SaveStore* AddStore(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<SaveStore>();
    }
    // Reads the flushed copy, not the live Prefs value. A result of -999 means the key has not
    // been saved; std::get throws if the key was saved with another type than int.
    int SavedInt(const std::string& key) const {
        const auto it = backend_->Saved().find(key);
        if (it == backend_->Saved().end()) return -999;
        return std::get<std::int32_t>(it->second);
    }
};

TEST_F(SaveStoreTest, FreshInstallDefaults) {
    EXPECT_EQ(SaveStore::GetGameCoins(), 200);
    EXPECT_EQ(SaveStore::GetGameGems(), 0);
    EXPECT_EQ(SaveStore::PlayerLevel(), 1);
    // Experience starts at 1, not 0, which is why the text further down reads 1 of the 360 that
    // level 1 needs.
    EXPECT_EQ(SaveStore::PlayerCurrentExp(), 1.0f);
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(SaveStore::GetAttributeLevel(id), 1) << id;
    EXPECT_EQ(SaveStore::MusicValue(), 1.0f);
    EXPECT_EQ(SaveStore::SoundValue(), 1.0f);
    EXPECT_TRUE(SaveStore::UserGender());
    EXPECT_EQ(SaveStore::UserName(), "");
    EXPECT_EQ(SaveStore::GetMapState(0), 0);
    EXPECT_EQ(SaveStore::GetMapState(3), 0);
    EXPECT_EQ(SaveStore::KillEnemy(), 0);
    EXPECT_EQ(SaveStore::ExperienceTextString(), "1 / 360");
    // No store component: build fallbacks.
    EXPECT_EQ(SaveStore::DefaultHealth(), 100);
    EXPECT_EQ(SaveStore::DefaultAttack(), 10.0f);
    EXPECT_EQ(SaveStore::CurrentAnimalType(), AnimalType::Land);
    EXPECT_TRUE(SaveStore::CurrentEnemyNames().empty());
}

TEST_F(SaveStoreTest, StoredValuesAndInversions) {
    SaveStore::SetUserGender(false);
    // The key holds the inverse of the flag: false is stored as 1 and true as 0. The fallback of
    // -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(Prefs::GetInt("UserGender", -1), 1);
    EXPECT_FALSE(SaveStore::UserGender());
    SaveStore::SetUserGender(true);
    EXPECT_EQ(Prefs::GetInt("UserGender", -1), 0);

    SaveStore::UnlockMap(2);
    EXPECT_EQ(Prefs::GetInt("Map_2", 0), 1);
    EXPECT_EQ(SaveStore::GetMapState(2), 1);
    EXPECT_EQ(SaveStore::GetMapState(1), 0);

    SaveStore::SetQuestPoint(3);
    SaveStore::SetQuestNew(4);
    // The key spelling is part of the save format. Correcting it in the code would leave values
    // already stored under the old key unread.
    EXPECT_EQ(Prefs::GetInt("QusetPoint", 0), 3);
    EXPECT_EQ(Prefs::GetInt("QusetNew", 0), 4);

    SaveStore::UpgradeAttribute(1);
    SaveStore::UpgradeAttribute(1);
    EXPECT_EQ(Prefs::GetInt("AttLevel1", 0), 3);
    EXPECT_EQ(SaveStore::GetGameCoins(), 200);  // upgrading takes no coins

    // MaxExp follows the stored player level, and setting the level leaves the experience at 12.5.
    // The text drops a fraction of zero, so 1080.0 is shown as 1080.
    SaveStore::SetPlayerCurrentExp(12.5f);
    SaveStore::SetPlayerLevel(2);
    EXPECT_EQ(SaveStore::MaxExp(), 1080.0f);
    EXPECT_EQ(SaveStore::ExperienceTextString(), "12.5 / 1080");
}

// These fields live in memory for one run and are not read back from the save. Four are changed
// first to show that a restart restores them; the last two are read at their starting values.
TEST_F(SaveStoreTest, PerRunFieldsStartOverWithEachRun) {
    SaveStore::IsFirstLoad = false;
    SaveStore::_sceneToLoad = std::string("GameScene");
    SaveStore::CurrentState = SaveStore::PlayerState::Stop;
    SaveStore::SelectedSceneID = 4;
    Reset();
    EXPECT_TRUE(SaveStore::IsFirstLoad.get());
    EXPECT_EQ(SaveStore::_sceneToLoad.get(), "StartScene");
    EXPECT_EQ(SaveStore::CurrentState.get(), SaveStore::PlayerState::Control);
    EXPECT_EQ(SaveStore::SelectedSceneID.get(), 0);
    EXPECT_TRUE(SaveStore::isHomePostion.get());
    EXPECT_TRUE(SaveStore::IsFirstLoadSkill.get());
}

TEST_F(SaveStoreTest, CoinsNeverGoBelowZeroAndCountOnlyGains) {
    // The lambdas capture the counters by reference, so the counters are declared before the
    // subscription handles and outlive them.
    int coinEvents = 0, gemEvents = 0;
    auto c = SaveStore::OnCoinChanged.Subscribe([&] { ++coinEvents; });
    auto g = SaveStore::OnGemChanged.Subscribe([&] { ++gemEvents; });

    SaveStore::AddGameCoins(100);
    EXPECT_EQ(SaveStore::GetGameCoins(), 300);
    EXPECT_EQ(Prefs::GetInt("TotalCoinsEarned", 0), 100);
    EXPECT_EQ(coinEvents, 1);

    // 300 - 500 would be -200, so the balance stops at 0. The loss leaves the earned total at 100,
    // yet listeners are still told, because the event follows the call and not the sign of the
    // amount.
    SaveStore::AddGameCoins(-500);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(Prefs::GetInt("TotalCoinsEarned", 0), 100);
    EXPECT_EQ(coinEvents, 2);

    SaveStore::AddGameCoins(50);
    EXPECT_EQ(SaveStore::GetGameCoins(), 50);
    EXPECT_EQ(Prefs::GetInt("TotalCoinsEarned", 0), 150);
    EXPECT_EQ(coinEvents, 3);

    // The balance is already 0 and stays there, but this call raises the gem event too, which
    // makes two events after the next one. Coin listeners hear nothing of gems.
    SaveStore::AddGameGems(-5);
    EXPECT_EQ(SaveStore::GetGameGems(), 0);
    SaveStore::AddGameGems(7);
    EXPECT_EQ(SaveStore::GetGameGems(), 7);
    EXPECT_EQ(gemEvents, 2);
    EXPECT_EQ(coinEvents, 3);
}

TEST_F(SaveStoreTest, IntegerSumsSaturate) {
    // Both sums would overflow an int: the balance is 10 short of the limit and the earned total 1
    // short when 100 is added. Each has to stop at INT_MAX by itself.
    Prefs::SetInt("GameCoins", INT_MAX - 10);
    Prefs::SetInt("TotalCoinsEarned", INT_MAX - 1);
    SaveStore::AddGameCoins(100);
    EXPECT_EQ(SaveStore::GetGameCoins(), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("TotalCoinsEarned", 0), INT_MAX);
    // INT_MAX + INT_MIN is -1, which the floor turns into 0. The amount has no positive
    // counterpart in an int, so code that negates it first would overflow.
    SaveStore::AddGameCoins(INT_MIN);
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);

    Prefs::SetInt("GameGems", INT_MAX);
    SaveStore::AddGameGems(INT_MAX);
    EXPECT_EQ(SaveStore::GetGameGems(), INT_MAX);

    SaveStore::SetPlayerLevel(INT_MAX);
    EXPECT_EQ(SaveStore::MaxHealth(), INT_MAX);
    // Health has no floor at 0: with both levels at the lowest int the sum runs far below the
    // range and sticks at INT_MIN.
    SaveStore::SetPlayerLevel(INT_MIN);
    Prefs::SetInt("AttLevel0", INT_MIN);
    EXPECT_EQ(SaveStore::MaxHealth(), INT_MIN);

    Prefs::SetInt("AttLevel3", INT_MAX);
    SaveStore::UpgradeAttribute(3);
    EXPECT_EQ(SaveStore::GetAttributeLevel(3), INT_MAX);
}

// From level 1 up the rows fit 720 x level - 360: level 2 gives 1440 - 360 = 1080 and level 49
// gives 35280 - 360 = 34920. Levels of 0 and below need 0, and the highest level sticks at INT_MAX
// instead of overflowing.
TEST(SaveStoreFormulas, PlayerLevelExp) {
    const struct {
        int level, exp;
    } cases[] = {{INT_MIN, 0}, {-1, 0},    {0, 0},      {1, 360},
                 {2, 1080},    {10, 6840}, {49, 34920}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(SaveStore::PlayerLevelExp(c.level), c.exp) << c.level;
}

// An index of 0 or below costs nothing, and the price stops rising at 2500 from index 14 on, so a
// very large index must be held to the last price and not used for a lookup.
TEST(SaveStoreFormulas, AttUpgradeCoins) {
    const struct {
        int index, coins;
    } cases[] = {{INT_MIN, 0}, {-1, 0},    {0, 0},     {1, 20},        {2, 40},
                 {13, 2200},   {14, 2500}, {20, 2500}, {INT_MAX, 2500}};
    for (const auto& c : cases)
        EXPECT_EQ(SaveStore::GetAttUpgradeCoins(c.index), c.coins) << c.index;
}

// The rows sit on both sides of the cut-offs: 5 points give tier 2, 4 and 2 points give tier 1,
// and 1 point gives tier 0. The 8000/3000 pair differs in the shader level alone, 50 against 49,
// and that one point moves it from tier 2 to tier 1. A memory size of 0 or below counts as
// unknown, not as low.
TEST_F(SaveStoreTest, DeviceTier) {
    const struct {
        int memory, graphics, shader, cores, tier;
    } cases[] = {
        {3000, 8192, 60, 16, 0},  // low memory decides at once
        {8192, 4096, 50, 8, 2},   // 6 points
        {6144, 2048, 45, 8, 1},   // 3 points
        {0, 1024, 30, 4, 0},      // not reported, 0 points
        {0, 4096, 50, 8, 1},      // not reported still scores the rest: 4 points
        {-1, 3000, 50, 8, 1},    {4000, 3000, 50, 8, 1},  // 4000 is not low memory
        {8000, 3000, 50, 7, 2},                           // 5 points
        {8000, 3000, 49, 7, 1},                           // 4 points
        {7999, 2999, 49, 7, 1},                           // 2 points
        {6000, 1499, 49, 7, 0},                           // 1 point
    };
    for (const auto& c : cases) {
        engine::DeviceInfo device;
        device.systemMemorySize = c.memory;
        device.graphicsMemorySize = c.graphics;
        device.graphicsShaderLevel = c.shader;
        device.processorCount = c.cores;
        ResetWithDevice(device);
        SCOPED_TRACE(testing::Message()
                     << c.memory << "/" << c.graphics << "/" << c.shader << "/" << c.cores);
        // The direct detection comes first; GameQuality then has to reach the same tier on an
        // empty save and store it.
        EXPECT_EQ(SaveStore::DetectQualityLevel(), c.tier);
        EXPECT_EQ(SaveStore::GameQuality(), c.tier);
        EXPECT_EQ(Prefs::GetInt("Game_Quality", -1), c.tier);
    }
}

TEST_F(SaveStoreTest, StoredTierIsLoweredOnceNeverRaised) {
    engine::DeviceInfo medium;
    medium.systemMemorySize = 6144;
    medium.graphicsMemorySize = 2048;
    medium.graphicsShaderLevel = 45;
    ResetWithDevice(medium);
    // The stored tier is above what this device scores, so the first read lowers it to 1 and
    // writes the marker 2 beside it. Both are flushed together, or the detection could run again
    // after a crash.
    Prefs::SetInt("Game_Quality", 2);
    EXPECT_EQ(SaveStore::GameQuality(), 1);
    EXPECT_EQ(Prefs::GetInt("Game_Quality_DetectV2", 0), 2);
    EXPECT_EQ(SavedInt("Game_Quality"), 1);  // flushed
    EXPECT_EQ(SavedInt("Game_Quality_DetectV2"), 2);
    // The detection has run: a tier chosen later is kept.
    Prefs::SetInt("Game_Quality", 2);
    EXPECT_EQ(SaveStore::GameQuality(), 2);

    ResetWithDevice(engine::DeviceInfo{});  // a tier-2 device
    // Detection may lower a stored tier but not raise it: the player's 0 stays on a device that
    // would get 2. The marker is written all the same, so later reads skip the detection.
    Prefs::SetInt("Game_Quality", 0);
    EXPECT_EQ(SaveStore::GameQuality(), 0);
    EXPECT_EQ(SavedInt("Game_Quality_DetectV2"), 2);
}

TEST_F(SaveStoreTest, StoredTierIsClamped) {
    // With the marker already in place the detection is skipped, so the results come from clamping
    // to 0..2 alone: 7 reads as 2 and -3 as 0.
    Prefs::SetInt("Game_Quality_DetectV2", 2);
    Prefs::SetInt("Game_Quality", 7);
    EXPECT_EQ(SaveStore::GameQuality(), 2);
    Prefs::SetInt("Game_Quality", -3);
    EXPECT_EQ(SaveStore::GameQuality(), 0);
    SaveStore::SetGameQuality(9);
    EXPECT_EQ(Prefs::GetInt("Game_Quality", -1), 2);
    SaveStore::SetGameQuality(-1);
    EXPECT_EQ(Prefs::GetInt("Game_Quality", -1), 0);
}

TEST_F(SaveStoreTest, TierTuningAndFrameRate) {
    const struct {
        int tier;
        float despawn, hideWait, interval, countFactor;
        int fps;
    } cases[] = {{0, 80, 3, 25, 0.5f, 30}, {1, 140, 8, 20, 0.75f, 30}, {2, 200, -1, 15, 1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        SaveStore::SetGameQuality(c.tier);
        EXPECT_EQ(SaveStore::GameQuality(), c.tier);
        // Choosing a tier takes effect at once: it sets the frame rate target, 60 for tier 2 and
        // 30 below it, with vSync off at each tier.
        EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.fps);
        EXPECT_EQ(SaveStore::OffscreenDespawnDistance(), c.despawn);
        EXPECT_EQ(SaveStore::OffscreenHideWait(), c.hideWait);
        EXPECT_EQ(SaveStore::SpawnIntervalForQuality(), c.interval);
        EXPECT_EQ(SaveStore::SpawnCountMultiplier(), c.countFactor);
    }
}

TEST_F(SaveStoreTest, BoostMultipliersPerType) {
    for (int i = 0; i <= 13; ++i) {
        const auto type = static_cast<T>(i);
        SCOPED_TRACE(ItemEffectTypeName(type));
        EXPECT_EQ(SaveStore::GetItemEffectMultiplier(type), 1.0f);  // no key
        EXPECT_EQ(SaveStore::GetItemEffectRemainingTime(type), 0.0f);
        SaveStore::SetItemEffect(type, 1000);
        EXPECT_TRUE(Prefs::HasKey("ItemEffect_" + std::string(ItemEffectTypeName(type))));
        // Types 5 and 6 double their value and 8 and 9 raise it by half. The others have no
        // multiplier, so they do not count as active even while their stored end still lies ahead.
        const float expected = (i == 5 || i == 6) ? 2.0f : (i == 8 || i == 9) ? 1.5f : 1.0f;
        EXPECT_EQ(SaveStore::GetItemEffectMultiplier(type), expected);
        EXPECT_EQ(SaveStore::IsItemEffectActive(type), expected > 1.0f);
        const float left = SaveStore::GetItemEffectRemainingTime(type);
        // The end is rounded up to a float, so a boost can run up to one step longer. Here kNow +
        // 1000 becomes kNow + 1024, and 1024 seconds are left.
        EXPECT_GE(left, 1000.0f);
        EXPECT_LT(left, 1000.0f + 128.0f);
    }
    EXPECT_TRUE(Prefs::HasKey("ItemEffect_BoostSpeed"));
}

TEST_F(SaveStoreTest, EndedOrMissingBoosts) {
    Prefs::SetFloat("ItemEffect_BoostCoinMultiplier", static_cast<float>(kNow - 1024));
    EXPECT_EQ(SaveStore::GetItemEffectMultiplier(T::BoostCoinMultiplier), 1.0f);
    EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostCoinMultiplier));
    EXPECT_EQ(SaveStore::GetItemEffectRemainingTime(T::BoostCoinMultiplier), 0.0f);

    SaveStore::SetItemEffect(T::BoostSpeed, -500);
    EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostSpeed));
    EXPECT_EQ(SaveStore::GetItemEffectRemainingTime(T::BoostSpeed), 0.0f);

    // A new start replaces the old end.
    SaveStore::SetItemEffect(T::BoostAttack, 5000);
    // The new end is kNow + 100, rounded up to kNow + 128. If lengths were added up or the later
    // end kept, about 5000 seconds would remain.
    SaveStore::SetItemEffect(T::BoostAttack, 100);
    EXPECT_LT(SaveStore::GetItemEffectRemainingTime(T::BoostAttack), 300.0f);
    Prefs::DeleteKey("ItemEffect_BoostAttack");
    EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostAttack));
}

TEST_F(SaveStoreTest, ShortBoostLastsAtLeastItsDuration) {
    // Rounding to the nearest float would store kNow itself and end the boost at once. Rounding up
    // stores kNow + 128, so the 30 seconds are covered.
    SaveStore::SetItemEffect(T::BoostExpMultiplier, 30);
    EXPECT_GE(static_cast<double>(Prefs::GetFloat("ItemEffect_BoostExpMultiplier")), kNow + 30);
    EXPECT_TRUE(SaveStore::IsItemEffectActive(T::BoostExpMultiplier));
    EXPECT_GE(SaveStore::GetItemEffectRemainingTime(T::BoostExpMultiplier), 30.0f);
    // The clock counts microseconds. At 29.9 s the boost must still run; a further 200 s brings it
    // to 229.9 s, beyond the rounded end at 128 s.
    engine().clock().Advance(29'900'000);
    EXPECT_TRUE(SaveStore::IsItemEffectActive(T::BoostExpMultiplier));
    engine().clock().Advance(200'000'000);
    EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostExpMultiplier));
    EXPECT_EQ(SaveStore::GetItemEffectRemainingTime(T::BoostExpMultiplier), 0.0f);
}

// A start without length ends the boost, also between the float's 128 s steps where rounding
// the end up would otherwise leave it running.
TEST_F(SaveStoreTest, NoLengthEndsTheBoost) {
    // One second past a 128 s step, rounding up would put an end of now + 0 at kNow + 128, 127
    // seconds ahead. A length of 0 or less must therefore be stored below the current time.
    engine().clock().Advance(1'000'000);
    for (const float d : {0.0f, -0.0f, -30.0f}) {
        SCOPED_TRACE(d);
        SaveStore::SetItemEffect(T::BoostSpeed, 1000);
        ASSERT_TRUE(SaveStore::IsItemEffectActive(T::BoostSpeed));
        SaveStore::SetItemEffect(T::BoostSpeed, d);
        EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostSpeed));
        EXPECT_EQ(SaveStore::GetItemEffectRemainingTime(T::BoostSpeed), 0.0f);
        EXPECT_LT(static_cast<double>(Prefs::GetFloat("ItemEffect_BoostSpeed")),
                  SaveStore::GetCurrentTimestamp());
    }
    SaveStore::SetItemEffect(T::BoostExpMultiplier, 0.0f);  // never started
    EXPECT_FALSE(SaveStore::IsItemEffectActive(T::BoostExpMultiplier));
}

TEST_F(SaveStoreTest, BoostEndStaysFinite) {
    SaveStore::SetItemEffect(T::BoostSpeed, 1000);
    const float before = Prefs::GetFloat("ItemEffect_BoostSpeed");
    // NaN and infinity are refused with a warning that names the key, and the running boost keeps
    // its end. Comparing bits shows that the stored float was not touched at all.
    SaveStore::SetItemEffect(T::BoostSpeed, std::numeric_limits<float>::quiet_NaN());
    SaveStore::SetItemEffect(T::BoostSpeed, std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat("ItemEffect_BoostSpeed")),
              std::bit_cast<std::uint32_t>(before));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "ItemEffect_BoostSpeed"));

    // An end past the float range sticks at the largest float rather than being refused.
    SaveStore::SetItemEffect(T::BoostAttack, FLT_MAX);
    EXPECT_EQ(Prefs::GetFloat("ItemEffect_BoostAttack"), FLT_MAX);
    EXPECT_TRUE(SaveStore::IsItemEffectActive(T::BoostAttack));
}

TEST_F(SaveStoreTest, PositionTextRoundTrip) {
    SaveStore::SaveVector3AsString("SceneSavePostion1", {12.5f, 3.0f, -40.25f});
    EXPECT_EQ(Prefs::GetString("SceneSavePostion1"), "12.5,3,-40.25");
    EXPECT_TRUE(SaveStore::LoadVector3FromString("SceneSavePostion1")
                    .Equals(engine::Vector3(12.5f, 3.0f, -40.25f)));

    // Shortest text still reads back bit for bit.
    const engine::Vector3 odd(0.1f, -1e-7f, 16777217.0f);
    // 16777217 is 2^24 + 1, which a float cannot hold, so odd.z is already 16777216. The round
    // trip is therefore compared with the float's bits and not with the number written above.
    SaveStore::SaveVector3AsString("p", odd);
    const engine::Vector3 back = SaveStore::LoadVector3FromString("p");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.x), std::bit_cast<std::uint32_t>(odd.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.y), std::bit_cast<std::uint32_t>(odd.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.z), std::bit_cast<std::uint32_t>(odd.z));

    EXPECT_TRUE(SaveStore::LoadVector3FromString("missing").Equals(engine::Vector3::zero));
    Prefs::SetString("p", "-0.5,1e3,7");
    EXPECT_TRUE(SaveStore::LoadVector3FromString("p").Equals(engine::Vector3(-0.5f, 1000, 7)));
}

TEST_F(SaveStoreTest, BadPositionTextsReadAsZero) {
    // One bad part rejects the whole text, so "1,2,-inf" gives zero and not (1, 2, 0). Spaces, a
    // trailing comma, hex and numbers too large for a float are refused as well.
    const char* texts[] = {"",        "1,2",      "1,2,3,4", "a,b,c",     "12abc,1,2", "nan,1,2",
                           "1,inf,2", "1,2,-inf", "1,,2",    ",,",        "1,2,3,",    " 1,2,3",
                           "1,2,3 ",  "1e50,0,0", "1;2;3",   "1.5.2,0,0", "0x10,0,0"};
    engine::LogCapture cap;
    for (const char* text : texts) {
        Prefs::SetString("p", text);
        EXPECT_TRUE(SaveStore::LoadVector3FromString("p").Equals(engine::Vector3::zero))
            << '"' << text << '"';
    }
    // Bad text is treated as an ordinary case: it must leave nothing in the log.
    EXPECT_TRUE(cap.Records().empty());
}

TEST_F(SaveStoreTest, DerivedStatsAtLevelOne) {
    // Health is 100 + 3 x 1 + 15 x 1 = 118 and attack is 10 + 1 + 1 + 2 = 14, from the fallback
    // bases with each level at 1.
    EXPECT_EQ(SaveStore::MaxHealth(), 118);
    EXPECT_EQ(SaveStore::MaxAttack(), 14.0f);
    EXPECT_EQ(SaveStore::MaxSpeed(), 1.005f);
    EXPECT_EQ(SaveStore::SpeedModifier(), 1.005f);
}

TEST_F(SaveStoreTest, DerivedStatsFollowLevelsBaseAndBoosts) {
    SaveStore* store = AddStore("Store");
    EXPECT_EQ(SaveStore::DefaultHealth(), 100);  // value assets not set yet
    EXPECT_EQ(SaveStore::DefaultAttack(), 10.0f);
    store->DefaultHealthVar = std::make_shared<engine::IntVar>();
    store->DefaultHealthVar->Value = 200;
    store->DefaultAttackVar = std::make_shared<engine::FloatVar>();
    store->DefaultAttackVar->Value = 20.5f;

    SaveStore::SetPlayerLevel(10);
    Prefs::SetInt("AttLevel0", 5);
    Prefs::SetInt("AttLevel2", 4);
    Prefs::SetInt("AttLevel3", 3);
    // Health 3 a health level and 15 a player level over the base; attack 1 an attack level and
    // 1 a player level over the base, and 2.
    EXPECT_EQ(SaveStore::MaxHealth(), 365);
    // The base 20.5, attack level 4, player level 10 and the fixed 2 add up to 36.5. The health
    // above is 200 + 3 x 5 + 15 x 10 = 365.
    EXPECT_EQ(SaveStore::MaxAttack(), 36.5f);
    EXPECT_FLOAT_EQ(SaveStore::MaxSpeed(), 1.06f);

    SaveStore::SetItemEffect(T::BoostAttack, 100);
    SaveStore::SetItemEffect(T::BoostSpeed, 100);
    // The boost multiplies the finished sum, 36.5 x 1.5 = 54.75, and not just the base.
    // SpeedModifier leaves the speed boost out, while MaxSpeed includes it.
    EXPECT_EQ(SaveStore::MaxAttack(), 54.75f);
    EXPECT_FLOAT_EQ(SaveStore::MaxSpeed(), 1.5f * 1.06f);
    EXPECT_FLOAT_EQ(SaveStore::SpeedModifier(), 1.06f);
    EXPECT_EQ(SaveStore::MaxHealth(), 365) << "no health boost";
}

TEST_F(SaveStoreTest, SecondStoreDestroysItsOwnObject) {
    engine::SceneManager::RegisterScene("StartScene", [] {
        auto* store = engine::GameObject::Create("Store")->AddComponent<SaveStore>();
        store->BuildAnimalType = AnimalType::Fly;
        store->BuildEnemyNames = {"Wolf", "Deer"};
    });
    engine::SceneManager::RegisterScene("GameScene", [] {});

    engine::SceneManager::LoadScene("StartScene");
    SaveStore* first = SaveStore::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SaveStore::CurrentAnimalType(), AnimalType::Fly);
    EXPECT_EQ(SaveStore::CurrentEnemyNames(), (std::vector<std::string>{"Wolf", "Deer"}));

    engine::SceneManager::LoadScene("GameScene");
    EXPECT_EQ(SaveStore::instance.get(), first);  // kept across the load
    // Loading the start scene again builds a second store. It has to remove itself, or the static
    // calls would switch to a new instance each time the player returns.
    engine::SceneManager::LoadScene("StartScene");
    EXPECT_EQ(SaveStore::instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<SaveStore>(true).size(), 1u);

    // Added to a live object: the object goes too, its other components with it.
    auto* other = engine::GameObject::Create("Other");
    // The Ref turns null when its object is destroyed, whereas the raw pointer would dangle. It is
    // already null right after AddComponent, with no frame run, so neither the object nor the
    // returned component may be used after a duplicate is added.
    engine::Ref<engine::GameObject> otherRef(other);
    other->AddComponent<SaveStore>();
    EXPECT_EQ(otherRef.get(), nullptr);
    EXPECT_EQ(SaveStore::instance.get(), first);

    Reset();
    EXPECT_EQ(SaveStore::instance.get(), nullptr);
    EXPECT_EQ(SaveStore::CurrentAnimalType(), AnimalType::Land);
}

TEST_F(SaveStoreTest, FlushesOnPauseAndQuit) {
    SaveStore* store = AddStore("Store");
    SaveStore::AddGameCoins(50);
    EXPECT_EQ(SavedInt("GameCoins"), -999);  // written, not yet flushed
    // The callback also arrives on resume, with false, and that must not flush. Only the pause
    // itself and the quit write the pending values out.
    store->OnApplicationPause(false);
    EXPECT_EQ(SavedInt("GameCoins"), -999);
    store->OnApplicationPause(true);
    EXPECT_EQ(SavedInt("GameCoins"), 250);
    SaveStore::AddGameCoins(1);
    store->OnApplicationQuit();
    EXPECT_EQ(SavedInt("GameCoins"), 251);
}

TEST_F(SaveStoreTest, PointerGuardAfterClosing) {
    // The close time starts at 0 and so does the clock, so the pointer counts as over the UI at
    // the very start. The guard has lapsed by 0.6 s and starts again when the close time is set to
    // now.
    EXPECT_TRUE(SaveStore::IsMouseOveUGUI());  // 0 s since the close at time 0
    Run(0.6);
    EXPECT_FALSE(SaveStore::IsMouseOveUGUI());
    SaveStore::MoreCloseTime = engine::Time::time();
    EXPECT_TRUE(SaveStore::IsMouseOveUGUI());
}

TEST_F(SaveStoreTest, OldStaminaKeys) {
    engine::EngineOptions options;
    options.localOffsetMinutes = 90;  // local 2026-01-01 01:30:00
    Reset(std::move(options));
    EXPECT_EQ(SaveStore::GetStrength(), 100);
    EXPECT_EQ(SaveStore::getStrengthTime(), "0");
    SaveStore::SetStrengthValue(150);
    EXPECT_EQ(SaveStore::GetStrengthValue(), 100);
    SaveStore::SetStrengthValue(40);
    EXPECT_EQ(SaveStore::GetStrength(), 40);
    SaveStore::SetStrengthTime();
    EXPECT_EQ(SaveStore::getStrengthTime(), "1-48600");  // 1 x 43200 + 1 x 3600 + 30 x 60
    // Ticks are 100 ns, so 25,000,000 of them are 2.5 s, cut down to whole seconds. A negative
    // span gives 0, not a negative time.
    EXPECT_EQ(SaveStore::TimeTicksToSecond(25'000'000), 2.0f);
    EXPECT_EQ(SaveStore::TimeTicksToSecond(-50'000'000), 0.0f);
}

}  // namespace
}  // namespace game
