// The default game's menus and HUD as the scenes build them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_store.h"
#include "e2e/game_scene_fixture.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "screens/character_select.h"
#include "screens/game_scene_ui.h"
#include "screens/select_map_item.h"
#include "screens/start_scene_ui.h"
#include "support/quest_listener.h"

namespace {

// Two controls that take the pointer and share a canvas layer never overlap, unless one holds
// the other (a button on its blocking panel).
std::vector<std::string> Overlaps() {
    // A snapshot of what the comparison needs. The rectangle is in world space, so controls with
    // different parents can be compared directly.
    struct Target {
        engine::Graphic* g;
        engine::Rect r;
        int order;
    };
    std::vector<Target> targets;
    for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
        // Only graphics that can take the pointer right now matter. Captions and pictures may lie
        // over a button, and hidden ones are in nobody's way.
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        // A canvas group can turn the pointer off for everything below it, whatever the graphic's
        // own flag says.
        if (!engine::CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
        engine::Canvas* c = g->canvas();
        // Canvases that float in the world are left out, since their rectangles are not in screen
        // positions and would seem to overlap at random.
        if (!c || c->rootCanvas()->renderMode == engine::RenderMode::WorldSpace) continue;
        targets.push_back({g, g->rectTransform()->worldRect(), c->effectiveSortingOrder()});
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Starting after i compares each pair once and never a control with itself.
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            const Target& a = targets[i];
            const Target& b = targets[j];
            // On different orders the higher one is meant to cover the lower, as a dialog covers a
            // panel.
            if (a.order != b.order) continue;
            engine::Transform* ta = a.g->transform();
            engine::Transform* tb = b.g->transform();
            if (ta->IsChildOf(tb) || tb->IsChildOf(ta)) continue;
            // Edges that only touch count as apart: if one ends at x = 100 and the other starts at
            // 100, they do not overlap. One free side is enough.
            const bool apart = a.r.xMax() <= b.r.x || b.r.xMax() <= a.r.x || a.r.yMax() <= b.r.y ||
                               b.r.yMax() <= a.r.y;
            if (!apart)
                out.push_back(a.g->gameObject()->name() + " / " + b.g->gameObject()->name());
        }
    }
    // Names are returned instead of a count, so a failed comparison with the empty list prints the
    // pairs to look at.
    return out;
}

class MenusContentTest : public testing_support::GameSceneTest {
  protected:
    // Boots into the start scene; the title and the first launch's starter dialog are left.
    game::StartSceneUI* OpenMainMenu(bool checkTitle) {
        engine::SceneManager::LoadScene("Boot");
        // The wait ends after 600 frames even if the start scene never comes, so a broken boot
        // fails the test instead of hanging it. The menu is then null, which callers assert.
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveSceneName() != "StartScene"; ++i)
            Frames(1);
        Frames(2);
        game::StartSceneUI* menu = game::StartSceneUI::main.get();
        if (!menu) return nullptr;
        // The title is checked first, because the steps below leave it for good.
        if (checkTitle) {
            EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << "title";
        }
        menu->HideStarterItemsDialog();  // a first launch greets with it
        menu->PlayButtonClick();
        // The sign-in panel opens by itself some time after the menu does, so it is hidden only
        // once these frames have passed.
        Frames(10);
        menu->HideDailyRewardPanel();  // the first day's sign-in shows by itself
        Frames(1);
        return menu;
    }
};

TEST_F(MenusContentTest, NoTwoControlsOfALayerOverlapOnAnyScreen) {
    game::StartSceneUI* menu = OpenMainMenu(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << "main menu";
    // The panels are opened one at a time and closed again, so two of them are never compared with
    // each other. Each is switched on directly and gets a frame for its layout before its
    // rectangles are read.
    for (engine::GameObject* panel :
         {menu->m_SettingPanel.get(), menu->m_SelectScenePanel.get(), menu->m_FeedbackPanel.get(),
          menu->m_UnlockMapPanel.get(), menu->m_RatePanel.get(), menu->m_StarterItemsPanel.get()}) {
        panel->SetActive(true);
        Frames(1);
        EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << panel->name();
        panel->SetActive(false);
    }

    EnterMap(1);
    // Fetched only after the map is entered, since the HUD belongs to the game scene.
    game::GameSceneUI* hud = game::GameSceneUI::Instance.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << "HUD";
    for (engine::GameObject* panel :
         {hud->AttributesPanel.get(), hud->SkillPanel.get(), hud->MiniMapPanel.get(),
          hud->ExitPanel.get(), hud->RevivePanel.get(), hud->GameOverPanel.get()}) {
        panel->SetActive(true);
        Frames(1);
        EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << panel->name();
        panel->SetActive(false);
    }
}

TEST_F(MenusContentTest, UnlockingACharacterOrAMapTellsTheQuests) {
    game::StartSceneUI* menu = OpenMainMenu(false);
    ASSERT_NE(menu, nullptr);
    auto* characters = engine::FindObjectOfType<game::CharacterSelectMgr>();
    ASSERT_NE(characters, nullptr);
    // Both counters are made before the first unlock, because they can count only the messages
    // sent while they exist.
    testing_support::QuestMessageCounter character("Unlock", "Character");
    testing_support::QuestMessageCounter scene("Unlock", "Scene");
    // Enough for the second character, whose price is 50 in the preview test below.
    game::SaveStore::AddGameCoins(100);

    characters->SelectNext();
    characters->UnlockButtonClick();
    EXPECT_EQ(character.count, 1);
    game::SelectMapItem* second = nullptr;
    for (int i = 0; i < menu->MapParentTrans->childCount(); ++i) {
        auto* card = menu->MapParentTrans->GetChild(i)->GetComponent<game::SelectMapItem>();
        // The card is found by its map id, so its place in the list does not matter, and children
        // without a card are passed over.
        if (card && card->MapId == 2) second = card;
    }
    ASSERT_NE(second, nullptr);
    // The unlock takes two calls, first on the card and then on the menu. The count is read after
    // both, so together they may send one message only.
    second->UnlockedMap();
    menu->UnlockMap();
    EXPECT_EQ(scene.count, 1);
    EXPECT_EQ(character.count, 1) << "each unlock sends its own message only";
}

TEST_F(MenusContentTest, CharacterPreviewsComeInIndexOrder) {
    const auto previews = engine::Resources::LoadAllTemplates("Character Select");
    // The exact size is asserted because previews[1] is read directly after the loop.
    ASSERT_EQ(previews.size(), 2u);
    for (std::size_t i = 0; i < previews.size(); ++i) {
        auto* c = previews[i]->GetComponent<game::CharacterSelectChar>();
        ASSERT_NE(c, nullptr);
        // The position in the loaded list must equal the character's own index, so code can step
        // through the previews without sorting them.
        EXPECT_EQ(c->m_Index, static_cast<int>(i));
        ASSERT_TRUE(c->m_Info);
        // Only the first character has skins, which is why skin data is loaded below for
        // Character0 alone.
        EXPECT_EQ(c->m_Info->hasSkinSystem, i == 0);
    }
    EXPECT_EQ(previews[1]->GetComponent<game::CharacterSelectChar>()->m_Info->price, 50);
    auto skins = engine::Resources::Load<game::CharacterSkinData>("SkinData/Character0");
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->skins.size(), 7u);
    EXPECT_TRUE(skins->enableAdTrial);
    // Every skin has its icon and its preview model.
    for (const game::SkinInfo& s : skins->skins) {
        EXPECT_TRUE(s.icon) << s.skinId;
        EXPECT_TRUE(s.skinPrefab.get()) << s.skinId;
    }
}

}  // namespace
