#include "screens/skin_select_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/mobile_ads_manager.h"
#include "content/menus_content.h"
#include "core/save_store.h"
#include "core/ui/center_scale_snap_scroll.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "screens/character_select.h"
#include "screens_fixture.h"

using game::SaveStore;
using game::SkinInfo;
using game::SkinManager;
using game::SkinRarity;
using game::SkinSelectUI;
using game::SkinUnlockType;

namespace {

SkinInfo Skin(std::string id, SkinRarity rarity, SkinUnlockType type, int price = 0, int gems = 0) {
    SkinInfo s;
    s.skinId = id;
    s.skinName = id + " coat";
    s.description = "About " + id;
    s.rarity = rarity;
    s.unlockType = type;
    s.price = price;
    s.gemPrice = gems;
    return s;
}

// Character 0 with eight skins: the default, a free one, coin and gem skins, one to try once,
// one without trial, and two that need a level.
class SkinSelectUITest : public testing_support::ScreensTest {
  protected:
    SkinSelectUITest() {
        auto data = std::make_shared<game::CharacterSkinData>();
        data->characterIndex = 0;
        data->defaultSkinId = "Default";
        data->enableAdTrial = true;
        SkinInfo plain = Skin("Default", SkinRarity::Common, SkinUnlockType::Free);
        plain.isDefault = true;
        data->skins.push_back(plain);
        data->skins.push_back(Skin("Spring", SkinRarity::Uncommon, SkinUnlockType::Free));
        data->skins.back().collection = game::SkinCollection::Seasonal;
        data->skins.push_back(Skin("Gold", SkinRarity::Epic, SkinUnlockType::Purchase, 150));
        data->skins.back().trialMode = game::SkinTrialMode::AdTrialOnce;
        data->skins.push_back(
            Skin("Crystal", SkinRarity::Legendary, SkinUnlockType::Purchase, 0, 20));
        data->skins.back().trialMode = game::SkinTrialMode::AdTrialUnlimited;
        data->skins.push_back(Skin("Ember", SkinRarity::Epic, SkinUnlockType::Purchase, 120));
        data->skins.push_back(Skin("Veteran", SkinRarity::Rare, SkinUnlockType::Level));
        data->skins.back().requiredLevel = 10;
        data->skins.push_back(Skin("Elder", SkinRarity::Rare, SkinUnlockType::Level));
        data->skins.back().requiredLevel = 20;
        data->skins.push_back(Skin("Frost", SkinRarity::Mythic, SkinUnlockType::Purchase, 900));
        {
            engine::BuildScope scope;
            skins_ = engine::GameObject::Create("Skins")->AddComponent<SkinManager>();
        }
        skins_->characterSkinDatas = {data};
        {
            engine::BuildScope scope;
            ui_ = content::BuildSkinSelectPanel(canvas_->transform());
        }
        Frames(1);
    }
    void Coins(int n) { SaveStore::AddGameCoins(n - SaveStore::GetGameCoins()); }
    // The shown one of the buttons that share a place: S(elect), N(ext), P(urchase), U(nlock).
    std::string Buttons() const {
        std::string s;
        s += ui_->selectButton->gameObject()->activeSelf() ? "S" : "-";
        s += ui_->nextButton->gameObject()->activeSelf() ? "N" : "-";
        s += ui_->purchaseButton->gameObject()->activeSelf() ? "P" : "-";
        s += ui_->unlockButton->gameObject()->activeSelf() ? "U" : "-";
        s += ui_->tryItButton->gameObject()->activeSelf() ? "T" : "-";
        return s;
    }
    std::string Selected() const { return ui_->selectedSkin ? ui_->selectedSkin->skinId : ""; }
    // Centres the card of the skin as a tap on it does, and lets the row settle.
    void Centre(const std::string& id) {
        for (const auto& card : ui_->skinItems) {
            if (card && card->skinInfo->skinId == id) {
                ui_->OnItemClicked(*card->skinInfo);
                Run(1.5);
                return;
            }
        }
        ADD_FAILURE() << "no card " << id;
    }
    std::vector<std::string> CardIds() const {
        std::vector<std::string> ids;
        for (const auto& card : ui_->skinItems)
            ids.push_back(card ? card->skinInfo->skinId : "?");
        return ids;
    }
    void Open() {
        ui_->ShowCharacterSkins(0);
        Run(1.5);
    }

    SkinManager* skins_ = nullptr;
    SkinSelectUI* ui_ = nullptr;
};

TEST_F(SkinSelectUITest, OpeningStoresAnOwnedSkinAndCentresItsCard) {
    // A stored skin that is not owned gives way to the default one.
    engine::Prefs::SetString(SkinManager::CurrentSkinKey(0), "Gold");
    ui_->ShowCharacterSkins(0);
    EXPECT_TRUE(ui_->skinPanel->activeSelf());
    EXPECT_EQ(engine::Prefs::GetString(SkinManager::CurrentSkinKey(0), ""), "Default");
    Run(1.5);
    EXPECT_EQ(Selected(), "Default");
    EXPECT_EQ(ui_->centerSnap->GetCurrentCenterIndex(), 0);
    EXPECT_EQ(ui_->skinNameText->text, "Default coat");
    EXPECT_EQ(ui_->skinPriceText->text, "已拥有");
    EXPECT_EQ(Buttons(), "-N---") << "the worn skin offers next";

    // A character without skin data: an error, the panel stays as it was.
    ui_->CloseSkinPanel();
    ui_->ShowCharacterSkins(3);
    EXPECT_FALSE(ui_->skinPanel->activeSelf());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "找不到角色 3 的皮肤数据"));
}

TEST_F(SkinSelectUITest, PricesAndButtonsFollowTheCentredSkin) {
    Coins(100);
    Open();
    struct Case {
        const char* id;
        const char* price;
        bool priceIcon;
        const char* buttons;
    };
    const Case cases[] = {
        {"Spring", "免费", false, "---U-"},
        {"Gold", "150", true, "-----"},  // 100 coins do not buy it
        // The manager counts a gem skin's coin price of 0 as affordable.
        {"Crystal", "20", true, "--P--"},
        {"Veteran", "等级解锁", false, "-----"},
    };
    for (const Case& c : cases) {
        Centre(c.id);
        ASSERT_EQ(Selected(), c.id);
        EXPECT_EQ(ui_->skinPriceText->text, c.price) << c.id;
        EXPECT_EQ(ui_->skinPriceIcon->gameObject()->activeSelf(), c.priceIcon) << c.id;
        EXPECT_EQ(Buttons(), c.buttons) << c.id;
    }
    Coins(200);
    Centre("Gold");
    EXPECT_EQ(Buttons(), "--P--");
    Centre("Default");
    ui_->OnUnlockButtonClick();  // owned already: refused
    EXPECT_EQ(Buttons(), "-N---");
}

TEST_F(SkinSelectUITest, CollectionProgressRoundsHalvesToEven) {
    Open();
    EXPECT_EQ(ui_->collectionProgressText->text, "12%") << "1 of 8 is 12.5";
    EXPECT_EQ(ui_->unlockedCountText->text, "1/8");
    EXPECT_FLOAT_EQ(ui_->collectionProgress->value(), 0.125f);
    for (const char* id : {"Veteran", "Elder"})
        skins_->characterSkinDatas[0]->GetSkinById(id)->UnlockSkin(0);
    ui_->RefreshProgress();
    EXPECT_EQ(ui_->collectionProgressText->text, "38%") << "3 of 8 is 37.5";
    EXPECT_EQ(ui_->unlockedCountText->text, "3/8");
}

// Refreshes the row during a frame, when destruction waits for the frame's end, and notes what
// the row and the widget hold right after.
struct RefreshDuringFrame : engine::Script {
    engine::Ref<SkinSelectUI> ui;
    bool done = false;
    int children = 0;
    std::size_t items = 0;
    bool itemsOnTheRow = true;
    void Update() override {
        if (done || !ui) return;
        done = true;
        ui->RefreshSkinList();
        children = ui->skinContainer->childCount();
        items = ui->centerSnap->items.size();
        for (const auto& item : ui->centerSnap->items)
            itemsOnTheRow = itemsOnTheRow && item->transform()->parent() == ui->skinContainer.get();
    }
};

TEST_F(SkinSelectUITest, ARefreshTakesTheOldCardsOffTheRowAtOnce) {
    Open();
    ASSERT_EQ(CardIds().size(), 8u);
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<RefreshDuringFrame>();
    probe->ui = ui_;
    Frames(1);
    ASSERT_TRUE(probe->done);
    EXPECT_EQ(probe->children, 8);
    EXPECT_EQ(probe->items, 8u);
    EXPECT_TRUE(probe->itemsOnTheRow);
    Run(1.5);
    EXPECT_EQ(ui_->skinContainer->childCount(), 8);
    EXPECT_EQ(Selected(), "Default");
}

TEST_F(SkinSelectUITest, FiltersRebuildTheRowAndStoreNothing) {
    Open();
    // Epic only: the worn default is filtered out, so the first card is centred and selected.
    ui_->rarityFilter->SetValue(static_cast<int>(SkinRarity::Epic) + 1);
    Run(1.5);
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"Gold", "Ember"}));
    EXPECT_EQ(Selected(), "Gold");
    EXPECT_EQ(ui_->skinNameText->text, "Gold coat");
    EXPECT_EQ(skins_->GetCurrentSkin(0)->skinId, "Default");

    // A filter that leaves nothing: no card, the details keep the skin.
    ui_->collectionFilter->SetValue(static_cast<int>(game::SkinCollection::Community) + 1);
    Run(0.5);
    EXPECT_TRUE(CardIds().empty());
    EXPECT_EQ(Selected(), "Gold");

    // Owned only: a skin on trial has no card.
    ui_->rarityFilter->SetValue(0);
    ui_->collectionFilter->SetValue(0);
    skins_->TrySkinAfterAd(0, "Crystal");
    ui_->unlockedOnlyToggle->SetIsOn(true);
    Run(1.5);
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"Default"}));
}

TEST_F(SkinSelectUITest, APurchaseRebuildsTheRowOnTheBoughtSkinNowWorn) {
    Coins(200);
    Open();
    Centre("Gold");
    ASSERT_EQ(Buttons(), "--P--");
    ui_->purchaseButton->onClick.Invoke();
    EXPECT_EQ(SaveStore::GetGameCoins(), 50);
    Run(1.5);
    EXPECT_EQ(Selected(), "Gold");
    EXPECT_EQ(ui_->centerSnap->GetCurrentCenterIndex(), 2);
    EXPECT_EQ(Buttons(), "-N---");
    EXPECT_EQ(ui_->skinPriceText->text, "已拥有");
    EXPECT_EQ(ui_->unlockedCountText->text, "2/8");

    // Back closes the panel and drops the preview model.
    ui_->backButton->onClick.Invoke();
    EXPECT_FALSE(ui_->skinPanel->activeSelf());
}

// The rewarded trial: ads from the test networks, ready after they load.
class SkinTrialTest : public SkinSelectUITest {
  protected:
    SkinTrialTest() {
        {
            engine::BuildScope scope;
            auto* ads = engine::GameObject::Create("Ads")->AddComponent<game::MobileAdsManager>();
            ads->adPanel = Ui("adPanel");
            ads->adCountdownPanel = Ui("adCountdownPanel");
        }
        Run(1.5);
    }
    bool Tried(const char* id) const { return ui_->IsTemporarilyUnlocked(*Find(id)); }
    const SkinInfo* Find(const char* id) const {
        return skins_->characterSkinDatas[0]->GetSkinById(id);
    }
};

TEST_F(SkinTrialTest, TheRewardGoesToTheSkinWhoseTryItWasPressed) {
    Coins(0);
    Open();
    Centre("Gold");
    ASSERT_EQ(Buttons(), "----T");
    ui_->tryItButton->onClick.Invoke();
    // The centred card changes while the ad runs, even to an owned skin.
    Centre("Default");
    Run(9);
    EXPECT_TRUE(Tried("Gold"));
    EXPECT_FALSE(Tried("Default"));
    EXPECT_TRUE(skins_->IsTemporarilyUnlocked(0, "Gold"));
    EXPECT_TRUE(HasDesign("skin:adTrial:once:0:Gold"));
    EXPECT_FALSE(skins_->CanTrySkin(0, "Gold")) << "tried once";

    // The select button on a tried skin stores it without an ownership test.
    Centre("Gold");
    EXPECT_EQ(ui_->skinPriceText->text, "已拥有");
    EXPECT_EQ(Buttons(), "S----");
    ui_->selectButton->onClick.Invoke();
    EXPECT_EQ(engine::Prefs::GetString(SkinManager::CurrentSkinKey(0), ""), "Gold");
    EXPECT_TRUE(HasDesign("skin:selectTemporary:0:Gold"));
}

TEST_F(SkinTrialTest, NoTrialWhenTheSkinCanNoLongerBeTriedAtTheReward) {
    Coins(200);
    Open();
    Centre("Gold");
    ui_->tryItButton->onClick.Invoke();
    // Bought while the ad runs: the trial is no longer due.
    ASSERT_TRUE(skins_->PurchaseSkin(0, "Gold", false));
    Run(9);
    EXPECT_FALSE(Tried("Gold"));
    EXPECT_FALSE(skins_->IsTemporarilyUnlocked(0, "Gold"));
    EXPECT_FALSE(HasDesign("skin:adTrial:once:0:Gold"));

    // Try-it refused: a skin without trial logs and shows no ad.
    Centre("Ember");
    const int shows = game::MobileAdsManager::Instance->rewardedShowCount;
    ui_->OnTryItButtonClick();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "该皮肤不允许试用或试用次数已用完"));
    Run(9);
    EXPECT_EQ(game::MobileAdsManager::Instance->rewardedShowCount, shows);
}

TEST_F(SkinSelectUITest, TheCharacterSelectionOpensThePanelForItsCharacter) {
    game::CharacterSelectMgr* mgr = nullptr;
    {
        engine::BuildScope scope;
        mgr = Ui("Selection", true)->AddComponent<game::CharacterSelectMgr>();
        mgr->m_SkinSelectUI = ui_;
    }
    Frames(1);
    mgr->OpenSkinSelectUI();
    EXPECT_TRUE(ui_->skinPanel->activeSelf());
    EXPECT_EQ(ui_->currentCharacterIndex, 0);
    EXPECT_EQ(CardIds().size(), 8u);
}

}  // namespace
