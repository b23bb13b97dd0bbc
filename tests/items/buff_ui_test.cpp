// The boost row, the boost list and the indicator, all over the stored boost expiries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item_screens_fixture.h"
#include "items/buff_manager.h"
#include "items/buff_ui.h"
#include "items/game_system_manager.h"
#include "platform/prefs.h"

namespace game {
namespace {

using engine::LogLevel;
using T = ItemEffectType;

// 2026-01-01T00:00:00Z, a whole multiple of 128 s: a float holds it exactly.
constexpr float kExpiry = 1767225600.0f;

class BuffUITest : public items_testing::ItemScreensTest {
  protected:
    void SetUp() override {
        ItemScreensTest::SetUp();
        engine::Resources::RegisterTemplate(BuffUIManager::kTemplatePath,
                                            [](engine::GameObject* root) {
                                                root->AddComponent<engine::RectTransform>();
                                                AddImage("Icon", root->transform());
                                                AddText("Text", root->transform());
                                                AddText("BuffName", root->transform());
                                                root->AddComponent<BuffItemUI>()->timeProgressBar =
                                                    root->AddComponent<engine::Image>();
                                            });
        inv_ = Enter("Test/GameScene");
    }
    // The clock set so that a boost ending at kExpiry + 128 * slot has `seconds` left.
    void Left(T type, double seconds, int slot = 0) {
        const float end = kExpiry + 128.0f * static_cast<float>(slot);
        engine::Prefs::SetFloat("ItemEffect_" + std::string(ItemEffectTypeName(type)), end);
        engine().clock().SetUtcNow(static_cast<std::int64_t>((end - seconds) * 1e6));
    }
    engine::Transform* Grid() {
        if (!grid_)
            grid_ = engine::CreateUIObject(BuffUIManager::kContainerName, Canvas()->transform())
                        ->transform();
        return grid_.get();
    }
    BuffUIManager* Row() {
        Grid();
        BuffUIManager::EnsureInstance();
        Frames(1);
        return BuffUIManager::Instance.get();
    }
    ItemEffectIndicatorUI* Indicator() {
        engine::BuildScope scope;
        engine::GameObject* go = engine::CreateUIObject("Indicator", Canvas()->transform());
        auto* ind = go->AddComponent<ItemEffectIndicatorUI>();
        ind->expBoostIcon = engine::CreateUIObject("Exp", go->transform());
        ind->speedBoostIcon = engine::CreateUIObject("Speed", go->transform());
        ind->expBoostTimeText = AddText("ExpTime", go->transform());
        ind->speedBoostTimeText = AddText("SpeedTime", go->transform());
        return ind;
    }

    EnhancedInventory* inv_ = nullptr;
    engine::Ref<engine::Transform> grid_;
};

TEST_F(BuffUITest, IndicatorTimerAndRowSecondsAgree) {
    ItemEffectIndicatorUI* ind = Indicator();
    BuffUIManager* row = Row();
    struct Case {
        double left;
        const char* timer;
        const char* seconds;
    };
    for (const Case& c :
         {Case{125.7, "02:05", "125"}, Case{3600, "60:00", "3600"}, Case{6000, "100:00", "6000"}}) {
        Left(T::BoostSpeed, c.left);
        row->AddBuff(T::BoostSpeed, 0);
        ind->ForceRefresh();
        EXPECT_EQ(ind->speedBoostTimeText->text, c.timer);
        EXPECT_TRUE(ind->speedBoostIcon->activeSelf());
        ASSERT_TRUE(row->activeBuffs[T::BoostSpeed]);
        EXPECT_EQ(row->activeBuffs[T::BoostSpeed]->timeText->text, c.seconds) << c.left;
    }
    // The other boosts stay hidden.
    EXPECT_FALSE(ind->expBoostIcon->activeSelf());
    EXPECT_FALSE(ind->expBoostTimeText->gameObject()->activeSelf());
    // An expiry far ahead saturates instead of overflowing.
    engine::Prefs::SetFloat("ItemEffect_BoostSpeed", 3.0e38f);
    ind->ForceRefresh();
    EXPECT_EQ(ind->speedBoostTimeText->text.rfind("2147483647:", 0), 0u);
    row->UpdateBuffTime(T::BoostSpeed);
    EXPECT_EQ(row->activeBuffs[T::BoostSpeed]->timeText->text, "2147483647");
}

TEST_F(BuffUITest, RowEntriesFollowTheStoreAndGoAtExpiry) {
    BuffUIManager* row = Row();
    ASSERT_TRUE(row->isInitialized);
    Left(T::BoostSpeed, 10);
    row->AddBuff(T::BoostSpeed, 180);
    BuffItemUI* entry = row->activeBuffs[T::BoostSpeed].get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->buffName->text, "速度加成");
    EXPECT_EQ(entry->buffIcon->sprite, Template(2004)->icon);
    EXPECT_EQ(entry->totalTime, 180.0f);
    Frames(1);  // the entry reads the store: the bar is the share of the 180 it started with
    EXPECT_NEAR(entry->timeProgressBar->fillAmount(), 10.0f / 180.0f, 1e-3f);

    // A second card replaces the entry by a fresh one.
    engine::Ref<BuffItemUI> first(entry);
    row->AddBuff(T::BoostSpeed, 180);
    Frames(1);
    EXPECT_FALSE(first);
    entry = row->activeBuffs[T::BoostSpeed].get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Grid()->childCount(), 1);

    Run(10.1);  // the store says the boost is over: the entry removes itself
    EXPECT_FALSE(row->activeBuffs[T::BoostSpeed]);
    Run(0.6);  // and the next refresh forgets it
    EXPECT_EQ(row->activeBuffs.count(T::BoostSpeed), 0u);
    EXPECT_EQ(Grid()->childCount(), 0);

    // A boost that is not running gets no entry from a zero duration.
    row->AddBuff(T::BoostAttack, 0);
    EXPECT_EQ(row->activeBuffs.count(T::BoostAttack), 0u);
    // The periodic check adds one for a boost started elsewhere.
    Left(T::BoostExpMultiplier, 60);
    Run(0.6);
    EXPECT_EQ(row->activeBuffs.count(T::BoostExpMultiplier), 1u);
}

TEST_F(BuffUITest, EntryLabelIsRewrittenOnlyWhenItsSecondChanges) {
    BuffUIManager* row = Row();
    Left(T::BoostCoinMultiplier, 30.9);
    row->AddBuff(T::BoostCoinMultiplier, 0);
    BuffItemUI* entry = row->activeBuffs[T::BoostCoinMultiplier].get();
    EXPECT_EQ(entry->timeText->text, "30");
    entry->timeText->text = "marker";
    Frames(10);  // under a second of the clock: same second, label untouched
    EXPECT_EQ(entry->timeText->text, "marker");
    Run(1.0);
    EXPECT_EQ(entry->timeText->text, "29");
}

TEST_F(BuffUITest, TheStartSceneGetsNoRowAndBoostsFromItemsGetEntries) {
    // In a game scene a boost card used through the bootstrap gets its entry.
    Grid();
    engine::GameObject::Create("GameSystemManager")->AddComponent<GameSystemManager>();
    Frames(1);
    inv_->AddItem(2004, 2);
    inv_->UseItem(2004, 1);
    ASSERT_TRUE(BuffUIManager::Instance);
    EXPECT_EQ(BuffUIManager::Instance->activeBuffs.count(T::BoostSpeed), 1u);
    // BuffManager pushes and removes entries too.
    auto* buffs = engine::GameObject::Create("BuffManager")->AddComponent<BuffManager>();
    Frames(1);
    buffs->AddBuff(T::BoostAttack, "攻击加成", "攻击力提升", 60);
    EXPECT_EQ(BuffUIManager::Instance->activeBuffs.count(T::BoostAttack), 1u);
    buffs->RemoveBuff(T::BoostAttack);
    EXPECT_EQ(BuffUIManager::Instance->activeBuffs.count(T::BoostAttack), 0u);

    // In the start scene the row never sets itself up.
    inv_ = Enter("Menu");
    engine::CreateUIObject(BuffUIManager::kContainerName, Canvas()->transform());
    BuffUIManager::EnsureInstance();
    Frames(1);
    BuffUIManager* row = BuffUIManager::Instance.get();
    inv_->AddItem(2001, 1);
    inv_->UseItem(2001, 1);
    row->AddBuff(T::BoostExpMultiplier, 300);
    Run(1);
    EXPECT_FALSE(row->isInitialized);
    EXPECT_TRUE(row->activeBuffs.empty());
    EXPECT_TRUE(SaveStore::IsItemEffectActive(T::BoostExpMultiplier));
}

TEST_F(BuffUITest, TheListShowsRunningBoostsInTheirOrder) {
    engine::GameObject* go = engine::CreateUIObject("BuffDisplayUI", Canvas()->transform());
    auto* list = go->AddComponent<BuffDisplayUI>();
    list->buffItemPrefab = Prefab(BuffUIManager::kTemplatePath);
    Frames(1);  // builds its panel when it starts
    ASSERT_TRUE(list->buffsContainer);
    list->AutoCreateUI();
    EXPECT_EQ(go->transform()->childCount(), 1);  // a second build adds nothing

    Left(T::BoostAttack, 40, 1);
    Left(T::BoostExpMultiplier, 40, 0);  // the clock now leaves 168 s to the attack boost
    Run(0.6);
    std::vector<std::string> names;
    for (const auto& e : list->buffItems)
        names.push_back(e->buffNameStr);
    EXPECT_EQ(names, (std::vector<std::string>{"双倍经验", "攻击加成"}));
    Run(0.6);
    EXPECT_EQ(list->buffItems.size(), 2u);
    EXPECT_EQ(list->buffsContainer->childCount(), 2);  // rebuilt, not piled up

    // Without a template each rebuild only warns.
    list->buffItemPrefab = engine::Ref<engine::GameObject>();
    Run(0.6);
    EXPECT_TRUE(list->buffItems.empty());
    EXPECT_TRUE(
        log_.Contains(LogLevel::Warning, "BuffDisplayUI: buffItemPrefab或buffsContainer为空"));
}

}  // namespace
}  // namespace game
