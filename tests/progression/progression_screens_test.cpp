// The achievement panel, rows and popup; the codex grid and detail page; the sign-in calendar
// screen; the quest window.
#include <gtest/gtest.h>

#include "core/save_store.h"
#include "creatures/enemy_state.h"
#include "creatures/spawn_manager.h"
#include "items/item_effect_type.h"
#include "platform/clock.h"
#include "platform/localization.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/achievement_ui.h"
#include "progression/codex_ui.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_ui.h"
#include "progression/quest_list_ui.h"
#include "progression/save_quest.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Prefs;
using testing_support::Def;
using testing_support::Species;

// Common ground for the achievement, codex, sign-in and quest window fixtures. Each builds its
// widget tree in code, wires the widgets to the public fields of the screen under test and seeds
// Prefs. The tests then open the screen, click its buttons and read back texts, active flags,
// colours and stored keys. The helpers here make the objects and read the two things shared by
// several screens, localization terms and colours.
class ScreensUiTest : public testing_support::ProgressionTest {
  protected:
    // A null parent makes a root object. Pass active = false for panels a test opens itself and
    // for templates, which must stay out of view while their copies are shown.
    GameObject* Obj(const std::string& name, GameObject* parent, bool active = true) {
        GameObject* g = engine::CreateUIObject(name, parent ? parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    // Returns the component instead of the object, so that a widget can be assigned to its field
    // in one line. Callers that need to add more components or children go back through
    // gameObject().
    template <class T>
    T* With(const std::string& name, GameObject* parent) {
        return Obj(name, parent)->AddComponent<T>();
    }
    // A null object or one without a Localize gives an empty string, so a missing label shows up
    // as a mismatch in the compared list and not as a crash.
    static std::string Term(GameObject* g) {
        auto* l = g ? g->GetComponentInChildren<engine::Localize>(true) : nullptr;
        return l ? l->Term : "";
    }
    // Compares within 1e-4 for each channel, alpha included, because the colours are floats and
    // exact equality would be brittle.
    static bool Near(const Color& a, const Color& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
               std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
    }
};

// ---------------------------------------------------------------- achievements

class AchievementScreensTest : public ScreensUiTest {
  protected:
    // The panel is returned inactive, so data and prefs can still be set up before activation
    // fills it. The tab and row templates hang under the panel itself and not in Tabs or Rows,
    // which lets the tests use the child counts of those containers as the number of copies.
    AchievementUI* MakePanel() {
        engine::BuildScope scope;
        GameObject* panel = Obj("AchievementPanel", nullptr, false);
        auto* ui = panel->AddComponent<AchievementUI>();
        ui->categoryContainer = Obj("Tabs", panel)->transform();
        ui->achievementListContainer = Obj("Rows", panel)->transform();
        ui->titleText = With<engine::Text>("Title", panel);
        ui->progressText = With<engine::Text>("Progress", panel);
        ui->closeButton = With<engine::Button>("Close", panel);
        GameObject* tab = Obj("TabTemplate", panel, false);
        tab->AddComponent<engine::Image>();
        tab->AddComponent<engine::Button>();
        // Label has to be created before Count: the Count() helper picks the second Text of a tab
        // by position.
        With<engine::Text>("Label", tab)->gameObject()->AddComponent<engine::Localize>();
        With<engine::Text>("Count", tab);
        ui->categoryTabPrefab = tab;
        GameObject* row = Obj("RowTemplate", panel, false);
        auto* item = row->AddComponent<AchievementItemUI>();
        item->backgroundImage = row->AddComponent<engine::Image>();
        item->nameText = With<engine::Text>("Name", row);
        item->progressText = With<engine::Text>("Progress", row);
        item->progressBar = With<engine::Slider>("Bar", row);
        item->lockIcon = Obj("Lock", row);
        item->completeIcon = Obj("Done", row);
        item->claimButton = With<engine::Button>("Claim", row);
        // Coins are the one reward wired up on the row. The Amount text lives inside the group, so
        // hiding the group hides the number with it.
        item->coinRewardGroup = Obj("Coins", row);
        item->coinRewardText = With<engine::Text>("Amount", item->coinRewardGroup.get());
        ui->achievementItemPrefab = row;
        return ui;
    }
    // The claimed tab is kept in its own field and not in categoryTabs, so its term is appended
    // last by hand.
    std::vector<std::string> TabTerms(AchievementUI* ui) {
        std::vector<std::string> out;
        for (const auto& t : ui->categoryTabs)
            out.push_back(Term(t.get()));
        out.push_back(Term(ui->claimedTab.get()));
        return out;
    }
    // Index 1 depends on the template's child order, Label first and Count second. A Text added
    // ahead of them would make this read the wrong one.
    static std::string Count(const engine::Ref<GameObject>& tab) {
        return tab->GetComponentsInChildren<engine::Text>(true)[1]->text;
    }
    std::vector<std::string> Rows(AchievementUI* ui) {
        std::vector<std::string> out;
        for (const auto& r : ui->activeItems)
            out.push_back(r->achievementId);
        return out;
    }
    // Writes the stored status directly, skipping the rules that would normally raise it. As the
    // tests below use the values, 0 is locked, 1 in progress, 2 completed and ready to claim, 3
    // claimed.
    void Status(const std::string& id, int s) { Prefs::SetInt("Achievement_" + id + "_Status", s); }
    // Replaces the spawner's whole list, so an empty argument leaves no known species, which the
    // tab counts treat as a case of its own.
    void Spawns(std::vector<std::string> names) {
        spawner_->Enemys.clear();
        for (const auto& n : names) {
            auto e = std::make_shared<EnemyState>();
            e->EnemyName = n;
            spawner_->Enemys.push_back(e);
        }
    }
};

// Checks which tabs exist, how animal-kill totals depend on the spawner's species, and that
// reopening starts afresh.
TEST_F(AchievementScreensTest, TabsFollowTheAnimalTypeAndTheSpeciesThatCanBeMet) {
    {
        engine::BuildScope scope;
        // The stored animal type decides which exclusive tab is built. With Fly, the FlyExclusive
        // tab appears and the LandExclusive one does not, although the config below has an
        // achievement for each.
        Obj("SaveStore", nullptr)->AddComponent<SaveStore>()->BuildAnimalType = AnimalType::Fly;
    }
    auto lion = Def("K2", AchievementCategory::AnimalKill, 1);
    lion->targetCreatureName = "Lion";
    auto wolf = Def("K1", AchievementCategory::AnimalKill, 1);
    wolf->targetCreatureName = "Wolf";
    MakeServices(MakeConfig({Def("H1", AchievementCategory::Hunting, 5),
                             Def("F1", AchievementCategory::FlyExclusive, 5),
                             Def("L1", AchievementCategory::LandExclusive, 5), wolf, lion}));
    // Wolf is now the one species that can be met, so K1 counts in the animal-kill tab and K2,
    // which needs a lion, does not.
    Spawns({"Wolf"});
    AchievementUI* ui = MakePanel();
    ui->gameObject()->SetActive(true);
    // Survival, Growth and Collection have no achievements in this config and still get their
    // tabs, so a tab's presence does not depend on its rows.
    EXPECT_EQ(TabTerms(ui), (std::vector<std::string>{
                                "Achievement_Category_Hunting", "Achievement_Category_Survival",
                                "Achievement_Category_Growth", "Achievement_Category_Collection",
                                "Achievement_Category_FlyExclusive",
                                "Achievement_Category_AnimalKill", "Achievement_UI_ClaimedTab"}));
    EXPECT_EQ(Count(ui->categoryTabs[5]), " (0/1)") << "the lion cannot be met here";
    EXPECT_EQ(Rows(ui), (std::vector<std::string>{"H1"}));
    EXPECT_TRUE(Near(ui->categoryTabs[0]->GetComponent<engine::Image>()->color,
                     AchievementUI::kTabSelected));
    ASSERT_TRUE(ui->categoryTabs[5]->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(Rows(ui), (std::vector<std::string>{"K1"}));
    EXPECT_TRUE(
        Near(ui->categoryTabs[0]->GetComponent<engine::Image>()->color, AchievementUI::kTabNormal));
    EXPECT_EQ(ui->titleText->text, "Achievements");
    // The header counts all five definitions: H1, F1, L1, K1 and K2. Unlike the tab counts, it is
    // not narrowed by animal type or by the species that can be met.
    EXPECT_EQ(ui->progressText->text, "0 / 5");

    // No spawner species and none for the build: every animal-kill achievement counts.
    Spawns({});
    // The new spawner list is picked up on activation, so the panel has to be closed and opened
    // again before the counts change.
    ui->gameObject()->SetActive(false);
    ui->gameObject()->SetActive(true);
    EXPECT_EQ(Count(ui->categoryTabs[5]), " (0/2)");
    // Six category tabs plus the claimed tab make 7. A total of 14 would mean that the first
    // opening's tabs were still in the container.
    EXPECT_EQ(ui->categoryContainer->childCount(), 7) << "reopening replaced the old tabs";
    // The animal-kill tab was selected before the panel closed, so Hunting here proves that the
    // choice is not carried over.
    EXPECT_EQ(ui->currentCategory, AchievementCategory::Hunting) << "each opening: the first tab";
}

// Covers row order, the visibility of hidden achievements, the progress texts, and what a claim
// changes at once compared with what waits for a rebuild.
TEST_F(AchievementScreensTest, RowsSortByStatusAndAClaimStaysInTheList) {
    // G gets no stored status, so it counts as locked and, being hidden, is left out of the list.
    // F is hidden too, but its status of 1 makes it visible.
    auto hiddenLocked = Def("G", AchievementCategory::Hunting, 10);
    hiddenLocked->isHidden = true;
    auto hiddenShown = Def("F", AchievementCategory::Hunting, 10);
    hiddenShown->isHidden = true;
    // S belongs to the Hidden category, which has no tab of its own, so the claimed tab is where
    // it turns up.
    auto secret = Def("S", AchievementCategory::Hidden, 1);
    secret->isHidden = true;
    Status("A", 0);
    Status("B", 1);
    Status("C", 2);
    Status("D", 2);
    Status("E", 3);
    Status("F", 1);
    Status("S", 3);
    Prefs::SetInt("Achievement_B_Progress", 7);
    // 15 is deliberately above the target of 10, to exercise the cap on the displayed progress.
    Prefs::SetInt("Achievement_C_Progress", 15);
    MakeServices(MakeConfig(
        {Def("A", AchievementCategory::Hunting, 10), Def("B", AchievementCategory::Hunting, 10),
         Def("C", AchievementCategory::Hunting, 10, 30), Def("D", AchievementCategory::Hunting, 10),
         Def("E", AchievementCategory::Hunting, 10), hiddenLocked, hiddenShown, secret}));
    Spawns({});
    AchievementUI* ui = MakePanel();
    ui->gameObject()->SetActive(true);
    // The statuses run 2, 2, 1, 1, 0. C stays ahead of D and B ahead of F because the sort must
    // keep definition order among equals.
    EXPECT_EQ(Rows(ui), (std::vector<std::string>{"C", "D", "B", "F", "A"}))
        << "completed first, equal ranks in definition order; locked hidden and claimed left out";
    // C, D and E have status 2 or 3 and make the 3. The total of 5 is A to E, since the hidden F
    // and G are not counted there.
    EXPECT_EQ(Count(ui->categoryTabs[0]), " (3/5)") << "hidden ones count done, not in the total";
    // Positions refer to the sorted list above: 0 is C, 2 is B and 4 is A. A change in the sort
    // order moves these rows.
    AchievementItemUI* b = ui->activeItems[2].get();
    AchievementItemUI* c = ui->activeItems[0].get();
    EXPECT_EQ(b->progressText->text, "7 / 10") << "the stored progress beats a lower rule";
    EXPECT_EQ(c->progressText->text, "10 / 10") << "never above the target";
    EXPECT_TRUE(ui->activeItems[4]->lockIcon->activeSelf());
    EXPECT_TRUE(c->coinRewardGroup->activeSelf());
    EXPECT_EQ(c->coinRewardText->text, "30");
    // B was defined without coins, so the whole group is hidden and no zero is displayed.
    EXPECT_FALSE(b->coinRewardGroup->activeSelf());

    // The balance is read just before the click, so the check is on the 30 coins paid and does not
    // depend on what the save held earlier.
    const int coins = SaveStore::GetGameCoins();
    ASSERT_TRUE(c->claimButton->Click());
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 30);
    EXPECT_EQ(Prefs::GetInt("Achievement_C_Status", 0), 3);
    // From here to the colour check, the clicked row redraws itself in place: the button goes, the
    // completed icon shows and the background turns to the claimed colour.
    EXPECT_FALSE(c->claimButton->gameObject()->activeSelf());
    EXPECT_TRUE(c->completeIcon->activeSelf());
    EXPECT_TRUE(Near(c->backgroundImage->color, Color(0.6f, 0.9f, 0.6f, 0.8f)));
    EXPECT_EQ(Rows(ui).size(), 5u) << "the claimed row stays until the list is rebuilt";

    // Switching tabs rebuilds the list. C has moved to status 3, so it joins E and S, in
    // definition order.
    ASSERT_TRUE(ui->claimedTab->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(Rows(ui), (std::vector<std::string>{"C", "E", "S"}));
    EXPECT_EQ(Count(ui->claimedTab), " (3)");
    // Three children for three rows: the five earlier ones must be detached during the rebuild and
    // not merely marked for later removal, or the count would be 8 here.
    EXPECT_EQ(ui->achievementListContainer->childCount(), 3) << "old rows left the list at once";
}

// Follows one popup through a replacement, its timed close and a claim. P1 carries rewards and P2
// none, so the reward area is checked both ways.
TEST_F(AchievementScreensTest, ThePopupShowsTheLatestCompletionAndClaimsIt) {
    auto first = Def("P1", AchievementCategory::Hunting, 1, 10, 2);
    first->achievementName = "First Blood";
    MakeServices(MakeConfig({first, Def("P2", AchievementCategory::Hunting, 1, 0, 0)}));
    AchievementPopup* popup;
    {
        engine::BuildScope scope;
        // Built inactive because the popup switches its own root object off when it closes. Each
        // showing therefore begins by activating that root.
        GameObject* root = Obj("AchievementPopup", nullptr, false);
        popup = root->AddComponent<AchievementPopup>();
        popup->popupPanel = Obj("Panel", root);
        popup->achievementName = With<engine::Text>("Name", popup->popupPanel.get());
        popup->claimButton = With<engine::Button>("Claim", popup->popupPanel.get());
        popup->rewardContainer = Obj("Rewards", popup->popupPanel.get());
        popup->diamondRewardGroup = Obj("Gems", popup->rewardContainer.get());
        popup->diamondRewardText = With<engine::Text>("GemAmount", popup->diamondRewardGroup.get());
    }
    auto* system = AchievementSystem::Instance.get();
    // Activates the root before ShowPopup, since the previous showing may have ended with the
    // object switched off.
    auto show = [&](const char* id) {
        popup->gameObject()->SetActive(true);
        popup->ShowPopup(system->GetAchievementData(id));
    };
    show("P1");
    EXPECT_EQ(popup->achievementName->text, "First Blood") << "no term: the definition's name";
    EXPECT_EQ(popup->diamondRewardText->text, "2");
    // After these 3 seconds P2 replaces P1 while the popup is still open.
    Run(3.0);
    show("P2");
    EXPECT_FALSE(popup->rewardContainer->activeSelf());
    // This makes 7 seconds since P1 and 4 since P2. The popup is still up, so the wait is counted
    // from the second call.
    Run(4.0);
    EXPECT_TRUE(popup->popupPanel->activeInHierarchy())
        << "the second completion restarted the wait";
    // At 5.5 seconds after P2 it has closed, which places the wait between 4 and 5.5 seconds.
    // Change these steps together if the display time changes.
    Run(1.5);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(popup->currentData);

    // P1 was displayed earlier without a completed status. The claim needs status 2, so it is
    // stored before the popup is shown again.
    Status("P1", 2);
    show("P1");
    ASSERT_TRUE(popup->claimButton->Click());
    EXPECT_EQ(Prefs::GetInt("Achievement_P1_Status", 0), 3);
    // A successful claim closes the popup immediately, without running out the display time.
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- codex

class CodexScreensTest : public ScreensUiTest {
  protected:
    // Builds the card grid and a separate detail page, then links them through detailUI so that a
    // card click can open the page. The panel itself comes back inactive.
    CodexUI* MakePanel() {
        engine::BuildScope scope;
        GameObject* panel = Obj("CodexPanel", nullptr, false);
        auto* ui = panel->AddComponent<CodexUI>();
        ui->tabContainer = Obj("Tabs", panel)->transform();
        ui->cardGridContainer = Obj("Grid", panel)->transform();
        ui->titleText = With<engine::Text>("Title", panel);
        ui->progressText = With<engine::Text>("Progress", panel);
        ui->progressBar = With<engine::Slider>("Bar", panel);
        GameObject* card = Obj("CardTemplate", panel, false);
        // Button and CodexCardUI share one object, which is why the tests can click a card through
        // GetComponent on the card itself.
        card->AddComponent<engine::Button>();
        auto* c = card->AddComponent<CodexCardUI>();
        c->frameImage = card->AddComponent<engine::Image>();
        c->nameText = With<engine::Text>("Name", card);
        c->lockOverlay = Obj("Veil", card);
        c->lockOverlay->AddComponent<engine::Image>();
        // Four stars are the most a card can show here. The rarity is expressed by how many of
        // them are active.
        for (int i = 0; i < 4; ++i)
            c->starIcons.emplace_back(With<engine::Image>("Star" + std::to_string(i), card));
        ui->codexCardPrefab = card;
        // The page is a root object of its own, not a child of the codex panel, and its widgets
        // sit one level down under Page.
        GameObject* page = Obj("Detail", nullptr);
        auto* d = page->AddComponent<CodexDetailUI>();
        d->detailPanel = Obj("Page", page);
        GameObject* p = d->detailPanel.get();
        d->animalNameText = With<engine::Text>("Name", p);
        d->dietTypeText = With<engine::Text>("Diet", p);
        d->rarityText = With<engine::Text>("Rarity", p);
        d->animalTypeText = With<engine::Text>("Type", p);
        d->healthText = With<engine::Text>("Health", p);
        d->hungerRateText = With<engine::Text>("Hunger", p);
        d->thirstRateText = With<engine::Text>("Thirst", p);
        d->staminaText = With<engine::Text>("Stamina", p);
        d->airGroup = Obj("Air", p);
        d->airText = With<engine::Text>("AirText", d->airGroup.get());
        d->lockedOverlay = Obj("Locked", p);
        d->lockedText = With<engine::Text>("LockTip", p);
        d->killCountText = With<engine::Text>("Kills", p);
        d->discoveryDateText = With<engine::Text>("Date", p);
        // One slider is wired for the first kill goal, while all three goals have their text.
        d->killProgress1 = With<engine::Slider>("K1", p);
        d->killProgressText1 = With<engine::Text>("K1Text", p);
        d->killProgressText2 = With<engine::Text>("K2Text", p);
        d->killProgressText3 = With<engine::Text>("K3Text", p);
        ui->detailUI = d;
        return ui;
    }
    // Counts the star objects that are switched on. A star that was only dimmed or recoloured
    // would still count.
    static int Stars(CodexCardUI* c) {
        int n = 0;
        for (const auto& s : c->starIcons)
            n += s->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

// Three land animals cover the three codex states: Fox undiscovered, Wolf discovered with status
// 1, Bear unlocked with status 2.
TEST_F(CodexScreensTest, CardsShowRarityAndOnlyDiscoveredOnesOpenTheirPage) {
    auto wolf = Species("Wolf", AnimalType::Land, "Filter Feeder");
    wolf->displayName = "Grey Wolf";
    wolf->experience = 350;  // rare
    auto fox = Species("Fox", AnimalType::Land);
    auto bear = Species("Bear", AnimalType::Land, "Omnivore");
    bear->experience = 900;  // legendary
    // 250.5, 0.125 and 0.375 are exact in binary and lie halfway between two displayable values,
    // so they tell rounding to even from rounding up.
    bear->health = 250.5f;
    bear->hungerRate = 0.125f;
    bear->thirstRate = 0.375f;
    bear->staminaMax = 100;
    bear->staminaRegen = 2.5f;
    // Shark is of another animal type, so it must be missing from both the cards and the total of
    // 3.
    MakeServices(MakeConfig({}, {wolf, fox, bear, Species("Shark", AnimalType::Aquatic)}));
    Prefs::SetInt("Codex_Wolf_Status", 1);
    Prefs::SetString("Codex_Wolf_Date", "2026-05-30");
    // Wolf has 12 kills and yet only status 1. Its page stays locked below, so unlocking follows
    // the stored status and not the kill count.
    Prefs::SetInt("Game_Kill_Wolf", 12);
    Prefs::SetInt("Codex_Bear_Status", 2);
    CodexUI* ui = MakePanel();
    Frames(1);
    ui->gameObject()->SetActive(true);
    EXPECT_FALSE(ui->tabContainer->gameObject()->activeSelf());
    EXPECT_EQ(ui->titleText->text, "Land Creature Codex");
    // Discovered and unlocked both count here, so Wolf and Bear make 2 of the 3 land animals.
    EXPECT_EQ(ui->progressText->text, "Discovered 2 / 3");
    ASSERT_EQ(ui->activeCards.size(), 3u) << "only the player's type";
    CodexCardUI* w = ui->activeCards[0].get();
    CodexCardUI* f = ui->activeCards[1].get();
    EXPECT_EQ(w->nameText->text, "Grey Wolf");
    EXPECT_TRUE(Near(w->frameImage->color, Color(0.3f, 0.6f, 1.0f, 1.0f)));
    EXPECT_EQ(Stars(w), 2);
    // An undiscovered card keeps its place in the grid but hides the name, lies under a dark veil
    // and shows a single star.
    EXPECT_EQ(f->nameText->text, "???");
    EXPECT_TRUE(f->lockOverlay->activeSelf());
    EXPECT_TRUE(Near(f->lockOverlay->GetComponent<engine::Image>()->color, Color(0, 0, 0, 0.6f)));
    EXPECT_EQ(Stars(f), 1);
    EXPECT_FALSE(f->GetComponent<engine::Button>()->Click()) << "an undiscovered card is inert";
    EXPECT_FALSE(ui->detailUI->IsShown());

    // Discovered, not unlocked: the page without the figures.
    CodexDetailUI* d = ui->detailUI.get();
    // The text is set by hand so that the check after the click can tell a field the page left
    // alone from one it wrote.
    d->healthText->text = "-";
    ASSERT_TRUE(w->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->animalNameText->text, "Grey Wolf");
    EXPECT_EQ(d->dietTypeText->text, "Filter Feeder");
    EXPECT_EQ(d->rarityText->text, "Rare") << "the shipped term";
    EXPECT_EQ(d->healthText->text, "-") << "figures wait for the kill";
    EXPECT_TRUE(d->lockedOverlay->activeSelf());
    EXPECT_EQ(d->lockedText->text, "Defeat this animal to unlock its details");
    // The goals are 1, 10 and 50 kills. With 12 kills the first two are capped at their goal,
    // giving 1/1 and 10/10, and the third reads 12/50.
    EXPECT_EQ(d->killProgressText1->text, "1/1");
    EXPECT_EQ(d->killProgressText2->text, "10/10");
    EXPECT_EQ(d->killProgressText3->text, "12/50");
    EXPECT_FLOAT_EQ(d->killProgress1->value(), 1.0f);
    EXPECT_EQ(d->killCountText->text, "Kills: 12");
    EXPECT_EQ(d->discoveryDateText->text, "Discovered on: 2026-05-30");

    // Unlocked: fixed decimals, halves of the exact value to even; no air line.
    ASSERT_TRUE(ui->activeCards[2]->GetComponent<engine::Button>()->Click());
    // 250 is the even neighbour of 250.5. Likewise 0.125 becomes 0.12 and 0.375 becomes 0.38, so
    // one goes down and the other up.
    EXPECT_EQ(d->healthText->text, "250") << "250.5 to even";
    EXPECT_EQ(d->hungerRateText->text, "0.12/s");
    EXPECT_EQ(d->thirstRateText->text, "0.38/s");
    EXPECT_EQ(d->staminaText->text, "100 (+2.5/s)");
    EXPECT_FALSE(d->airGroup->activeSelf());
    EXPECT_FALSE(d->lockedOverlay->activeSelf());
    // The same page object showed Wolf a moment ago. The lock tip and the date have to be cleared
    // for Bear, or Wolf's texts would remain.
    EXPECT_EQ(d->lockedText->text, "");
    EXPECT_EQ(d->discoveryDateText->text, "") << "no stored date";
    d->Hide();
    EXPECT_FALSE(d->IsShown());
}

// ---------------------------------------------------------------- sign-in calendar

class SignInScreenTest : public ScreensUiTest {
  protected:
    // The base fixture is set up first, then the clock is pinned to ten in the morning at zero
    // offset. The stored last-claim times in the tests below fall on the day before, which is what
    // keeps a streak alive.
    void SetUp() override {
        ScreensUiTest::SetUp();
        SetLocalTime("2026-06-01T10:00:00");
    }
    // The sprite carries just a name, which is enough for a test to tell which icon a tile was
    // given.
    std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        return s;
    }
    // Builds the reward system with its icon table, then the calendar screen. The root is active
    // from the start and the inner RewardPanel is closed, so the screen's component can run before
    // anything is shown.
    DailyRewardUI* Make() {
        engine::BuildScope scope;
        auto* sys = Obj("DailyRewardSystem", nullptr)->AddComponent<DailyRewardSystem>();
        sys->itemIconConfigs = {{-1, "Coins", Sprite("coin")},
                                {-2, "Gems", Sprite("gem")},
                                {1021, "Meat", Sprite("meat")}};
        GameObject* root = Obj("DailyRewardUI", nullptr);
        auto* ui = root->AddComponent<DailyRewardUI>();
        GameObject* panel = Obj("RewardPanel", root, false);
        ui->rewardPanel = panel;
        ui->daysContainer = Obj("Days", panel)->transform();
        for (int i = 0; i < 7; ++i) {
            GameObject* t = Obj("Day" + std::to_string(i + 1), ui->daysContainer->gameObject());
            auto* tile = t->AddComponent<DayItemUI>();
            tile->backgroundImage = t->AddComponent<engine::Image>();
            tile->rewardIcon = With<engine::Image>("Icon", t);
            tile->lockIcon = Obj("Lock", t);
            tile->claimedCheckmark = Obj("Check", t);
        }
        // A child of the days container without a DayItemUI. The screen must skip it and still
        // find exactly seven days.
        Obj("Spacer", ui->daysContainer->gameObject());
        ui->consecutiveDaysText = With<engine::Localize>("Streak", panel);
        ui->rewardPreviewPanel = Obj("Preview", panel);
        GameObject* preview = ui->rewardPreviewPanel.get();
        ui->rewardTitleText = With<engine::Localize>("PreviewTitle", preview);
        ui->rewardDescriptionText = With<engine::Localize>("PreviewText", preview);
        ui->rewardItemsContainer = Obj("PreviewItems", preview)->transform();
        ui->claimButton = With<engine::Button>("Claim", preview);
        ui->claimButtonText = With<engine::Localize>("ClaimLabel", ui->claimButton->gameObject());
        ui->adBonusButton = With<engine::Button>("Video", preview);
        ui->claimedPanel = Obj("Claimed", panel);
        ui->claimedMessageText = With<engine::Localize>("Message", ui->claimedPanel.get());
        ui->claimedItemsContainer = Obj("ClaimedItems", ui->claimedPanel.get())->transform();
        ui->claimedOkButton = With<engine::Button>("Ok", ui->claimedPanel.get());
        ui->warningPanel = Obj("Warning", panel);
        ui->warningMessageText = With<engine::Text>("WarningText", ui->warningPanel.get());
        // The template for reward tiles stays inactive and outside both item containers, so the
        // children counted there are copies.
        GameObject* tile = Obj("RewardTile", root, false);
        auto* r = tile->AddComponent<RewardItemUI>();
        r->backgroundImage = tile->AddComponent<engine::Image>();
        r->iconImage = With<engine::Image>("Icon", tile);
        r->quantityText = With<engine::Text>("Quantity", tile);
        r->bonusLabel = Obj("Bonus", tile);
        r->bonusLabelText = With<engine::Text>("BonusText", r->bonusLabel.get());
        r->bonusLabelBackground = r->bonusLabel->AddComponent<engine::Image>();
        ui->rewardItemPrefab = tile;
        return ui;
    }
    std::vector<DayItemUI::DayState> States(DailyRewardUI* ui) {
        std::vector<DayItemUI::DayState> out;
        for (const auto& t : ui->dayItems)
            out.push_back(t->state);
        return out;
    }
    // Takes the day from 1 to 7 as the player sees it, and calls the tile's pointer handler
    // directly because the tiles have no Button to click.
    void Tap(DailyRewardUI* ui, int day) {
        engine::PointerEventData data;
        ui->dayItems[static_cast<std::size_t>(day - 1)]->OnPointerClick(data);
    }
    // The received tiles as "quantity|label".
    std::vector<std::string> Received(DailyRewardUI* ui) {
        // The label part stays empty when the bonus label is switched off. So "x100|" is a plain
        // reward and "x50|Daily bonus" an extra one.
        std::vector<std::string> out;
        engine::Transform* c = ui->claimedItemsContainer.get();
        for (int i = 0; i < c->childCount(); ++i) {
            auto* r = c->GetChild(i)->GetComponent<RewardItemUI>();
            out.push_back(r->quantityText->text + "|" +
                          (r->bonusLabel->activeSelf() ? r->bonusLabelText->text : ""));
        }
        return out;
    }
    using State = DayItemUI::DayState;
};

// Walks through the first day with nothing stored: a look at a locked day, the claim, the received
// list, then the time warning.
TEST_F(SignInScreenTest, AFreshInstallClaimsDayOneFromItsTile) {
    DailyRewardUI* ui = Make();
    Frames(1);
    EXPECT_EQ(DailyRewardUI::Instance.get(), ui);
    EXPECT_FALSE(ui->rewardPreviewPanel->activeSelf());
    ui->Show();
    EXPECT_TRUE(ui->IsShown());
    ASSERT_EQ(ui->dayItems.size(), 7u) << "children without a tile are skipped";
    // With no stored streak or claim date, day 1 is on offer and the other six are locked.
    EXPECT_EQ(States(ui),
              (std::vector<State>{State::Available, State::Locked, State::Locked, State::Locked,
                                  State::Locked, State::Locked, State::Locked}));
    EXPECT_EQ(ui->dayItems[0]->rewardIcon->sprite->name, "coin");
    EXPECT_TRUE(ui->dayItems[1]->lockIcon->activeSelf());

    // A locked day can still be tapped. It opens the preview with the unlock message and offers
    // neither claim nor video.
    Tap(ui, 3);
    EXPECT_TRUE(ui->rewardPreviewPanel->activeSelf());
    EXPECT_EQ(ui->rewardDescriptionText->Term, "DailyReward_Unlock");
    EXPECT_FALSE(ui->claimButton->gameObject()->activeSelf());
    EXPECT_FALSE(ui->adBonusButton->gameObject()->activeSelf());

    Tap(ui, 1);
    EXPECT_TRUE(ui->claimButton->gameObject()->activeSelf());
    EXPECT_EQ(ui->claimButtonText->Term, "Btn_Claim");
    EXPECT_FALSE(ui->rewardDescriptionText->gameObject()->activeSelf());
    EXPECT_FALSE(ui->adBonusButton->gameObject()->activeSelf())
        << "no video without the ad service";
    // Day 1 pays four entries in the end, but the preview lists two. The extra ones appear only
    // after the claim.
    EXPECT_EQ(ui->rewardItemsContainer->childCount(), 2) << "only the plain list is previewed";

    const int coins = SaveStore::GetGameCoins();
    ASSERT_TRUE(ui->claimButton->Click());
    // 100 coins from the plain list and 50 from the extra list arrive with a single click.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 150) << "the plain and the extra coins";
    EXPECT_TRUE(ui->claimedPanel->activeSelf());
    EXPECT_FALSE(ui->rewardPreviewPanel->activeSelf());
    // Plain entries come first and the extras follow with their label. The order matters to the
    // comparison.
    EXPECT_EQ(Received(ui),
              (std::vector<std::string>{"x100|", "x3|", "x50|Daily bonus", "x2|Daily bonus"}));
    EXPECT_EQ(States(ui)[0], State::Claimed);
    // Claiming day 1 does not open day 2 on the same date, so at most one day is available at a
    // time.
    EXPECT_EQ(States(ui)[1], State::Locked);
    EXPECT_TRUE(ui->dayItems[0]->claimedCheckmark->activeSelf());
    ASSERT_TRUE(ui->claimedOkButton->Click());
    EXPECT_FALSE(ui->claimedPanel->activeSelf());

    // The event is raised by hand, since the screen only has to react to it. The expected Chinese
    // text tells the player that the time looks wrong and to check the device clock.
    DailyRewardSystem::OnTimeValidationFailed.Raise();
    EXPECT_TRUE(ui->warningPanel->activeSelf());
    EXPECT_EQ(ui->warningMessageText->text, "检测到时间异常，请确保设备时间设置正确！");
    ui->Hide();
    EXPECT_FALSE(ui->IsShown());
    // activeSelf reads the warning's own flag, which stays true even though its closed parent
    // keeps it out of sight.
    EXPECT_TRUE(ui->warningPanel->activeSelf()) << "closing leaves the warning as it was";
}

// A streak of 1 with a claim on the previous day makes today day 2. The video path pays the plain,
// extra and ad lists together and must pay them once.
TEST_F(SignInScreenTest, TheVideoClaimOfDayTwoListsThePlainExtraAndAdTiles) {
    Prefs::SetInt("DailyReward_ConsecutiveDays", 1);
    // The date is stored as text in the device culture's format, so the test writes it with that
    // same formatter.
    Prefs::SetString(
        "DailyReward_LastClaimDate",
        engine::DeviceCulture::FormatDateTime(*engine::DateTime::Parse("2026-05-31T09:00:00")));
    DailyRewardUI* ui = Make();
    Frames(1);
    ui->Show();
    // Counts what an outside listener hears. The video claim includes an ordinary claim, which has
    // to be announced once.
    int plainViews = 0;
    auto heard = DailyRewardSystem::OnDailyRewardClaimed.Subscribe(
        [&](const std::shared_ptr<DailyReward>&, int) { ++plainViews; });
    // Called directly as the end of a video, because no ad service is set up in this test.
    ui->OnAdCompleted();
    EXPECT_EQ(plainViews, 1) << "other listeners still hear the plain claim";
    // Two plain tiles, two extras and one ad tile, in that order. The fourth shows no quantity, so
    // its text before the bar is empty.
    EXPECT_EQ(Received(ui), (std::vector<std::string>{"x150|", "x2|", "x75|Daily bonus",
                                                      "|Daily bonus", "x80|AD"}));
    EXPECT_EQ(ui->claimedMessageText->Term, "AdDailyReward");
    EXPECT_TRUE(ui->claimedPanel->activeSelf());
    EXPECT_EQ(Prefs::GetInt("DailyReward_ConsecutiveDays", 0), 2);
    EXPECT_TRUE(HasDesign("DailyReward:AdClaimed:Day2"));
    EXPECT_EQ(States(ui)[1], State::Claimed);

    // Already claimed today: a second completion pays nothing and shows nothing new.
    const int coins = SaveStore::GetGameCoins();
    // Closes the received list first, so that a list reopened by the second completion would be
    // noticed.
    ui->OnClaimedOkClicked();
    ui->OnAdCompleted();
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_FALSE(ui->claimedPanel->activeSelf());
}

// Streaks can grow past one week, while the calendar has just seven tiles to show them on.
TEST_F(SignInScreenTest, AStoredStreakAboveSixCountsModuloSeven) {
    Prefs::SetInt("DailyReward_ConsecutiveDays", 9);
    Prefs::SetString(
        "DailyReward_LastClaimDate",
        engine::DeviceCulture::FormatDateTime(*engine::DateTime::Parse("2026-05-31T09:00:00")));
    DailyRewardUI* ui = Make();
    Frames(1);
    ui->Show();
    // 9 modulo 7 is 2, so two days appear claimed and the third is available, as yesterday's claim
    // keeps the streak going.
    EXPECT_EQ(States(ui),
              (std::vector<State>{State::Claimed, State::Claimed, State::Available, State::Locked,
                                  State::Locked, State::Locked, State::Locked}));
}

// ---------------------------------------------------------------- quest window

class QuestWindowTest : public ScreensUiTest {
  protected:
    // Makes a quest with one counter, a heading and one icon entry per number in coins. The id
    // doubles as title and content caption. Two numbers, as in {5, 8}, mean two separate rewards
    // and not a sum.
    static std::shared_ptr<engine::Quest> MakeQuest(const std::string& id, std::vector<int> coins,
                                                    int max = 2) {
        auto q = std::make_shared<engine::Quest>();
        q->id = id;
        q->title = id;
        engine::QuestCounter c;
        c.maxValue = max;
        q->counters.push_back(c);
        q->counterMessages.push_back({"Kill", "Any"});
        q->offerContent.push_back({engine::QuestContent::Kind::Heading, id, 1, nullptr});
        for (int n : coins)
            q->offerContent.push_back({engine::QuestContent::Kind::Icon, id, n, nullptr});
        return q;
    }
    // The first three quests are fixed and the rest are fillers from index 3 up, so Database(10)
    // has indices 0 to 9. A count below 3 still gives three.
    std::shared_ptr<engine::QuestDatabase> Database(int count) {
        auto db = std::make_shared<engine::QuestDatabase>();
        db->questAssets = {MakeQuest("Kill 2 Animal", {3}),
                           MakeQuest("Upgrade attributes 3 times", {1}),
                           MakeQuest("Use Double Claw", {5, 8})};
        for (int i = 3; i < count; ++i)
            db->questAssets.push_back(MakeQuest("Extra " + std::to_string(i), {2}));
        return db;
    }
    // Builds a quest row with the skip, ongoing, claim and accept parts side by side, of which the
    // window shows those that fit the quest's state. Object names such as Quest0 and NewIcon
    // matter, because the daily tests look them up.
    QuestIconTemplate* Row(GameObject* parent, const std::string& name) {
        GameObject* g = Obj(name, parent);
        auto* row = g->AddComponent<QuestIconTemplate>();
        row->m_image = With<engine::Image>("Icon", g);
        row->m_countText = With<engine::Text>("Count", g);
        row->m_captionText = With<engine::Text>("Caption", g);
        row->m_progressSlider = With<engine::Slider>("Bar", g);
        row->m_skipBtn = Obj("Skip", g);
        row->m_skipBtn->AddComponent<engine::Button>();
        row->m_ongoing = Obj("Ongoing", g);
        With<engine::Text>("OngoingText", row->m_ongoing.get());
        row->m_cliamBtn = Obj("Claim", g);
        row->m_cliamBtn->AddComponent<engine::Button>();
        row->m_acceptBtn = Obj("Accept", g);
        Obj("NewIcon", g);
        return row;
    }
    // Creates the player's journal first, then the closed window with its main and daily lists.
    // The stored state of all three slots is set to 1, meaning running, and a test that needs a
    // finished quest overwrites it with 2 before opening.
    UIQuestList* Make(int quests = 3) {
        engine::BuildScope scope;
        GameObject* player = Obj("Player", nullptr);
        player->SetTag("Player");
        player->AddComponent<engine::QuestJournal>();
        GameObject* w = Obj("MissionPanel", nullptr, false);
        auto* ui = w->AddComponent<UIQuestList>();
        ui->database = Database(quests);
        ui->GiverSet = w->AddComponent<engine::QuestGiver>();
        GameObject* main = Obj("Main", w);
        GameObject* daily = Obj("Daily", w);
        ui->mainQuestListRoot = main;
        ui->dailyQuestListRoot = daily;
        GameObject* heading = Obj("Heading", main, false);
        ui->m_headingTemplate = heading->AddComponent<engine::TextTemplate>();
        ui->m_headingTemplate->text = heading->AddComponent<engine::Text>();
        // Each slot has a row and a hidden marker in the main list, plus a row of the same name in
        // the daily list. The child count checked later relies on these numbers.
        for (int i = 0; i < 3; ++i) {
            ui->iconList.emplace_back(Row(main, "Quest" + std::to_string(i)));
            ui->NewIcon.emplace_back(Obj("New" + std::to_string(i), main, false));
            Row(daily, "Quest" + std::to_string(i));
        }
        // A row whose name fits no slot. The daily tab must hide it and not take it as a fourth
        // quest.
        Row(daily, "Stray");
        ui->mainTabButton = With<engine::Button>("MainTab", w);
        ui->mainTabButton->gameObject()->AddComponent<engine::Image>();
        With<engine::Text>("Label", ui->mainTabButton->gameObject());
        ui->dailyTabButton = With<engine::Button>("DailyTab", w);
        ui->dailyTabButton->gameObject()->AddComponent<engine::Image>();
        With<engine::Text>("Label", ui->dailyTabButton->gameObject());
        Obj("RedDot", ui->dailyTabButton->gameObject(), false);
        for (int i = 0; i < 3; ++i)
            Prefs::SetInt("Game_Quest_" + std::to_string(i), 1);
        return ui;
    }
    // The three slots' quests running, as the scene's restore leaves them.
    void Run3(UIQuestList* ui) {
        for (int i = 0; i < 3; ++i)
            ui->GiverSet->AcceptQuest(ui->database->questAssets[static_cast<std::size_t>(i)]);
    }
};

TEST(QuestCoinsTest, HalfAndBoostRoundToEven) {
    struct Case {
        int count;
        float boost;
        int coins;
    };
    // A count is raised by half and rounded to even before the boost multiplies it: 3 gives 4.5,
    // then 4, and a boost of 2 makes 8. Boosting first would give 9. Likewise 5 gives 7.5 and ends
    // at 8.
    for (const Case& c : {Case{3, 1, 4}, Case{3, 2, 8}, Case{5, 1, 8}, Case{1, 1, 2},
                          Case{50, 2, 150}, Case{0, 2, 0}})
        EXPECT_EQ(UIQuestList::QuestCoins(c.count, c.boost), c.coins) << c.count << " x" << c.boost;
}

// Slot 0 is running and slot 1 finished, which shows both button states side by side.
TEST_F(QuestWindowTest, SlotRowsShowTheirQuestAndTheButtonOfItsState) {
    UIQuestList* ui = Make();
    Prefs::SetInt("Game_Quest_1", 2);
    ui->gameObject()->SetActive(true);
    Run3(ui);
    // Drawn twice on purpose: a redraw must reuse the slot's heading and not add another copy.
    ui->UpdateQuestIcon(0);
    ui->UpdateQuestIcon(0);
    ui->UpdateQuestIcon(1);
    QuestIconTemplate* r0 = ui->iconList[0].get();
    QuestIconTemplate* r1 = ui->iconList[1].get();
    EXPECT_TRUE(r0->m_countText->enabled()) << "3 coins";
    EXPECT_FALSE(r1->m_countText->enabled()) << "a count of 1 hides";
    EXPECT_TRUE(r0->SkipBtn()->activeSelf());
    EXPECT_FALSE(r0->CliamBtn()->activeSelf());
    EXPECT_TRUE(r1->CliamBtn()->activeSelf()) << "a successful quest is claimed";
    EXPECT_FALSE(r1->SkipBtn()->activeSelf());
    EXPECT_FLOAT_EQ(r0->progressSlider()->maxValue(), 2.0f);
    // One template, three rows, three markers and three headings make 10. A heading added again by
    // the second draw of slot 0 would make 11.
    EXPECT_EQ(ui->m_headingTemplate->transform()->parent()->childCount(), 1 + 3 + 3 + 3)
        << "template, rows, markers and one heading copy per slot however often it is drawn";
    // The term has no count in it, although the quest id is "Upgrade attributes 3 times". The 3
    // from the id fills the Times parameter instead.
    engine::LocalizationManager::AddSource([] {
        auto src = std::make_shared<engine::LanguageSource>();
        src->SetTranslation("Quest_Upgrade Attributes", "English", "Upgrade {[Times]} times");
        return src;
    }());
    // The row was drawn before the translation existed, so it has to be drawn again to pick up the
    // new caption.
    ui->UpdateQuestIcon(1);
    EXPECT_EQ(r1->m_captionText->text, "Upgrade 3 times");
    EXPECT_FALSE(ui->showingDaily);
    EXPECT_EQ(ui->mainTabLabel->text, "Main");
    EXPECT_TRUE(Near(ui->mainTabImage->color, ui->tabOnColor));
}

// Follows a claim through payment, analytics, badge count and the choice of the next quest,
// including the wrap at the end of the database.
TEST_F(QuestWindowTest, AClaimPaysEachRewardEntryAndHandsOutTheNextQuest) {
    UIQuestList* ui = Make(10);
    // With ten quests, 9 is the last index, so the next quest has to wrap to the start.
    Prefs::SetInt("CurrentQuestIndex", 9);
    Prefs::SetInt("Game_Quest_2", 2);
    ui->gameObject()->SetActive(true);
    Run3(ui);
    const int coins = SaveStore::GetGameCoins();
    ASSERT_EQ(SaveStore::QuestPoint(), 0);
    ui->RewardQuest(2);  // 5 and 8 coins
    // The entries are rounded separately: 5 gives 7.5 and then 8, while 8 gives 12. Both are added
    // to the balance, and each is reported as its own resource event.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 8 + 12);
    EXPECT_EQ(Resources(), (std::vector<std::string>{"Gold 8 QuestReward", "Gold 12 QuestReward"}));
    EXPECT_EQ(SaveStore::QuestPoint(), 0) << "the badge count never goes below 0";
    EXPECT_EQ(Prefs::GetInt("QusetPoint", -5), 0);
    EXPECT_TRUE(HasDesign("Quest:Complate:2"));
    EXPECT_EQ(Prefs::GetInt("CurrentQuestIndex", -1), 0) << "after the last quest, the first";
    // Slots 0 and 1 keep quests 0 and 1, and the claimed slot 2 now holds quest 0. The same quest
    // may therefore be active in two slots.
    EXPECT_EQ(Prefs::GetString("Game_Quest_Active", ""), "0;1;0");
    EXPECT_EQ(Prefs::GetInt("QusetNew", 0), 1);
    EXPECT_TRUE(ui->NewIcon[2]->activeSelf());

    // A stored index far outside the database starts from the first quest too.
    Prefs::SetInt("CurrentQuestIndex", 57);
    ui->NewQuest(1);
    EXPECT_EQ(Prefs::GetInt("CurrentQuestIndex", -1), 0);
    ui->gameObject()->SetActive(false);
    EXPECT_FALSE(ui->NewIcon[2]->activeSelf()) << "closing hides the markers";
}

// Opens the window with one daily quest ready, claims it from its row and returns to the main tab.
TEST_F(QuestWindowTest, TheDailyTabOpensWhileAQuestCanBeClaimed) {
    UIQuestList* ui = Make();
    DailyQuestSystem::EnsureExists();
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    // Today's quests have to exist before GetQuest(0) can name the type that the progress is set
    // for.
    daily->EnsureToday();
    // One million is far above the target, so the quest is complete whichever one today's
    // selection put first. It also tests the cap on the slider.
    daily->SetProgress(daily->GetQuest(0)->type, 1000000);
    ui->gameObject()->SetActive(true);
    EXPECT_TRUE(ui->showingDaily);
    EXPECT_FALSE(ui->mainQuestListRoot->activeSelf());
    EXPECT_TRUE(ui->dailyTabRedDot->activeSelf());
    EXPECT_TRUE(HasDesign("QuestTab:Daily"));
    ASSERT_EQ(ui->dailyIconList.size(), 3u);
    QuestIconTemplate* d0 = ui->dailyIconList[0].get();
    EXPECT_EQ(d0->gameObject()->name(), "Quest0");
    EXPECT_FALSE(ui->dailyQuestListRoot->transform()->Find("Stray")->gameObject()->activeSelf());
    EXPECT_FALSE(d0->transform()->Find("NewIcon")->gameObject()->activeSelf());
    EXPECT_TRUE(d0->CliamBtn()->activeSelf());
    EXPECT_FALSE(d0->SkipBtn()->activeSelf());
    const DailyQuestDef* q = daily->GetQuest(0);
    // The bar's range is kept at 1 or more, so a quest with a target of 0 would still have a
    // usable slider.
    const int t = std::max(q->target, 1);
    // The bar stops at the target although the stored progress is far higher.
    EXPECT_FLOAT_EQ(d0->progressSlider()->value(), static_cast<float>(t));
    EXPECT_EQ(d0->captionText()->text, DailyQuestItemUI::DescriptionFor(*q));
    ASSERT_TRUE(d0->CliamBtn()->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(daily->IsClaimed(0));
    // After the claim the button gives way to the ongoing label, which now reads "Claimed".
    EXPECT_FALSE(d0->CliamBtn()->activeSelf());
    EXPECT_EQ(d0->OnGoing()->GetComponentInChildren<engine::Text>(true)->text, "Claimed");
    ASSERT_TRUE(ui->mainTabButton->Click());
    EXPECT_FALSE(ui->showingDaily);
    EXPECT_TRUE(ui->mainQuestListRoot->activeSelf());
}

// SetProgress takes text of the form "value / max". Well-formed text moves the slider, and other
// text must leave it as it was.
TEST_F(QuestWindowTest, ProgressTextsAreReadSafely) {
    UIQuestList* ui = Make();
    QuestIconTemplate* row = ui->iconList[0].get();
    struct Case {
        const char* text;
        float value, max;
    };
    // Spaces around the numbers are accepted. "x/5" has a valid maximum but a bad value, and none
    // of it is applied: the maximum stays 1 and does not become 5. "4" lacks the second number and
    // is ignored too.
    for (const Case& c :
         {Case{" 3 / 7 ", 3, 7}, Case{"0 / 1", 0, 1}, Case{"x/5", 0, 1}, Case{"4", 0, 1}}) {
        // Resets the slider for every case. The two malformed texts expect exactly these values, 0
        // of 1, so leftovers from an earlier case would spoil the check.
        row->progressSlider()->SetMaxValue(1);
        row->progressSlider()->SetValue(0);
        row->SetProgress(c.text);
        EXPECT_FLOAT_EQ(row->progressSlider()->value(), c.value) << c.text;
        EXPECT_FLOAT_EQ(row->progressSlider()->maxValue(), c.max) << c.text;
    }
}

}  // namespace
}  // namespace game
