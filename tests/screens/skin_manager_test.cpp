/*
 * Exercises SkinManager against skin catalogues written as JSON into a resource folder, and
 * observes it through return values, preference keys, save balances and recorded analytics events.
 * The fixture writes the files, registers the asset types and then starts the manager, so a test
 * body begins with both characters loaded. Tests set balances, level or preference keys first and
 * then call the manager, since its unlock and trial rules read that stored state. Many expected
 * counts and fractions follow from the exact catalogue entries, so changing a skin there means
 * recomputing them.
 */
#include "screens/skin_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/analytics_manager.h"
#include "core/game_registry.h"
#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "progression/achievement_system.h"

using game::CharacterSkinData;
using game::SaveStore;
using game::SkinInfo;
using game::SkinManager;
using game::SkinRarity;
using game::SkinUnlockType;

namespace {

// Character 0 has five good skins and one malformed one; character 1 is locked and has two.
constexpr const char* kCharacter0 = R"({"type": "CharacterSkinData", "characterIndex": 0,
  "characterName": "Wolf", "defaultSkinId": "Default", "enableAdTrial": true,
  "skins": [
    {"skinId": "Default", "isDefault": true, "unlockType": 0},
    {"skinId": "Gold", "skinName": "Gold", "price": 150, "unlockType": 1, "rarity": 4,
     "overrideMaterialsForAll": ["Materials/Gold"], "trialMode": 1},
    {"skinId": "Dual", "price": 100, "gemPrice": 5, "unlockType": 1, "rarity": 9},
    {"skinId": "Veteran", "unlockType": 3, "requiredLevel": 10, "trialMode": 2},
    {"skinId": "Medal", "unlockType": 2, "requiredAchievement": "Hunter", "price": -40},
    {"skinId": "Broken", "price": "a lot"}
  ]})";
// Sets neither enableAdTrial nor a trialMode, so "Blue" cannot be tried. One default skin out of
// two gives this character a collection progress of 0.5.
constexpr const char* kCharacter1 = R"({"type": "CharacterSkinData", "characterIndex": 1,
  "defaultSkinId": "Default", "skins": [
    {"skinId": "Default", "isDefault": true},
    {"skinId": "Blue", "price": 30, "unlockType": 1}]})";

// Tests read both catalogues through one live manager. The two pointers only observe: the engine's
// object owns the component, and the analytics service owns the backend.
class SkinManagerTest : public testing_support::ResourceFolderTest {
  protected:
    // The order matters: asset types, files and the "Materials/Gold" material that "Gold" refers
    // to must all exist before the manager component is created and the frame at the end lets it
    // start.
    void SetUp() override {
        ResourceFolderTest::SetUp();
        game::RegisterGameAssetTypes();
        Write("SkinData/Character0.json", kCharacter0);
        Write("SkinData/Character1.json", kCharacter1);
        Write("SkinData/Bad.json", "[1, 2]");
        engine::Resources::Add("Materials/Gold", std::make_shared<engine::Material>());
        // Ownership passes to Analytics through the unique_ptr below. The raw pointer is kept so
        // that tests can read the recorded events afterwards.
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        skins_ = engine::GameObject::Create("Skins")->AddComponent<SkinManager>();
        Frames(1);
    }
    // Both lookups are dereferenced unchecked, so the character and the id must be in the loaded
    // catalogue. "Broken" or character 7 would give a null pointer here.
    const SkinInfo& Skin(int character, const char* id) {
        return *skins_->GetCharacterSkinData(character)->GetSkinById(id);
    }
    // The store is changed by amounts, so the difference is added to reach an absolute balance.
    // Going from 150 to 0 adds -150.
    void Coins(int n) { SaveStore::AddGameCoins(n - SaveStore::GetGameCoins()); }
    void Gems(int n) { SaveStore::AddGameGems(n - SaveStore::GetGameGems()); }
    bool HasDesign(const std::string& id) const {
        for (const std::string& d : analytics_->DesignIds()) {
            if (d == id) return true;
        }
        return false;
    }

    SkinManager* skins_ = nullptr;
    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
};

TEST_F(SkinManagerTest, CataloguesLoadAndMalformedSkinsAreLeftOut) {
    ASSERT_EQ(skins_->characterSkinDatas.size(), 2u) << "the file that is no object is skipped";
    const CharacterSkinData* wolf = skins_->GetCharacterSkinData(0);
    ASSERT_NE(wolf, nullptr);
    // Six entries are written, but the text price of "Broken" costs only that entry, not the whole
    // file. The warning below names it by its zero-based index, 5.
    EXPECT_EQ(wolf->skins.size(), 5u);
    EXPECT_EQ(wolf->GetSkinById("Broken"), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "skin 5 skipped"));
    // A negative price is raised to 0 with a warning, and the skin itself stays in the catalogue.
    EXPECT_EQ(Skin(0, "Medal").price, 0);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "price -40 is below 0"));
    EXPECT_EQ(skins_->GetCharacterSkinData(7), nullptr);
    EXPECT_EQ(Skin(0, "Gold").overrideMaterialsForAll.size(), 1u);

    // The palette is painted over every skin; rarities outside 1..5 are common.
    EXPECT_EQ(Skin(0, "Gold").rarityColor, skins_->legendaryColor);
    EXPECT_EQ(Skin(0, "Dual").rarityColor, skins_->commonColor);
    EXPECT_EQ(SkinManager::GetRarityName(SkinRarity::Common), "Common");
    EXPECT_EQ(SkinManager::GetRarityName(static_cast<SkinRarity>(7)), "Common");
    EXPECT_EQ(SkinManager::GetRarityName(SkinRarity::Mythic), "Mythic");
    EXPECT_EQ(SkinManager::GetUnlockTypeDescription(SkinUnlockType::Level), "等级解锁");
    EXPECT_EQ(SkinManager::GetUnlockTypeDescription(static_cast<SkinUnlockType>(7)), "未知");

    // A second manager keeps the first.
    engine::Ref<engine::GameObject> copy = engine::GameObject::Create("Skins2");
    // The duplicate removes its own game object. It is held in a Ref because that tests false once
    // the object is gone, where a raw pointer would be left dangling.
    copy->AddComponent<SkinManager>();
    Frames(1);
    EXPECT_EQ(SkinManager::Instance.get(), skins_);
    EXPECT_FALSE(copy);
}

// Ownership is computed, not just read from a key, and a stored choice counts only while its skin
// may be worn.
TEST_F(SkinManagerTest, OwnershipAndTheWornSkin) {
    const CharacterSkinData* wolf = skins_->GetCharacterSkinData(0);
    EXPECT_TRUE(Skin(0, "Default").IsUnlocked(0));
    // The default skin is owned through its isDefault flag, and asking about it writes no unlock
    // key.
    EXPECT_FALSE(engine::Prefs::HasKey("Character_0_Skin_Default_Unlocked"));
    EXPECT_EQ(skins_->GetTotalUnlockedSkinsCount(), 2);  // the two default skins
    EXPECT_EQ(skins_->GetTotalSkinsCount(), 7);
    // One owned skin of five gives 0.2. The total below averages the characters' fractions, (0.2 +
    // 0.5) / 2 = 0.35, which differs from 2 owned of 7 skins.
    EXPECT_FLOAT_EQ(wolf->GetCollectionProgress(), 0.2f);
    EXPECT_FLOAT_EQ(skins_->GetTotalCollectionProgress(), (0.2f + 0.5f) / 2);

    // A stored skin that is not owned falls back to the default.
    engine::Prefs::SetString("Character_0_CurrentSkin", "Gold");
    EXPECT_EQ(wolf->GetCurrentSkin()->skinId, "Default");
    // Three separate refusals: a skin that is not owned, an id the catalogue lacks, and a
    // character without a catalogue.
    EXPECT_FALSE(skins_->SelectSkin(0, "Gold"));
    EXPECT_FALSE(skins_->SelectSkin(0, "Nope"));
    EXPECT_FALSE(skins_->SelectSkin(5, "Default"));

    // Rarities without skins still get an entry, so at() on Mythic returns an empty list and does
    // not throw.
    const auto byRarity = wolf->GetSkinsByRarity();
    EXPECT_EQ(byRarity.size(), 7u);  // every rarity, and the stray 9 of "Dual"
    EXPECT_EQ(byRarity.at(SkinRarity::Legendary).size(), 1u);
    EXPECT_TRUE(byRarity.at(SkinRarity::Mythic).empty());
    EXPECT_EQ(wolf->GetSkinsByCollection().size(), 7u);
}

TEST_F(SkinManagerTest, UnlockRulesByType) {
    struct Case {
        const char* skin;
        int coins, gems, level, achievement;
        bool can;
    };
    // Either price is enough when a skin has both: "Dual" passes with 99 coins and 5 gems, one
    // coin short of 100, but fails with 4 gems. "Gold" has no gem price, so 99 gems do not help
    // it. Level 10 meets a requirement of 10, so the limit is inclusive.
    const Case cases[] = {
        {"Default", 0, 0, 1, 0, true},  {"Gold", 149, 0, 1, 0, false},
        {"Gold", 150, 0, 1, 0, true},   {"Gold", 0, 99, 1, 0, false},
        {"Dual", 99, 5, 1, 0, true},    {"Dual", 99, 4, 1, 0, false},
        {"Veteran", 0, 0, 9, 0, false}, {"Veteran", 0, 0, 10, 0, true},
        {"Medal", 0, 0, 1, 0, false},   {"Medal", 0, 0, 1, 1, true},
    };
    // All four inputs are set again for each row, so nothing carries over from the row before.
    // CanUnlockSkin is only a query here, and no row leaves a skin owned.
    for (const Case& c : cases) {
        Coins(c.coins);
        Gems(c.gems);
        SaveStore::SetPlayerLevel(c.level);
        engine::Prefs::SetInt("Achievement_Hunter", c.achievement);
        EXPECT_EQ(skins_->CanUnlockSkin(Skin(0, c.skin)), c.can) << c.skin << " " << c.coins;
    }
}

// One successful unlock must do everything together: store ownership, raise the counter, wear the
// skin, fire both events and report to analytics. Refused calls must do none of it.
TEST_F(SkinManagerTest, AnUnlockEquipsCountsAndReports) {
    int unlocked = 0;
    int selected = 0;
    auto a = skins_->OnSkinUnlocked.Subscribe([&](int, const SkinInfo&) { ++unlocked; });
    auto b = skins_->OnSkinSelected.Subscribe([&](int, const SkinInfo&) { ++selected; });
    SaveStore::SetPlayerLevel(12);
    Coins(0);
    // An unlock re-checks the achievements at once.
    auto* achievements =
        engine::GameObject::Create("Achievements")->AddComponent<game::AchievementSystem>();
    // The achievement goes into both the config and the pending list by hand. No frame runs
    // between UnlockSkin and the check of the status key, so the key can only have changed inside
    // that call.
    achievements->config = std::make_shared<game::AchievementConfig>();
    auto c004 = std::make_shared<game::AchievementData>();
    c004->achievementId = "C004";
    c004->category = game::AchievementCategory::Collection;
    c004->targetValue = 1;
    achievements->config->allAchievements = {c004};
    achievements->_pending = {c004};
    EXPECT_TRUE(skins_->UnlockSkin(0, "Veteran"));
    EXPECT_EQ(engine::Prefs::GetInt("Achievement_C004_Status", 0), 2);
    // These two refusals are why the counter and both event counts below are still 1.
    EXPECT_FALSE(skins_->UnlockSkin(0, "Veteran")) << "already owned";
    EXPECT_FALSE(skins_->UnlockSkin(0, "Gold")) << "its rule does not pass";
    EXPECT_EQ(engine::Prefs::GetInt("Skins_Unlocked", 0), 1);
    EXPECT_EQ(engine::Prefs::GetString("Character_0_CurrentSkin", ""), "Veteran");
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(HasDesign("skin:unlock:0:Veteran"));
    EXPECT_TRUE(HasDesign("skin:select:0:Veteran"));
    EXPECT_TRUE(skins_->SelectSkin(0, "Default"));
    EXPECT_EQ(selected, 2);

    // The counter saturates.
    engine::Prefs::SetInt("Skins_Unlocked", std::numeric_limits<int>::max());
    // Level 1 shows that "Medal" depends on its achievement key alone. The counter already holds
    // the largest int, so a plain increment would overflow, yet the unlock must still succeed.
    SaveStore::SetPlayerLevel(1);
    engine::Prefs::SetInt("Achievement_Hunter", 1);
    EXPECT_TRUE(skins_->UnlockSkin(0, "Medal"));
    EXPECT_EQ(engine::Prefs::GetInt("Skins_Unlocked", 0), std::numeric_limits<int>::max());
}

TEST_F(SkinManagerTest, PurchasesPayOnceAndUnlockTheirCharacter) {
    // Too few coins: nothing paid (no start menu: no store either).
    Coins(149);
    // The last argument picks the currency: false pays the coin price, true the gem price.
    EXPECT_FALSE(skins_->PurchaseSkin(0, "Gold", false));
    EXPECT_EQ(SaveStore::GetGameCoins(), 149);
    EXPECT_FALSE(Skin(0, "Gold").IsUnlocked(0));

    // Bought with gems, with too few coins for the coin price.
    Coins(99);
    Gems(5);
    // Exactly 5 gems are held, so the balance ends at 0 while the 99 coins stay untouched. The
    // bought skin is also worn at once.
    EXPECT_TRUE(skins_->PurchaseSkin(0, "Dual", true));
    EXPECT_EQ(SaveStore::GetGameGems(), 0);
    EXPECT_EQ(SaveStore::GetGameCoins(), 99);
    EXPECT_TRUE(Skin(0, "Dual").IsUnlocked(0));
    EXPECT_EQ(skins_->GetCurrentSkin(0)->skinId, "Dual");
    EXPECT_FALSE(skins_->PurchaseSkin(0, "Dual", true)) << "owned: nothing paid";

    // A skin of a locked character unlocks the character and makes it current.
    Coins(30);
    // The price equals the whole balance of 30, which must be enough.
    EXPECT_TRUE(skins_->PurchaseSkin(1, "Blue", false));
    EXPECT_EQ(SaveStore::GetGameCoins(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerState1", 0), 1);
    // Character 0 was counted too when its first skin was bought (it had no key yet).
    EXPECT_EQ(engine::Prefs::GetInt("PlayerState0", 0), 1);
    // The count starts from its default of 1 and grows once for each character that had no state
    // key: 1 + 1 + 1 = 3.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockCharacter", 1), 3);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentPlayer", 0), 1);
    EXPECT_EQ(engine::Prefs::GetString("Character_1_CurrentSkin", ""), "Blue");
    // Only "Dual" and "Blue" count. The refused "Gold" and the repeated "Dual" purchase add
    // nothing.
    EXPECT_EQ(engine::Prefs::GetInt("Skins_Unlocked", 0), 2);
    EXPECT_TRUE(HasDesign("character:autoUnlockFromSkin:1"));
    EXPECT_TRUE(HasDesign("character:autoSelectFromSkin:1:Blue"));
    // All four fields must match in the same event, so values spread over different events do not
    // pass. Missing fields fall back to defaults that cannot match.
    bool paid = false;
    for (const auto& e : analytics_->events) {
        paid = paid || (e.value("itemId", "") == "Purchase_Blue" && e.value("amount", 0.0) == 30 &&
                        e.value("currency", "") == "Gold" && e.value("itemType", "") == "Skin");
    }
    EXPECT_TRUE(paid);
}

// A trial has two parts with different lifetimes: the temporary unlock ends with the run, while
// the mark that a once-only trial was used is stored.
TEST_F(SkinManagerTest, AdTrialsLastForTheRunAndOnceOnlyTrialsNeverReturn) {
    EXPECT_TRUE(skins_->CanTrySkin(0, "Gold"));
    EXPECT_FALSE(skins_->CanTrySkin(0, "Dual")) << "no trial mode";
    EXPECT_FALSE(skins_->CanTrySkin(0, "Default")) << "owned";
    EXPECT_FALSE(skins_->CanTrySkin(1, "Blue")) << "trials are off for the character";

    skins_->TrySkinAfterAd(0, "Gold");
    EXPECT_FALSE(skins_->CanTrySkin(0, "Gold"));
    EXPECT_TRUE(skins_->IsTemporarilyUnlocked(0, "Gold"));
    // The key is written directly because SelectSkin insists on ownership. GetCurrentSkin is more
    // lenient and also accepts a skin on trial.
    engine::Prefs::SetString("Character_0_CurrentSkin", "Gold");
    EXPECT_EQ(skins_->GetCurrentSkin(0)->skinId, "Gold") << "worn for this run";
    EXPECT_FALSE(skins_->SelectSkin(0, "Gold")) << "but not owned";
    EXPECT_FALSE(Skin(0, "Gold").IsUnlocked(0));

    skins_->TrySkinAfterAd(0, "Veteran");
    EXPECT_TRUE(skins_->CanTrySkin(0, "Veteran")) << "unlimited trials";

    // A restart of the app: the trial is gone, and a once-only trial stays used.
    engine::Prefs::Save();
    // The preferences were saved just before, so the used mark outlives the reset. The same
    // resource root brings back the catalogues, while types, material and manager are set up
    // again, and skins_ must be reassigned because the old manager belonged to the previous
    // engine.
    engine::EngineOptions restart;
    restart.resourceRoot = root_.string();
    Reset(std::move(restart));
    game::RegisterGameAssetTypes();
    engine::Resources::Add("Materials/Gold", std::make_shared<engine::Material>());
    skins_ = engine::GameObject::Create("Skins")->AddComponent<SkinManager>();
    Frames(1);
    EXPECT_FALSE(skins_->IsTemporarilyUnlocked(0, "Gold"));
    // The stored choice is still "Gold", but without the trial it is neither owned nor temporarily
    // unlocked, so the default is worn.
    EXPECT_EQ(skins_->GetCurrentSkin(0)->skinId, "Default");
    EXPECT_FALSE(skins_->CanTrySkin(0, "Gold"));
}

}  // namespace
